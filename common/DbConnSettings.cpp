#include "DbConnSettings.h"

#include "IniFile.h"
#include "ProtectedSecret.h"

namespace common {

namespace {
const QString section = QStringLiteral("DBConn");

// Whole seconds from 0 to an hour; a missing or unreadable value gives the default.
int seconds(const QString &key, int fallback)
{
    bool ok = false;
    const int n = readUserSetValue(section, key).trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3600 ? n : fallback;
}
} // namespace

db::ConnectionSettings readDbConn()
{
    db::ConnectionSettings s;
    s.server = readUserSetValue(section, QStringLiteral("Server"));
    s.database = readUserSetValue(section, QStringLiteral("DataBase"));
    s.user = readUserSetValue(section, QStringLiteral("User"));
    s.password = secret::unprotect(readUserSetValue(section, QStringLiteral("Password")));
    s.statementTimeoutSeconds = seconds(QStringLiteral("StatementTimeout"), kDefaultStatementTimeout);
    s.keepAliveSeconds = seconds(QStringLiteral("KeepAlive"), kDefaultKeepAlive);
    return s;
}

bool writeDbConn(const db::ConnectionSettings &s)
{
    const QString password = s.password.trimmed();
    const std::optional<QString> stored = password.isEmpty() ? std::optional(QString()) : secret::protect(password);
    if (!stored)
        return false; // never the password in clear
    // One write: a save cut short leaves the old four values or the new four, never a mix.
    return writeUserSet(section, {{QStringLiteral("Server"), s.server.trimmed()},
                                  {QStringLiteral("DataBase"), s.database.trimmed()},
                                  {QStringLiteral("User"), s.user.trimmed()},
                                  {QStringLiteral("Password"), *stored}});
}

} // namespace common
