#include "VisualCard.h"

#include "CardReaderLibraries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace devices {

namespace {
int g_waitLimit = 10000;
} // namespace

int visualCardPort(const QString &setting)
{
    const QString com = setting.trimmed();
    if (com.size() <= 3)
        return 1;
    bool ok = false;
    const int port = com.mid(3).trimmed().toInt(&ok);
    return ok && port > 0 ? port : 1;
}

int setVisualCardWaitLimit(int milliseconds)
{
    const int old = g_waitLimit;
    g_waitLimit = milliseconds;
    return old;
}

void waitForVisualCard(TVisualCard &card)
{
    QElapsedTimer clock;
    clock.start();
    while (card.State() == TVisualCard::Busy) {
        if (clock.elapsed() >= g_waitLimit)
            throw VisualCardTimeout();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TVisualCard &boundVisualCard()
{
    TVisualCard *card = boundCardReaderLibraries().visual.get();
    if (!card)
        throw std::runtime_error("no visual-card device");
    return *card;
}

} // namespace devices
