#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QButtonGroup;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "会员请假": the leave requests of member cards (HY_Cardleave) with the member's name, card
// type and the two users' names, the editor G3 above the list, the query panel's filters,
// and the audit, un-audit and early end of a leave through pro_Memberlv. An audited leave is
// neither edited nor deleted.
class THY_leavefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_leavefrm(QWidget *owner = nullptr);

    common::DataGrid *DataGrid;
    QAction *dxBarBtnXiaoJia;     // "销假", outside the rights
    QFrame *G3;
    QLabel *lblTitle, *lblCreateDateTime, *lblCreateUser, *lblshUser, *lblshdate, *GImg;
    QPushButton *btnBack;
    QDateEdit *edtlvDate, *edtlvBegDate, *edtlvEndDate;
    QPushButton *btnlvDateClear, *btnlvDateToday;
    QLineEdit *edtCardCode, *edtMemberName, *edtMemo;
    QToolButton *btnCardCode;

    // The query panel.
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2, *dtpQJRQ1, *dtpQJRQ2, *dtpXJRQ1, *dtpXJRQ2, *dtpSHRQ1, *dtpSHRQ2, *dtpQJQJ;
    QButtonGroup *rgMemberType;   // "全部", "储值卡", "计次卡", "时段卡"
    suppliers::PickBox edtDJYH, edtSHYH, edtHYKH;

    bool MainDataBeforePost(common::DataSet &ds);

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    virtual void dxBarBtnXiaoJiaClick();
    virtual void MainDataAfterInsert(common::DataSet &ds);
    virtual void MainDataAfterEdit();
    virtual void MainDataAfterScroll();
    virtual void DataGridDBTableView2DblClick();
    virtual void btnBackClick();
    virtual void edtCardCodeButtonClick();
    virtual void edtDJYHButtonClick();
    virtual void edtSHYHButtonClick();
    virtual void edtHYKHButtonClick();

private:
    // Runs the list query with the query panel's filters; false (told) when it failed.
    bool RunQuery();
    // Audit ("1"), un-audit ("2") or early end ("3") of the current leave after the question.
    void runLeaveOperation(const QString &flag, const QString &question);
    bool currentAudited() const;
    // The member picker; true with the card, name and card-type name chosen.
    bool pickMember(QString &card, QString &name, QString &cardTypeName);
};

} // namespace workstation
