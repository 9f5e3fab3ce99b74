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
    QSqlQuery q = db.run(QStringLiteral("SELECT secCode, pnlTypeCode, zwCode FROM HR_Personnel WHERE pnl = ?")
                             + db.dialect().forUpdate(),
                         {pnl});
    q.next();
    return q;
}

ResultSet applyPosition(const Database &db, const QString &pnl, const QSqlQuery &doc, bool audit)
{
    const QSqlQuery staff = lockStaff(db, pnl);
    if (!staff.isValid())
        return answer(QStringLiteral("员工资料不存在!"));
    QStringList sets;
    Params values;
    for (const PositionField &f : kPositionFields) {
        const QString after = value::trimmed(doc.value(latin(f.after)));
        if (after.isEmpty())
            continue; // not part of this change
        if (!audit && value::trimmed(staff.value(latin(f.staff))) != after)
            return answer(QStringLiteral("员工资料已变更,不能反审核!"));
        sets << latin(f.staff) + QStringLiteral(" = ?");
        const QVariant before = doc.value(latin(f.before));
        values << (audit ? QVariant(after) : before);
    }
    if (!sets.isEmpty()) {
        values << pnl;
        db.execute(QStringLiteral("UPDATE HR_Personnel SET %1 WHERE pnl = ?").arg(sets.join(QStringLiteral(", "))), values);
    }
    return {};
}

ResultSet applyDismissal(const Database &db, const QString &pnl, const QSqlQuery &doc, bool audit)
{
    if (!lockStaff(db, pnl).isValid())
        return answer(QStringLiteral("员工资料不存在!"));
    if (audit)
        db.execute(QStringLiteral("UPDATE HR_Personnel SET didate = ?, diCode = ? WHERE pnl = ?"),
                   {doc.value(QStringLiteral("diDate")), doc.value(QStringLiteral("diCode")), pnl});
    else
        db.execute(QStringLiteral("UPDATE HR_Personnel SET didate = NULL, diCode = NULL WHERE pnl = ?"), {pnl});
    return {};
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
    ResultSet refused;
    if (kind.effect == Effect::Position)
        refused = applyPosition(db, pnl, doc, audit);
    else if (kind.effect == Effect::Dismissal)
        refused = applyDismissal(db, pnl, doc, audit);
    if (!refused.isEmpty())
        return refused;

    if (audit)
        db.execute(QStringLiteral("UPDATE %1 SET shUser = ?, shdate = ?").arg(latin(kind.table)) + key,
                   {user.trimmed(), db.serverNow(), day, pnl});
    else
        db.execute(QStringLiteral("UPDATE %1 SET shUser = NULL, shdate = NULL").arg(latin(kind.table)) + key, {day, pnl});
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
