#pragma once

#include "database/Checkout.h"
#include "workstation/billing/DeskFilters.h"
#include "workstation/shell/BaseWorkFrm.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class QTimer;

namespace common {
class DataGrid;
}

namespace workstation {

namespace members {
class CardReadControl;
}

// The base of the pages that let guests leave: the list of bills that may leave (owing
// nothing), the shared query panel, the hint under " 温馨提示：", the code box the desk types
// or swipes into, and the refresh timer, held off while an operation runs (CanRefresh).
class TSY_LeavePage : public TBase_WorkFrm {
    Q_OBJECT
public:
    TSY_LeavePage(QWidget *owner, const QString &caption, const QString &boxCaption, const QString &firstHint, bool settledColumn);

    billing::DeskFilters query;
    QLabel *lblHint;
    QLineEdit *edtCardCode;
    common::DataGrid *cxgrdMain;
    QTimer *tmrShuXin;
    QString CanRefresh = QStringLiteral("y");

    // The list of the page without any filter; nothing while an operation runs.
    void ListRefresh();

public Q_SLOTS:
    void FormCreate() override;
    void actOKExecute() override;
    void actEditExecute() override;
    void dxBarBtnShuaXinClick() override;
    void tmrShuXinTimer();

protected:
    // An open visit (over SY_OpenOrder o): not cancelled, not left, Status "0".
    static QString insideCondition();
    // The read button "读卡" (btn1) beside the code box.
    QPushButton *addReadButton();
    // The bills the page lists (over SY_OpenOrder o), and the name column the name box matches.
    virtual QString listCondition() const = 0;
    virtual QString nameColumn() const { return QStringLiteral("o.MemberName"); }
    // Page start: both dates today and ticked, the business day, the timer, the list, the focus.
    void startPage(int intervalMs);
    void RunQuery(bool filtered);
    void setHint(const QString &text);
    // The first listed row whose column equals code ignoring case, else by the second column; -1.
    int findRow(const QString &code, const char *first, const char *second) const;
    // A workstation setting as it is now.
    QString localSetting(const char *column) const;
    // Ends one listed bill's visit; false (after the hint for deposits) when it did not.
    db::checkout::VisitEnd endVisit(const QString &bill, db::checkout::LockerOnLeave locker, bool markLeave);
    // The box emptied and focused; the list refreshed unless the operation held it off.
    void finishOperation();
    bool FormKeyDown(QKeyEvent *event);
    bool FormKeyPress(QKeyEvent *event) override;
    // Enter in the code box.
    virtual void codeEntered() = 0;

private:
    QHBoxLayout *m_boxRow;
};

} // namespace workstation
