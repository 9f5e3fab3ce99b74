/*
 * Lets a caller run a procedure knowing only its name and a list of variants. The name is trimmed,
 * lowered and looked up in one constant table, which serves both the existence test and the call.
 * Each table entry pairs an argument count with a small adapter that unpacks the list by position
 * into the procedure's own parameters. The count is checked first, then the adapter runs inside a
 * transaction and its result set is handed back.
 */
#include "Procedures.h"
#include "MemberLeave.h"
#include "PersonnelAudit.h"
#include "TerminalPages.h"
#include "PointsGiftStock.h"
#include "TimedLines.h"
#include "CourseOrder.h"

#include "../Transaction.h"
#include "../stock/Stock.h"

#include <QHash>

namespace db::proc {

namespace {

// The count must cover the highest index the body reads, since the bodies index the argument list
// without checking its size.
struct Entry {
    int argumentCount;
    Procedure body;
};

// Wraps a plain value as one row with one column, so that it fits the result type shared by the
// table's bodies.
ResultSet single(const QString &column, const QVariant &value)
{
    return ResultSet{{column}, {{value}}};
}

// Every procedure by its lower-case name.
const QHash<QString, Entry> &registry()
{
    // Built on the first use and constant afterwards. Keys must be written in lower case, because
    // lookups lower the name first; a key with a capital letter would never be found.
    static const QHash<QString, Entry> r{
        {QStringLiteral("pro_sys_getbillno"),
         {1, [](const Database &db, const QVariantList &a) {
              // This procedure yields a bare number text rather than a result set, so it is
              // wrapped under a column name here.
              return single(QStringLiteral("BillNo"), Pro_Sys_GetBillNo(db, a[0].toString()));
          }}},
        {QStringLiteral("pro_getpopedom"),
         {2, [](const Database &db, const QVariantList &a) {
              return Pro_GetPopedom(db, a[0].toString(), a[1].toString());
          }}},
        {QStringLiteral("pro_getusermenupopedom"),
         {1, [](const Database &db, const QVariantList &a) { return pro_GetUserMenuPopedom(db, a[0].toString()); }}},
        {QStringLiteral("pro_getmenupopedom"),
         {2, [](const Database &db, const QVariantList &a) {
              return pro_GetMenuPopedom(db, a[0].toString(), a[1].toString());
          }}},
        {QStringLiteral("pro_cleartabledata"),
         {1, [](const Database &db, const QVariantList &a) { return Pro_ClearTableData(db, a[0].toString()); }}},
        {QStringLiteral("pro_miovou"),
         {3, [](const Database &db, const QVariantList &a) {
              return pro_miovou(db, a[0].toString(), a[1].toString(), a[2].toString());
          }}},
        {QStringLiteral("pro_getbookstock"),
         {4, [](const Database &db, const QVariantList &a) {
              return pro_GetBookStock(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString());
          }}},
        {QStringLiteral("pro_takestock"),
         {7, [](const Database &db, const QVariantList &a) {
              return pro_TakeStock(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(), a[4].toString(),
                                   a[5].toString(), a[6].toString());
          }}},
        {QStringLiteral("pro_monthstock"),
         {3, [](const Database &db, const QVariantList &a) {
              return pro_MonthStock(db, a[0].toString(), a[1].toString(), a[2].toString());
          }}},
        {QStringLiteral("pro_delmember"),
         {1, [](const Database &db, const QVariantList &a) { return pro_DelMember(db, a[0].toString()); }}},
        {QStringLiteral("pro_memberbk"),
         {3, [](const Database &db, const QVariantList &a) {
              // A null third argument becomes an empty string, which leaves the card type
              // unchanged.
              return pro_MemberBk(db, a[0].toString(), a[1].toString(), a[2].toString());
          }}},
        {QStringLiteral("pro_perch"), {4, [](const Database &db, const QVariantList &a) { return pro_perch(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString()); }}},
        {QStringLiteral("pro_perrepu"), {4, [](const Database &db, const QVariantList &a) { return pro_perrepu(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString()); }}},
        {QStringLiteral("pro_perdi"), {4, [](const Database &db, const QVariantList &a) { return pro_perdi(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString()); }}},
        {QStringLiteral("mulpagerows_pro"),
         {4, [](const Database &db, const QVariantList &a) {
              // The last two arguments are converted to integers, and a variant that cannot be
              // converted becomes 0 without an error.
              return mulPageRows_pro(db, a[0].toString(), a[1].toString(), a[2].toInt(), a[3].toInt());
          }}},
        {QStringLiteral("pro_jftakestock"),
         {7, [](const Database &db, const QVariantList &a) {
              // Quantity and amount are passed on as variants, so the procedure does its own
              // parsing and can reject an unusable quantity instead of receiving a converted 0.
              return pro_JFTakeStock(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(), a[4], a[5],
                                     a[6].toString());
          }}},
        {QStringLiteral("pro_perlv"), {4, [](const Database &db, const QVariantList &a) { return pro_perlv(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString()); }}},
        {QStringLiteral("pro_memberlv"),
         {4, [](const Database &db, const QVariantList &a) {
              // The optional day is not offered by name, so a leave handled this way is judged by
              // the server's date.
              return pro_Memberlv(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString());
          }}},
        {QStringLiteral("pro_calpriceruleitemmoney"),
         {2, [](const Database &db, const QVariantList &a) {
              return pro_CalPriceRuleItemMoney(db, a[0].toString(), a[1].toString());
          }}},
        {QStringLiteral("pro_kechengorder"),
         {4, [](const Database &db, const QVariantList &a) {
              return pro_KeChengOrder(db, a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString());
          }}},
    };
    return r;
}

} // namespace

// Ignores case and surrounding spaces just as the call does, but says nothing about how many
// arguments are needed.
bool exists(const QString &name)
{
    return registry().contains(name.trimmed().toLower());
}

ResultSet call(const Database &db, const QString &name, const QVariantList &args)
{
    const auto it = registry().constFind(name.trimmed().toLower());
    if (it == registry().constEnd())
        throw ProcedureError(QStringLiteral("no stored procedure named %1").arg(name));
    // The match is exact, with no defaults for arguments left out; a shorter list would make the
    // body read past its end.
    if (args.size() != it->argumentCount)
        throw ProcedureError(QStringLiteral("%1 takes %2 arguments, %3 given").arg(name).arg(it->argumentCount).arg(args.size()));
    // Opened around the body, so procedures that open a Transaction themselves run within this
    // one. An exception from the body skips the commit, whereas a refusal returned as a result is
    // committed like a success.
    Transaction tx(db);
    ResultSet result = it->body(db, args);
    tx.commit();
    return result;
}

} // namespace db::proc
