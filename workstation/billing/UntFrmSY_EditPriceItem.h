#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QDateTime>

class QLineEdit;

namespace workstation {

// "修改计时": the start time and minutes of a timed or venue use; the end follows. The
// caller sets the three times, shows it, and takes them back when Answer is "y".
class TFrmSY_EditPriceItem : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TFrmSY_EditPriceItem(QWidget *owner = nullptr);

    QDateTime BegDateTime;
    QDateTime EndDateTime;
    int MinsTotal = 0;
    // "n" from opening until OK accepts the values, then "y".
    QString Answer = QStringLiteral("n");

    QLineEdit *edtBegTime;   // "hh:nn"
    QLineEdit *edtEndTime;   // read only
    QLineEdit *edtMinsTotal;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();

private:
    void showEnd();
};

} // namespace workstation
