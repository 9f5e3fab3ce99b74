#pragma once

#include "Database.h"

#include <QList>
#include <QString>

// Sample rows for the demo club that scripts/run-demo.sh creates (zur-createdb --demo); never
// part of a new installation or of the tests' fresh databases. The schema step that creates
// the tables declares its sample rows in its own file, like the module tables:
//
//     static const db::demo::Declaration demoPersonnel{20, "personnel", insertDemoPersonnel};
//
// The number is the declaring step's version: the sets are filled in that order, so a set may
// use the rows of the steps before it.
namespace db::demo {

using Filler = void (*)(const Database &db);

struct Declaration {
    Declaration(int stepVersion, const char *name, Filler fill);
};

// The names of the declared sample sets, in the order they are filled.
QStringList names();
// Fills every declared set in one transaction on a database just created.
void fillAll(const Database &db);

} // namespace db::demo
