#include "DbConnSettings.h"

#include "IniFile.h"
#include "ProtectedSecret.h"

namespace common {

namespace {
const QString section = QStringLiteral("DBConn");
}

db::ConnectionSettings readDbConn()
{
    db::ConnectionSettings s;
    s.server = readUserSetValue(section, QStringLiteral("Server"));
    s.database = readUserSetValue(section, QStringLiteral("DataBase"));
    s.user = readUserSetValue(section, QStringLiteral("User"));
    s.password = secret::unprotect(readUserSetValue(section, QStringLiteral("Password")));
    return s;
}

bool writeDbConn(const db::ConnectionSettings &s)
{
    const QString password = s.password.trimmed();
    return writeUserSet(section, QStringLiteral("Server"), s.server.trimmed())
        && writeUserSet(section, QStringLiteral("DataBase"), s.database.trimmed())
        && writeUserSet(section, QStringLiteral("User"), s.user.trimmed())
        && writeUserSet(section, QStringLiteral("Password"), password.isEmpty() ? QString() : secret::protect(password));
}

} // namespace common
