#pragma once

#include "database/members/CardTopUp.h"

#include <QObject>
#include <functional>
#include <optional>
#include <QString>

class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

class TBase_frm;

namespace members {

// The payment lines of a card money dialog: the method box set only by its pick-list button
// with the method's name beside it, the amount box (Enter adds the line, no context menu),
// the lines in an in-memory table shown in a grid with "行数：###" and the sum, and "删除".
// The dialog runs the checks and says what to do on each signal; the component keeps the
// widgets and the lines. Object names come from the dialog ("edtJZFS", "edtTimeJZFS", ...).
class TopUpPayments : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char *method;   // the method box; its name box adds "M", its button is "btn..." 
        const char *amount;
        const char *grid;
        const char *lines;    // the in-memory table
        const char *add;      // the add button (not shown)
        const char *remove;
    };
    TopUpPayments(TBase_frm *form, QWidget *parent, const Names &names);

    QLineEdit *method;       // the method's code
    QToolButton *methodButton;
    QLineEdit *methodName;   // disabled
    QLineEdit *amount;
    common::DataSet *lines;  // CheckoutTypeCode, CheckoutTypeName "结账方式", CheckoutMoney "结账金额"
    common::DataGrid *grid;
    QPushButton *btnAdd;     // hidden: Enter in the amount box stands for it
    QPushButton *btnDel;

    // The first method offered (code, name), read once by preload(); empty when none.
    void preload();
    bool presetMethod();     // the first method into the method boxes; false when none
    // The pick-list of the methods offered; true when one was chosen (boxes filled).
    bool pickMethod();
    // The amount box as money; empty when it holds no number.
    std::optional<db::Money> typedAmount() const;
    void appendLine(db::Money amount);  // the boxes' method and amount; clears the boxes
    // Deletes the current line; false when there is none.
    bool removeCurrent();
    void clearLines();
    void clearBoxes();
    QList<db::members::topup::PaymentLine> paymentLines() const;
    db::Money total() const;
    bool isEmpty() const;
    void setEnabled(bool enabled);
    // The layouts a dialog places: the method box, its button and name in one row; the grid
    // with "删除" beside it.
    QLayout *methodRow() const;
    QLayout *gridRow() const;

Q_SIGNALS:
    void methodButtonClicked();
    void amountEntered();
    void removeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBase_frm *m_form;
    QString m_firstCode, m_firstName;
};

// The receipt data sets of one journal row: its row (every journal column with MemberName,
// CardTypeName and SU_NM) and its payment rows with CheckoutTypeName, children of the form
// under the titles the receipt templates use, opened on a number no row has until a save.
class TopUpReceiptData : public QObject {
    Q_OBJECT
public:
    TopUpReceiptData(QObject *form, const QString &rowTitle, const QString &paymentsTitle, const char *rowName,
                     const char *paymentsName);
    common::DataSet *row;
    common::DataSet *payments;
    // Opens both on a journal number ("" opens them empty).
    void open(const QString &number);
};

// The receipt after a committed money operation: only with a default printer and this
// workstation's isCZDYXP "y"; a failure neither undoes nor reports as failed what was saved.
// prepare opens the form's receipt data sets on the new rows first.
void printMoneyReceipt(TBase_frm &form, const QString &menuId, const std::function<void()> &prepare);

// The boxes of a money dialog: read-only, and numeric (whole numbers or four decimals,
// starting at 0, no context menu).
QLineEdit *readOnlyBox(QWidget *parent, const char *name);
QLineEdit *numberBox(QWidget *parent, const char *name, bool wholeNumbers);

// Runs a top-up save for a dialog: true when committed ("充值成功!" shown); any failure rolls
// everything back and shows "充值失败!" (the technical text logged).
bool runTopUpSave(const std::function<void()> &save);

} // namespace members
} // namespace workstation
