#include "PubDM.h"

#include "DbConnSettings.h"
#include "Pub_MsgBox.h"
#include "Seams.h"
#include "UntDBconfig.h"
#include "database/Schema.h"
#include "database/WorkstationName.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "zur.startup")

namespace common {

TPubDM *PubDM = nullptr;

TPubDM::TPubDM(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("PubDM"));
    qryLogin = new DataSet(this);
    qryLogin->setObjectName(QStringLiteral("qryLogin"));
    qryParameter = new DataSet(this);
    qryParameter->setObjectName(QStringLiteral("qryParameter"));
    qrySys_LocalConfig = new DataSet(this);
    qrySys_LocalConfig->setObjectName(QStringLiteral("qrySys_LocalConfig"));
    PubDM = this;
    // A damaged file met by any later statement is told as such, before the handler's own
    // failure message.
    db::setDamageReporter([](const QString &text) { ShowErrorBox(text); });
}

TPubDM::~TPubDM()
{
    // The shared queries hold the connection too: they go before it closes.
    for (DataSet *ds : {qryLogin, qryParameter, qrySys_LocalConfig})
        delete ds;
    qryLogin = qryParameter = qrySys_LocalConfig = nullptr;
    AdoConn.close();
    db::setDamageReporter({});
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
        db::schema::upgrade(d); // the steps it lacks, if any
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
            // A database this program must not use (newer, damaged) is told why; every
            // other failure just brings the dialog back.
            if (const auto *refused = dynamic_cast<const db::ConnectError *>(&e); refused && !refused->userMessage().isEmpty())
                ShowErrorBox(refused->userMessage());
            TFrmPub_UntDBconfig dialog;
            if (execModal(dialog) != QDialog::Accepted)
                break;
        }
    }
}

void TPubDM::OpenLogin(const QString &userId)
{
    // Every column of the role but its key, which the user's SR_ID already gives.
    qryLogin->setQuery(AdoConn, QStringLiteral(
        "SELECT u.SU_ID, u.SU_CardNo, u.SU_NM, u.SU_IME, u.SR_ID, u.SU_ST, r.SR_NM, r.isDisabled, r.SR_RF, r.SR_UR, "
        "r.SR_MA, r.SR_TM, r.isItemXiaDan, r.isItemCancel, r.isItemGive, r.isBillCancel, r.isTheCheckOut, r.isShouYaJin, "
        "r.isGuaZhang, r.isQianDan, r.isPaoDan, r.isDiscount, r.DiscountRate, r.isEditPrice, r.isCheckOut, r.isChangeNumber "
        "FROM Sys_user u LEFT JOIN Sys_Roles r ON r.SR_ID = u.SR_ID WHERE u.SU_ID = ?"), {userId.trimmed()});
    qryLogin->open();
}

QString TPubDM::LoginUserId() const
{
    if (!qryLogin->isActive() || qryLogin->isEmpty())
        return QString();
    return qryLogin->current().text(QStringLiteral("SU_ID")).trimmed();
}

void TPubDM::OpenParameter()
{
    qryParameter->setQuery(AdoConn, QStringLiteral("select * From sys_Parameter"));
    qryParameter->setUpdateTable(QStringLiteral("sys_Parameter"), {QStringLiteral("cm_id")});
    qryParameter->open();
}

void TPubDM::OpenLocalConfig(const QString &machineName)
{
    qrySys_LocalConfig->close();
    qrySys_LocalConfig->setQuery(AdoConn, QStringLiteral("SELECT * FROM Sys_LocalConfig WHERE MC_NM = ?"), {machineName});
    qrySys_LocalConfig->setUpdateTable(QStringLiteral("Sys_LocalConfig"), {QStringLiteral("MC_NM")});
    qrySys_LocalConfig->open();
    if (!qrySys_LocalConfig->isEmpty())
        return;
    // The table gives every other column its start-up default.
    try {
        qrySys_LocalConfig->append();
        qrySys_LocalConfig->setValue(QStringLiteral("MC_NM"), machineName);
        qrySys_LocalConfig->post();
    } catch (const db::DbError &) {
        // Another computer of the same name made the row at the same moment: use it.
        qrySys_LocalConfig->cancel();
        qrySys_LocalConfig->refresh();
        if (qrySys_LocalConfig->isEmpty())
            throw;
    }
}

QString GetMachineName()
{
    return db::workstationName();
}

} // namespace common
