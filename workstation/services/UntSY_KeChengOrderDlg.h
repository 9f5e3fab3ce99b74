#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QDate>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// The booking of one member card into one class: the class's bookings above, the card below
// (typed and Enter, the member picker or the card reader) with a note.
class TSY_KeChengOrderDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QDate CourseDate MEMBER CourseDate)
    Q_PROPERTY(QString HourCode MEMBER HourCode)
    Q_PROPERTY(QString HourName MEMBER HourName)
    Q_PROPERTY(QString CourseCode MEMBER CourseCode)
    Q_PROPERTY(QString CourseName MEMBER CourseName)
public:
    explicit TSY_KeChengOrderDlg(QWidget *owner = nullptr);

    // The class, set before the dialog is shown.
    QDate CourseDate;
    QString HourCode, HourName, CourseCode, CourseName;

    common::DataSet *qryOrdered;
    common::DataGrid *cxgrdOrdered;
    QLineEdit *edtCardCode;
    QToolButton *btnFindCard;
    QPushButton *btnReadCard;
    QLineEdit *edtMemberName, *edtCardTypeName;
    QPlainTextEdit *memMemo;
    members::PointsCardBox *cardBox;

    // Looks a typed, picked or read code up as the dialog's card.
    void LookupMemberCard(const QString &code);

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    virtual void btnFindCardClick();

private:
    void loadOrdered();
    bool refuseCard(const QString &text);
};

} // namespace workstation
