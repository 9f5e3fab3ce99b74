#pragma once

#include "LeavePage.h"

class QPushButton;

namespace workstation {

// "全部清场": members inside, not checked out and owing nothing, leave by one swipe each.
class TSY_KRQC : public TSY_LeavePage {
    Q_OBJECT
public:
    explicit TSY_KRQC(QWidget *owner = nullptr);

    QPushButton *btn1;

public Q_SLOTS:
    void FormShow() override;
    void LeaveByCard();
    void btn1Click();
    void actOKExecute() override;

protected:
    QString listCondition() const override;
    void codeEntered() override { LeaveByCard(); }

private:
    members::CardReadControl *m_reader = nullptr;
};

// "未离清场": every guest inside who owes nothing; one sent out, all cleared, or one left by
// wristband or venue.
class TSY_KRWLC : public TSY_LeavePage {
    Q_OBJECT
public:
    explicit TSY_KRWLC(QWidget *owner = nullptr);

public Q_SLOTS:
    void FormShow() override;
    void actFanShenExecute() override;   // "离场"
    void actShenHeExecute() override;    // "清场"
    void LeaveByBandOrVenue();

protected:
    QString listCondition() const override;
    void codeEntered() override { LeaveByBandOrVenue(); }

private:
    // isJZCWGKX "n" (or empty, as a new workstation has it) frees the locker.
    db::checkout::LockerOnLeave sendOutLocker() const;
};

} // namespace workstation
