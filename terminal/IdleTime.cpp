/*
 * Measures idle time from a replaceable function or, while that is empty, from an application-wide
 * event filter that restarts a timer on key, mouse, wheel and touch events. Both public functions
 * share the one stored function, so a change takes effect at the next call.
 */
#include "IdleTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace terminal::idle {

namespace {

class InputWatch : public QObject {
public:
    InputWatch()
    {
        m_last.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    qint64 idle() const { return m_last.elapsed(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            m_last.restart();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_last;
};

Source &source()
{
    static Source s;
    return s;
}

} // namespace

qint64 milliseconds()
{
    if (source())
        return source()();
    // Created on the first call without a source; QCoreApplication must already exist. Idle time
    // counts from here until input arrives.
    static InputWatch *watch = new InputWatch; // lives as long as the application
    return watch->idle();
}

Source setSource(Source s)
{
    Source previous = std::move(source());
    source() = std::move(s);
    return previous;
}

} // namespace terminal::idle
