#include "PersonnelAudit.h"

#include "../Transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <array>

namespace db::proc {

namespace {

enum class Effect { None, Position, Dismissal };

struct DocumentKind {
    const char *procedure;
    const char *table;
    const char *dateField;
    Effect effect;
};

// The staff fields a position change moves, with the document's before and after columns.
struct PositionField {
    const char *staff, *before, *after;
};
constexpr std::array<PositionField, 3> kPositionFields{{
    {"secCode", "secCode1", "secCode2"},
    {"pnlTypeCode", "pnlTypeCode1", "pnlTypeCode2"},
    {"zwCode", "zwCode1", "zwCode2"},
}};

ResultSet answer(const QString &message)
{
    return ResultSet{{QStringLiteral("Msg")}, {{message}}};
}

QString latin(const char *s) { return QString::fromLatin1(s); }

// The staff record of a position change or dismissal, read under lock; not valid when missing.
QSqlQuery lockStaff(const Database &db, const QString &pnl)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT secCode, pnlTypeCode, zwCode, isBlacklist FROM HR_Personnel WHERE pnl = ?")
                             + db.dialect().forUpdate(),
                         {pnl});
    q.next();
    return q;
}

// The audit of a position change writes the after-values into the record and keeps in the
// document what they replace: a before-value left empty (a staff number typed, not picked)
// takes the record's value, one that no longer matches the record refuses the audit, so an
// un-audit never puts back a value another change had replaced. The audit also names the
// fields it moved (shFields), so that the un-audit restores exactly those, a field that was
// empty before emptied again; only while the record still holds the after-values. A change
// audited before the fields were named restores only its known before-values and never
// empties a record column for one that was never known.
ResultSet applyPosition(const Database &db, const QString &table, const QString &key, const Params &keyValues,
                        const QString &pnl, const QSqlQuery &doc, bool audit)
{
    const QSqlQuery staff = lockStaff(db, pnl);
    if (!staff.isValid())
        return answer(QStringLiteral("员工资料不存在!"));
    const QString named = value::trimmed(doc.value(QStringLiteral("shFields")));
    const QStringList moved = named.split(u',', Qt::SkipEmptyParts);
    QStringList staffSets, docSets, movedNow;
    Params staffValues, docValues;
    for (const PositionField &f : kPositionFields) {
        const QString after = value::trimmed(doc.value(latin(f.after)));
        if (after.isEmpty())
            continue; // not part of this change
        const QString held = value::trimmed(staff.value(latin(f.staff)));
        const QString before = value::trimmed(doc.value(latin(f.before)));
        if (audit) {
            if (before.isEmpty()) {
                docSets << latin(f.before) + QStringLiteral(" = ?");
                docValues << (held.isEmpty() ? QVariant() : QVariant(held));
            } else if (before != held) {
                return answer(QStringLiteral("员工资料已变更,请重新选择员工后再审核!"));
            }
            staffSets << latin(f.staff) + QStringLiteral(" = ?");
            staffValues << after;
            movedNow << latin(f.staff);
        } else {
            if (held != after)
                return answer(QStringLiteral("员工资料已变更,不能反审核!"));
            if (named.isEmpty() ? before.isEmpty() : !moved.contains(latin(f.staff)))
                continue;
            staffSets << latin(f.staff) + QStringLiteral(" = ?");
            staffValues << (before.isEmpty() ? QVariant() : QVariant(before));
        }
    }
    docSets << QStringLiteral("shFields = ?");
    docValues << (audit ? QVariant(movedNow.join(u',')) : QVariant());
    if (!staffSets.isEmpty()) {
        staffValues << pnl;
        db.execute(QStringLiteral("UPDATE HR_Personnel SET %1 WHERE pnl = ?").arg(staffSets.join(QStringLiteral(", "))),
                   staffValues);
    }
    db.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, docSets.join(QStringLiteral(", "))) + key, docValues + keyValues);
    return {};
}

// A dismissal un-audit that would leave no audited dismissal of a blacklisted employee is
// refused: the blacklist is only for staff who have left.
ResultSet checkDismissal(const Database &db, const QString &pnl, const QDate &day, bool audit)
{
    const QSqlQuery staff = lockStaff(db, pnl);
    if (!staff.isValid())
        return answer(QStringLiteral("员工资料不存在!"));
    if (!audit && value::trimmed(staff.value(QStringLiteral("isBlacklist"))) == u"y"
        && !db.hasRows(QStringLiteral("SELECT 1 FROM HR_perdi WHERE pnl = ? AND diDate <> ? "
                                      "AND shUser IS NOT NULL AND shUser <> ''"),
                       {pnl, day}))
        return answer(QStringLiteral("黑名单员工不能反审核离职,请先消黑名单!"));
    return {};
}

// The record's leaving is that of the employee's latest audited dismissal, none when there is
// none left: an un-audit of one dismissal leaves another audited one standing.
void recordLeaving(const Database &db, const QString &pnl)
{
    QSqlQuery latest = db.run(QStringLiteral("SELECT diDate, diCode FROM HR_perdi WHERE pnl = ? "
                                             "AND shUser IS NOT NULL AND shUser <> '' ORDER BY diDate DESC"),
                              {pnl});
    if (latest.next())
        db.execute(QStringLiteral("UPDATE HR_Personnel SET didate = ?, diCode = ? WHERE pnl = ?"),
                   {latest.value(0), latest.value(1), pnl});
    else
        db.execute(QStringLiteral("UPDATE HR_Personnel SET didate = NULL, diCode = NULL WHERE pnl = ?"), {pnl});
}

// The audit or un-audit itself; a refusal returns before anything is written.
ResultSet auditDocument(const Database &db, const DocumentKind &kind, const QString &pnl, const QDate &day,
                        const QString &user, bool audit)
{
    const QString key = QStringLiteral(" WHERE %1 = ? AND pnl = ?").arg(latin(kind.dateField));
    QSqlQuery doc = db.run(QStringLiteral("SELECT * FROM %1").arg(latin(kind.table)) + key + db.dialect().forUpdate(),
                           {day, pnl});
    if (!doc.next())
        return answer(QStringLiteral("单据不存在!"));
    const bool audited = !value::trimmed(doc.value(QStringLiteral("shUser"))).isEmpty();
    if (audit && audited)
        return answer(QStringLiteral("已审核,不能重复审核!"));
    if (!audit && !audited)
        return answer(QStringLiteral("未审核,不能反审核!"));

    // The staff record's side first: a refusal there leaves the document as it was.
    const Params keyValues{day, pnl};
    ResultSet refused;
    if (kind.effect == Effect::Position)
        refused = applyPosition(db, latin(kind.table), key, keyValues, pnl, doc, audit);
    else if (kind.effect == Effect::Dismissal)
        refused = checkDismissal(db, pnl, day, audit);
    if (!refused.isEmpty())
        return refused;

    if (audit)
        db.execute(QStringLiteral("UPDATE %1 SET shUser = ?, shdate = ?").arg(latin(kind.table)) + key,
                   Params{user.trimmed(), db.serverNow()} + keyValues);
    else
        db.execute(QStringLiteral("UPDATE %1 SET shUser = NULL, shdate = NULL").arg(latin(kind.table)) + key, keyValues);
    if (kind.effect == Effect::Dismissal)
        recordLeaving(db, pnl);
    return answer(audit ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"));
}

ResultSet runAudit(const Database &db, const DocumentKind &kind, const QString &pnlText, const QString &dateText,
                   const QString &user, const QString &flagText)
{
    const QString flag = flagText.trimmed();
    if (flag != u"1" && flag != u"2")
        throw ProcedureError(QStringLiteral("%1: unknown flag \"%2\"").arg(latin(kind.procedure), flag));
    const QString pnl = pnlText.trimmed();
    const QDate day = QDate::fromString(dateText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (pnl.isEmpty() || !day.isValid())
        return answer(QStringLiteral("单据不存在!"));
    // A refusal is an answer, not a failure: it commits (nothing) and leaves the caller's
    // transaction usable.
    Transaction tx(db);
    ResultSet result = auditDocument(db, kind, pnl, day, user, flag == u"1");
    tx.commit();
    return result;
}

constexpr DocumentKind kPerch{"pro_perch", "HR_perch", "chDate", Effect::Position};
constexpr DocumentKind kPerrepu{"pro_perrepu", "HR_perrepu", "rpDate", Effect::None};
constexpr DocumentKind kPerdi{"pro_perdi", "HR_perdi", "diDate", Effect::Dismissal};
constexpr DocumentKind kPerlv{"pro_perlv", "HR_perleave", "lvDate", Effect::None};

} // namespace

ResultSet pro_perch(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag)
{
    return runAudit(db, kPerch, pnl, date, user, flag);
}

ResultSet pro_perrepu(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag)
{
    return runAudit(db, kPerrepu, pnl, date, user, flag);
}

ResultSet pro_perdi(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag)
{
    return runAudit(db, kPerdi, pnl, date, user, flag);
}

ResultSet pro_perlv(const Database &db, const QString &pnl, const QString &date, const QString &user, const QString &flag)
{
    return runAudit(db, kPerlv, pnl, date, user, flag);
}

} // namespace db::proc
