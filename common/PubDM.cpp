#include "PubDM.h"

#include "DbConnSettings.h"
#include "Seams.h"
#include "UntDBconfig.h"
#include "database/Schema.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSysInfo>

Q_LOGGING_CATEGORY(lcStartup, "zur.startup")

namespace common {

TPubDM *PubDM = nullptr;

TPubDM::TPubDM(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("PubDM"));
    PubDM = this;
}

TPubDM::~TPubDM()
{
    AdoConn.close();
    if (PubDM == this)
        PubDM = nullptr;
}

namespace {

// Opens the database and brings its schema up to this program's version. A database
// without our schema is a wrong setting like any other.
db::Database openClubDatabase(const db::ConnectionSettings &settings)
{
    db::Database d = db::Database::open(settings, QCoreApplication::applicationDirPath());
    try {
        const int version = db::schema::currentVersion(d);
        if (version == 0)
            throw db::ConnectError(QStringLiteral("the database has no club schema"));
        if (version < db::schema::latestVersion())
            db::schema::upgrade(d);
    } catch (...) {
        d.close();
        throw;
    }
    return d;
}

} // namespace

void TPubDM::DataModuleCreate()
{
    Connected = false;
    while (!Connected) {
        try {
            AdoConn.close();
            AdoConn = openClubDatabase(readDbConn());
            Connected = true;
        } catch (const db::DbError &e) {
            qCWarning(lcStartup).noquote() << "connection failed:" << e.technical();
            TFrmPub_UntDBconfig dialog;
            if (execModal(dialog) != QDialog::Accepted)
                break;
        }
    }
}

QString GetMachineName()
{
    return QSysInfo::machineHostName().left(16).toUpper().trimmed();
}

} // namespace common
