/*
 * Drives the contact card reader through the bound library: open it, examine the card, read or
 * write a field, close it. The handle, the last return code and the chip type live in the shared
 * contact state, so the calls depend on their order: MwrdInit supplies the handle, and
 * MwrdCheckCard must have found an SLE4442 before a field can be read or written. Exceptions from
 * the library, a missing one included, become a false result or the read-failed text.
 */
#include "ContactCardDriver.h"

#include "common/Pub_MsgBox.h"

#include "CardReaderState.h"

#include <QHash>

namespace devices {

namespace {

const QString kUnknownChip = QStringLiteral("未知卡型");
const QString kSle4442 = QStringLiteral("SLE4442卡");
const QString kReadFailed = QStringLiteral("读卡失败");

ContactReaderLibrary &library()
{
    return cardreader::boundLibrary(&CardReaderLibraries::contact);
}

cardreader::ContactReaderState &state()
{
    return cardreader::contactState();
}

// Runs one library call, keeps its return code and gives it back.
template <typename Call>
qint16 keep(Call call)
{
    // If the call throws, the assignment below is skipped and the previous return code stays.
    const qint16 rc = call(library());
    state().lastReturnCode = rc;
    return rc;
}

void beep()
{
    // The card work is already done when this runs, so a failing beep must not change its result.
    // The beep's own return code does replace the one kept from the read or write.
    try {
        keep([](ContactReaderLibrary &lib) { return lib.dv_beep(state().handle, 10); });
    } catch (...) {
    }
}

} // namespace

Sle4442Field sle4442Field(const QString &fieldName)
{
    // The three fields lie end to end: 48 + 16 = 64, 64 + 64 = 128, and the last ends at 144.
    // Lengthening one would overlap the next.
    if (fieldName == QLatin1String("CardClient"))
        return {64, 64};
    if (fieldName == QLatin1String("CardMoney"))
        return {128, 16};
    return {48, 16};
}

QByteArray sle4442FieldBytes(const QString &text, int length)
{
    QByteArray bytes(length, '\0');
    // Stops before a character that would not fit whole; the rest stays zero. U+4E2D is stored as
    // 2D 4E.
    for (int i = 0; i < text.size() && 2 * i + 1 < length; ++i) {
        const char16_t ch = text.at(i).unicode();
        bytes[2 * i] = char(ch & 0xFF);
        bytes[2 * i + 1] = char(ch >> 8);
    }
    return bytes;
}

QString sle4442FieldText(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts to quint8 keep a byte of 0x80 or more from being sign-extended into the other
        // half of the character.
        const char16_t ch = char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
        if (ch == 0)
            break;
        text += QChar(ch);
    }
    return text;
}

QString chipTypeName(int code)
{
    static const QHash<int, const char *> names{
        {0, "未知卡型"},       {1, "AT24C01A卡"},     {2, "AT24C02卡"},     {3, "AT24C04卡"},
        {4, "AT24C08卡"},      {5, "AT24C16卡"},      {6, "AT24C64卡"},     {10, "AT45D041卡"},
        {12, "SSF1101卡"},     {13, "AT88SC1608卡"},  {20, "SLE4432卡"},    {21, "SLE4442卡"},
        {22, "SLE2042卡"},     {31, "SLE4428卡"},     {40, "SLE4404卡"},    {41, "SLE4406卡"},
        {50, "AT88SC101"},     {51, "AT88SC102"},     {52, "AT88SC1604卡"}, {53, "AT88SC1604B卡"},
        {60, "AT93C46A卡"},    {61, "AT93C46卡"},     {62, "AT93C57卡"},
    };
    // Unlisted codes, negative ones included, get the same name as code 0.
    const auto it = names.constFind(code);
    return it == names.cend() ? kUnknownChip : QString::fromUtf8(it.value());
}

bool MwrdInit()
{
    try {
        // Gives a handle and not a return code, so it does not go through keep.
        state().handle = library().auto_init(0, 9600);
    } catch (...) {
        state().handle = 0;
    }
    return state().handle > 0;
}

bool MwrdGetStatus()
{
    try {
        qint16 cardState = 0;
        return keep([&](ContactReaderLibrary &lib) { return lib.get_status(state().handle, cardState); }) == 0;
    } catch (...) {
        return false;
    }
}

bool MwrdCheckCard()
{
    // A failed examination keeps no type, so the last card's type never stands for this one.
    state().chipTypeName.clear();
    try {
        const qint16 code = keep([](ContactReaderLibrary &lib) { return lib.chk_card(state().handle); });
        state().chipTypeName = chipTypeName(code);
    } catch (...) {
        return false;
    }
    // Compared by name, so the table's entry for code 21 and kSle4442 must stay spelled alike.
    return state().chipTypeName == kSle4442;
}

QString MwrdReadField(const QString &fieldName)
{
    // Relies on the type kept by the last MwrdCheckCard; the card is not examined again here.
    if (state().chipTypeName == kUnknownChip)
        return kUnknownChip;
    if (state().chipTypeName != kSle4442)
        return {};
    const Sle4442Field field = sle4442Field(fieldName);
    QByteArray data;
    try {
        if (keep([&](ContactReaderLibrary &lib) { return lib.srd_4442(state().handle, field.offset, field.length, data); }) != 0)
            return kReadFailed;
    } catch (...) {
        return kReadFailed;
    }
    beep();
    return sle4442FieldText(data.left(field.length));
}

bool MwrdWriteField(const QString &fieldName, const QString &text)
{
    if (state().chipTypeName != kSle4442)
        return false;
    const Sle4442Field field = sle4442Field(fieldName);
    // Checked before the card is touched, since sle4442FieldBytes would silently cut the text.
    // CardMoney has 16 bytes, so 8 characters pass and 9 are refused.
    if (text.size() > field.characters()) {
        ShowHintBox(QStringLiteral("写卡内容超过%1个字符,不能写卡!").arg(field.characters()));
        return false;
    }
    try {
        // The code is presented once: every wrong code uses up one of the card's few tries.
        const QString code = cardreader::boundSetting(&CardReaderSettings::contactSecurityCode);
        QByteArray codeBytes;
        // A code of the wrong length or with characters that do not convert stops here, before
        // csc_4442, and so costs the card no try.
        if (code.size() != 6
            || keep([&](ContactReaderLibrary &lib) { return lib.asc_hex(code, codeBytes, 3); }) != 0) {
            ShowHintBox(QStringLiteral("系统未设置正确的IC卡密码,不能写卡!"));
            return false;
        }
        if (keep([&](ContactReaderLibrary &lib) { return lib.csc_4442(state().handle, 3, codeBytes); }) != 0) {
            ShowHintBox(QStringLiteral("IC卡密码校验失败,卡未写入!"));
            return false;
        }
        const QByteArray bytes = sle4442FieldBytes(text, field.length);
        // Writes the whole field, so the zero padding also erases what a longer earlier text left
        // behind.
        if (keep([&](ContactReaderLibrary &lib) { return lib.swr_4442(state().handle, field.offset, field.length, bytes); }) != 0)
            return false;
    } catch (...) {
        return false;
    }
    beep();
    return true;
}

bool MwrdExit()
{
    bool ok = false;
    try {
        ok = keep([](ContactReaderLibrary &lib) { return lib.ic_exit(state().handle); }) == 0;
    } catch (...) {
    }
    // Cleared even when closing failed, so MwrdInit is needed before the reader is used again.
    state().handle = 0;
    return ok;
}

} // namespace devices
