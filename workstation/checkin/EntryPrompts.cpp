/*
 * Builds the swipe bar, reads a card and puts the questions that precede an entry. The asking
 * functions share one contract: nullopt means go on, a PromptRefusal means stop and show its text,
 * and the answers come back through reference parameters. Each dialog runs modally, so its fields
 * are read right after it closes. stampDesk then adds the desk's own data to the entry plan.
 */
#include "EntryPrompts.h"

#include "UntPub_ShouPaiChoiceDlg.h"
#include "UntSY_KRRCCheck.h"

#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "common/Pub_MsgBox.h"
#include "common/UserPasswords.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workstation::checkin {

SwipeBar addSwipeBar(QWidget *parent, QBoxLayout *layout)
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral(" 温馨提示："), parent));
    // The parent widget owns these three, so the pointers in the returned bar are good only as
    // long as the parent lives.
    SwipeBar bar{new QLabel(QStringLiteral("请刷卡入场!"), parent), new QLineEdit(parent), new QPushButton(QStringLiteral("读卡"), parent)};
    bar.lblHint->setObjectName(QStringLiteral("lblHint"));
    top->addWidget(bar.lblHint, 1);
    top->addWidget(new QLabel(QStringLiteral("会员卡号(F2)"), parent));
    bar.edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    top->addWidget(bar.edtCardCode);
    bar.btnReadCard->setObjectName(QStringLiteral("btnReadCard"));
    bar.btnReadCard->setToolTip(QStringLiteral("读卡"));
    top->addWidget(bar.btnReadCard);
    layout->addLayout(top);
    return bar;
}

void applySwipeSettings(TBase_frm &form, const SwipeBar &bar)
{
    // Masking changes only the display; text() still gives the real code. Any other setting leaves
    // the echo mode as it is.
    if (form.GetIniSet(QStringLiteral("200250")) == u"1")
        bar.edtCardCode->setEchoMode(QLineEdit::Password);
    if (const QString fp = form.GetIniSet(QStringLiteral("200120")); fp == u"1" || fp == u"2")
        bar.lblHint->setText(QStringLiteral("本机不支持指纹识别,请刷卡入场!"));
}

// The extra settings are read only for the medium that needs them. An empty result from a reader
// is returned as it is and is not replaced by the box text.
QString readCardByMedium(TBase_frm &form, const QString &medium, const QString &boxText)
{
    if (medium == u"1")
        return members::ReadMagneticCard();
    if (medium == u"2")
        return members::ReadICCard(form.GetIniSet(QStringLiteral("200110")));
    if (medium == u"3")
        return members::ReadVisualCard(common::PubDM->qryParameter->current().text(QStringLiteral("VisualCardCom")));
    return boxText;
}

std::optional<PromptRefusal> askCounts(QWidget *owner, const db::checkin::EntryCard &card, const QString &countMode, int &counts)
{
    // Reset first, so that a refusal or a mode without deduction cannot leave an earlier count
    // with the caller.
    counts = 0;
    const QString &x = card.cardCode;
    if (countMode == u"1") {
        // The card must hold at least one whole count: 0.5 is refused, 1 passes and one count is
        // taken.
        if (card.time < db::Money::fromWhole(1))
            return PromptRefusal{QStringLiteral("计次卡->会员卡号[") + x + QStringLiteral("]卡中次数[") + card.time.toPlain()
                                     + QStringLiteral("]小余1, 请及时充值!"),
                                 true};
        counts = 1;
    } else if (countMode == u"2") {
        TFrmSY_KRRCCheck check(owner);
        check.ensureCreated();
        check.CardCode = x;
        common::execModal(check);
        // Any way of closing the dialog without "y" counts as a cancellation. This refusal is not
        // boxed, unlike the one for too few counts.
        if (check.Accepted != u"y")
            return PromptRefusal{QStringLiteral("计次卡->会员卡号[") + x + QStringLiteral("]取消入场!")};
        counts = check.DeductCount;
    }
    return std::nullopt;
}

std::optional<PromptRefusal> checkPeriodCard(QWidget *owner, const db::Database &db, const db::checkin::EntryCard &card,
                                             const QString &dayLimit, const QString &confirm, const QDate &businessDay)
{
    const QString &x = card.cardCode;
    bool ok = false;
    // Text that is no number clears ok, and "0" or "-1" fails the test below; in both cases no
    // limit applies.
    const int limit = dayLimit.trimmed().toInt(&ok);
    if (ok && limit > 0) {
        const int count = db::checkin::entriesOn(db, x, businessDay);
        // The count holds the entries already made, without the present one. With a limit of 3, a
        // card with 2 entries passes for its third and a card with 3 is refused.
        if (count >= limit)
            return PromptRefusal{QStringLiteral("会员卡号[") + x + QStringLiteral("]入场次数[") + QString::number(count)
                                     + QStringLiteral("]已达到营业日内的限制次数[") + QString::number(limit)
                                     + QStringLiteral("],不允许再次入场!"),
                                 true};
    }
    // Asked after the limit check, so nobody has to confirm a card that would be refused anyway.
    if (confirm == u"1") {
        TFrmSY_KRRCCheck check(owner);
        check.ensureCreated();
        check.CardCode = x;
        common::execModal(check);
        if (check.Accepted != u"y")
            return PromptRefusal{QStringLiteral("时段卡->会员卡号[") + x + QStringLiteral("]取消入场!")};
    }
    return std::nullopt;
}

// The wristband is stored before the password is asked, so it may be filled although the call ends
// in a refusal; the caller must test the result before using it.
std::optional<PromptRefusal> askWristbandAndPassword(QWidget *owner, const db::Database &db, const db::checkin::EntryCard &card,
                                                     bool handsOutWristband, QString &wristband)
{
    wristband.clear();
    if (handsOutWristband) {
        TFrmPub_ShouPaiChoiceDlg choice(owner);
        choice.ensureCreated();
        common::execModal(choice);
        // The dialog answers in one field: "n" means nothing was entered and refuses, "NoPai" goes
        // on with the wristband left empty, and any other text is the wristband's code.
        if (choice.ShouPaiCode == u"n")
            return PromptRefusal{QStringLiteral("手牌号未输入,取消入场!")};
        if (choice.ShouPaiCode != u"NoPai")
            wristband = choice.ShouPaiCode;
    }
    if (!card.cardPwd.isEmpty()) {
        const auto typedPassword = TFrmPub_Keyboard::askText(owner, QStringLiteral("请输入密码"));
        // No value means the input was abandoned. An empty text is a value and goes on to the
        // password check.
        if (!typedPassword)
            return PromptRefusal{QStringLiteral("密码未输入,取消入场!!")};
        if (!common::checkCardPassword(db, card.cardCode, card.cardPwd, *typedPassword))
            return PromptRefusal{QStringLiteral("会员卡号[") + card.cardCode + QStringLiteral("]密码输入错误!"), true};
    }
    return std::nullopt;
}

// Sets these seven fields and leaves the rest of the plan alone. The business day comes from the
// caller, while the time is taken from the clock at this call.
void stampDesk(db::checkin::EntryPlan &plan, const TBase_frm &form, const QDate &today)
{
    const auto &config = common::PubDM->qrySys_LocalConfig->current();
    plan.machine = form.MachineName;
    plan.shift = form.ShiftCodeToWrite();
    plan.user = common::PubDM->LoginUserId();
    plan.storeCode = config.text(QStringLiteral("storeCode")).trimmed();
    plan.storeSpaceCode = config.text(QStringLiteral("StoreSpaceCode")).trimmed();
    plan.today = today;
    plan.now = common::clock::now();
}

} // namespace workstation::checkin
