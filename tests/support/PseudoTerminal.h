#pragma once

#include <QByteArray>
#include <QString>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Link the test with util (openpty).
namespace testsupport {

// A pseudo-terminal pair: the driver opens the terminal side by name as its serial device,
// the test reads what arrives on the other side.
class PtyPair {
public:
    PtyPair()
    {
        char name[128] = {};
        if (::openpty(&m_master, &m_terminal, name, nullptr, nullptr) == 0)
            m_name = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        if (!m_name.isEmpty()) {
            ::close(m_master);
            ::close(m_terminal);
        }
    }
    const QString &terminalName() const { return m_name; }

    // What the line carries: waits for bytes as long as they keep coming.
    QByteArray read()
    {
        QByteArray bytes;
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, bytes.isEmpty() ? 2000 : 100) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }
    speed_t outputSpeed() const
    {
        termios t{};
        ::tcgetattr(m_terminal, &t);
        return ::cfgetospeed(&t);
    }

private:
    int m_master = -1;
    int m_terminal = -1;
    QString m_name;
};

} // namespace testsupport
