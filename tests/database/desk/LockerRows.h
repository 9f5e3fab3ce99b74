#pragma once

#include "BillingRows.h"
#include "database/desk/DeskChanges.h"

#include <QDateTime>

// Lockers of two types in every state, two members and their hires, on the billing rows of Club:
//   L1 free, L2 empty Status, L3 "CZ" hired by 王五 (H1), L4 "LZ" without an open hire (its
//   vouCode a bill's), L5 "TY", L6 "CZ" with two open hires (H2, H3), L7 "ZY" (no case of its
//   own), L8 NULL Status, L9 free of the second type, H0 an ended hire of L1.
template <class Club>
struct LockerRows : BillingRows<Club> {
    using BillingRows<Club>::exec;
    using BillingRows<Club>::text;

    LockerRows()
    {
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1), ('02', '女柜', 2)"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 1)"));
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE) VALUES "
                            "('M001', 'C1', '1', 'T1', '1', '王五', 100), ('M002', 'C2', '1', 'T1', '1', '李四', 100)"));
        locker(QStringLiteral("L1"), QStringLiteral("KX"), 1);
        locker(QStringLiteral("L2"), QStringLiteral(""), 2);
        locker(QStringLiteral("L3"), QStringLiteral("CZ"), 3);
        locker(QStringLiteral("L4"), QStringLiteral("LZ"), 4, QStringLiteral("01"), QStringLiteral("KD9"));
        locker(QStringLiteral("L5"), QStringLiteral("TY"), 5);
        locker(QStringLiteral("L6"), QStringLiteral("CZ"), 6);
        locker(QStringLiteral("L7"), QStringLiteral("ZY"), 7);
        locker(QStringLiteral("L8"), QVariant(), 8);
        locker(QStringLiteral("L9"), QStringLiteral("KX"), 9, QStringLiteral("02"));
        hire(QStringLiteral("H0"), QStringLiteral("L1"), QStringLiteral("M002"), false);
        hire(QStringLiteral("H1"), QStringLiteral("L3"), QStringLiteral("M001"));
        hire(QStringLiteral("H2"), QStringLiteral("L6"), QStringLiteral("M001"));
        hire(QStringLiteral("H3"), QStringLiteral("L6"), QStringLiteral("M002"));
    }
    void locker(const QString &code, const QVariant &status, int order, const QString &type = QStringLiteral("01"),
                const QString &bill = QString())
    {
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, vouCode, OrderID) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {type, code, QString(QStringLiteral("柜") + code), status, bill, order});
    }
    void hire(const QString &vou, const QString &locker, const QString &card, bool open = true)
    {
        exec(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, opvouCode, ChuWuGuiCode, CardCode, MemberType, CardTypeCode, HireType, "
                            "BegDate, EndDate, HireMoney, HireTotal, CreateUser, CreateDateTime, shUser, shDate) "
                            "VALUES (?, ?, '', ?, ?, '1', 'T1', 'CZ', ?, ?, 0, 0, 'admin', ?, ?, ?)"),
             {vou, QDate(2026, 1, 5), locker, card, QDate(2026, 1, 5), QDate(2026, 2, 5), QDateTime(QDate(2026, 1, 5), QTime(9, 0)),
              open ? QString() : QStringLiteral("admin"),
              open ? QVariant() : QVariant(QDateTime(QDate(2026, 1, 6), QTime(9, 0)))});
    }
    QString status(const QString &locker)
    {
        return text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"), {locker});
    }
    QString lockerBill(const QString &locker)
    {
        return text(QStringLiteral("SELECT COALESCE(vouCode, '') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"), {locker});
    }
    QString stoppedBy(const QString &hire)
    {
        return text(QStringLiteral("SELECT COALESCE(shUser, '') FROM SY_ChuWu WHERE vouCode = ?"), {hire});
    }
    // A hire entered at another desk through the rental dialog's save.
    static void hireAt(const db::Database &desk, const QString &vou, const QString &locker, const QString &card)
    {
        db::desk::Rental r;
        r.vouCode = vou;
        r.lockerCode = locker;
        r.cardCode = card;
        r.hireType = QStringLiteral("CZ");
        r.begDate = r.endDate = QDate(2026, 1, 5);
        db::desk::saveRental(desk, r, {QStringLiteral("0002"), QStringLiteral("DESKB"), QString()});
    }
};
