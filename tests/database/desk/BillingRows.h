#pragma once

#include "database/Checkout.h"
#include "database/InList.h"
#include "database/WorkstationName.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>

// A few items, a store, venues and a bill to order on, added to the club database of Club (a
// fixture with db()).
template <class Club>
struct BillingRows : Club {
    void exec(const QString &sql, const db::Params &params = {}) { this->db().run(sql, params); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(this->db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(this->db().scalar(sql, params)); }

    // An item at list price 20 in force; columns and values add its flags.
    void item(const QString &code, const QString &columns = QString(), const QString &values = QString())
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isStop%1) "
                            "VALUES ('01', ?, ?, '01', 20, 'n'%2)")
                 .arg(columns, values),
             {code, QString(QStringLiteral("项目") + code)});
    }
    void venues()
    {
        exec(QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName, isStop, OrderID) VALUES "
                            "('01', '羽毛球', 'n', 1), ('02', '停用类', 'y', 2)"));
        exec(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status, isStop, OrderID) VALUES "
                            "('01', 'V1', '一号', 'KX', 'n', 1), ('01', 'V2', '二号', 'YD', 'n', 2), "
                            "('01', 'V3', '三号', 'ZY', 'n', 3), ('01', 'V4', '四号', 'KX', 'y', 4), ('01', 'V5', '五号', 'TY', 'n', 5)"));
    }
    BillingRows()
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop) VALUES ('01', '饮料', 'n')"));
        exec(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '瓶')"));
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType) VALUES ('KD1', 'SP')"));
    }
};

// The items the ordering tests order: A1 (may be given and repriced), A10, T (timed); and the
// lines they stand on.
template <class Club>
struct OrderingRows : BillingRows<Club> {
    OrderingRows()
    {
        this->item(QStringLiteral("A1"), QStringLiteral(", isGive, isEditPrice"), QStringLiteral(", 'y', 'y'"));
        this->item(QStringLiteral("A10"));
        this->item(QStringLiteral("T"), QStringLiteral(", isPriceRule"), QStringLiteral(", 'y'"));
    }
    // A line on a bill, written as the builder would.
    QString line(const QString &item, const QString &bill = QStringLiteral("KD1"))
    {
        const QString code = QStringLiteral("XD%1").arg(this->count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail")) + 100);
        this->exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, number, ItemPrice, price, Discount, MoneyTotal, "
                                  "CreateDateTime) VALUES (?, ?, ?, 1, 20, 20, 1, 20, ?)"),
                   {code, bill, item, QStringLiteral("2026-01-05 10:00:%1").arg(code.mid(2, 2))});
        return code;
    }
};

// A desk that settles bills: a plain item P1 (20), a stock item S1 (store S1 of this
// workstation), an item K1 that count card type JC deducts at 2 counts a unit and period card
// type SD at 1; a stored-value card C1 (500), a count card J1 (3 counts) and a period card
// D1; wristbands W1..W4, lockers G1, G2, venue V1 and partner P1.
template <class Club>
struct SettleRows : BillingRows<Club> {
    using Money = db::Money;
    using BillingRows<Club>::exec;
    using BillingRows<Club>::text;

    // This workstation, whose row of Sys_LocalConfig the club has.
    QString machine = db::workstationName();

    SettleRows()
    {
        exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
        this->item(QStringLiteral("P1"));
        this->item(QStringLiteral("S1"), QStringLiteral(", isJRKC, CbPrice"), QStringLiteral(", 'y', 2"));
        this->item(QStringLiteral("K1"));
        exec(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10)"));
        exec(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = 'S1', StoreSpaceCode = ''"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('VIP', '贵宾卡', 1), ('JC', '次卡', 2), "
                            "('SD', '时段卡', 3)"));
        exec(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES ('JC', 'K1', 2), ('SD', 'K1', 1)"));
        card(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("VIP"), "500", "0");
        card(QStringLiteral("J1"), QStringLiteral("2"), QStringLiteral("JC"), "0", "3");
        card(QStringLiteral("D1"), QStringLiteral("3"), QStringLiteral("SD"), "0", "0");
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode) VALUES ('01')"));
        for (const char *w : {"W1", "W2", "W3", "W4"})
            exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, Status, isStop) VALUES ('01', ?, 'ZY', 'n')"),
                 {QLatin1String(w)});
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1)"));
        for (const char *g : {"G1", "G2"})
            exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, isStop) "
                                "VALUES ('01', ?, ?, 'KX', 'n')"),
                 {QLatin1String(g), QLatin1String(g)});
        this->venues();
        exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isPeiL, plStatus) VALUES ('P1', '李四', 'y', 'KX')"));
    }
    void card(const QString &code, const QString &kind, const QString &type, const char *balance, const char *counts)
    {
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, CardTime, "
                            "XFMoneyTotal, XFTimeTotal, CardJiFen, JiFenTotal, CardEndDate, isOverdraft, Overdraft) "
                            "VALUES (?, ?, ?, ?, '1', '张三', ?, ?, 0, 0, 0, 0, '2999-12-31', 'n', 0)"),
             {code, QString(QStringLiteral("CHIP") + code), kind, type, QLatin1String(balance), QLatin1String(counts)});
    }

    // An open bill on a wristband (occupied), with a locker it holds and a rental of it.
    void bill(const QString &code, const QString &band, const QString &cardCode = QString(), const QString &group = QString(),
              bool main = false, const QString &locker = QString())
    {
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, ShouPaiCode, MergevouCode, isMainVouCode, CardCode, "
                            "MemberType, CardTypeCode, ChuWuGuiCode, CreateDateTime) VALUES (?, 'SP', '2026-01-05', ?, ?, ?, ?, ?, ?, ?, ?)"),
             {code, band, group, main ? QStringLiteral("y") : QStringLiteral("n"), cardCode,
              cardCode.isEmpty() ? QString() : text(QStringLiteral("SELECT MemberType FROM HY_Member WHERE CardCode = ?"), {cardCode}),
              cardCode.isEmpty() ? QString() : text(QStringLiteral("SELECT CardTypeCode FROM HY_Member WHERE CardCode = ?"), {cardCode}),
              locker, QDateTime(QDate(2026, 1, 5), QTime(10, 0)).addSecs(code.mid(2).toInt())});
        if (!locker.isEmpty()) {
            exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'LZ', vouCode = ? WHERE ChuWuGuiCode = ?"), {code, locker});
            exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, opvouCode, ChuWuGuiCode, HireType, shUser) VALUES (?, ?, ?, 'LZ', '')"),
                 {QString(QStringLiteral("CW") + code), code, locker});
        }
    }
    void line(const QString &code, const QString &bill, const QString &itemCode, const char *price, const char *number = "1")
    {
        const Money p = *Money::parse(QLatin1String(price));
        const Money n = *Money::parse(QLatin1String(number));
        exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, number, ItemPrice, price, Discount, "
                            "MoneyTotal, CreateDateTime) VALUES (?, ?, ?, '01', ?, ?, ?, 1, ?, ?)"),
             {code, bill, itemCode, QVariant::fromValue(n), QVariant::fromValue(p), QVariant::fromValue(p), QVariant::fromValue(p.times(n)),
              QString(QStringLiteral("2026-01-05 18:00:") + code.right(2).rightJustified(2, QLatin1Char('0')))});
    }
    Money money(const QString &sql, const db::Params &params = {}) { return db::value::money(this->db().scalar(sql, params)); }

    // A save request for bills with a due and payments: the figures a dialog would pass.
    db::checkout::Request request(const QStringList &bills, Money due, const QList<db::checkout::Payment> &payments,
                                  const QString &group = QString())
    {
        db::checkout::Request r;
        r.vouCode = bills.value(0);
        r.mergevouCode = group;
        r.bills = bills;
        r.userId = QStringLiteral("admin");
        r.machine = machine;
        r.vouDate = QDate(2026, 1, 5);
        r.preparedAt = QDateTime(QDate(2026, 1, 5), QTime(19, 0));
        r.figures.itemMoney = due;
        r.figures.totalMoney = due;
        r.figures.amountDue = due;
        r.payments = payments;
        for (const db::checkout::Payment &p : payments)
            r.figures.paid += p.amount;
        counted(r);
        return r;
    }
    // What a sum made now counts: the unsettled lines and every deposit of the request's bills.
    void counted(db::checkout::Request &r)
    {
        const db::InList bills = db::inList(r.bills);
        r.lines = column(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode IN (%1) AND COALESCE(isCancel, 'n') = 'n' "
                                        "AND COALESCE(isCheckOut, 'n') = 'n'").arg(bills.marks),
                         bills.params);
        r.deposits = column(QStringLiteral("SELECT vouCode FROM SY_OrderDeposita WHERE opvouCode IN (%1)").arg(bills.marks), bills.params);
    }
    QStringList column(const QString &sql, const db::Params &params)
    {
        QStringList values;
        QSqlQuery q = this->db().run(sql, params);
        while (q.next())
            values << db::value::text(q.value(0));
        return values;
    }

    // What the tables hold of one card: balance, counts, points, spent money, used counts.
    QString cardState(const QString &code)
    {
        QSqlQuery q = this->db().run(QStringLiteral("SELECT CardYuE, CardTime, CardJiFen, XFMoneyTotal, XFTimeTotal, JiFenTotal FROM HY_Member "
                                                    "WHERE CardCode = ?"),
                                     {code});
        q.next();
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            parts << db::value::money(q.value(i)).toPlain();
        return parts.join(QLatin1Char('|'));
    }
};
