#include "Checkout.h"

#include "Bills.h"
#include "CardAccount.h"
#include "Transaction.h"
#include "stock/Stock.h"

#include <QHash>

namespace db::proc {

namespace {

ResultSet answer(const QString &text)
{
    return ResultSet{{QStringLiteral("Result")}, {{text}}};
}

// A refusal of the reverse: its text is the procedure's answer.
class ReverseRefusal : public ProcedureError {
public:
    explicit ReverseRefusal(const QString &text) : ProcedureError(text), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Gives back what the checkout's journal rows took from the cards: one row each, memo
// "反结账", the money, counts and points returned and the totals taken back.
void returnCardMovements(const Database &db, const QString &number, const QString &shift, const QString &userId)
{
    struct Row { QString card, memberType, cardType; Money money, time, points; };
    QList<Row> rows;
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, MemberType, CardTypeCode, AddMoney, AddTime, AddJiFen FROM HY_Cardio "
                                        "WHERE lvouCode = ? AND bill_no = 'XF' AND COALESCE(Memo, '') <> '反结账' ORDER BY vouCode"),
                         {number});
    while (q.next())
        rows << Row{value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::trimmed(q.value(2)), value::money(q.value(3)),
                    value::money(q.value(4)), value::money(q.value(5))};
    for (const Row &r : std::as_const(rows)) {
        cards::Movement m;
        m.kind = QStringLiteral("XF");
        m.cardCode = r.card;
        m.sourceNumber = number;
        m.memberType = r.memberType;
        m.cardTypeCode = r.cardType;
        m.money = Money() - r.money;
        m.time = Money() - r.time;
        m.points = Money() - r.points;
        m.shiftCode = shift;
        m.memo = QStringLiteral("反结账");
        // The charge raised the spent totals by what it took: they go back by as much.
        m.totals = {{cards::Total::MoneySpent, r.money}, {cards::Total::TimeUsed, r.time},
                    {cards::Total::PointsEarned, Money() - r.points}};
        cards::post(db, m, userId);
    }
}

// Returns the stock the checkout's lines took: each sales document that posted them is
// answered by one of the opposite kind with the same store, space and lines; the marks go.
void returnStock(const Database &db, const QString &number, const QString &userId)
{
    QStringList documents;
    QSqlQuery q = db.run(QStringLiteral("SELECT DISTINCT StockvouCode FROM SY_OrderDetail WHERE ckvouCode = ? AND COALESCE(StockvouCode, '') <> ''"),
                         {number});
    while (q.next())
        documents << value::trimmed(q.value(0));
    for (const QString &document : std::as_const(documents)) {
        QSqlQuery h = db.run(QStringLiteral("SELECT bill_no, storeCode, StoreSpaceCode, srcVouCode FROM Sp_mio WHERE vouCode = ?"), {document});
        if (!h.next())
            throw ProcedureError(QStringLiteral("sales document %1 not found").arg(document));
        const QString kind = value::trimmed(h.value(0)) == u"E3" ? QStringLiteral("F3") : QStringLiteral("E3");
        const QString store = value::trimmed(h.value(1));
        const QString space = value::trimmed(h.value(2));
        const QString source = value::trimmed(h.value(3));
        QList<stock::SalesLine> lines;
        QSqlQuery d = db.run(QStringLiteral("SELECT ItemCode, number, price, payMoney FROM Sp_mioDetail WHERE vouCode = ?"), {document});
        while (d.next())
            lines << stock::SalesLine{value::trimmed(d.value(0)), value::money(d.value(1)), value::money(d.value(2)), value::money(d.value(3))};
        stock::postSalesDocument(db, kind, store, space, lines, userId, source);
    }
    db.run(QStringLiteral("UPDATE SY_OrderDetail SET StockvouCode = NULL WHERE ckvouCode = ?"), {number});
}

// What the checkout freed besides the wristbands (SY_CheckRelease): lockers, their rentals,
// venues and sparring partners, each with the state it had and the bill that held it.
struct Release {
    QString bill, kind, code, status;
};

QList<Release> releasesOf(const Database &db, const QString &number)
{
    QList<Release> out;
    QSqlQuery q = db.run(QStringLiteral("SELECT opvouCode, Kind, Code, Status FROM SY_CheckRelease WHERE vouCode = ? ORDER BY Kind, Code"),
                         {number});
    while (q.next())
        out << Release{value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::trimmed(q.value(2)), value::trimmed(q.value(3))};
    return out;
}

// The refusal when a freed resource has been taken since (by another bill, a hire or a
// booking); "" when every one is still free.
QString takenSince(const Database &db, const QList<Release> &releases)
{
    for (const Release &r : releases) {
        if (r.kind == u"CWG"
            && (db.hasRows(QStringLiteral("SELECT 1 FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ? AND (COALESCE(Status, 'KX') <> 'KX' "
                                          "OR COALESCE(vouCode, '') <> '')"),
                           {r.code})
                || db.hasRows(QStringLiteral("SELECT 1 FROM SY_ChuWu WHERE ChuWuGuiCode = ? AND COALESCE(shUser, '') = ''"), {r.code})))
            return QStringLiteral("储物柜[") + r.code + QStringLiteral("]已被使用,不能反结账!");
        if (r.kind == u"CD"
            && db.hasRows(QStringLiteral("SELECT 1 FROM Bas_ChangDi WHERE ChangDiCode = ? AND (COALESCE(Status, 'KX') <> 'KX' "
                                         "OR COALESCE(vouCode, '') <> '')"),
                          {r.code}))
            return QStringLiteral("场地[") + r.code + QStringLiteral("]已被使用,不能反结账!");
        if (r.kind == u"PL"
            && db.hasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND (COALESCE(plStatus, 'KX') <> 'KX' "
                                         "OR COALESCE(vouCode, '') <> '')"),
                          {r.code}))
            return QStringLiteral("陪练[") + r.code + QStringLiteral("]已被使用,不能反结账!");
    }
    return QString();
}

// Takes the freed resources back for their bills, each only while still free: a desk that
// took one since the test rolls the whole reverse back.
void takeBack(const Database &db, const QString &number, const QList<Release> &releases)
{
    for (const Release &r : releases) {
        bool taken = true;
        if (r.kind == u"CWG")
            taken = bills::occupyIfFree(db, bills::Resource::Locker, r.code, r.status, r.bill);
        else if (r.kind == u"CD")
            taken = bills::occupyIfFree(db, bills::Resource::Venue, r.code, r.status, r.bill);
        else if (r.kind == u"PL")
            taken = db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = ?, vouCode = ? WHERE pnl = ? "
                                              "AND COALESCE(plStatus, 'KX') = 'KX' AND COALESCE(vouCode, '') = ''"),
                               {r.status, r.bill, r.code})
                    == 1;
        else if (r.kind == u"CW")
            db.run(QStringLiteral("UPDATE SY_ChuWu SET shUser = '', shDate = NULL, opvouCode = ? WHERE vouCode = ?"), {r.bill, r.code});
        if (!taken)
            throw ProcedureError(QStringLiteral("%1 %2 was taken during the reverse").arg(r.kind, r.code));
    }
    db.run(QStringLiteral("DELETE FROM SY_CheckRelease WHERE vouCode = ?"), {number});
}

} // namespace

ResultSet pro_TheCheckOut(const Database &db, const QString &rawNumber, const QString &rawBill, const QString &rawGroup,
                          const QString &machine, const QString &shift, const QString &userId)
{
    Q_UNUSED(machine);
    Q_UNUSED(rawGroup);
    const QString number = rawNumber.trimmed();
    const QString user = userId.trimmed();
    const QString shiftCode = shift.trimmed() == u"n" ? QString() : shift.trimmed();
    Transaction tx(db);
    try {
        // The header is locked first: a second desk reversing the same checkout waits here and
        // then finds it reversed, rather than finding its resources taken by the first reverse.
        QSqlQuery header = db.run(QStringLiteral("SELECT opvouCode FROM SY_CheckOrder WHERE vouCode = ? AND isCheckOut = 'y'")
                                      + db.dialect().forUpdate(),
                                  {number});
        const QString bill = header.next() ? value::trimmed(header.value(0)) : rawBill.trimmed();
        const QString kind = value::trimmed(db.scalar(QStringLiteral("SELECT vouType FROM SY_OpenOrder WHERE vouCode = ?"), {bill}));
        if (kind == u"CS")
            throw ReverseRefusal(QStringLiteral("超市销售不允许反结账!"));
        if (!db.hasRows(QStringLiteral("SELECT 1 FROM SY_CheckOrder WHERE vouCode = ? AND isCheckOut = 'y'"), {number}))
            throw ReverseRefusal(QStringLiteral("此结账单已反结账!"));
        // What the checkout did to each bill's visit ("LC" notes; a checkout saved before they
        // were kept has none, and every bill reopens as before).
        QHash<QString, QString> visits;
        QSqlQuery v = db.run(QStringLiteral("SELECT Code, Status FROM SY_CheckRelease WHERE vouCode = ? AND Kind = 'LC'"), {number});
        while (v.next())
            visits.insert(value::trimmed(v.value(0)), value::trimmed(v.value(1)));
        const bool noted = !visits.isEmpty();
        struct Bill { QString code, wristband; bool left; };
        QList<Bill> bills;
        QSqlQuery b = db.run(QStringLiteral("SELECT vouCode, ShouPaiCode, COALESCE(isLC, 'n') FROM SY_OpenOrder WHERE ckvouCode = ? "
                                            "ORDER BY CreateDateTime, vouCode"),
                             {number});
        while (b.next())
            bills << Bill{value::trimmed(b.value(0)), value::trimmed(b.value(1)), value::trimmed(b.value(2)) == u"y"};
        // The wristbands the checkout freed go back; from a checkout without notes, every bill's.
        QStringList wristbands;
        if (noted) {
            QSqlQuery w = db.run(QStringLiteral("SELECT Code FROM SY_CheckRelease WHERE vouCode = ? AND Kind = 'SP'"), {number});
            while (w.next())
                wristbands << value::trimmed(w.value(0));
        }
        for (const Bill &x : std::as_const(bills)) {
            const QString visit = visits.value(x.code);
            if (visit == u"L")
                continue;
            // A guest who left after the checkout is not brought back in: his wristband, locker
            // and place may be another guest's by now.
            if (noted && visit != u"y" && x.left)
                throw ReverseRefusal(QStringLiteral("手牌[") + x.wristband + QStringLiteral("]的客人已离场,不能反结账!"));
            if (!noted && !x.wristband.isEmpty())
                wristbands << x.wristband;
            // A wristband another open bill holds now (a new visit, or its continuation): the bill
            // cannot open on it again.
            if (!x.wristband.isEmpty()
                && db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE ShouPaiCode = ? AND ") + bills::boardBill()
                                  + QStringLiteral(" AND COALESCE(ckvouCode, '') <> ?"),
                              {x.wristband, number}))
                throw ReverseRefusal(QStringLiteral("手牌[") + x.wristband + QStringLiteral("]已被使用,不能反结账!"));
        }

        // The lockers, venues and partners the checkout freed go back to their bills.
        const QList<Release> releases = releasesOf(db, number);
        if (const QString taken = takenSince(db, releases); !taken.isEmpty())
            throw ReverseRefusal(taken);

        // Every refusal is found before the first write (a refusal answers, it never rolls a
        // caller back). Reversed once: the first desk's delete holds the row, the second finds none.
        if (db.execute(QStringLiteral("DELETE FROM SY_CheckOrder WHERE vouCode = ? AND isCheckOut = 'y'"), {number}) != 1)
            throw ReverseRefusal(QStringLiteral("此结账单已反结账!"));

        returnCardMovements(db, number, shiftCode, user);
        returnStock(db, number, user);
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET isCheckOut = 'n', CheckOutUser = NULL, CheckOutDateTime = NULL, CheckBanCiCode = NULL, "
                              "ckvouCode = NULL WHERE ckvouCode = ?"),
               {number});
        db.run(QStringLiteral("UPDATE SY_OrderDeposita SET isCheckout = 'n', CheckOutUser = NULL, CheckOutDateTime = NULL, CheckBanCiCode = NULL, "
                              "ckvouCode = NULL WHERE ckvouCode = ?"),
               {number});
        // An entry whose charge was the checkout's own (a quick checkout's counts, journaled
        // under its number) has had it back above: its cancel later returns nothing again.
        db.run(QStringLiteral("UPDATE SY_OpenOrder SET RCKouCi = 0, RCKouShi = 0, RCFree = 0 WHERE ckvouCode = ? "
                              "AND (COALESCE(RCKouCi, 0) <> 0 OR COALESCE(RCKouShi, 0) <> 0 OR COALESCE(RCFree, 0) <> 0) "
                              "AND NOT EXISTS (SELECT 1 FROM HY_Cardio j WHERE j.lvouCode = SY_OpenOrder.vouCode AND j.bill_no = 'XF') "
                              "AND EXISTS (SELECT 1 FROM HY_Cardio j WHERE j.lvouCode = ? AND j.bill_no = 'XF' "
                              "AND j.CardCode = SY_OpenOrder.CardCode)"),
               {number, number});
        for (const Bill &x : std::as_const(bills)) {
            const QString visit = visits.value(x.code);
            if (visit == u"L") {
                // Let out before the checkout: back to the leave's settled mark, its lines open to
                // the group's next checkout.
                db.run(QStringLiteral("UPDATE SY_OpenOrder SET ckvouCode = NULL WHERE vouCode = ?"), {x.code});
                continue;
            }
            const bool reopenVisit = !noted || visit == u"y";
            db.run(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'n', CheckOutUser = NULL, CheckOutDateTime = NULL, "
                                  "CheckBanCiCode = NULL, ckvouCode = NULL%1 WHERE vouCode = ?")
                       .arg(reopenVisit ? QStringLiteral(", isLC = 'n', LCDateTime = NULL") : QString()),
                   {x.code});
        }
        for (const QString &wristband : std::as_const(wristbands)) {
            // Taken by another desk since the test above: the whole reverse rolls back.
            if (!wristband.isEmpty() && !bills::occupyIfFree(db, bills::Resource::Wristband, wristband, QStringLiteral("ZY")))
                throw ProcedureError(QStringLiteral("wristband %1 was taken during the reverse").arg(wristband));
        }
        takeBack(db, number, releases);
        // A locker the checkout left to a running hire and that was freed (or taken) since is
        // not the reopened bill's any more: the bill stops naming it, as a stop of the hire at
        // the board does to a bill still open.
        for (const Bill &x : std::as_const(bills)) {
            if (visits.value(x.code) != u"L")
                db.run(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = '' WHERE vouCode = ? AND COALESCE(ChuWuGuiCode, '') <> '' "
                                      "AND NOT EXISTS (SELECT 1 FROM Bas_ChuWuGui g WHERE g.ChuWuGuiCode = SY_OpenOrder.ChuWuGuiCode "
                                      "AND g.vouCode = SY_OpenOrder.vouCode AND COALESCE(g.Status, 'KX') NOT IN ('KX', ''))"),
                       {x.code});
        }
        db.run(QStringLiteral("DELETE FROM SY_CheckDetail WHERE vouCode = ?"), {number});
    } catch (const ReverseRefusal &refusal) {
        // Found before the first write: nothing to undo, and a caller's work goes on.
        tx.commit();
        return answer(refusal.text());
    }
    tx.commit();
    return answer(QStringLiteral("反结账成功!"));
}

} // namespace db::proc
