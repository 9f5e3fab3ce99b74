/*
 * Builds paged SELECTs and the matching row counts for three fixed lists. Both public functions
 * turn the query type into SQL fragments through pageQuery, so a page and its total share one FROM
 * and WHERE. Caller values reach the SQL only as bound parameters; the fragments themselves are
 * literals.
 */
#include "TerminalPages.h"

#include "../Errors.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace db::proc {

namespace {

struct PageQuery {
    QString from;    // FROM and WHERE, with at most one placeholder: the filter
    QString columns;
    QString order;
    // Must be true exactly when from holds its placeholder, since both callers bind the filter on
    // this flag alone.
    bool filtered;
};

// Matching ignores outer spaces and case, so " xmmx " selects the XMMX list.
PageQuery pageQuery(const QString &queryType)
{
    const QString type = queryType.trimmed().toUpper();
    // LEFT JOIN keeps items that have no unit or price rule; their UnitName or PriceRuleName is
    // then null.
    if (type == QLatin1String("XMMX"))
        return {QStringLiteral("FROM Sp_ItemDetail d LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                               "LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = d.PriceRuleCode WHERE d.ItemTypeCode = ?"),
                QStringLiteral("d.ItemCode, d.ItemName, u.UnitName, d.price, d.isDiscount, d.isJiFen, d.isPriceRule, "
                               "d.ItemTypeCode, d.mnemonicCode, d.UnitCode, d.CbPrice, d.isGive, d.isEditPrice, d.isHWF, "
                               "d.isSaleTc, d.SaleTcRate, d.SaleTcMoney, d.isChangDi, d.isBinding, d.isJRKC, d.WarningKC, "
                               "d.PriceRuleCode, r.PriceRuleName, d.Memo, d.isStop, d.OrderID, d.isSpecialPrice, d.isPeiL"),
                QStringLiteral("d.OrderID, d.ItemCode"), true};
    // A null isStop counts as 'n', so such a card type is still listed.
    if (type == QLatin1String("KZJS"))
        return {QStringLiteral("FROM HY_CardType WHERE COALESCE(isStop, 'n') = 'n'"),
                QStringLiteral("CardTypeCode, CardTypeName, DiscountRate, ValidMonths, Memo, OrderID"),
                QStringLiteral("OrderID, CardTypeCode"), false};
    if (type == QLatin1String("JLZL"))
        return {QStringLiteral("FROM HR_PersonnelView WHERE (COALESCE(isTrainer, 'n') = 'y' OR COALESCE(isPeiL, 'n') = 'y') "
                               "AND didate IS NULL"),
                QStringLiteral("pnl, pname, SexName, MZ_Name, isConsultant, isTrainer, isPeiL"),
                QStringLiteral("pnl"), false};
    throw ProcedureError(QStringLiteral("mulPageRows_pro: unknown query type %1").arg(queryType));
}

} // namespace

ResultSet mulPageRows_pro(const Database &db, const QString &queryType, const QString &filter, int pageRows, int pageIndex)
{
    const PageQuery q = pageQuery(queryType);
    // Zero or negative arguments become 1, which keeps LIMIT positive and page 1 the lowest page.
    const int rows = std::max(pageRows, 1);
    const int page = std::max(pageIndex, 1);
    db::Params params;
    if (q.filtered)
        params << filter;
    // Placeholders bind by position: the filter in WHERE comes first, then LIMIT, then OFFSET.
    // Page 3 of 20 rows skips (3 - 1) * 20 = 40.
    params << rows << (page - 1) * rows;
    QSqlQuery query = db.run(QStringLiteral("SELECT %1 %2 ORDER BY %3 LIMIT ? OFFSET ?").arg(q.columns, q.from, q.order), params);
    ResultSet result;
    // Column names come from the record, not from a row, so an empty page still carries its
    // headings.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        result.rows << row;
    }
    return result;
}

int countPageRows(const Database &db, const QString &queryType, const QString &filter)
{
    const PageQuery q = pageQuery(queryType);
    QSqlQuery query = db.run(QStringLiteral("SELECT COUNT(*) %1").arg(q.from), q.filtered ? db::Params{filter} : db::Params{});
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace db::proc
