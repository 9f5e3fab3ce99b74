/*
 * Prepares a club database for quick checkout tests: the constructor inserts one item, the card
 * type bound to it and a free wristband, then switches the workstation's settings. Tests add cards
 * and vary settings through the helpers, run a checkout, and read its effect back from bills,
 * lines, checkouts and the card's journal. It stands directly on Club, not on BillingRows, so it
 * carries its own query helpers and no bill exists at the start.
 */
#pragma once

#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QSqlQuery>

// The card type "T1" whose bound item is "B1" (30, plain unless a case says otherwise), a
// wristband and the desk's quick checkout settings, added to the club database of Club (a
// fixture with db()), with the helpers the quick checkout tests share.
template <class Club>
struct QuickCheckoutRows : Club {
    using Money = db::Money;

    void exec(const QString &sql, const db::Params &params = {}) { this->db().run(sql, params); }
    // Trimmed, unlike the text of BillingRows, so a value padded with spaces compares equal to the
    // bare code.
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(this->db().scalar(sql, params)).trimmed(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(this->db().scalar(sql, params)); }
    Money money(const QString &sql, const db::Params &params = {}) { return db::value::money(this->db().scalar(sql, params)); }

    QuickCheckoutRows()
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('01', '服务')"));
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop, isJRKC, isPriceRule, isJiFen) "
                            "VALUES ('01', 'B1', '游泳', 30, 'n', 'n', 'n', 'n')"));
        // isBinding with ItemCode B1 ties the card type to the item inserted just above, so the
        // two codes must stay the same.
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID, isBinding, ItemCode, PrintNum) "
                            "VALUES ('T1', '游泳卡', 12, 1, 'y', 'B1', 2)"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName, OrderID) VALUES ('01', '男宾', 1)"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiChipCode, Status, isStop, OrderID) VALUES "
                            "('01', 'S01', 'CS01', 'KX', 'n', 1)"));
        // An UPDATE, so Club's constructor must already have inserted the Sys_LocalConfig row;
        // with no row there, these settings would not be stored.
        exec(QStringLiteral("UPDATE Sys_LocalConfig SET isSuccessVoice = 'y', isFaileVoice = 'y', isRCSRSP = 'n', isCheckOutLC = '1', "
                            "RptPrintFormat = '1'"));
    }
    // The kind goes to MemberType, while each card gets both a balance and a time, 100 and 10 by
    // default; both texts must parse as amounts.
    void card(const QString &code, const QString &kind, const char *balance = "100", const char *time = "10")
    {
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, CardTime, "
                            "CardStartDate) VALUES (?, ?, ?, 'T1', '1', '李四', ?, ?, ?)"),
             {code, QString(QStringLiteral("X") + code), kind, QVariant::fromValue(*Money::parse(QLatin1String(balance))),
              QVariant::fromValue(*Money::parse(QLatin1String(time))), QDate(2025, 1, 1)});
    }
    void setting(const char *code, const QString &value)
    {
        // Changes an existing setting only: a code without a row in Sys_iniSet leaves the table as
        // it was.
        exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    // The assignment is SQL text placed after SET, such as isRCSRSP = 'y', and without a WHERE it
    // applies to every row of the table.
    void localConfig(const QString &assignment) { exec(QStringLiteral("UPDATE Sys_LocalConfig SET ") + assignment); }
    int bills(const QString &card) { return count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE CardCode = ?"), {card}); }
    int checkouts() { return count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")); }
    // Counts lines of all bills, but a line whose isCheckOut is NULL is left out.
    int unpaidLines() { return count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE isCheckOut = 'n'")); }
    // The card's journal rows: before|added|after of money and time, and the memo.
    QStringList journal(const QString &card)
    {
        QStringList out;
        // Rows written at the same time are ordered by vouCode, which keeps the list in a fixed
        // order for comparison.
        QSqlQuery q = this->db().run(QStringLiteral("SELECT lCardYuE, AddMoney, CardYuE, lCardTime, AddTime, CardTime, Memo FROM HY_Cardio "
                                                    "WHERE CardCode = ? ORDER BY CreateDateTime, vouCode"),
                                     {card});
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << db::value::money(q.value(i)).toPlain();
            // Columns 0 to 5 are the figures joined by bars; column 6, the memo, follows after a
            // space.
            out << row.join(u'|') + u' ' + db::value::text(q.value(6));
        }
        return out;
    }
};
