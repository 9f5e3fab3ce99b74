/*
 * Keeps one offset in milliseconds, zero at the start, and adds it to the local clock at each
 * reading. syncWithServer and setServerTime replace it.
 */
#include "ServerClock.h"

namespace common::clock {

namespace {

qint64 &offsetMs()
{
    static qint64 offset = 0;
    return offset;
}

Source &localSource()
{
    static Source source;
    return source;
}

QDateTime localNow()
{
    return localSource() ? localSource()() : QDateTime::currentDateTime();
}

} // namespace

void setServerTime(const QDateTime &serverNow)
{
    // Positive when the server is ahead: local 10:00:00 and server 10:00:05 give 5000.
    offsetMs() = localNow().msecsTo(serverNow);
}

QDateTime syncWithServer(const db::Database &db)
{
    const QDateTime server = db.serverNow();
    setServerTime(server);
    return server;
}

QDateTime now()
{
    return localNow().addMSecs(offsetMs());
}

Source setLocalSource(Source source)
{
    // The offset stays as measured against the previous source until the next setServerTime.
    return std::exchange(localSource(), std::move(source));
}

} // namespace common::clock
