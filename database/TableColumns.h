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

// The characters a text column holds (0: no limit, or no such column among these).
int columnWidth(const QList<TableColumn> &columns, const QString &column);

// What a box or writer says of a text that does not fit its column: "备注不能超过200个字符!"
// and "备注不能包含控制字符!" (NUL and the like; tab and line breaks pass in a memo).
QString overlongTextMessage(const QString &label, int width);
QString controlCharacterMessage(const QString &label);
// The refusal of a text for a column, the same on both engines (SQLite would keep an
// over-long text, PostgreSQL refuse the statement): one of the two messages, or "".
QString textRefusal(const QList<TableColumn> &columns, const QString &column, const QString &label, const QString &text);

} // namespace db
