/*
 * Seeds the front desk's tables with plain INSERTs, so a test starts from a known state without
 * going through the real writers. The base constructors run first, then this one adds the type
 * rows that the helpers refer to by fixed codes. Opening a bill neither creates its wristband nor
 * changes the band's status, so a test sets up both sides itself.
 */
#pragma once

#include "BillingRows.h"

#include <QDateTime>

// Bills on wristbands, lockers, member cards: the front desk in small, on the billing rows of
// Club (a fixture with db()).
template <class Club>
struct DeskRows : BillingRows<Club> {
    using BillingRows<Club>::exec;
    using BillingRows<Club>::text;

    DeskRows()
    {
        // The BillingRows constructor has already inserted a bill KD1; removing it lets a test
        // open its own KD1.
        exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode) VALUES ('01')"));
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1)"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 1)"));
    }
    void wristband(const QString &code, const QString &status = QStringLiteral("KX"), const QString &stop = QStringLiteral("n"))
    {
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, Status, isStop) VALUES ('01', ?, ?, ?)"),
             {code, status, stop});
    }
    void locker(const QString &code, const QString &status = QStringLiteral("KX"))
    {
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, isStop) VALUES ('01', ?, ?, ?, 'n')"),
             {code, QString(QStringLiteral("柜") + code), status});
    }
    // An open bill on a wristband, in a group when group is set.
    void bill(const QString &code, const QString &band, const QString &group = QString(), bool main = false,
              const QString &card = QString())
    {
        // The digits after the two-letter prefix become seconds past 10:00, so KD12 is created at
        // 10:00:12; a suffix that is not a number counts as 0.
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, ShouPaiCode, MergevouCode, isMainVouCode, CardCode, CreateDateTime, Memo) "
                            "VALUES (?, 'SP', ?, ?, ?, ?, ?, '备')"),
             {code, band, group, main ? QStringLiteral("y") : QStringLiteral("n"), card,
              QDateTime(QDate(2026, 1, 5), QTime(10, 0)).addSecs(code.mid(2).toInt())});
    }
    void card(const QString &code, const char *balance, const char *overdraft = "n", const char *limit = "0")
    {
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, "
                            "isOverdraft, Overdraft) VALUES (?, ?, '1', 'T1', '1', '张三', ?, ?, ?)"),
             {code, QString(QStringLiteral("X") + code), QVariant::fromValue(money(balance)), QString::fromLatin1(overdraft),
              QVariant::fromValue(money(limit))});
    }
    QString row(const QString &bill)
    {
        // Joining NULL with || gives NULL, hence the COALESCE on each part; a main bill of group G
        // with no SubShouPaiCode reads G|y|.
        return text(QStringLiteral("SELECT COALESCE(MergevouCode, '') || '|' || COALESCE(isMainVouCode, '') || '|' || "
                                   "COALESCE(SubShouPaiCode, '') FROM SY_OpenOrder WHERE vouCode = ?"),
                    {bill});
    }

private:
    // Pass only text that parses as an amount, since the result is dereferenced directly.
    static db::Money money(const char *text) { return *db::Money::parse(QString::fromLatin1(text)); }
};
