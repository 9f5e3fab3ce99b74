/*
 * Checks, records, takes up and deletes pre-issued cards. A row starts with CardStatus '1' and
 * becomes '2' when a register takes it up, or is deleted while still '1'. recordPreIssuedCard runs
 * none of the checks itself, so a caller has to ask the refusal functions first. Taking up and
 * deleting test the status inside the writing statement and go by the number of rows changed,
 * which settles a race between desks.
 */
#include "PreIssue.h"

#include "database/MemberRules.h"
#include "database/SysLog.h"
#include "database/Transaction.h"

namespace db::members {

QString preIssueChipRefusal(const db::Database &db, const QString &chipCode)
{
    const QString chip = chipCode.trimmed();
    // A blank chip code refuses nothing; without this return it would be matched against rows
    // stored with an empty code.
    if (chip.isEmpty())
        return {};
    // The order makes the holder named the one with the lowest card number when several rows
    // match.
    QSqlQuery holder = db.run(QStringLiteral("SELECT MemberName FROM HY_Member WHERE ChipCode = ? OR CardCode = ? "
                                             "ORDER BY CardCode"),
                              {chip, chip});
    if (holder.next())
        return QStringLiteral("此卡已发过卡,卡持有者[") + db::value::trimmed(holder.value(0)) + QStringLiteral("],请查证!");
    if (db.hasRows(QStringLiteral("SELECT 1 FROM HY_PreFaCard WHERE (ChipCode = ? OR CardCode = ?) AND CardStatus = '1'"),
                   {chip, chip}))
        return QStringLiteral("此卡已预发,请查证!");
    return {};
}

QString preIssueFaceRefusal(const db::Database &db, const QString &faceNumber)
{
    if (db::members::codeTaken(db, faceNumber, QString(), db::members::CodeSpace::CardsAndPreIssued))
        return QStringLiteral("会员卡号已存在,请重新输入!");
    return {};
}

bool preIssueCardTypeKnown(const db::Database &db, const QString &cardTypeCode)
{
    const QString code = cardTypeCode.trimmed();
    return code.isEmpty() || db.hasRows(QStringLiteral("SELECT 1 FROM HY_CardType WHERE CardTypeCode = ?"), {code});
}

void recordPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &faceNumber,
                         const QString &memberType, const QString &cardTypeCode, const QString &userId)
{
    // The required columns take empty text for a value not given, never NULL.
    const auto given = [](const QString &v) { return QVariant(v.isNull() ? QStringLiteral("") : v.trimmed()); };
    db::Transaction tx(db);
    // The password column gets empty text, and the status '1' is what later lets the card be taken
    // up or deleted.
    db.run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, CardPwd, MemberType, CardTypeCode, CardStatus, "
                          "CreateUser, CreateDateTime) VALUES (?, ?, '', ?, ?, '1', ?, %1)")
               .arg(db.dialect().now()),
           {given(chipCode), given(faceNumber), given(memberType), given(cardTypeCode), userId});
    tx.commit();
}

bool takeUpPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId)
{
    db::Transaction tx(db);
    // Of two desks at once, the second finds the status already '2', changes no row and gets
    // false.
    const bool taken = db.execute(QStringLiteral("UPDATE HY_PreFaCard SET CardStatus = '2', shUser = ?, shDate = %1 "
                                                 "WHERE ChipCode = ? AND CardStatus = '1'")
                                      .arg(db.dialect().now()),
                                  {userId, chipCode.trimmed()})
                       > 0;
    tx.commit();
    return taken;
}

bool deletePreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId,
                         const QString &operation)
{
    db::Transaction tx(db);
    // The same status condition as in takeUpPreIssuedCard, so deleting and taking up cannot both
    // succeed on one row.
    const bool deleted = db.execute(QStringLiteral("DELETE FROM HY_PreFaCard WHERE ChipCode = ? AND CardStatus = '1'"),
                                    {chipCode.trimmed()})
                         > 0;
    if (deleted)
        WriteSysLogFor(db, userId, operation, QStringLiteral("5"), QString());
    tx.commit();
    return deleted;
}

} // namespace db::members
