#pragma once

#include "common/PubDM.h"
#include "tests/support/TestDatabase.h"

namespace testsupport {

// The data module connected to a club database, the club and workstation rows open and a
// user signed in, as the workstation has it after its start-up and login.
inline void signIn(common::TPubDM &dm, const TestDatabase &database, const QString &userId = QStringLiteral("admin"))
{
    dm.AdoConn = database.connect(QStringLiteral("AdoConn"));
    dm.Connected = true;
    dm.OpenParameter();
    dm.OpenLocalConfig(common::GetMachineName());
    dm.OpenLogin(userId);
}

// A fresh club database with a user signed in (signIn).
struct SignedIn {
    std::unique_ptr<TestDatabase> database = TestDatabase::create();
    common::TPubDM dm;

    explicit SignedIn(const QString &userId = QStringLiteral("admin")) { signIn(dm, *database, userId); }
    const db::Database &db() const { return dm.AdoConn; }
};

} // namespace testsupport
