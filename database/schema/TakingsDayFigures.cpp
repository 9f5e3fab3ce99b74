// The takings of closed days and months, kept so that the reports over long ranges read a
// few sums instead of every checkout, payment, line and top-up (database/procedures/DayFigures.h).
//
// SY_TakingsPeriod: one row per period (a day "D" or a month "M") and source whose sums
// SY_TakingsFigure holds, with the change count of its days when they were summed.
// SY_TakingsStamp: per day, how many times rows that the sums read have changed after the day
// was over. Triggers on the summed tables count every insert, delete and update of a summed
// column whose day lies before today, whoever writes it (desk, tool, import), so a stored sum
// whose count no longer matches its days is known to be out of date and is read from the rows
// again. Today's rows are never counted. On PostgreSQL each writing transaction adds a row of
// its own (its transaction number), so two desks that both change a past day never wait for
// each other on a shared counter; SQLite writes one transaction at a time and counts up one
// row per day. The count of a day is the sum of its rows.
#include "../ModuleTables.h"
#include "../Schema.h"

#include <utility>

namespace db::schema {

namespace {

// Derived from the front desk's and the journal's rows: cleared with the front desk.
const db::modules::Declaration takingsFigureTables{"JS", {
    {QStringLiteral("SY_TakingsStamp")},
    {QStringLiteral("SY_TakingsPeriod")},
    {QStringLiteral("SY_TakingsFigure")},
}};

// A summed table: the day (a date or date-time) of a row r, as a SELECT of one column d that
// may read other tables ("{ROW}" stands for NEW or OLD); the row's own day column, when it has
// one, so that the trigger is not run at all for a row of today; and the columns whose change
// alters a sum. These follow what the sources of DayFigures.cpp read.
struct Watched {
    const char *table;
    const char *day;
    const char *ownDay;
    const char *columns;
};

const Watched kWatched[] = {
    {"SY_CheckOrder", "SELECT {ROW}.CheckOutDateTime AS d", "CheckOutDateTime",
     "vouCode, isCheckOut, CheckOutDateTime, ItemMoney, ItemMoneyisGive, ItemDiscountMoney, HWFTotal, TotalMoney, "
     "TotalMoneyTotalDiscountMoney, LtGiveMoney, YaJiMoney, RealMoney"},
    {"SY_CheckDetail", "SELECT h.CheckOutDateTime AS d FROM SY_CheckOrder h WHERE h.vouCode = {ROW}.vouCode", nullptr,
     "vouCode, CheckoutTypeCode, CheckoutMoney"},
    {"SY_OrderDetail", "SELECT {ROW}.CheckOutDateTime AS d", "CheckOutDateTime",
     "isCancel, isCheckOut, CheckOutDateTime, ItemCode, UnitCode, number, ItemPrice, GiveNum, Discount, price, MoneyTotal, "
     "JiCiNumber, ShiDuanNumber"},
    {"HY_Cardio", "SELECT {ROW}.vouDate AS d", "vouDate", "vouCode, bill_no, vouDate, AddMoney, ZsMoney, AddShipFree"},
    {"HY_CardioDetail", "SELECT h.vouDate AS d FROM HY_Cardio h WHERE h.vouCode = {ROW}.vouCode", nullptr,
     "vouCode, CheckoutTypeCode, CheckoutMoney"},
    {"SY_OrderDeposita", "SELECT {ROW}.vouDate AS d", "vouDate", "vouCode, vouDate, CheckoutMoney"},
    {"SY_OrderDepositaDetail", "SELECT h.vouDate AS d FROM SY_OrderDeposita h WHERE h.vouCode = {ROW}.vouCode", nullptr,
     "vouCode, CheckoutTypeCode, CheckoutMoney"},
    {"SY_ChuWu", "SELECT {ROW}.vouDate AS d", "vouDate", "vouDate, HireTotal"},
    {"SY_PrivateTeach", "SELECT {ROW}.vouDate AS d", "vouDate", "vouDate, MoneyTotal"},
};

// Counts a change of the days of row ("NEW" or "OLD") that lie before today.
QString touch(const Database &db, const Watched &w, const char *row)
{
    const QString day = QString::fromLatin1(w.day).replace(QStringLiteral("{ROW}"), QLatin1String(row));
    const bool server = db.engine() == Engine::PostgreSQL;
    return QStringLiteral("INSERT INTO SY_TakingsStamp (FigureDay, TxId, Touched)"
                          " SELECT DISTINCT x.FigureDay, %4, 1 FROM (SELECT %1 AS FigureDay FROM (%2) q) x"
                          " WHERE x.FigureDay < %3 ON CONFLICT (FigureDay, TxId) %5")
        .arg(db.dialect().dateOf(QStringLiteral("q.d")), day, db.dialect().today(),
             server ? QStringLiteral("txid_current()") : QStringLiteral("0"),
             server ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET Touched = SY_TakingsStamp.Touched + 1"));
}

void createTriggers(const StepContext &ctx, const Watched &w)
{
    const Dialect &sql = ctx.db.dialect();
    const QString table = QLatin1String(w.table);
    const QString name = QStringLiteral("TR_Takings_") + table;
    // "WHEN (...) " for a row whose own day decides: before today for OLD or NEW.
    const auto when = [&](QStringList rows) {
        if (!w.ownDay)
            return QString();
        for (QString &row : rows)
            row = QStringLiteral("%1 < %2").arg(sql.dateOf(row + u'.' + QLatin1String(w.ownDay)), sql.today());
        return QStringLiteral("WHEN (%1) ").arg(rows.join(QStringLiteral(" OR ")));
    };
    const QString onInsert = QStringLiteral("AFTER INSERT ON %1 FOR EACH ROW %2").arg(table, when({QStringLiteral("NEW")}));
    const QString onDelete = QStringLiteral("AFTER DELETE ON %1 FOR EACH ROW %2").arg(table, when({QStringLiteral("OLD")}));
    const QString onUpdate = QStringLiteral("AFTER UPDATE OF %1 ON %2 FOR EACH ROW %3")
                                 .arg(QLatin1String(w.columns), table, when({QStringLiteral("OLD"), QStringLiteral("NEW")}));
    if (ctx.db.engine() == Engine::SQLite) {
        ctx.ddl(QStringLiteral("CREATE TRIGGER %1_I %2BEGIN %3; END").arg(name, onInsert, touch(ctx.db, w, "NEW")));
        ctx.ddl(QStringLiteral("CREATE TRIGGER %1_D %2BEGIN %3; END").arg(name, onDelete, touch(ctx.db, w, "OLD")));
        ctx.ddl(QStringLiteral("CREATE TRIGGER %1_U %2BEGIN %3; %4; END").arg(name, onUpdate, touch(ctx.db, w, "OLD"), touch(ctx.db, w, "NEW")));
        return;
    }
    ctx.ddl(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN"
                           " IF TG_OP <> 'INSERT' THEN %2; END IF;"
                           " IF TG_OP <> 'DELETE' THEN %3; END IF;"
                           " RETURN NULL; END $body$")
                .arg(name, touch(ctx.db, w, "OLD"), touch(ctx.db, w, "NEW")));
    for (const auto &[suffix, event] : {std::pair{"_I", onInsert}, std::pair{"_D", onDelete}, std::pair{"_U", onUpdate}})
        ctx.ddl(QStringLiteral("CREATE TRIGGER %1%2 %3EXECUTE FUNCTION %1()").arg(name, QLatin1String(suffix), event));
}

} // namespace

void applyTakingsDayFigures(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("CREATE TABLE SY_TakingsStamp (FigureDay {DATE} NOT NULL, TxId BIGINT NOT NULL, Touched INTEGER NOT NULL,"
                           " PRIMARY KEY (FigureDay, TxId))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_TakingsPeriod (
        PeriodKind VARCHAR(1) NOT NULL,
        PeriodStart {DATE} NOT NULL,
        Source VARCHAR(8) NOT NULL,
        Touched INTEGER NOT NULL,
        PRIMARY KEY (PeriodKind, PeriodStart, Source)))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_TakingsFigure (
        PeriodKind VARCHAR(1) NOT NULL,
        PeriodStart {DATE} NOT NULL,
        Source VARCHAR(8) NOT NULL,
        Key1 VARCHAR(40) NOT NULL,
        Key2 VARCHAR(40) NOT NULL,
        V1 {MONEY}, V2 {MONEY}, V3 {MONEY}, V4 {MONEY}, V5 {MONEY}, V6 {MONEY},
        V7 {MONEY}, V8 {MONEY}, V9 {MONEY}, V10 {MONEY}, V11 {MONEY}, V12 {MONEY}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_TakingsFigure_Period ON SY_TakingsFigure (Source, PeriodKind, PeriodStart)"));
    for (const Watched &w : kWatched)
        createTriggers(ctx, w);
}

// The stored sums are a cache of the rows: after their sources changed, every period is summed
// again from its rows the next time a report reads it.
void applyTakingsRecount(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("DELETE FROM SY_TakingsFigure"));
    ctx.ddl(QStringLiteral("DELETE FROM SY_TakingsPeriod"));
}

} // namespace db::schema
