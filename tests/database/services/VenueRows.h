/*
 * Fills a base fixture's database with one fixed set of venue data and gives tests short SQL
 * helpers that run through the base's db(). The base is constructed first, so its database exists
 * when the constructor here starts inserting. Type rows go in before the items, venues,
 * wristbands, lockers and members that name them. Tests can rely on the exact codes, states and
 * dates, so changing a row can change their results.
 */
#pragma once

#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDateTime>

// Venues of two types, items to bill them, wristbands, lockers and member cards, added to the
// club database of Club (a fixture with db()), with the helpers the venue tests share.
template <class Club>
struct VenueRows : Club {
    // Club is a template parameter, so db() must be reached through this->; a bare db() would not
    // be looked up in the base class.
    void exec(const QString &sql, const db::Params &params = {}) { this->db().run(sql, params); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(this->db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(this->db().scalar(sql, params)); }

    // Wednesday 2026-03-04 10:00: the clock the dialogs read.
    static QDateTime at(const QString &text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm")); }

    // begin and end must have the form that at() parses, such as "2026-03-04 10:00"; any other
    // text gives an invalid QDateTime.
    void booking(const QString &number, const QString &venue, const QString &begin, const QString &end,
                 const QString &status = QStringLiteral("0"))
    {
        // Values bind by position in column order, so status comes third here although it is the
        // last argument.
        exec(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode, Status, OrderClient, BegDateTime, EndDateTime) "
                            "VALUES (?, ?, ?, '客人', ?, ?)"),
             {number, venue, status, at(begin), at(end)});
    }

    VenueRows()
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop) VALUES ('01', '场地', 'n')"));
        exec(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '小时')"));
        // T timed, S stock-kept, P plain with a special price.
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, CbPrice, isStop, isPriceRule, "
                            "isJRKC, isSpecialPrice) VALUES "
                            "('01', 'T', '计时场地', '01', 50, 0, 'n', 'y', 'n', 'n'), "
                            "('01', 'S', '球拍', '01', 20, 5, 'n', 'n', 'y', 'n'), "
                            "('01', 'P', '包场', '01', 100, 0, 'n', 'n', 'n', 'y')"));
        exec(QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName, isStop, OrderID) VALUES "
                            "('01', '羽毛球', 'n', 1), ('02', '网球', 'n', 2)"));
        // V4 is stopped while its Status is KX, and V5 is not stopped but has Status TY, so the
        // two columns can be tested apart. A search for KX and isStop 'n' finds V1, V2 and V3. V4
        // and V5 have no item.
        exec(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, ItemCode, Status, isStop, OrderID) VALUES "
                            "('01', 'V1', '一号', 'T', 'KX', 'n', 1), ('01', 'V2', '二号', 'S', 'KX', 'n', 2), "
                            "('02', 'V3', '三号', 'P', 'KX', 'n', 3), ('02', 'V4', '四号', '', 'KX', 'y', 4), "
                            "('02', 'V5', '五号', '', 'TY', 'n', 5)"));
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
        // Chip codes differ from wristband codes, CA against A, so a lookup by the wrong column
        // finds nothing. Only A is both KX and not stopped.
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiChipCode, ShouPaiName, Status, isStop, OrderID) "
                            "VALUES ('01', 'A', 'CA', 'A', 'KX', 'n', 1), ('01', 'B', 'CB', 'B', 'XP', 'n', 2), "
                            "('01', 'C', 'CC', 'C', 'KX', 'y', 3)"));
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName) VALUES ('01', '大柜')"));
        // Only G1 is both KX and not stopped: G2 and G3 differ in Status, G4 in isStop.
        exec(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, isStop, OrderID) VALUES "
                            "('01', 'G1', '一号柜', 'KX', 'n', 1), ('01', 'G2', '二号柜', 'LZ', 'n', 2), "
                            "('01', 'G3', '三号柜', 'ZY', 'n', 3), ('01', 'G4', '四号柜', 'KX', 'y', 4)"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '年卡')"));
        // The five dates fill M1 to M5 in order, so 2020-01-01 is the end date of M3, while M6 has
        // none at all. M1, M3 and M6 share CardStatus '1' and differ in their end dates; M2, M4
        // and M5 each have another status with a date far ahead. Only M1 has a balance, 88.
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode, CardStatus, CardYuE, CardEndDate) "
                            "VALUES ('M1', 'CHIP1', '王五', '1', 'T1', '1', 88, ?), ('M2', 'CHIP2', '赵六', '1', 'T1', '2', 0, ?), "
                            "('M3', 'CHIP3', '钱七', '1', 'T1', '1', 0, ?), ('M4', 'CHIP4', '孙八', '1', 'T1', '3', 0, ?), "
                            "('M5', 'CHIP5', '周九', '1', 'T1', '5', 0, ?), ('M6', 'CHIP6', '吴十', '1', 'T1', '1', 0, NULL)"),
             {QDate(2099, 1, 1), QDate(2099, 1, 1), QDate(2020, 1, 1), QDate(2099, 1, 1), QDate(2099, 1, 1)});
        // An UPDATE adds no row, so these codes are set only if the club database already holds a
        // row in Sys_LocalConfig.
        exec(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = 'S1', StoreSpaceCode = 'K1'"));
    }
};

