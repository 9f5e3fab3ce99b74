/*
 * Small helpers shared by the coaching windows: named input widgets, refusal boxes and two
 * pickers. A check that fails hands its Refusal to refuse, which shows the message and steers the
 * focus. The pickers run a modal choice and hand back plain values, so no dialog or result row
 * outlives the call.
 */
#include "CoachingBoxes.h"

#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/FormRegistry.h"

#include <QDialog>
#include <memory>

#include <QLineEdit>
#include <QPushButton>

namespace workstation::services::coaching {

// The parent owns the box; with a null parent the caller has to delete it.
QLineEdit *lineBox(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QPushButton *pushButton(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The constant false lets a check end in "return refuse(...)". Selecting the old text means the
// next keystroke replaces the rejected entry.
bool refuse(const Refusal &refusal, QWidget *focus)
{
    switch (refusal.box) {
    case Refusal::Box::Info: ShowInfoBox(refusal.message); break;
    case Refusal::Box::Warning: ShowWarningBox(refusal.message); break;
    case Refusal::Box::Error: ShowErrorBox(refusal.message); break;
    }
    if (focus) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
    return false;
}

bool refuse(const QString &message, QWidget *focus) { return refuse(Refusal{message, Refusal::Box::Info}, focus); }

// A missing or cancelled dialog leaves card and name untouched. An accepted one with a blank
// number has already overwritten both when it returns false, so go by the result.
bool pickMember(QWidget *owner, QString &card, QString &name)
{
    std::unique_ptr<QDialog> picker = createRegisteredDialog(QStringLiteral("THY_MemberDlg"), owner);
    if (!picker || common::execModal(*picker) != QDialog::Accepted)
        return false;
    card = picker->property("CardCode").toString().trimmed();
    name = picker->property("MemberName").toString();
    return !card.isEmpty();
}

std::optional<CoachChoice> pickCoach(TBase_frm &form, const QString &except)
{
    if (!form.SelectFromSQL(QStringLiteral("SELECT pnl, pname, COALESCE(TrainerPrice, 0) AS TrainerPrice FROM HR_Personnel "
                                           "WHERE isTrainer = 'y' AND pnl <> ? ORDER BY pnl"),
                            {QStringLiteral("私教工号"), QStringLiteral("私教姓名"), QStringLiteral("私教价格")}, {0, 1, 2},
                            {except.trimmed()}))
        return std::nullopt;
    // Positions 0, 1 and 2 follow the SELECT list above, so a change of column order must be made
    // in both places. A NULL price arrives as 0.
    const QVariantList &r = form.SelectResult;
    return CoachChoice{r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), db::value::money(r.value(2))};
}

} // namespace workstation::services::coaching
