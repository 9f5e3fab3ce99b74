/*
 * Reduces the bound stripe library to plain calls. The library is looked up at each call inside
 * the try block, and where the result counts, an exception or anything but 1 becomes a hint box
 * and a false or empty answer.
 */
#include "StripeCardDriver.h"

#include "common/Pub_MsgBox.h"

#include "CardReaderState.h"

namespace devices {

namespace {

StripeReaderLibrary &library()
{
    return cardreader::boundLibrary(&CardReaderLibraries::stripe);
}

} // namespace

bool JinCardInit(const QString &portSettings)
{
    bool ok = false;
    try {
        ok = library().Init_com(portSettings) == 1;
    } catch (...) {
    }
    if (!ok)
        ShowHintBox(QStringLiteral("刷卡器初始化失败!"));
    return ok;
}

QString JinCardRead()
{
    try {
        CardReadBuffer buffer{};
        if (library().Rcard(buffer, 1) == 1) {
            // The text ends at the first null; when none is found, end is the buffer's end and the
            // whole buffer is taken.
            const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
            return QString::fromUtf16(buffer.data(), end - buffer.begin());
        }
    } catch (...) {
    }
    ShowHintBox(QStringLiteral("读卡失败!"));
    return {};
}

bool JinCardWrite(const QString &text)
{
    bool ok = false;
    try {
        ok = library().Wcard(text, 1) == 1;
    } catch (...) {
    }
    if (!ok)
        ShowHintBox(QStringLiteral("写卡失败!"));
    return ok;
}

void JinCardClose()
{
    try {
        library().close_com();
    } catch (...) {
    }
}

} // namespace devices
