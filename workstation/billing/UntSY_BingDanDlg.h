#pragma once

#include "database/desk/DeskChanges.h"
#include "workstation/shell/BaseDialog.h"

class QTableWidget;

namespace workstation {

// Two lists of bills side by side with arrow buttons between: the merge and split dialogs.
class TBillListsDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    TBillListsDlg(QWidget *owner, const QString &leftTitle, const QString &rightTitle, const QString &thirdTitle);

    QTableWidget *lstLeft, *lstRight;
    QPushButton *btnToRight, *btnToLeft;

    static void fill(QTableWidget *list, const QList<db::desk::GroupBill> &bills);
    static QList<db::desk::GroupBill> rows(const QTableWidget *list);
    static db::desk::GroupBill rowOf(const QTableWidget *list, int row);

public Q_SLOTS:
    virtual void moveRight();
    virtual void moveLeft();

protected:
    void moveRow(QTableWidget *from, QTableWidget *to);
};

// Adds other open bills or whole groups to the checkout's group ("并单结账 - %s").
class TSY_BingDanDlg : public TBillListsDlg {
    Q_OBJECT
    // The checkout opens it by class name and passes these by name.
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QString NewMergevouCode MEMBER NewMergevouCode)
public:
    explicit TSY_BingDanDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString MergevouCode;
    QString NewMergevouCode;  // out

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
};

// Takes bills out of a group (" 拆单结账 -并单单号：%s").
class TSY_ChaiDanDlg : public TBillListsDlg {
    Q_OBJECT
    // The checkout opens it by class name and passes these by name.
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString OutVouCode MEMBER OutVouCode)
    Q_PROPERTY(QString OutMergevouCode MEMBER OutMergevouCode)
public:
    explicit TSY_ChaiDanDlg(QWidget *owner = nullptr);

    QString MergevouCode;     // in; on OK the group the checkout continues with
    QString VouCode;          // in: the bill the checkout was opened on, unlocked with the group
    QString OutVouCode;       // out
    QString OutMergevouCode;  // out
    bool MainBandMoved = false;

public Q_SLOTS:
    void FormShow() override;
    void moveRight() override;
    void moveLeft() override;
    virtual void btnOKClick();
};

} // namespace workstation
