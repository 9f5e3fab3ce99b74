#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// Which columns hold a member card number, so that a card re-keyed by a replacement takes its
// whole history along (pro_MemberBk). The schema step that creates such a column declares it
// here, in its own file:
//
//     static const db::cardnumbers::Declaration lockerCards{{{"SY_Locker", "CardCode"}}};
//
// and the re-keying follows without being edited. HY_Member's own CardCode is not declared: its
// row is re-keyed by the replacement (its introducer column is declared like any other).
namespace db::cardnumbers {

struct Column {
    Column(const QString &tableName, const QString &columnName) : table(tableName), column(columnName) {}
    QString table;
    QString column;
};

void declare(const QList<Column> &columns);
// Every declared column, in declaration order.
QList<Column> columns();

struct Declaration {
    Declaration(std::initializer_list<Column> columns);
};

} // namespace db::cardnumbers
