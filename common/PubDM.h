#pragma once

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

    // The signed-in user's number (SU_ID, trimmed); empty before the login.
    QString LoginUserId() const { return m_loginUserId; }
    // Makes a user the signed-in one (an empty id: nobody).
    void OpenLogin(const QString &userId) { m_loginUserId = userId.trimmed(); }

    db::Database AdoConn;
    bool Connected = false;

private:
    QString m_loginUserId;
};

extern TPubDM *PubDM;

// The computer name as this workstation's key: at most 16 characters, upper case, trimmed.
QString GetMachineName();

} // namespace common
