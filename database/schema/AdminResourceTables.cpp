// Venues, lockers and wristbands with their types; and the goods tables they refer to, as far
// as the resource windows read them (items, item types, units). The goods windows add the
// remaining item columns in their own steps.
#include "../Schema.h"

namespace db::schema {

namespace {

// One kind of resource: its type table and its resource table. A resource code is unique
// over all types; a type code change carries over to its resources, and a type that still
// has resources cannot be deleted, even by a desk that checked a moment before.
void createResourceKind(const StepContext &ctx, const QString &kind, const QString &extraColumns)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Bas_%1Type (
        %1TypeCode VARCHAR(2) NOT NULL PRIMARY KEY,
        %1TypeName VARCHAR(30),
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER DEFAULT 10))").arg(kind));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Bas_%1 (
        %1TypeCode VARCHAR(2) NOT NULL REFERENCES Bas_%1Type (%1TypeCode) ON UPDATE CASCADE,
        %1Code VARCHAR(10) NOT NULL PRIMARY KEY,
        %1Name VARCHAR(30),
        %2
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER DEFAULT 10,
        Status VARCHAR(2) DEFAULT 'KX'))").arg(kind, extraColumns));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Bas_%1_Type ON Bas_%1 (%1TypeCode, OrderID)").arg(kind));
}

} // namespace

void applyAdminResourceTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_ItemType (
        ItemTypeCode VARCHAR(2) NOT NULL PRIMARY KEY,
        ItemTypeName VARCHAR(30),
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_Unit (
        UnitCode VARCHAR(2) NOT NULL PRIMARY KEY,
        UnitName VARCHAR(30),
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_ItemDetail (
        ItemTypeCode VARCHAR(2) NOT NULL,
        ItemCode VARCHAR(6) NOT NULL PRIMARY KEY,
        ItemName VARCHAR(30) NOT NULL,
        UnitCode VARCHAR(2),
        price {MONEY},
        CbPrice {MONEY},
        WarningKC NUMERIC(19,4),
        isJRKC VARCHAR(1), isPriceRule VARCHAR(1), PriceRuleCode VARCHAR(10), isGive VARCHAR(1),
        isDiscount VARCHAR(1), isJiFen VARCHAR(1), isEditPrice VARCHAR(1), isHWF VARCHAR(1),
        isSaleTc VARCHAR(1), SaleTcRate NUMERIC(19,4), SaleTcMoney {MONEY},
        isChangDi VARCHAR(1), isBinding VARCHAR(1), isSpecialPrice VARCHAR(1), isPeiL VARCHAR(1),
        isStop VARCHAR(1),
        OrderID INTEGER))"));

    createResourceKind(ctx, QStringLiteral("ChangDi"),
                       QStringLiteral("ItemCode VARCHAR(10), isLightControl VARCHAR(1), LightControlID INTEGER, "
                                      "vouCode VARCHAR(16),"));
    createResourceKind(ctx, QStringLiteral("ChuWuGui"), QStringLiteral("vouCode VARCHAR(16),"));
    createResourceKind(ctx, QStringLiteral("ShouPai"), QStringLiteral("ShouPaiChipCode VARCHAR(10),"));
}

} // namespace db::schema
