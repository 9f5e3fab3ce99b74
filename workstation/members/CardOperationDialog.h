#pragma once

#include <QString>
#include <functional>

#include <QDate>
#include <QList>
#include <optional>
#include <utility>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace common {
class DataSet;
}

namespace workstation::members {

// Runs the write of a card-operation dialog: committed shows `success` and gives true; a
// refusal found under the row lock shows its own message; any other failure is logged and
// shows `failure`. All in the information box; nothing is written unless committed.
bool runCardOperation(const std::function<void()> &write, const QString &success, const QString &failure);

// The typed password against the card's stored one (common::checkCardPassword: a card
// without one takes an empty entry). A failure to read it counts as no match and is logged.
bool cardPasswordMatches(const QString &cardCode, const QString &typed);

// Opens a receipt data set on one journal number with the template's labels.
void openReceipt(common::DataSet &data, const QString &sql, const QString &number,
                 const QList<std::pair<const char *, const char *>> &labels);
// The labels of the transfer receipt ("会员转账") and of the refund receipt ("会员退卡").
QList<std::pair<const char *, const char *>> transferReceiptLabels();
QList<std::pair<const char *, const char *>> refundReceiptLabels();

// A date picker of the card dialogs ("yyyy-MM-dd", calendar popup).
QDateEdit *dateBox(QWidget *parent, const char *name);
// A date picker that may also hold no date: its lowest value stands for none and shows as an
// empty box; Delete empties it.
QDateEdit *optionalDateBox(QWidget *parent, const char *name);
std::optional<QDate> optionalDate(const QDateEdit *box);
void setOptionalDate(QDateEdit *box, const std::optional<QDate> &date);
// A password box (shown as "*").
QLineEdit *passwordBox(QWidget *parent, const char *name);

} // namespace workstation::members
