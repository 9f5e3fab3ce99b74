#include "Procedures.h"

#include "../SideConnection.h"
#include "../Transaction.h"

namespace db::proc {

namespace {

// Why a code has no number to give: no rule, or a rule this procedure cannot follow.
[[noreturn]] void refuseRule(const Database &db, const QString &code)
{
    QSqlQuery rule = db.run(QStringLiteral("SELECT bill_l, bill_r FROM Sys_bill WHERE bill_no = ?"), {code});
    if (!rule.next())
        throw ProcedureError(QStringLiteral("no document-number rule for code '%1'").arg(code));
    const int digits = value::integer(rule.value(0), 0);
    if (digits < 1 || digits > 6)
        throw ProcedureError(QStringLiteral("the rule of '%1' has %2 serial digits").arg(code).arg(digits));
    throw ProcedureError(QStringLiteral("the rule of '%1' is not one of 1, 12, 13").arg(code));
}

} // namespace

QString Pro_Sys_GetBillNo(const Database &db, const QString &rawCode)
{
    const QString code = rawCode.trimmed();
    Transaction tx(db);

    // One atomic statement takes the next serial of the period the rule and the server's clock
    // give ("1" the running serial, the empty period; "13" the month's; "12" the day's), so two
    // workstations never draw the same number. Inside a caller's transaction it commits at
    // once on the side connection where the engine lets a second connection write meanwhile
    // (PostgreSQL): the counter row of a code every desk draws from (the checkout's, the card
    // journal's, the sales document's) is then held for this one statement, not until the
    // caller's transaction ends, and no checkout waits for another's stock posting, card charge
    // or commit. A number drawn so is not given out again when the caller rolls back: its
    // serial stays a gap. SQLite writes one transaction at a time anyway; there the draw joins
    // the caller's transaction. A rule it cannot follow draws nothing.
    const std::optional<Database> side = tx.isOutermost() ? std::nullopt : sideConnection(db);
    const Database &counter = side ? *side : db;
    const Dialect &d = counter.dialect();
    int serial = 0, digits = 0;
    QString period;
    {
        QSqlQuery drawn = counter.run(
            QStringLiteral("INSERT INTO Sys_billSerial (bill_no, Period, Serial) "
                           "SELECT b.bill_no, CASE TRIM(b.bill_r) WHEN '13' THEN %1 WHEN '12' THEN %2 ELSE '' END, 1 FROM Sys_bill b "
                           "WHERE b.bill_no = ? AND b.bill_l BETWEEN 1 AND 6 AND TRIM(b.bill_r) IN ('1', '12', '13') "
                           "ON CONFLICT (bill_no, Period) DO UPDATE SET Serial = Sys_billSerial.Serial + 1 "
                           "RETURNING Serial, Period, (SELECT r.bill_l FROM Sys_bill r WHERE r.bill_no = Sys_billSerial.bill_no)")
                .arg(d.dateDigits(d.now(), false), d.dateDigits(d.now(), true)),
            {code});
        if (!drawn.next())
            refuseRule(db, code);
        serial = value::integer(drawn.value(0), 0);
        period = value::trimmed(drawn.value(1));
        digits = value::integer(drawn.value(2), 0);
    } // (the statement ends here: SQLite commits no transaction with one still running)
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    if (serial < 1 || serial >= limit)
        throw ProcedureError(QStringLiteral("the serial of '%1' ran past %2 digits").arg(code).arg(digits));

    const QString number = code + period + QString::number(serial).rightJustified(digits, u'0');
    const int maxLength = code == u"HR" ? 10 : 16;
    if (number.size() > maxLength)
        throw ProcedureError(QStringLiteral("'%1' is longer than %2 characters").arg(number).arg(maxLength));
    tx.commit();
    return number;
}

bool Pro_Sys_ReturnBillNo(const Database &db, const QString &rawCode, const QString &number)
{
    const QString code = rawCode.trimmed();
    const int digits = value::integer(db.scalar(QStringLiteral("SELECT bill_l FROM Sys_bill WHERE bill_no = ?"), {code}), 0);
    if (digits < 1 || number.size() <= code.size() + digits || !number.startsWith(code))
        return false;
    bool isNumber = false;
    const int serial = number.right(digits).toInt(&isNumber);
    if (!isNumber)
        return false;
    const QString period = number.mid(code.size(), number.size() - code.size() - digits);
    // Only while no later number of the period was drawn: the conditional update decides.
    return db.execute(QStringLiteral("UPDATE Sys_billSerial SET Serial = Serial - 1 WHERE bill_no = ? AND Period = ? AND Serial = ?"),
                      {code, period, serial})
           == 1;
}

} // namespace db::proc
