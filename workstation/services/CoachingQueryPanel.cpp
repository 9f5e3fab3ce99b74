/*
 * Builds the filter boxes of a coaching list and turns their contents into SQL conditions with
 * bound parameters. build has to run first, because reset and conditions use the widgets it
 * creates, and it ends by calling reset itself. The purchases flag is not stored: the audit dates
 * and remaining-hours boxes simply stay null without it, and the other two methods test those
 * pointers. The page owns the widgets, while this struct only points at them.
 */
#include "CoachingQueryPanel.h"

#include "CoachingBoxes.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace workstation::services::coaching {

namespace {

// Hours bought less hours used, with NULL counted as 0: a total of 10 and a NULL use give 10. Both
// remaining-hours bounds compare against this expression.
const char *const kRemaining = "COALESCE(a.NumberTotal, 0) - COALESCE(a.UseNumber, 0)";

} // namespace

void CoachingQueryPanel::build(TBasePage_frm &page, const QString &dateCaption, bool purchases)
{
    QFrame *panel = page.pnlGongYChaX;
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, panel, dtpCreateFrom, dtpCreateTo, "dtpCreateFrom", "dtpCreateTo", QStringLiteral("登记日期"));
    suppliers::addDatePair(form, panel, dtpDateFrom, dtpDateTo, "dtpDateFrom", "dtpDateTo", dateCaption);
    if (purchases)
        suppliers::addDatePair(form, panel, dtpAuditFrom, dtpAuditTo, "dtpAuditFrom", "dtpAuditTo", QStringLiteral("审核日期"));
    createUser = suppliers::makePickBox(panel, "edtCreateUser");
    auditUser = suppliers::makePickBox(panel, "edtshUser");
    card = suppliers::makePickBox(panel, "edtCardCode");
    coach = suppliers::makePickBox(panel, "edtPnl");
    form->addRow(QStringLiteral("登记用户"), createUser.row);
    form->addRow(QStringLiteral("审核用户"), auditUser.row);
    form->addRow(QStringLiteral("会员卡号"), card.row);
    form->addRow(QStringLiteral("私人教练"), coach.row);
    // The two spin boxes are created together, so testing spnRemainFrom alone is enough later on.
    if (purchases) {
        spnRemainFrom = new QSpinBox(panel);
        spnRemainFrom->setObjectName(QStringLiteral("spnRemainFrom"));
        spnRemainTo = new QSpinBox(panel);
        spnRemainTo->setObjectName(QStringLiteral("spnRemainTo"));
        // The range reaches below zero because conditions reads a negative value as "no bound"; a
        // minimum of 0 would take that choice away.
        for (QSpinBox *b : {spnRemainFrom, spnRemainTo})
            b->setRange(-9999, 99999);
        auto *row = new QHBoxLayout;
        row->addWidget(spnRemainFrom);
        row->addWidget(spnRemainTo);
        form->addRow(QStringLiteral("剩余时数"), row);
    }
    cbxMemberType = new QComboBox(panel);
    cbxMemberType->setObjectName(QStringLiteral("cbxMemberType"));
    // The order matters: conditions uses the index itself as the stored kind, so 储值卡 is 1, 计次卡 is
    // 2 and 时段卡 is 3.
    cbxMemberType->addItems({QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")});
    form->addRow(QStringLiteral("会员类型"), cbxMemberType);
    // The extra height makes room for the two rows that only purchases have.
    panel->resize(460, purchases ? 420 : 340);
    // The filters go above whatever a vertical layout already holds. A panel without a layout gets
    // a new one, and another kind of layout takes the form as its next item.
    if (auto *layout = qobject_cast<QVBoxLayout *>(panel->layout()))
        layout->insertLayout(0, form);
    else if (!panel->layout())
        (new QVBoxLayout(panel))->addLayout(form);
    else
        panel->layout()->addItem(form);

    // The handlers keep a pointer to this struct, so it must stay at the same address for as long
    // as the page's buttons can be clicked. With the page as context, the connections end when the
    // page is destroyed.
    QObject::connect(createUser.button, &QToolButton::clicked, &page,
                     [this, &page] { suppliers::runPickList([&] { suppliers::pickUser(page, createUser); }); });
    QObject::connect(auditUser.button, &QToolButton::clicked, &page,
                     [this, &page] { suppliers::runPickList([&] { suppliers::pickUser(page, auditUser); }); });
    QObject::connect(coach.button, &QToolButton::clicked, &page, [this, &page] {
        suppliers::runPickList([&] {
            suppliers::pickInto(page, coach,
                                QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isTrainer = 'y' ORDER BY pnl"),
                                {QStringLiteral("工号"), QStringLiteral("姓名")});
        });
    });
    QObject::connect(card.button, &QToolButton::clicked, &page, [this, &page] {
        QString code, name;
        // The texts change only after a successful pick, so a cancelled one keeps the card chosen
        // before.
        if (pickMember(&page, code, name)) {
            card.code->setText(code);
            card.name->setText(name);
        }
    });
    reset();
}

void CoachingQueryPanel::reset()
{
    const QDate today = common::clock::today();
    // The audit boxes are null when the panel was built without purchases.
    for (common::DatePicker *box : {dtpCreateFrom, dtpCreateTo, dtpDateFrom, dtpDateTo, dtpAuditFrom, dtpAuditTo}) {
        if (!box)
            continue;
        box->setDate(today);
        box->setChecked(false);
    }
    if (spnRemainFrom) {
        spnRemainFrom->setValue(1);
        spnRemainTo->setValue(99);
    }
}

suppliers::QueryConditions CoachingQueryPanel::conditions(const db::Database &db) const
{
    // Placeholders are matched by position, so a condition and its parameter must be appended
    // together and in the same order.
    suppliers::QueryConditions c(db);
    c.date(dtpCreateFrom, "a.CreateDateTime", true);
    c.date(dtpCreateTo, "a.CreateDateTime", false);
    c.date(dtpDateFrom, "a.vouDate", true);
    c.date(dtpDateTo, "a.vouDate", false);
    if (dtpAuditFrom) {
        c.date(dtpAuditFrom, "a.shdate", true);
        c.date(dtpAuditTo, "a.shdate", false);
    }
    const int kind = cbxMemberType->currentIndex();
    // Index 0 (全部) and -1 (nothing selected) add no condition.
    if (kind >= 1 && kind <= 3) {
        c.where << QStringLiteral("a.MemberType = ?");
        c.params << QString::number(kind);
    }
    c.equals(createUser.code, "a.CreateUser");
    c.equals(auditUser.code, "a.shUser");
    c.equals(card.code, "a.CardCode");
    c.equals(coach.code, "a.pnl");
    if (spnRemainFrom) {
        // Each bound is dropped on its own when negative: from -1 to 5 keeps only "<= 5". With the
        // reset values 1 and 99, a purchase of 10 hours with 10 used leaves 0 and is not listed.
        if (spnRemainFrom->value() >= 0) {
            c.where << QString::fromLatin1(kRemaining) + QStringLiteral(" >= CAST(? AS NUMERIC(19,4))");
            c.params << QVariant::fromValue(db::Money::fromWhole(spnRemainFrom->value()));
        }
        if (spnRemainTo->value() >= 0) {
            c.where << QString::fromLatin1(kRemaining) + QStringLiteral(" <= CAST(? AS NUMERIC(19,4))");
            c.params << QVariant::fromValue(db::Money::fromWhole(spnRemainTo->value()));
        }
    }
    return c;
}

} // namespace workstation::services::coaching
