#pragma once

#include "LeavePage.h"

class QPushButton;

namespace workstation {

// "刷卡离场": members inside who owe nothing leave by swiping their card.
class TSY_KRLC : public TSY_LeavePage {
    Q_OBJECT
public:
    explicit TSY_KRLC(QWidget *owner = nullptr);

    QPushButton *btn1;

public Q_SLOTS:
    void FormShow() override;
    void LeaveByCard();
    void btn1Click();

protected:
    QString listCondition() const override;
    QString nameColumn() const override { return QStringLiteral("m.MemberName"); }
    void codeEntered() override { LeaveByCard(); }

private:
    members::CardReadControl *m_reader = nullptr;
};

} // namespace workstation
