/*
 * Turns a bill's unsettled lines, its deposits and the cashier's typed rates into the amounts of a
 * checkout. readUnsettledLines loads the lines and sumLines adds them up; computeTotals then
 * applies service fee, discounts, count deduction, rounding and deposits in that order.
 * CheckoutAmounts holds the sums, the keys of what was summed and the payment list, so lines,
 * deposits and card are set first and recalc is run after them. fillRequest finally copies
 * figures, payments and keys into the checkout request, and relies on totals from a recalc that
 * succeeded with the same inputs.
 */
#include "CheckoutAmounts.h"

#include "Errors.h"

#include <QSqlQuery>
#include <optional>

namespace db::checkoutamounts {

namespace {

constexpr std::int64_t kUnit = Money::Scale;  // one yuan in Money units
constexpr std::int64_t kTenth = Money::Scale / 10;
constexpr std::int64_t kHundredth = Money::Scale / 100;

Money cents(Money m) { return m.rounded(2); }

// A typed input: blank gives the default, a non-number nothing.
std::optional<Money> inputValue(const QString &text, Money fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    return Money::parse(t);
}

struct InputRule {
    Input input;
    // Stands in for a blank input and has to be neutral: 0 for the fees and the money discount, 1
    // for the rate, which leaves the total undiscounted.
    Money fallback;
    QString refusal;  // the message of the whole check
    QString enterRefusal;  // the message of the check of the input alone
};

const InputRule &rule(Input input)
{
    static const InputRule rules[] = {
        {Input::ServerRate, Money(), QStringLiteral("服务费率不允许输入小于0的数值,请重新输入!"), QStringLiteral("服务费率不能小于0!")},
        {Input::ServerMoney, Money(), QStringLiteral("服务费不允许输入小于0的数值,请重新输入!"), QStringLiteral("服务费不能小于0!")},
        {Input::AgioRate, Money::fromWhole(1), QStringLiteral("总额折扣率只允许输入大于0且小于1的数值,请重新输入!"),
         QStringLiteral("折扣率不能小于0或大于1!")},
        {Input::AgioMoney, Money(), QStringLiteral("金额折扣不允许输入小于0的数!"), QStringLiteral("金额折扣不能小于0!")},
    };
    for (const InputRule &r : rules)
        if (r.input == input)
            return r;
    return rules[0];
}

// Both ends are included: 0 passes for every input, and a discount rate of exactly 1 passes as no
// discount.
bool inRange(Input input, Money value)
{
    if (value < Money())
        return false;
    return input != Input::AgioRate || value <= Money::fromWhole(1);
}

} // namespace

// Tells whether the gap between list price and line total counts as item discount. A given line
// never does, since sumLines books its whole list value as a gift; a special-price item does only
// when the charged price really differs from the list price.
bool Line::discountable() const
{
    if (given)
        return false;
    return itemDiscount || itemEditPrice || (specialPrice && price != itemPrice);
}

LineFigures sumLines(const QList<Line> &lines)
{
    LineFigures f;
    for (const Line &l : lines) {
        const Money listMoney = l.itemPrice.times(l.number);
        // Item money is taken at list price for given lines too; computeTotals subtracts the gifts
        // again, so a given line adds nothing to the subtotal.
        f.itemMoney += listMoney;
        if (l.itemCanGive)
            f.givable += listMoney;
        f.deduction += l.price.times(l.deducted);
        f.cost += l.cbPrice.times(l.number);
        // A given line stops here, after item money, cost and deduction are counted: it brings no
        // item discount, service fee base or points.
        if (l.given) {
            f.gifts += listMoney;
            continue;
        }
        // Units still paid in money. With list price 100, charged price 80, 3 units, 1 deducted
        // and a line total of 160, item money is 300, deduction 80 and item discount 20 + 40 = 60,
        // which leaves 300 - 60 - 80 = 160.
        const Money charged = l.number - l.deducted;
        // The deducted units cost nothing in money: the card covers them at the charged
        // price, and what lies between the list price and it (a member or special price) is
        // discount, so item money − item discount − deduction leaves MT alone.
        f.itemDiscount += l.itemPrice.times(l.deducted) - l.price.times(l.deducted);
        if (l.timed)
            f.timedMoney += l.price.times(charged);
        if (l.discountable()) {
            const Money list = l.itemPrice.times(charged);
            f.discountable += list;
            f.itemDiscount += list - l.moneyTotal;
        }
        if (l.serviceFee)
            f.serviceBase += listMoney;
        // Points count the full number, deducted units included, at the charged price times the
        // line's discount.
        if (l.points)
            f.pointsBase += l.price.times(l.number).times(l.discount);
    }
    return f;
}

QStringList roundingCaptions()
{
    return {QStringLiteral("不抹零"),           QStringLiteral("抹去小于10元的零头"), QStringLiteral("抹去小于5元的零头"),
            QStringLiteral("抹去小于1元的零头"), QStringLiteral("四舍五入到元"),       QStringLiteral("向后取整到元"),
            QStringLiteral("四舍五入到角"),     QStringLiteral("向后取整到角")};
}

// Blank, non-numeric and out-of-range settings all fall back to 0, no rounding. The index is a
// position in roundingCaptions and a case in roundDue, so the three must stay in step.
int roundingIndex(const QString &setting)
{
    bool ok = false;
    const int index = setting.trimmed().toInt(&ok);
    return ok && index >= 0 && index < 8 ? index : 0;
}

// Money holds 4 decimals, so the thresholds 0.49999999, 4.99999999 and 0.99999999 of the
// rules fall between two representable values: below 0.49999999 is at most 0.4999, and so on.
Money roundDue(int rule, Money d)
{
    const std::int64_t u = d.units();
    // Integer division cuts toward zero, which equals rounding down here because computeTotals
    // refuses a negative amount before calling.
    const std::int64_t whole = u / kUnit * kUnit;  // Int(D), toward zero
    const std::int64_t f = u - whole;              // the fraction, in units
    const std::int64_t belowTenth = f % kTenth;    // the part below the tenth
    const std::int64_t tenths = f / kTenth;
    switch (rule) {
    case 1:
        // Drops everything below the tens: 127.30 becomes 120.
        return Money::fromUnits(u / (10 * kUnit) * 10 * kUnit);
    case 2: {
        const std::int64_t tens = u / (10 * kUnit) * 10 * kUnit;
        // Drops the part above the tens only when it is under 5: 123.40 becomes 120, while 127.30
        // stays as it is.
        return u - tens < 5 * kUnit ? Money::fromUnits(tens) : d;
    }
    case 3:
        return Money::fromUnits(whole);
    case 4:
        if (f == 0)
            return d;
        // Half a yuan goes up: 12.4999 becomes 12 and 12.50 becomes 13.
        return Money::fromUnits(f < kUnit / 2 ? whole : whole + kUnit);
    case 5:
        return f == 0 ? d : Money::fromUnits(whole + kUnit);
    case 6:
        // Rounds to the nearest tenth, 12.34 to 12.3 and 12.35 to 12.4. Ten tenths carry into the
        // yuan by the addition: 12.96 gives 12 + 10 tenths = 13.
        return Money::fromUnits(whole + (belowTenth < 5 * kHundredth ? tenths : tenths + 1) * kTenth);
    case 7:
        // Less than a hundredth above the tenth does not push the amount up, and is kept: 12.305
        // stays 12.305, while 12.31 becomes 12.4.
        return belowTenth < kHundredth ? d : Money::fromUnits(whole + (tenths + 1) * kTenth);
    default:
        return d;
    }
}

// Checks one input by itself and returns an empty text when it is acceptable. Unlike
// computeTotals, which replaces a blank by the neutral value, a blank is refused here.
QString checkInput(Input input, const QString &text)
{
    const InputRule &r = rule(input);
    const std::optional<Money> v = text.trimmed().isEmpty() ? std::nullopt : Money::parse(text.trimmed());
    return v && inRange(input, *v) ? QString() : r.enterRefusal;
}

Outcome computeTotals(const LineFigures &figures, Money deposits, const Inputs &inputs)
{
    Outcome out;
    Money values[4];
    // The order of checking, so the first bad input decides the message and the focus. The texts
    // below and the values unpacked after the loop follow the same positions.
    const Input order[4] = {Input::ServerRate, Input::ServerMoney, Input::AgioRate, Input::AgioMoney};
    const QString *texts[4] = {&inputs.serverRate, &inputs.serverMoney, &inputs.agioRate, &inputs.agioMoney};
    for (int i = 0; i < 4; ++i) {
        const InputRule &r = rule(order[i]);
        const std::optional<Money> v = inputValue(*texts[i], r.fallback);
        if (!v || !inRange(order[i], *v)) {
            out.message = r.refusal;
            out.focus = order[i];
            return out;
        }
        values[i] = *v;
    }
    const Money serverRate = values[0], serverMoney = values[1], agioRate = values[2], agioMoney = values[3];

    Totals t;
    const Money itemDiscount = cents(figures.itemDiscount), gifts = cents(figures.gifts);
    t.serviceFee = cents(figures.serviceBase).times(serverRate) + serverMoney;
    t.subtotal = cents(figures.itemMoney) - gifts - itemDiscount + t.serviceFee;
    // The rate works on the subtotal before the count deduction is taken off. With a subtotal of
    // 240, rate 0.9 and deduction 80, the discount is 24, and 240 - 80 - 24 = 136 remains.
    t.billDiscount = t.subtotal.times(Money::fromWhole(1) - agioRate) + agioMoney;
    if (t.subtotal < Money()) {
        out.message = QStringLiteral("总金额小于0,请查证!");
        return out;
    }
    // A discount that exactly uses up what the deduction leaves still passes and gives an amount
    // of 0.
    if (t.subtotal - figures.deduction < t.billDiscount) {
        out.message = QStringLiteral("总金额小于总金额的折扣金额,请查证!");
        return out;
    }
    t.beforeRounding = t.subtotal - figures.deduction - t.billDiscount;
    if (t.beforeRounding < Money()) {
        out.message = QStringLiteral("应收金额小于0,请查证!");
        return out;
    }
    t.totalDue = roundDue(inputs.rounding, t.beforeRounding);
    // Negative when the rule rounds up: 12.30 taken to 13 gives -0.70, which also lowers the
    // reductions below.
    t.rounding = t.beforeRounding - t.totalDue;
    t.deposits = cents(deposits);
    // Deposits come off after rounding, so the rounding rule shapes the total and not the
    // remainder to pay. Deposits above the total make this negative.
    t.amountDue = cents(t.totalDue - t.deposits);
    t.reductions = itemDiscount + gifts + t.billDiscount + t.rounding;
    out.ok = true;
    out.totals = t;
    return out;
}

// Replaces the sums together with the keys of exactly the lines summed, as the save compares those
// keys with the bills. The totals keep their old values until the next recalc.
void CheckoutAmounts::setLines(const QList<Line> &lines)
{
    m_figures = sumLines(lines);
    m_lineKeys.clear();
    for (const Line &l : lines)
        m_lineKeys << l.key;
}

void CheckoutAmounts::setDeposits(Money deposits, const QStringList &keys)
{
    m_deposits = deposits;
    m_depositKeys = keys;
    // Only the keys are made unique; the amount is used as passed in.
    m_depositKeys.removeDuplicates();
}

void CheckoutAmounts::setMemberCard(const QString &cardCode, Money balance)
{
    m_card = cardCode;
    m_balance = cardCode.isEmpty() ? Money() : balance;
}

// Finds the payment row the member card can pay, or -1 without a card or with no positive balance.
// Whether the balance covers the amount is not decided here; chargeMemberCard applies the balance
// rule during the save.
int CheckoutAmounts::storedValueRow() const
{
    if (m_card.isEmpty() || m_balance <= Money())
        return -1;
    for (int i = 0; i < m_payments.size(); ++i)
        if (m_payments[i].code == QLatin1String(StoredValueCode))
            return i;
    return -1;
}

// Prefers the card's row and otherwise takes the first, so -1 means an empty payment list.
int CheckoutAmounts::currentPayment() const
{
    if (m_payments.isEmpty())
        return -1;
    const int row = storedValueRow();
    return row >= 0 ? row : 0;
}

Outcome CheckoutAmounts::recalc(const Inputs &inputs, bool typed)
{
    const Outcome out = computeTotals(m_figures, m_deposits, inputs);
    // On a refusal the former totals and payments stay untouched, so callers must look at the
    // outcome before using them.
    if (!out.ok)
        return out;
    m_totals = out.totals;
    // An automatic recalculation puts the whole amount due on one row and clears the others. After
    // a typed amount this is skipped, or it would overwrite what the cashier just entered.
    if (m_defaultPayment && !typed && !m_payments.isEmpty()) {
        for (Payment &p : m_payments) {
            p.amount = Money();
            p.cardCode.clear();
        }
        const int row = currentPayment();
        m_payments[row].amount = m_totals.amountDue;
        // The row may be the fallback first one, so the card code is written only when it really
        // is the card's row.
        if (row == storedValueRow())
            m_payments[row].cardCode = m_card;
    }
    return out;
}

// A row outside the list changes nothing, but the totals are still recalculated.
Outcome CheckoutAmounts::setPaymentAmount(int row, Money amount, const Inputs &inputs)
{
    if (row >= 0 && row < m_payments.size())
        m_payments[row].amount = amount;
    return recalc(inputs, true);
}

Money CheckoutAmounts::paid() const
{
    Money sum;
    for (const Payment &p : m_payments)
        sum += p.amount;
    return sum;
}

// Text that is no number also gives the neutral value, so this suits only inputs computeTotals has
// already accepted.
Money enteredValue(const QString &text, Money neutral)
{
    return inputValue(text, neutral).value_or(neutral);
}

QList<Line> readUnsettledLines(const Database &db, const QString &vouCode, const QString &mergevouCode)
{
    const bool group = !mergevouCode.trimmed().isEmpty();
    // The reads below go by column position, so the select list and the indexes 0 to 15 must
    // change together. The left join keeps a line whose item is gone, with its item flags then
    // read as not set. Null cancel and checkout marks count as "n".
    QSqlQuery q = db.run(QStringLiteral("SELECT d.isGive, i.isGive, i.isPriceRule, i.isDiscount, i.isEditPrice, i.isSpecialPrice, "
                                        "i.isHWF, i.isJiFen, d.number, COALESCE(d.JiCiNumber, 0) + COALESCE(d.ShiDuanNumber, 0), "
                                        "d.price, d.ItemPrice, d.MoneyTotal, d.Discount, d.CbPrice, d.kvouCode "
                                        "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                        "WHERE COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n' AND ")
                             + (group ? QStringLiteral("d.vouCode IN (SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? "
                                                       "AND COALESCE(isCancel, 'n') = 'n')")
                                      : QStringLiteral("d.vouCode = ?")),
                         {group ? mergevouCode.trimmed() : vouCode.trimmed()});
    QList<Line> lines;
    const auto yes = [&q](int i) { return value::trimmed(q.value(i)) == u"y"; };
    while (q.next()) {
        Line l;
        l.given = yes(0);
        l.itemCanGive = yes(1);
        l.timed = yes(2);
        l.itemDiscount = yes(3);
        l.itemEditPrice = yes(4);
        l.specialPrice = yes(5);
        l.serviceFee = yes(6);
        l.points = yes(7);
        l.number = value::money(q.value(8));
        l.deducted = value::money(q.value(9));
        l.price = value::money(q.value(10));
        l.itemPrice = value::money(q.value(11));
        l.moneyTotal = value::money(q.value(12));
        // A missing discount counts as 1, which leaves the line's points base at price times
        // number.
        l.discount = q.value(13).isNull() ? Money::fromWhole(1) : value::money(q.value(13));
        l.cbPrice = value::money(q.value(14));
        l.key = value::text(q.value(15));
        lines.append(l);
    }
    return lines;
}

// Rates and fees are recorded as entered, the computed sums mostly in cents. Cost, service total,
// bill discount and rounding are passed on with the decimals they already have.
checkout::Figures checkoutFigures(const CheckoutAmounts &amounts, const Inputs &entered)
{
    const LineFigures &f = amounts.figures();
    const Totals &t = amounts.totals();
    checkout::Figures h;
    h.itemMoney = cents(f.itemMoney);
    h.cost = f.cost;
    h.discountable = cents(f.discountable);
    h.itemDiscount = cents(f.itemDiscount);
    h.serviceBase = cents(f.serviceBase);
    h.serviceRate = enteredValue(entered.serverRate, Money());
    h.serviceMoney = enteredValue(entered.serverMoney, Money());
    h.serviceTotal = t.serviceFee;
    h.gifts = cents(f.gifts);
    h.totalMoney = cents(t.subtotal);
    h.discountRate = enteredValue(entered.agioRate, Money::fromWhole(1));
    h.discountMoney = enteredValue(entered.agioMoney, Money());
    h.billDiscount = t.billDiscount;
    h.rounding = t.rounding;
    h.discountTotal = cents(t.reductions);
    h.deposits = cents(t.deposits);
    h.amountDue = cents(t.amountDue);
    h.paid = cents(amounts.paid());
    return h;
}

// Fills only the figures, payments and keys; the caller sets the rest. All of them must come from
// the same amounts object, since the save refuses bills whose lines or deposits no longer match
// the keys.
void fillRequest(checkout::Request &request, const CheckoutAmounts &amounts, const Inputs &entered)
{
    request.figures = checkoutFigures(amounts, entered);
    request.payments = checkoutPayments(amounts);
    request.lines = amounts.lineKeys();
    request.deposits = amounts.depositKeys();
}

// Keeps the list order and leaves the rows' card codes behind: the request names its card
// separately, in storedValue.
QList<checkout::Payment> checkoutPayments(const CheckoutAmounts &amounts)
{
    QList<checkout::Payment> rows;
    for (const Payment &p : amounts.payments())
        rows << checkout::Payment{p.code, p.amount};
    return rows;
}

} // namespace db::checkoutamounts
