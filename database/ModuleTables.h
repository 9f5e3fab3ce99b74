#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Which business tables belong to which module, so that a module can be cleared back to the
// state of a new installation. The schema step that creates a table declares it here, in its
// own file:
//
//     static const db::modules::Declaration hrTables{"HR", {{"HR_Sec"}, {"HR_Personnel"}}};
//
// and the clearing (Pro_ClearTableData) follows without being edited. The declaration must sit
// in the step's own file: the programs link that file through Steps.cpp, so its static
// objects are always constructed.
namespace db::modules {

// One table of a module. keepWhere, when set, is the condition of the rows a new installation
// has (the built-in user, the fixed payment methods): those rows stay, all others go.
struct Table {
    Table(const QString &tableName, const QString &keep = QString()) : name(tableName), keepWhere(keep) {}
    QString name;
    QString keepWhere;
};

// The module codes in the order the whole-system initialisation clears them.
const QStringList &codes();
bool isModule(const QString &code);

// Adds tables to a module. Tables are cleared in the reverse order of their declaration, so a
// table that refers to another is declared after it.
void declare(const QString &module, const QList<Table> &tables);
// The tables of a module, in the order they are cleared.
QList<Table> tablesToClear(const QString &module);

// Declares tables when the program loads (a static object in the schema step's file).
struct Declaration {
    Declaration(const char *module, std::initializer_list<Table> tables);
};

} // namespace db::modules
