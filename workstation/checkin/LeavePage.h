#pragma once

#include "database/Checkout.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QLineEdit;
class QTimer;

namespace common {
class DataGrid;
}

namespace devices {
class FingerprintEngine;
}

namespace workstation {

class DeskQueryPanel;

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
    ~TSY_LeavePage() override;

    DeskQueryPanel *queryPanel = nullptr;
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
    // The fingerprint engine, started when "200120" is "1" or "2" ("指纹仪初始化失败!" when it
    // does not start; the page works on).
    void startFingerprint();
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
    // Ends one listed bill's visit.
    db::checkout::VisitEnd endVisit(const QString &bill, db::checkout::LockerOnLeave locker, bool markLeave);
    // A swipe's leave of bill (leave writes it): ended, the success hint and sound and the box
    // emptied; deposits not offset or a group that owes, their hint and the failure sound; a
    // database error is logged and stays silent.
    std::optional<db::checkout::VisitEnd> swipeLeave(const QString &bill, const std::function<db::checkout::VisitEnd()> &leave,
                                                     const QString &success);
    // A swipe into an empty box: the hint and the failure sound, then the box as after any swipe.
    void refuseEmptySwipe(const QString &hint);
    // The locker rule of a workstation setting: free when it has one of the values.
    db::checkout::LockerOnLeave lockerRule(const char *setting, const QStringList &freeing) const;
    // The box emptied and focused; the list refreshed unless the operation held it off.
    void finishOperation();
    bool FormKeyDown(QKeyEvent *event);
    bool FormKeyPress(QKeyEvent *event) override;
    // Enter in the code box.
    virtual void codeEntered() = 0;

private:
    QHBoxLayout *m_boxRow;
    std::unique_ptr<devices::FingerprintEngine> m_fingerprint;
};

} // namespace workstation
