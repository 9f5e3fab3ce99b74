#include "Checkout.h"

#include "Bills.h"
#include "CardAccount.h"
#include "InList.h"
#include "MemberRules.h"
#include "RowList.h"
#include "Transaction.h"
#include "stock/Stock.h"

#include <QHash>
#include <QSet>

namespace db::checkout {

namespace {

QVariant bindable(Money m)
{
    return QVariant::fromValue(m);
}

void step(const Request &request, const char *name)
{
    if (request.afterStep)
        request.afterStep(QLatin1String(name));
}

void insertPayment(const Database &db, const QString &number, const QString &code, Money amount,
                   const cards::CardValues *card = nullptr, std::optional<int> counts = {})
{
    if (!card) {
        db.run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES (?, ?, ?)"),
               {number, code, bindable(amount)});
        return;
    }
    db.run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode, MemberType, CardTypeCode, "
                          "CheckoutTime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {number, code, bindable(amount), card->cardCode, card->memberType, card->cardTypeCode,
            counts ? QVariant(*counts) : QVariant(QMetaType(QMetaType::Int))});
}

void insertHeader(const Database &db, const QString &number, const Request &r)
{
    const Figures &f = r.figures;
    const Money deduction = r.deduction ? r.deduction->money : Money();
    const Money change = f.paid - f.amountDue;
    const QString prepared = canonicalDateTime(r.preparedAt);
    db.run(QStringLiteral(
               "INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, CardCode, MemberType, CardTypeCode, ItemMoney, ItemChengBen, "
               "ItemMoneyisDiscount, ItemDiscountMoney, ItemMoneyisHWF, HWFRate, HWFMoney, HWFTotal, ItemMoneyisGive, TotalMoney, "
               "TotalMoneyDiscountRate, TotalMoneyDiscountMoney, TotalMoneyTotalDiscountMoney, LtGiveMoney, DiscountTotal, YaJiMoney, "
               "RealMoney, SSMoney, ZLMoney, CheckTimes, BanCiCode, Memo, CheckOutUser, CheckOutDateTime, MC_NM, CreateUser, "
               "CreateDateTime, isCheckOut) VALUES (?, ?, ?, '', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '', "
               "?, ?, ?, ?, ?, 'y')"),
           {number, r.vouDate, r.vouCode, bindable(f.itemMoney), bindable(f.cost), bindable(f.discountable),
            bindable(f.itemDiscount), bindable(f.serviceBase), bindable(f.serviceRate), bindable(f.serviceMoney),
            bindable(f.serviceTotal), bindable(f.gifts), bindable(f.totalMoney), bindable(f.discountRate),
            bindable(f.discountMoney), bindable(f.billDiscount), bindable(f.rounding), bindable(f.discountTotal),
            bindable(f.deposits), bindable(f.amountDue + deduction), bindable(f.paid + deduction),
            bindable(change), r.shift, r.userId, prepared, r.machine, r.userId, prepared});
}

// The payment rows as written: the change comes off the first "Cash" row, or a "Cash" row of
// the negative change is added.
QList<Payment> rowsWithChange(const Request &r)
{
    QList<Payment> rows;
    for (const Payment &p : r.payments) {
        if (!p.amount.isZero())
            rows << p;
    }
    const Money change = r.figures.paid - r.figures.amountDue;
    if (change > Money()) {
        auto cash = std::find_if(rows.begin(), rows.end(), [](const Payment &p) { return p.code == u"Cash"; });
        if (cash != rows.end())
            cash->amount -= change;
        else
            rows << Payment{QStringLiteral("Cash"), Money() - change};
    }
    return rows;
}

// Stamps settled exactly the lines and deposits the figures counted, by their keys. The bills
// must hold those and no others: a line or deposit written after the sum (at another desk, or
// after the board's unlock) was never charged or offset, so the checkout refuses and the
// cashier sums again. Runs last, so the window before the commit is as short as it can be.
void stampCounted(const Database &db, const QString &number, const Request &r)
{
    // The lines and deposits carry the checkout's one moment, the header's, so that every
    // report counts the checkout on one day.
    const QString moment = canonicalDateTime(r.preparedAt);
    const InList bills = inList(r.bills);
    const InList lines = inList(r.lines);
    const InList deposits = inList(r.deposits);
    // The bills' open lines and deposits, and the deposits counted among them, in one read.
    // (Without deposits counted there is nothing to count or stamp of them.)
    QString counts = QStringLiteral("SELECT (SELECT COUNT(*) FROM SY_OrderDetail WHERE vouCode IN (%1) AND COALESCE(isCancel, 'n') = 'n' "
                                    "AND COALESCE(isCheckOut, 'n') = 'n'), (SELECT COUNT(*) FROM SY_OrderDeposita WHERE opvouCode IN (%1))")
                         .arg(bills.marks);
    Params countParams = bills.params;
    countParams << bills.params;
    if (!r.deposits.isEmpty()) {
        counts += QStringLiteral(", (SELECT COUNT(*) FROM SY_OrderDeposita WHERE vouCode IN (%1) AND opvouCode IN (%2))")
                      .arg(deposits.marks, bills.marks);
        countParams << deposits.params << bills.params;
    }
    qint64 openLines = 0, allDeposits = 0, countedDeposits = 0;
    if (QSqlQuery found = db.run(counts, countParams); found.next()) {
        openLines = found.value(0).toLongLong();
        allDeposits = found.value(1).toLongLong();
        countedDeposits = r.deposits.isEmpty() ? 0 : found.value(2).toLongLong();
    }
    Params stamp{r.userId, moment, r.shift, number};
    stamp << lines.params << bills.params;
    const int stamped = db.execute(QStringLiteral("UPDATE SY_OrderDetail SET isCheckOut = 'y', CheckOutUser = ?, CheckOutDateTime = ?, "
                                                  "CheckBanCiCode = ?, ckvouCode = ? WHERE kvouCode IN (%1) AND vouCode IN (%2) "
                                                  "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n'")
                                       .arg(lines.marks, bills.marks),
                                   stamp);
    if (openLines != r.lines.size() || stamped != r.lines.size() || allDeposits != r.deposits.size()
        || countedDeposits != r.deposits.size())
        throw Refusal(changedMessage(), Refusal::Box::Warning);
    if (r.deposits.isEmpty())
        return;
    Params depositStamp{r.userId, moment, r.shift, number};
    depositStamp << deposits.params;
    db.run(QStringLiteral("UPDATE SY_OrderDeposita SET isCheckout = 'y', CheckOutUser = ?, CheckOutDateTime = ?, CheckBanCiCode = ?, "
                          "ckvouCode = ? WHERE vouCode IN (%1) AND COALESCE(isCheckout, 'n') = 'n'")
               .arg(deposits.marks),
           depositStamp);
}

// The notes of one bill's close (SY_CheckRelease), gathered and then written in one statement:
// the values known here and the rows found by their selects. A note of the same kind and code
// the checkout holds already is kept as it is.
class ReleaseNotes {
public:
    ReleaseNotes(const QString &number, const QString &bill) : m_number(number), m_bill(bill) {}

    void add(const QString &kind, const QString &code, const QString &status)
    {
        m_parts << QStringLiteral("SELECT CAST(? AS VARCHAR) AS Kind, CAST(? AS VARCHAR) AS Code, CAST(? AS VARCHAR) AS Status");
        m_params << kind << code << status;
    }
    // found: "code, status FROM ... WHERE ..."
    void addFound(const QString &kind, const QString &found, const Params &params)
    {
        m_parts << QStringLiteral("SELECT CAST(? AS VARCHAR), ") + found;
        m_params << kind << params;
    }
    // The visit's note and, when the checkout freed it, the wristband's ("SP").
    void addClose(VisitNote visit, const QString &freedWristband)
    {
        add(QStringLiteral("LC"), m_bill,
            visit == VisitNote::Ended ? QStringLiteral("y") : visit == VisitNote::LeftBefore ? QStringLiteral("L") : QStringLiteral("n"));
        if (!freedWristband.trimmed().isEmpty())
            add(QStringLiteral("SP"), freedWristband.trimmed(), QStringLiteral("ZY"));
    }
    // What the close is about to free of the bill besides its wristband, with the state each
    // resource has, so that a reverse of the checkout takes back exactly these: the locker held
    // by the bill (or by none) and its running rentals when lockers are freed, the venues and
    // sparring partners the bill holds.
    void addHeld(const QString &locker, bool rentals)
    {
        if (rentals)
            addFound(QStringLiteral("CW"), QStringLiteral("TRIM(vouCode), '' FROM SY_ChuWu WHERE opvouCode = ? AND COALESCE(shUser, '') = ''"),
                     {m_bill});
        if (!locker.trimmed().isEmpty())
            addFound(QStringLiteral("CWG"),
                     QStringLiteral("TRIM(ChuWuGuiCode), TRIM(Status) FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ? "
                                    "AND COALESCE(Status, 'KX') NOT IN ('KX', 'TY') AND (vouCode = ? OR vouCode IS NULL OR vouCode = '')"),
                     {locker.trimmed(), m_bill});
        addFound(QStringLiteral("CD"),
                 QStringLiteral("TRIM(ChangDiCode), TRIM(Status) FROM Bas_ChangDi WHERE vouCode = ? AND COALESCE(Status, 'KX') NOT IN ('KX', 'TY')"),
                 {m_bill});
        addFound(QStringLiteral("PL"),
                 QStringLiteral("TRIM(pnl), TRIM(plStatus) FROM HR_Personnel WHERE vouCode = ? AND COALESCE(plStatus, 'KX') <> 'KX'"),
                 {m_bill});
    }
    void write(const Database &db) const
    {
        Params params{m_number, m_bill};
        params << m_params << m_number;
        db.run(QStringLiteral("INSERT INTO SY_CheckRelease (vouCode, opvouCode, Kind, Code, Status) SELECT ?, ?, n.Kind, n.Code, n.Status "
                              "FROM (%1) n WHERE NOT EXISTS (SELECT 1 FROM SY_CheckRelease r WHERE r.vouCode = ? AND r.Kind = n.Kind "
                              "AND r.Code = n.Code)")
                   .arg(m_parts.join(QStringLiteral(" UNION ALL "))),
               params);
    }

private:
    QString m_number, m_bill;
    QStringList m_parts;
    Params m_params;
};

} // namespace

void noteClose(const Database &db, const QString &number, const QString &bill, VisitNote visit, const QString &freedWristband)
{
    ReleaseNotes notes(number, bill);
    notes.addClose(visit, freedWristband);
    notes.write(db);
}

QString alreadySettledMessage()
{
    return QStringLiteral("此单已结账,不能重复结账!");
}

QString changedMessage()
{
    return QStringLiteral("账单已有变动,请重新结账!");
}

CloseSettings CloseSettings::of(const Database &db, const QString &machine)
{
    CloseSettings s;
    QSqlQuery q = db.run(QStringLiteral("SELECT isCheckOutLC, isChuWuGuiSetKX, storeCode, StoreSpaceCode, %1 FROM Sys_LocalConfig WHERE MC_NM = ?")
                             .arg(stock::placeFoundColumns(QStringLiteral("TRIM(Sys_LocalConfig.storeCode)"),
                                                           QStringLiteral("TRIM(Sys_LocalConfig.StoreSpaceCode)"))),
                         {machine.trimmed()});
    StockPlace &place = s.stock;
    bool storeFound = false, spaceFound = false;
    if (q.next()) {
        s.isCheckOutLC = value::trimmed(q.value(0));
        s.isChuWuGuiSetKX = value::trimmed(q.value(1));
        place.store = value::trimmed(q.value(2));
        place.space = value::trimmed(q.value(3));
        storeFound = q.value(4).toInt() == 1;
        spaceFound = q.value(5).toInt() == 1;
    }
    place.refusal = stock::placeRefusal(place.store, place.space, storeFound, spaceFound);
    return s;
}

namespace {

// pro_ItemXDAlterStock at the place given: "OK", or the refusal's message.
QString postBillStock(const Database &db, const QString &vouCode, const QString &mergevouCode, const StockPlace &place,
                      const QString &userId)
{
    Transaction tx(db);
    const bool group = !mergevouCode.trimmed().isEmpty();
    const QString bills = group
        ? QStringLiteral("d.vouCode IN (SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? AND COALESCE(isCancel, 'n') = 'n')")
        : QStringLiteral("d.vouCode = ?");
    QSqlQuery q = db.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode, d.number, d.price, d.MoneyTotal FROM SY_OrderDetail d "
                                        "JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode WHERE i.isJRKC = 'y' AND %1 "
                                        "AND COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n' "
                                        "AND COALESCE(d.StockvouCode, '') = '' ORDER BY d.CreateDateTime, d.kvouCode")
                             .arg(bills),
                         {group ? mergevouCode.trimmed() : vouCode.trimmed()});
    QList<stock::SalesLine> out, back;
    QStringList outLines, backLines;
    while (q.next()) {
        const Money quantity = value::money(q.value(2));
        if (quantity.isZero())
            continue;
        const QString line = value::text(q.value(0));
        const Money price = value::money(q.value(3));
        const Money amount = value::money(q.value(4));
        if (quantity > Money()) {
            out << stock::SalesLine{value::trimmed(q.value(1)), quantity, price, amount};
            outLines << line;
        } else {
            back << stock::SalesLine{value::trimmed(q.value(1)), Money() - quantity, price, Money() - amount};
            backLines << line;
        }
    }
    // The store is tested before anything is written: a refusal answers and rolls nothing back
    // of a caller (the caller decides).
    if ((!out.isEmpty() || !back.isEmpty()) && !place.refusal.isEmpty()) {
        tx.commit(); // nothing written
        return place.refusal;
    }
    const QString source = group ? mergevouCode.trimmed() : vouCode.trimmed();
    const auto post = [&](const QString &kind, const QList<stock::SalesLine> &lines, const QStringList &keys) {
        if (lines.isEmpty())
            return;
        const QString document = stock::postSalesDocument(db, kind, place.store, place.space, lines, userId.trimmed(), source);
        // Every line of the document marked at once; a line another desk posted meanwhile is
        // left as it is, and the first such line is named.
        RowList marked(db, {{QStringLiteral("kvouCode")}});
        for (const QString &key : keys)
            marked.add({key});
        const int changed = db.execute(QStringLiteral("UPDATE SY_OrderDetail SET StockvouCode = ? WHERE kvouCode IN (SELECT v.kvouCode FROM %1 v)"
                                                      " AND COALESCE(StockvouCode, '') = ''")
                                           .arg(marked.table()),
                                       {document, marked.param()});
        if (changed != keys.size()) {
            QSqlQuery q = db.run(QStringLiteral("SELECT v.kvouCode FROM %1 v LEFT JOIN SY_OrderDetail d ON d.kvouCode = v.kvouCode"
                                                " AND d.StockvouCode = ? WHERE d.kvouCode IS NULL ORDER BY v.ord")
                                     .arg(marked.table()),
                                 {marked.param(), document});
            throw stock::StockRefusal(QStringLiteral("下单明细[") + (q.next() ? value::trimmed(q.value(0)) : QString())
                                      + QStringLiteral("]已出库!"));
        }
    };
    try {
        post(QStringLiteral("F3"), out, outLines);
        post(QStringLiteral("E3"), back, backLines);
    } catch (const stock::StockRefusal &refusal) {
        // The caller rolls back what was posted before the refusal.
        return refusal.userMessage();
    }
    tx.commit();
    return QStringLiteral("OK");
}

} // namespace

void alterBillStock(const Database &db, const Request &r, const StockPlace &place)
{
    const QString text = postBillStock(db, r.vouCode, r.mergevouCode, place, r.userId);
    if (text != u"OK")
        throw Refusal(text, Refusal::Box::Information);
}

cards::CardValues chargeMemberCard(const Database &db, const QString &number, const Request &r, const QString &cardCode,
                                   Money amount, const QString &memo)
{
    std::optional<cards::CardValues> card = cards::lockCard(db, cardCode);
    if (!card)
        throw Refusal(QStringLiteral("无效的会员卡号[") + cardCode + QStringLiteral("]!"), Refusal::Box::Information);
    const Money balance = card->balance;
    const bool overdraft = card->isOverdraft == u"y";
    const bool enough = !overdraft ? !(balance < amount) : (card->overdraft.isZero() || !(balance + card->overdraft < amount));
    if (!enough) {
        const QString typed = r.storedValue ? r.storedValue->typedCode : cardCode;
        throw Refusal(QStringLiteral("会员卡号[") + typed + QStringLiteral("]卡中余额[") + balance.toPlain() + QStringLiteral("]不足[")
                          + amount.toPlain() + QStringLiteral("], 请及时充值!"),
                      Refusal::Box::Information);
    }
    const Money base = r.storedValue ? r.storedValue->pointsBase : Money();
    Money points = members::pointsEarned(db, base);
    if (points < Money())
        points = Money();

    cards::Movement m;
    m.kind = QStringLiteral("XF");
    m.cardCode = card->cardCode;
    m.sourceNumber = number;
    m.memberType = card->memberType;
    m.cardTypeCode = card->cardTypeCode;
    m.money = Money() - amount;
    m.time = Money();
    m.points = points;
    m.shiftCode = r.shift;
    m.memo = memo.isEmpty() ? QStringLiteral("结账支付金额") : memo;
    // The journal row is dated with the checkout it belongs to.
    if (r.vouDate.isValid())
        m.businessDate = r.vouDate;
    m.totals = {{cards::Total::MoneySpent, amount}};
    if (points > Money())
        m.totals << std::pair{cards::Total::PointsEarned, points};
    m.stampLastUse = true;
    return cards::post(db, *card, m, r.userId).after;
}

// card: the deduction's card as the checkout locked it.
void deductCountCard(const Database &db, const QString &number, const Request &r, const Deduction &d, cards::CardValues &card)
{
    if (card.memberType != u"2")
        return;
    const Money count = Money::fromWhole(d.count);
    if (card.time < count)
        throw Refusal(QStringLiteral("会员卡号[") + card.cardCode + QStringLiteral("]卡中余次[") + card.time.toPlain()
                          + QStringLiteral("]不足[") + QString::number(d.count) + QStringLiteral("], 请及时充值!"),
                      Refusal::Box::Information);
    cards::Movement m;
    m.kind = QStringLiteral("XF");
    m.cardCode = card.cardCode;
    m.sourceNumber = number;
    m.memberType = card.memberType;
    m.cardTypeCode = card.cardTypeCode;
    m.money = Money();
    m.time = Money() - count;
    m.points = Money();
    m.shiftCode = r.shift;
    m.memo = QStringLiteral("结账次卡抵扣金额");
    // The journal row is dated with the checkout it belongs to.
    if (r.vouDate.isValid())
        m.businessDate = r.vouDate;
    m.totals = {{cards::Total::TimeUsed, count}};
    m.stampLastUse = true;
    cards::post(db, card, m, r.userId);
}

void releaseLocker(const Database &db, const QString &bill, const QString &lockerCode, const QString &userId,
                   bool clearRentalBill)
{
    const Dialect &d = db.dialect();
    db.run(QStringLiteral("UPDATE SY_ChuWu SET shUser = ?, shDate = %1%2 WHERE opvouCode = ? AND COALESCE(shUser, '') = ''")
               .arg(d.now(), clearRentalBill ? QStringLiteral(", opvouCode = ''") : QString()),
           {userId, bill});
    if (!lockerCode.trimmed().isEmpty())
        bills::releaseBillLocker(db, lockerCode, bill);
}

void releaseVenues(const Database &db, const QString &bill)
{
    db.run(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'KX', vouCode = '' WHERE vouCode = ? AND COALESCE(Status, 'KX') <> 'TY'"),
           {bill});
}

void closeBillsAndReleaseResources(const Database &db, const QString &number, const Request &r, const CloseSettings &settings)
{
    const bool endsVisit = settings.isCheckOutLC == u"1";
    const bool freesLockers = settings.isChuWuGuiSetKX == u"1" || endsVisit;
    const QString now = db.dialect().now();
    const QString moment = canonicalDateTime(r.preparedAt);

    // The bills as the sum found them, each read under its row lock: still in the group the sum
    // was made for (a bill another desk merged or split off meanwhile refuses), and the group
    // holding no bill the sum did not load. A bill a leave let out is settled with its group;
    // its visit ended at the leave, and the reverse gives it nothing back.
    const QString group = r.mergevouCode.trimmed();
    QSet<QString> leftBefore;
    QHash<QString, bills::LockedBill> lockedRows;
    for (const bills::LockedBill &row : bills::lockInOrder(db, r.bills))
        lockedRows.insert(row.code, row);
    QList<bills::LockedBill> locked;
    for (const QString &bill : r.bills) {
        const auto row = lockedRows.constFind(bill.trimmed());
        if (row == lockedRows.constEnd() || row->group != group)
            throw Refusal(changedMessage(), Refusal::Box::Warning);
        if (row->left)
            leftBefore << row->code;
        locked << *row;
    }
    if (!group.isEmpty()) {
        for (const QString &bill : bills::groupBills(db, group))
            if (!r.bills.contains(bill))
                throw Refusal(changedMessage(), Refusal::Box::Warning);
    }

    // Settled once: a bill settled or cancelled by another desk meanwhile is not among the
    // rows changed, and the whole checkout rolls back. A bill a leave marked settled carries no
    // checkout number: no checkout has settled it, so its group's checkout still does.
    int stamped = 0;
    for (const QString &bill : r.bills) {
        stamped += db.execute(
            QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y', CheckOutUser = ?, CheckOutDateTime = ?, CheckBanCiCode = ?, "
                           "ckvouCode = ?, CheckTimes = COALESCE(CheckTimes, 0) + 1, "
                           "LCDateTime = CASE WHEN COALESCE(CardCode, '') = '' OR ? = 'y' THEN %1 ELSE LCDateTime END, "
                           "isLC = CASE WHEN COALESCE(CardCode, '') = '' OR ? = 'y' THEN 'y' ELSE isLC END "
                           "WHERE vouCode = ? AND (COALESCE(isCheckOut, 'n') = 'n' OR COALESCE(ckvouCode, '') = '') "
                           "AND COALESCE(isCancel, 'n') = 'n'")
                .arg(now),
            {r.userId, moment, r.shift, number, endsVisit ? QStringLiteral("y") : QStringLiteral("n"),
             endsVisit ? QStringLiteral("y") : QStringLiteral("n"), bill});
    }
    if (stamped != r.bills.size() || r.bills.isEmpty())
        throw Refusal(alreadySettledMessage(), Refusal::Box::Warning);

    for (const bills::LockedBill &h : std::as_const(locked)) {
        // Each resource is freed only while this bill holds it: one handed on since stays with
        // its new holder. What this checkout ends and frees is noted for its reverse: the visit
        // ("LC") and the resources it frees; a bill let out before gets nothing back from the
        // reverse, so its resources are not noted. The visit ends as the stamp above ended it.
        const bool wasLeft = h.left;
        const bool member = !h.card.isEmpty();
        const bool visitEnds = !member || endsVisit;
        const bool freed = bills::releaseWristband(db, h.wristband, h.code);
        // A card-less bill has ended its visit here: nothing later would free its locker.
        const bool freesLocker = freesLockers || !member;
        ReleaseNotes notes(number, h.code);
        notes.addClose(wasLeft ? VisitNote::LeftBefore : visitEnds ? VisitNote::Ended : VisitNote::GoesOn,
                       freed && !wasLeft ? h.wristband : QString());
        if (!wasLeft)
            notes.addHeld(freesLocker ? h.locker : QString(), freesLocker);
        notes.write(db);
        if (freesLocker)
            releaseLocker(db, h.code, h.locker, r.userId, true);
        bills::releaseVenuesAndPartners(db, h.code);
    }

    // The continued wristbands: a new open bill each, on the old bill's card. A wristband goes
    // on only from a bill whose guest is still here and only while it is free: one a leave
    // handed on to a new guest stays his. Its note stays: a reverse while the new bill is open
    // is refused, one after it was settled gives the reopened bill its wristband back.
    for (const QString &old : r.continuedBills) {
        QSqlQuery b = db.run(QStringLiteral("SELECT ShouPaiCode, CardCode, MemberType, CardTypeCode FROM SY_OpenOrder WHERE vouCode = ?"),
                             {old});
        if (!b.next())
            continue;
        const QString wristband = value::trimmed(b.value(0));
        if (leftBefore.contains(old.trimmed())
            || (!wristband.isEmpty() && !bills::occupyIfFree(db, bills::Resource::Wristband, wristband, QStringLiteral("XP"))))
            throw Refusal(continuationTakenMessage(wristband), Refusal::Box::Warning);
        const QString bill = proc::Pro_Sys_GetBillNo(db, QStringLiteral("KD"));
        db.run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, Status, CardCode, MemberType, CardTypeCode, isRCFree, "
                              "RCFree, RCKouCi, RCKouShi, HourCode, CourseCode, ShouPaiCode, ChuWuGuiCode, ChangDiCode, NumOfPeople, "
                              "MC_NM, BanCiCode, CreateUser, CreateDateTime, isCancel, isLC, isCheckOut, Memo) "
                              "VALUES (?, ?, 'SP', '0', ?, ?, ?, 'n', 0, 0, 0, '', '', ?, '', '', 1, ?, ?, ?, %1, 'n', 'n', 'n', ?)")
                   .arg(now),
               {bill, r.vouDate, value::trimmed(b.value(1)), value::trimmed(b.value(2)), value::trimmed(b.value(3)), wristband,
                r.machine, r.shift, r.userId, QString(QStringLiteral("续牌->原并单号[") + r.mergevouCode + QStringLiteral("]"))});
    }
}

QString continuationTakenMessage(const QString &wristband)
{
    return QStringLiteral("手牌号[") + wristband + QStringLiteral("]的客人已离场或手牌已被使用,不能续牌!");
}

QString depositsOpenMessage()
{
    return QStringLiteral("此单有押金未结算,请先结账!");
}

QString groupOwesMessage()
{
    return QStringLiteral("此单所在并单有消费未结账,请先结账!");
}

QString owesMessage(const QString &bill)
{
    return QStringLiteral("单号[") + bill + QStringLiteral("]还未结账,请先结账");
}

VisitEnd endVisit(const Database &db, const QString &billCode, const QString &userId, LockerOnLeave locker, bool markLeave,
                  const QString &machine)
{
    const QString bill = billCode.trimmed();
    Transaction tx(db);
    // The bill under its row lock first: a desk ordering on it or settling it either finished
    // before (and the tests below see its lines) or waits for the leave.
    const std::optional<bills::LockedBill> row = bills::lockRow(db, bill);
    if (!machine.isEmpty() && row && row->open && !row->lockMachine.isEmpty() && row->lockMachine != machine) {
        tx.commit();
        return VisitEnd::Locked;
    }
    // Nothing is written on the early answers, but the unit still ends well: rolled back, it
    // would take a caller's transaction it joins down with it.
    if (db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDeposita WHERE opvouCode = ? AND COALESCE(isCheckout, 'n') <> 'y'"), {bill})) {
        tx.commit();
        return VisitEnd::Deposits;
    }
    if (db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDetail WHERE vouCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                  "AND COALESCE(isCheckOut, 'n') = 'n'"),
                   {bill})) {
        tx.commit();
        return VisitEnd::Owes;
    }
    // An unsettled bill of a group whose other bills still owe stays in: marked settled on its
    // own, it would leave the group's checkout refusing it.
    if (db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder o JOIN SY_OpenOrder g ON g.MergevouCode = o.MergevouCode "
                                  "AND g.vouCode <> o.vouCode WHERE o.vouCode = ? AND COALESCE(o.MergevouCode, '') <> '' "
                                  "AND COALESCE(o.isCheckOut, 'n') = 'n' AND COALESCE(g.isCancel, 'n') = 'n' "
                                  "AND COALESCE(g.isCheckOut, 'n') = 'n' AND (EXISTS (SELECT 1 FROM SY_OrderDetail d "
                                  "WHERE d.vouCode = g.vouCode AND COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n') "
                                  "OR EXISTS (SELECT 1 FROM SY_OrderDeposita y WHERE y.opvouCode = g.vouCode "
                                  "AND COALESCE(y.isCheckout, 'n') <> 'y'))"),
                   {bill})) {
        tx.commit();
        return VisitEnd::GroupOwes;
    }
    const QString now = db.dialect().now();
    // The bill as it is now: a leave at another desk since the list was read changes nothing.
    const int left = db.execute(
        QStringLiteral("UPDATE SY_OpenOrder SET isLC = 'y', LCDateTime = %1%2, "
                       "CheckOutUser = CASE WHEN COALESCE(isCheckOut, 'n') = 'n' THEN ? ELSE CheckOutUser END, "
                       "CheckOutDateTime = CASE WHEN COALESCE(isCheckOut, 'n') = 'n' THEN %1 ELSE CheckOutDateTime END, "
                       "isCheckOut = 'y' "
                       "WHERE vouCode = ? AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isLC, 'n') = 'n' AND COALESCE(Status, '0') = '0'")
            .arg(now, markLeave ? QStringLiteral(", isLeave = 'y'") : QString()),
        {userId, bill});
    if (left != 1) {
        tx.commit();
        return VisitEnd::NotInside;
    }
    QSqlQuery q = db.run(QStringLiteral("SELECT ShouPaiCode, ChuWuGuiCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill});
    q.next();
    const QString wristband = value::trimmed(q.value(0));
    const QString lockerCode = value::trimmed(q.value(1));
    if (locker == LockerOnLeave::Free)
        releaseLocker(db, bill, lockerCode, userId, false);
    bills::releaseWristband(db, wristband, bill);
    releaseVenues(db, bill);
    tx.commit();
    return VisitEnd::Ended;
}

VisitEnd markGone(const Database &db, const QString &billCode, const QString &userId, LockerOnLeave locker, const QString &machine)
{
    const QString bill = billCode.trimmed();
    Transaction tx(db);
    const std::optional<bills::LockedBill> row = bills::lockRow(db, bill);
    if (row && !machine.isEmpty() && !row->lockMachine.isEmpty() && row->lockMachine != machine) {
        tx.commit();
        return VisitEnd::Locked;
    }
    const int marked =
        row ? db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isLeave = 'y', LCDateTime = %1 WHERE vouCode = ? "
                                        "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isLC, 'n') = 'n' AND COALESCE(Status, '0') = '0' "
                                        "AND isCheckOut = 'y'")
                             .arg(db.dialect().now()),
                         {bill})
            : 0;
    if (marked == 1 && locker == LockerOnLeave::Free)
        releaseLocker(db, bill, row->locker, userId, true);
    tx.commit();
    return marked == 1 ? VisitEnd::Ended : VisitEnd::NotInside;
}

QString save(const Database &db, const Request &r)
{
    Transaction tx(db);
    const QString number = proc::Pro_Sys_GetBillNo(db, QStringLiteral("JZ"));
    tx.setStoredCheck(QStringLiteral("SELECT 1 FROM SY_CheckOrder WHERE vouCode = ?"), {number});
    insertHeader(db, number, r);
    // The bills are claimed first, so a second desk settling them waits here and is refused
    // before it charges anything.
    const CloseSettings settings = CloseSettings::of(db, r.machine);
    closeBillsAndReleaseResources(db, number, r, settings);
    step(r, "close");
    alterBillStock(db, r, settings.stock);
    step(r, "stock");

    for (const Payment &p : rowsWithChange(r)) {
        if (p.code != u"CzCard") {
            insertPayment(db, number, p.code, p.amount);
            continue;
        }
        if (!r.storedValue)
            throw Refusal(QStringLiteral("如需使用充值卡支付,请输入会员卡号按回车"), Refusal::Box::Information);
        const cards::CardValues card = chargeMemberCard(db, number, r, r.storedValue->cardCode, p.amount);
        insertPayment(db, number, p.code, p.amount, &card);
    }
    step(r, "payments");

    if (r.deduction && r.deduction->money > Money()) {
        std::optional<cards::CardValues> card = cards::lockCard(db, r.deduction->cardCode);
        if (!card)
            throw Refusal(QStringLiteral("无效的会员卡号,请重新输入!"), Refusal::Box::Information);
        const QString code = card->memberType == u"3" ? QStringLiteral("ShiDuanCard") : QStringLiteral("JiCiCard");
        insertPayment(db, number, code, r.deduction->money, &*card, r.deduction->count);
        deductCountCard(db, number, r, *r.deduction, *card);
    }
    step(r, "deduction");

    stampCounted(db, number, r);
    step(r, "stamps");
    tx.commit();
    return number;
}

} // namespace db::checkout

namespace db::proc {

ResultSet pro_ItemXDAlterStock(const Database &db, const QString &vouCode, const QString &mergevouCode, const QString &machine,
                               const QString &userId)
{
    const QString text = checkout::postBillStock(db, vouCode, mergevouCode, checkout::CloseSettings::of(db, machine).stock, userId);
    return ResultSet{{QStringLiteral("Result")}, {{text}}};
}

} // namespace db::proc
