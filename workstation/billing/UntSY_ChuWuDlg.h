#pragma once

#include "database/desk/DeskChanges.h"
#include "workstation/shell/BaseDialog.h"

#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace common {
class DataSet;
class DatePicker;
}

namespace workstation {
namespace members {
class CardReadControl;
}

// Rents a locker ("储物柜：%s") to a member card, or renews a rental (Mode "Add"/"Edit"). The
// rent is charged to the card at once. SourceData, when given, is the caller's data set over
// SY_ChuWu: for "Edit" its current row is the rental renewed; after a save it is refreshed.
class TSY_ChuWuDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_ChuWuDlg(QWidget *owner = nullptr);

    common::DataSet *SourceData = nullptr;
    QString Mode = QStringLiteral("Add");
    QString ChuWuGuiCode;
    QString VouCode;

    QGroupBox *grpMember, *grpHire, *grpHireType;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType;
    QPushButton *btnReadCard;
    QLineEdit *edtHireMoney;
    common::DatePicker *edtBegDate, *edtEndDate;
    QPlainTextEdit *mmMemo;
    QRadioButton *rbCZ, *rbLZ;
    QLineEdit *edtopvouCode, *edtShouPai;

    // The rental's number and the locker's name, as the slip shows them.
    QString RentalVouCode;
    QString ChuWuGuiName;

    void LookupRentalCard(const QString &code);
    void PrintRentalSlip();

public Q_SLOTS:
    void FormShow() override;
    void btnReadCardClick();
    virtual void btnOKClick();

protected:

private:
    std::optional<db::desk::RentalCard> m_card;  // the card the last lookup accepted
    members::CardReadControl *m_reader = nullptr;
    QDateTime m_created;
};

} // namespace workstation
