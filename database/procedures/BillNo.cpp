#include "Procedures.h"

#include "../SideConnection.h"
#include "../Transaction.h"

namespace db::proc {

QString Pro_Sys_GetBillNo(const Database &db, const QString &rawCode)
{
    const QString code = rawCode.trimmed();
    Transaction tx(db);

    // The rule and the server's clock in one statement: the clock dates the period.
    QSqlQuery rule =
        db.run(QStringLiteral("SELECT bill_l, bill_r, %1 FROM Sys_bill WHERE bill_no = ?").arg(db.dialect().now()), {code});
    if (!rule.next())
        throw ProcedureError(QStringLiteral("no document-number rule for code '%1'").arg(code));
    const int digits = value::integer(rule.value(0), 0);
    const QString kind = value::trimmed(rule.value(1));
    if (digits < 1 || digits > 6)
        throw ProcedureError(QStringLiteral("the rule of '%1' has %2 serial digits").arg(code).arg(digits));

    QString period = QStringLiteral(""); // not NULL: the running serial has the empty period
    if (kind == u"13" || kind == u"12") {
        const std::optional<QDateTime> now = value::dateTime(rule.value(2));
        const QDate today = now ? now->date() : QDate::currentDate();
        period = today.toString(kind == u"13" ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
    } else if (kind != u"1") {
        throw ProcedureError(QStringLiteral("the rule of '%1' is not one of 1, 12, 13").arg(code));
    }

    // One atomic statement takes the next serial, so two workstations never draw the same
    // number. Inside a caller's transaction it commits at once on the side connection where
    // the engine lets a second connection write meanwhile (PostgreSQL): the counter row of a
    // code every desk draws from (the checkout's, the card journal's, the sales document's)
    // is then held for this one statement, not until the caller's transaction ends, and no
    // checkout waits for another's stock posting, card charge or commit. A number drawn so
    // is not given out again when the caller rolls back: its serial stays a gap. SQLite
    // writes one transaction at a time anyway; there the draw joins the caller's transaction.
    const std::optional<Database> side = tx.isOutermost() ? std::nullopt : sideConnection(db);
    const Database &counter = side ? *side : db;
    const int serial = value::integer(counter.scalar(QStringLiteral(
        "INSERT INTO Sys_billSerial (bill_no, Period, Serial) VALUES (?, ?, 1) "
        "ON CONFLICT (bill_no, Period) DO UPDATE SET Serial = Sys_billSerial.Serial + 1 "
        "RETURNING Serial"), {code, period}), 0);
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
