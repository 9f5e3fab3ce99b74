#pragma once

#include "database/CardLedger.h"
#include "database/Database.h"

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QVariantList>

class QKeyEvent;

namespace common {
class DataSet;
}

namespace workstation {

// The root of every window of the workstation but the main window, the login and the module
// hubs. A form is a QDialog throughout: shown modally through common::execModal, or embedded
// as a page (a hub's tab, the main window's child) with plain widget flags.
//
// Conventions every form follows:
// - Components carry their names as objectName; handlers keep their names (btnOKClick).
// - A descendant extends a base handler by overriding the virtual and calling the base first.
// - FormCreate runs once, right after construction: create forms with createForm<T>(...),
//   or it runs at the first show. FormShow runs at every show, FormFirstShow after it once.
// - The form previews every key pressed in it (FormKeyPress / FormKeyDown), as if it saw the
//   key before the focused control.
class TBase_frm : public QDialog {
    Q_OBJECT
public:
    explicit TBase_frm(QWidget *owner = nullptr);

    // The business day "yyyy-MM-dd", the shift code ("n" when unknown) and this workstation's
    // name, set by InitBusinessDay.
    QString BusinessDate;
    QString ShiftCode;
    QString MachineName;
    // The shift code a document or journal row is written with: ShiftCode, or empty where
    // no shift is known ("n" or not set yet). Every writer takes it from here.
    QString ShiftCodeToWrite() const;
    // The values chosen in the last pick-list, one per requested field, in request order.
    QVariantList SelectResult;

    // ---- services ----
    // Pick-lists (TDoHelp_frm). SelectFromSQL runs a statement (user values only as bound
    // parameters) and offers the fields at the listed positions, each under the label at its
    // position in labels; SelectFromQuery offers rows already loaded, labels as they are (and
    // shows only the listed fields when the query has rows). True when the user chose a row:
    // SelectResult then holds the chosen row's values in the order of the list (as the data
    // set holds them: texts, db::Money, dates; NULL as an empty text). Otherwise false, and
    // SelectResult holds the listed positions.
    bool SelectFromSQL(const QString &sql, const QStringList &labels, const QList<int> &fields,
                       const db::Params &params = {});
    bool SelectFromQuery(common::DataSet &query, const QList<int> &fields);
    // Appends an operation-log row for the signed-in user (in the caller's transaction).
    void WriteLog(const QString &operation, const QString &actionCode, const QString &memo);
    // The next document number of a code; never empty: a failure raises, which rolls the
    // caller's transaction back.
    QString GetBillNo(const QString &code);
    // Sets BusinessDate, ShiftCode and MachineName from the server's clock and the club's
    // day start; false (with the message) when the day start is not a valid time.
    bool InitBusinessDay();
    // UserSet.ini in the program's folder; "n" when the file or key is missing.
    QString ReadUserSet(const QString &section, const QString &key);
    bool SQLHasRows(const QString &sql, const db::Params &params = {});
    // A coded club setting; "" when the row or its value is missing.
    QString GetIniSet(const QString &code);
    // A function right of the signed-in user (a Sys_Roles column such as "isCheckOut").
    bool HasRight(const QString &rightColumn);
    // Prints this workstation's receipt template (by its RptPrintFormat) of a receipt menu
    // with this window's report data sets; a missing width or template is told in a box.
    void PrintPosTicket(const QString &menuId);
    // The default printer's name; "" when there is none.
    // virtual: a test stands a printer in for the one a desk would have.
    virtual QString GetDefaultPrinter();
    // Appends one card journal row (see writeCardLedger) for the signed-in user.
    void WriteCardLedger(const QString &sourceNumber, const QString &cardCode, const QString &memberType,
                         const QString &cardTypeCode, const QString &kind, db::Money money, db::Money time,
                         db::Money points, const QString &shiftCode, const QString &memo);
    // Waits, keeping the window responsive.
    void Delay(int milliseconds);

    // Runs the creation step once (the factory calls it; otherwise the first show does).
    void ensureCreated();
    // The key preview, called for every key pressed on a widget of this form before the
    // widget sees it; true when the form consumed the key.
    bool previewKey(QWidget *target, QKeyEvent *event);

public Q_SLOTS:
    virtual void FormCreate();
    // Runs at every show the program makes (a hub's page is shown again each time its tab
    // comes back).
    virtual void FormShow();
    // Runs once, at the first show, after FormShow: what a page builds or loads once (its
    // lists, binders, first query) goes here, so a tab shown again keeps its rows.
    virtual void FormFirstShow();

protected:
    // The key preview: return true when the form consumed the key. The root closes the form
    // on Esc.
    virtual bool FormKeyPress(QKeyEvent *event);
    // Enter moves the focus to the next control, except in a memo, in a box that keeps its
    // own Enter, or when nothing has the focus. Used by the dialog, list and editor bases.
    bool moveFocusOnEnter(QKeyEvent *event);
    // A box whose own Enter runs (a card box looks its code up, an amount box adds its line):
    // Enter in it stays with the box instead of moving the focus.
    void keepOwnEnter(QWidget *box) { m_ownEnter.insert(box); }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSet<const QWidget *> m_ownEnter; // compared only, never dereferenced
    bool m_created = false;
    bool m_shown = false;
};

// Creates a form and runs its creation step, as every form is made.
template <class Form, class... Args>
Form *createForm(Args &&...args)
{
    auto *form = new Form(std::forward<Args>(args)...);
    form->ensureCreated();
    return form;
}

} // namespace workstation
