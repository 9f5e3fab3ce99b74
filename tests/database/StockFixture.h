#pragma once

// A small goods fixture for the stock tests: two stock items (A1 at cost 2, A2 at cost 5) and
// a service N1, two stores, S1 with space P1 and S2 with space P2 (and both usable without a
// space), and helpers to write stock documents, audit them and read stock and journal.
#include "database/Money.h"
#include "database/procedures/Procedures.h"
#include "database/stock/Ledger.h"
#include "tests/support/TestDatabase.h"

#include <QMap>

namespace stockfixture {

using db::Money;
using db::stock::StockKey;
using db::stock::StockLevel;

inline Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

inline void fill(const db::Database &db)
{
    const auto item = [&](const char *code, const char *name, const char *stock, const char *cost) {
        db.run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, CbPrice, isJRKC, isStop, OrderID)"
                              " VALUES ('01', ?, ?, 10, ?, ?, 'n', 10)"),
               {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(cost), QString::fromLatin1(stock)});
    };
    item("A1", "矿泉水", "y", "2");
    item("A2", "毛巾", "y", "5");
    item("N1", "按摩", "n", "0");
    db.run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10), ('S2', '总仓', 'n', 20)"));
    db.run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop) VALUES"
                          " ('S1', 'P1', '货架一', 'n'), ('S2', 'P2', '货架二', 'n')"));
}

struct Line {
    QString item;
    QString number;
    QString payMoney;
};

// Writes an open document and its lines; the number is given.
inline void document(const db::Database &db, const QString &number, const QString &kind, const QString &store,
                     const QString &space, const QList<Line> &lines, const QString &store1 = QString(),
                     const QString &space1 = QString())
{
    db.run(QStringLiteral("INSERT INTO Sp_mio (vouCode, bill_no, vouDate, storeCode, StoreSpaceCode, storeCode1, StoreSpaceCode1,"
                          " CreateUser, shUser) VALUES (?, ?, '2024-01-01', ?, ?, ?, ?, 'admin', '')"),
           {number, kind, store, space, store1, space1});
    for (const Line &l : lines)
        db.run(QStringLiteral("INSERT INTO Sp_mioDetail (vouCode, ItemCode, price, number, payMoney) VALUES (?, ?, 0, ?, ?)"),
               {number, l.item, l.number.isEmpty() ? QVariant() : QVariant(l.number),
                l.payMoney.isEmpty() ? QVariant() : QVariant(l.payMoney)});
}

inline QString miovou(const db::Database &db, const QString &number, const char *flag, const QString &user = QStringLiteral("admin"))
{
    return db::proc::call(db, QStringLiteral("pro_miovou"), {number, user, QString::fromLatin1(flag)}).first().toString();
}

// Every stock row.
inline QMap<StockKey, StockLevel> stock(const db::Database &db)
{
    QMap<StockKey, StockLevel> rows;
    QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, storeCode, StoreSpaceCode, kcNumber, kcMoney, kcPrice FROM Sp_stock"));
    while (q.next())
        rows.insert({db::value::text(q.value(0)), db::value::text(q.value(1)), db::value::text(q.value(2))},
                    {db::value::money(q.value(3)), db::value::money(q.value(4)), db::value::money(q.value(5))});
    return rows;
}

// The journal's sums per stock row (quantity and value; price unused), optionally of one source.
inline QMap<StockKey, StockLevel> journal(const db::Database &db, const QString &source = QString())
{
    QMap<StockKey, StockLevel> sums;
    QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, storeCode, StoreSpaceCode, qtyDelta, moneyDelta, srcCode FROM Sp_stockMove"));
    while (q.next()) {
        if (!source.isEmpty() && db::value::text(q.value(5)) != source)
            continue;
        StockLevel &s = sums[{db::value::text(q.value(0)), db::value::text(q.value(1)), db::value::text(q.value(2))}];
        s.quantity += db::value::money(q.value(3));
        s.value += db::value::money(q.value(4));
    }
    return sums;
}

inline int count(const db::Database &db, const QString &sql, const db::Params &params = {})
{
    return db::value::integer(db.scalar(sql, params));
}

// "A1/S1/=13|42|3.2308" for tables of expected rows; the space may be empty.
inline QString describe(const StockKey &k, const StockLevel &l)
{
    return k.item + u'/' + k.store + u'/' + k.space + u'=' + l.quantity.toString(4) + u'|' + l.value.toString(4) + u'|'
           + l.price.toString(4);
}

} // namespace stockfixture

namespace stockfixture {

// Reads "A1/S1/=13|42|3.2308" back.
inline std::pair<StockKey, StockLevel> parseRow(const QString &text)
{
    const QStringList sides = text.split(u'=');
    const QStringList key = sides[0].split(u'/');
    const QStringList figures = sides[1].split(u'|');
    return {{key[0], key[1], key[2]}, {*Money::parse(figures[0]), *Money::parse(figures[1]), *Money::parse(figures[2])}};
}

} // namespace stockfixture
