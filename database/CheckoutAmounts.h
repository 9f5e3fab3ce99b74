#pragma once

#include "Checkout.h"
#include "Database.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// The figures of a checkout, without widgets: from the unsettled lines of the bills, their
// deposits, the typed rates and fees and the rounding rule to the amount due, the default
// payment and the change. The sums themselves touch no database; readUnsettledLines() reads
// the lines they start from and checkoutFigures() turns the result into the figures the
// checkout save writes. The checkout dialog keeps one CheckoutAmounts, feeds it the rows it
// reads and shows what it computes; the demo club settles its bills through the same path.
//
// Where the screen shows a figure in a label ("0.00"), the later arithmetic takes it rounded
// to cents: item money, gifts, item discount, service-fee base and deposits. The service
// fee, bill discount, deduction money and rounding amount stay exact (4 decimals).
namespace db::checkoutamounts {


// One line of a bill as the figures read it.
struct Line {
    QString key;                // kvouCode
    bool given = false;         // the line's isGive "y"
    bool itemCanGive = false;   // the item's isGive "y"
    bool timed = false;         // the item's isPriceRule "y"
    bool itemDiscount = false;  // the item's isDiscount "y"
    bool itemEditPrice = false; // the item's isEditPrice "y"
    bool specialPrice = false;  // the line's isSpecialPrice "y"
    bool serviceFee = false;    // the item's isHWF "y"
    bool points = false;        // the item's isJiFen "y"
    Money number;               // N
    Money deducted;             // K = JiCiNumber + ShiDuanNumber
    Money price;                // P, the charged unit price
    Money itemPrice;            // IP, the list price
    Money moneyTotal;           // MT
    Money discount = Money::fromWhole(1);
    Money cbPrice;

    // Whether the line enters the discountable money and the item discount: a line not
    // given whose item may be discounted or repriced, or whose price is a special price.
    bool discountable() const;
};

// The sums over the lines.
struct LineFigures {
    Money itemMoney;      // Σ N × IP
    Money gifts;          // Σ N × IP, given lines
    Money givable;        // Σ N × IP, items that may be given
    Money timedMoney;     // Σ (N − K) × P, not-given timed lines
    Money discountable;   // Σ (N − K) × IP, discountable lines
    Money itemDiscount;   // Σ ((N − K) × IP − MT), discountable lines, + Σ K × (IP − P), not-given lines
    Money serviceBase;    // Σ N × IP, not-given lines of service-fee items
    Money pointsBase;     // Σ N × P × Discount, not-given lines of point items
    Money deduction;      // Σ K × P
    Money cost;           // Σ N × CbPrice

    friend bool operator==(const LineFigures &, const LineFigures &) = default;
};
LineFigures sumLines(const QList<Line> &lines);

// ---- rounding ----
// The captions of the rounding list, by index.
QStringList roundingCaptions();
// The rounding index of a setting's text: a whole number 0..7, else 0.
int roundingIndex(const QString &setting);
// D′ of D under a rule (0..7; any other counts as 0).
Money roundDue(int rule, Money d);

// ---- the inputs ----
enum class Input { None, ServerRate, ServerMoney, AgioRate, AgioMoney };

// The typed inputs as text; blank takes the default (0, 0, 1, 0).
struct Inputs {
    QString serverRate;
    QString serverMoney;
    QString agioRate;
    QString agioMoney;
    int rounding = 0;
};

// The check of one input alone, as Enter in it runs it: the message, or "" when it passes.
QString checkInput(Input input, const QString &text);

// The figures after the inputs.
struct Totals {
    Money serviceFee;    // service-fee base × rate + fixed fee
    Money subtotal;      // item money − gifts − item discount + service fee
    Money billDiscount;  // subtotal × (1 − rate) + money
    Money beforeRounding;// D
    Money totalDue;      // D′
    Money rounding;      // D − D′
    Money deposits;
    Money amountDue;     // D′ − deposits
    Money reductions;    // item discount + gifts + bill discount + rounding

    friend bool operator==(const Totals &, const Totals &) = default;
};

struct Outcome {
    bool ok = false;
    QString message;          // the refusal
    Input focus = Input::None;
    Totals totals;
};
// Validates the inputs and computes the totals; a refusal carries the message and the input
// to focus, and its totals are not to be shown.
Outcome computeTotals(const LineFigures &figures, Money deposits, const Inputs &inputs);

// ---- payments ----
struct Payment {
    QString code;      // CheckoutTypeCode
    QString name;      // CheckoutTypeName
    Money amount;      // CheckoutMoney
    QString cardCode;  // the stored-value card paying the row
};

// The whole state of the amounts of one checkout: what the dialog shows and the save reads.
class CheckoutAmounts {
public:
    static constexpr const char *StoredValueCode = "CzCard";

    // The lines summed; their keys are what the save may stamp settled.
    void setLines(const QList<Line> &lines);
    // The deposits of the bills: their sum and their numbers (the save stamps only these).
    void setDeposits(Money deposits, const QStringList &keys = {});
    // The member card loaded ("" none) and its balance.
    void setMemberCard(const QString &cardCode, Money balance);
    void setPayments(const QList<Payment> &payments) { m_payments = payments; }
    // Whether the whole amount due goes on one row by default (isDefaultCheckMoney "y").
    void setDefaultPayment(bool on) { m_defaultPayment = on; }

    // Recomputes; on a refusal nothing changes and the outcome says why. When the default
    // payment is on and the amounts were not typed (typed false), every row goes to 0 and
    // the amount due goes on the stored-value row with the card (a card with a positive
    // balance is loaded) or the first row.
    Outcome recalc(const Inputs &inputs, bool typed = false);
    // A typed amount on a payment row: the default allocation is skipped.
    Outcome setPaymentAmount(int row, Money amount, const Inputs &inputs);

    const LineFigures &figures() const { return m_figures; }
    const Totals &totals() const { return m_totals; }
    const QList<Payment> &payments() const { return m_payments; }
    Money deposits() const { return m_deposits; }
    const QStringList &lineKeys() const { return m_lineKeys; }
    const QStringList &depositKeys() const { return m_depositKeys; }
    Money paid() const;
    Money change() const { return paid() - m_totals.amountDue; }
    // The row to make current: the stored-value row with a loaded card of positive balance,
    // else the first (-1 for no rows).
    int currentPayment() const;
    QString memberCard() const { return m_card; }

private:
    int storedValueRow() const;

    LineFigures m_figures;
    Totals m_totals;
    Money m_deposits;
    QStringList m_lineKeys;
    QStringList m_depositKeys;
    QList<Payment> m_payments;
    QString m_card;
    Money m_balance;
    bool m_defaultPayment = false;
};

// ---- from and to the database ----

// An input as the checkout document records it: blank or not a number gives its neutral value.
Money enteredValue(const QString &text, Money neutral);

// The lines the figures start from: the unsettled, not cancelled lines of the bill vouCode, or,
// when mergevouCode is set, of every not-cancelled bill of that group, with their items' flags.
QList<Line> readUnsettledLines(const Database &db, const QString &vouCode, const QString &mergevouCode);

// The figures of the checkout document from the amounts after a recalc: the figures the
// screen shows in labels to cents, the rest exact, the inputs as entered.
checkout::Figures checkoutFigures(const CheckoutAmounts &amounts, const Inputs &entered);
// Puts what the save writes of the amounts into a request: the figures, the payment list and
// the keys of the lines and deposits that were counted.
void fillRequest(checkout::Request &request, const CheckoutAmounts &amounts, const Inputs &entered);
// The payment list as the save takes it (rows of 0 included: the save leaves them out).
QList<checkout::Payment> checkoutPayments(const CheckoutAmounts &amounts);

} // namespace db::checkoutamounts
