#pragma once

#include <QList>
#include <QString>

namespace db {

class Database;

// One column of a table as the database declares it.
struct TableColumn {
    QString name;             // as the database spells it
    int width = 0;            // characters a text column holds; 0: no limit (or no text)
    bool autoIncrement = false; // the database numbers it itself (identity, serial, rowid key)
};

// The columns of a plain table, in their order; empty when the table does not exist.
// One catalogue query on either engine.
QList<TableColumn> tableColumns(const Database &db, const QString &table);

} // namespace db
