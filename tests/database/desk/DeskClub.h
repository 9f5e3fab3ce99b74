#pragma once

#include "database/WorkstationName.h"
#include "tests/support/TestDatabase.h"

// A fresh club database with this workstation's row of Sys_LocalConfig, as the desk's start-up
// leaves it; the desk's writers need no one signed in.
struct DeskClub {
    std::unique_ptr<testsupport::TestDatabase> database = testsupport::TestDatabase::create();
    const db::Database &db() const { return database->db(); }

    // The table gives every other column its start-up default.
    DeskClub() { db().run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM) VALUES (?)"), {db::workstationName()}); }
};
