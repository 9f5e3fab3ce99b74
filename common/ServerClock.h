#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <functional>

// The business clock: the database server's time, kept as an offset from the local clock so
// that every workstation dates its documents, journals and shifts alike. The local clock is
// never set.
namespace common::clock {

// Reads the server's time and keeps its offset; returns the server's time.
QDateTime syncWithServer(const db::Database &db);
// Keeps the offset of a server time read elsewhere.
void setServerTime(const QDateTime &serverNow);
// The server's time now (the local time until the first sync).
QDateTime now();
inline QDate today() { return now().date(); }

// Tests replace the local clock; an empty source restores it. Returns the previous one.
using Source = std::function<QDateTime()>;
Source setLocalSource(Source source);

} // namespace common::clock
