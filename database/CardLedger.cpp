#include "CardLedger.h"

#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

namespace db {

QString journalNumberCode(const QString &kind)
{
    const QString k = kind.trimmed();
    return k == u"ZZ" || k == u"TK" ? QStringLiteral("CZ") : k;
}

bool writeCardLedger(const db::Database &db, const CardLedgerEntry &e, const QString &userId)
{
    if (e.memberType.trimmed() == u"0")
        return false;
    db::Transaction tx(db);
    QSqlQuery card = db.run(QStringLiteral("SELECT CardYuE, CardTime, CardJiFen FROM HY_Member WHERE CardCode = ?")
                                + db.dialect().forUpdate(),
                            {e.cardCode});
    if (!card.next())
        throw db::ProcedureError(QStringLiteral("no member card %1 to write a journal row for").arg(e.cardCode));
    const db::Money balance = db::value::money(card.value(0));
    const db::Money time = db::value::money(card.value(1));
    const db::Money points = db::value::money(card.value(2));
    card.finish();

    const QString number = db::proc::Pro_Sys_GetBillNo(db, journalNumberCode(e.kind));
    const auto m = [](db::Money v) { return QVariant::fromValue(v); };
    const QString shift = e.shiftCode.trimmed() == u"n" ? QStringLiteral("") : e.shiftCode.trimmed();
    const db::Dialect &d = db.dialect();
    db.run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, lvouCode, CardCode, MemberType, CardTypeCode, "
                          "lCardYuE, AddMoney, ZsMoney, CardYuE, lCardTime, AddTime, CardTime, lCardJiFen, AddJiFen, "
                          "CardJiFen, BanCiCode, isSend, CreateUser, CreateDateTime, Memo) VALUES "
                          "(?, ") + d.today() + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 'n', ?, ")
               + d.now() + QStringLiteral(", ?)"),
           {number, e.kind.trimmed(), e.sourceNumber, e.cardCode, e.memberType, e.cardTypeCode,
            m(balance), m(e.money), m(balance + e.money),
            m(time), m(e.time), m(time + e.time),
            m(points), m(e.points), m(points + e.points),
            shift, userId.trimmed(), e.memo.left(200)});
    db.run(QStringLiteral("UPDATE HY_Member SET LastXFDateTime = ") + d.now() + QStringLiteral(" WHERE CardCode = ?"),
           {e.cardCode});
    tx.commit();
    return true;
}

} // namespace db
