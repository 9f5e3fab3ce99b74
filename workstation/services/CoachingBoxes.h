#pragma once

#include "database/services/PrivateCoaching.h"

#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace workstation {
class TBase_frm;
}

namespace workstation::services::coaching {

// The windows name the engine's coaching rules and writers (Refusal, savePurchase ...) as
// their own helpers'.
using namespace db::services::coaching;

// A line edit of a desk window (coaching, venues) with its objectName.
QLineEdit *lineBox(QWidget *parent, const char *name, bool readOnly = false);
// A push button of a desk window with its objectName and its text (UTF-8).
QPushButton *pushButton(QWidget *parent, const char *name, const char *text);

// Shows a refusal in its box, then puts the focus into `focus` (with its text selected when
// it is a line edit). Always false.
bool refuse(const Refusal &refusal, QWidget *focus = nullptr);
bool refuse(const QString &message, QWidget *focus = nullptr);

// The coach pick-list of the coaching windows: staff with isTrainer "y" (other than `except`),
// "私教工号", "私教姓名", "私教价格"; the chosen row's number, name and price.
struct CoachChoice {
    QString pnl;
    QString name;
    db::Money price;
};
// The member picker (THY_MemberDlg): the chosen card's number and holder; false when none.
bool pickMember(QWidget *owner, QString &card, QString &name);

std::optional<CoachChoice> pickCoach(TBase_frm &form, const QString &except = QString());

} // namespace workstation::services::coaching
