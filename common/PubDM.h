#pragma once

#include "DataSet.h"
#include "database/Database.h"

#include <QObject>

namespace common {

// The data module: the one database connection of the program and the queries shared for
// the whole run. Created before any window; PubDM points to it while it lives.
class TPubDM : public QObject {
    Q_OBJECT
public:
    explicit TPubDM(QObject *owner = nullptr);
    ~TPubDM() override;

    // Opens the connection named in UserSet.ini, showing the connection dialog after every
    // failure (never the failure's own text) until it opens or the dialog is cancelled.
    // Returns with Connected telling which.
    void DataModuleCreate();

    // Fills qryLogin with the user (his Sys_user columns without the password, then his
    // role's); an empty or unknown id leaves it without a row.
    void OpenLogin(const QString &userId);
    // The signed-in user's number (SU_ID, trimmed); empty before the login.
    QString LoginUserId() const;
    // Opens qryParameter, the club's settings row, for the run.
    void OpenParameter();
    // Opens qrySys_LocalConfig, this workstation's row, creating it with its start-up
    // defaults on the first start of a computer.
    void OpenLocalConfig(const QString &machineName);

    db::Database AdoConn;
    bool Connected = false;
    // The signed-in user joined with his role; the club row; this workstation's row.
    DataSet *qryLogin;
    DataSet *qryParameter;
    DataSet *qrySys_LocalConfig;
};

extern TPubDM *PubDM;

// The computer name as this workstation's key: at most 16 characters, upper case, trimmed.
QString GetMachineName();

} // namespace common
