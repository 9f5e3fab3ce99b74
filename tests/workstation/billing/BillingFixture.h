#pragma once

#include "tests/support/Workstation.h"

// A signed-in desk with a few items, a store, venues and a bill to order on.
struct BillingFixture : testsupport::SignedIn {
    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }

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
    BillingFixture()
    {
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop) VALUES ('01', '饮料', 'n')"));
        exec(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '瓶')"));
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType) VALUES ('KD1', 'SP')"));
    }
};
