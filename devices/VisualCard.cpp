/*
 * Runs the visual-card device through one bracketed use: open, start, the body's commands, stop,
 * close. Each command given to the body's send function is followed by a polling wait, which ends
 * when State leaves Busy or the shared limit passes.
 */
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
    // The first three characters are skipped unchecked: "COM12" gives 12, while "COM0" and "COMx"
    // fall back to 1.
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
        // Checked only after a Busy answer, so a device that has finished is never reported as
        // late.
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

void useVisualCard(int port, const std::function<void(TVisualCard &card, const VisualCardCommand &send)> &body)
{
    TVisualCard &card = boundVisualCard();
    card.Open(port, 2, 1, 1);
    try {
        card.Start(0);
        body(card, [&](int command, const QString &text) {
            card.SendCommand(command, text, 0, true);
            waitForVisualCard(card);
        });
        card.Stop();
        card.Close();
    } catch (...) {
        // The device is not left open after a failed use.
        try {
            card.Stop();
            card.Close();
        } catch (...) {
        }
        // Passes on the error that ended the use, not one raised while closing.
        throw;
    }
}

} // namespace devices
