/*
 * Turns a typed or read code into the member card a points dialog works on, and guards the
 * dialog's OK. The reader passes a code to the lookup, which fills the data set m_card and runs
 * the accepted or the cleared handler. On OK the dialog checks that the box still matches that
 * row, then passes its write to savePoints, which closes the dialog only after a save. The row in
 * m_card is the shared state that the card checks and pointsCard read.
 */
#include "PointsCardBox.h"

#include "CardReading.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/shell/Base.h"

#include <QDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcPointsCard, "zur.members.points")

namespace workstation::members {

PointsCardBox::PointsCardBox(TBase_frm *form, QLineEdit *box, QPushButton *readButton, db::members::CardLookupPolicy policy,
                             QStringList columns)
    : QObject(form), m_form(form), m_box(box), m_policy(std::move(policy)), m_columns(std::move(columns))
{
    // The setting "200110" is passed as a function, so it is read when the reader asks for it and
    // not while the dialog is being built.
    m_reader = new CardReadControl(
        box, readButton, [this](const QString &code) { lookup(code); },
        [form] { return form->GetIniSet(QStringLiteral("200110")); }, this);
}

void PointsCardBox::setUp()
{
    QString medium;
    try {
        medium = m_form->GetIniSet(QStringLiteral("200100"));
    } catch (const db::DbError &e) {
        // A failed read is only logged: medium stays empty and the reader is still set up below,
        // so the dialog opens all the same.
        qCWarning(lcPointsCard).noquote() << "card medium not read:" << e.technical();
    }
    m_reader->setUp(medium, false);
}

void PointsCardBox::lookup(const QString &code)
{
    CardLookupResult result;
    try {
        result = m_lookup ? m_lookup(m_card, code)
                          : lookupMemberCard(m_card, common::PubDM->AdoConn, m_policy, m_columns, code, common::clock::today());
    } catch (const db::DbError &e) {
        qCWarning(lcPointsCard).noquote() << "card lookup failed:" << e.technical();
        // Closing the set makes hasCard() false, so an earlier card cannot be used after a failed
        // lookup. The error then takes the same path as a refusal.
        m_card.close();
        result.outcome = CardLookupResult::Outcome::Refused;
        result.message = QStringLiteral("查询失败!");
    }
    if (result.accepted()) {
        // A chip code in the box is replaced by the card number before the handler runs, so the
        // handler finds the final text.
        m_box->setText(result.cardCode);
        if (onAccepted)
            onAccepted();
        return;
    }
    // Without a code nothing is reported, and neither handler runs.
    if (result.outcome == CardLookupResult::Outcome::NoCode)
        return;
    if (onCleared)
        onCleared();
    ShowInfoBox(result.message);
    m_box->setFocus();
    m_box->selectAll();
}

// Does not test for a card itself; callers check hasCard() or requireUnchangedCard() first.
db::members::PointsCard PointsCardBox::pointsCard() const
{
    const common::Record row = card();
    return {row.text(QStringLiteral("CardCode")).trimmed(), row.text(QStringLiteral("MemberType")).trimmed(),
            row.text(QStringLiteral("CardTypeCode")).trimmed()};
}

bool PointsCardBox::boxShowsCard() const
{
    const QString typed = m_box->text().trimmed();
    const common::Record row = card();
    // The test for empty text comes first because a card without a chip code would otherwise match
    // an empty box.
    return !typed.isEmpty()
           && (typed == row.text(QStringLiteral("CardCode")).trimmed() || typed == row.text(QStringLiteral("ChipCode")).trimmed());
}

bool PointsCardBox::requireUnchangedCard()
{
    // An empty box is caught here, since boxShowsCard() would also fail on it and give the message
    // about a changed card.
    if (!hasCard() || m_box->text().trimmed().isEmpty())
        return refuseInput(m_box, QStringLiteral("请输入会员卡号!"));
    if (!boxShowsCard())
        return refuseInput(m_box, QStringLiteral("会员卡号[") + pointsCard().cardCode + QStringLiteral("]已更改,请查证!"), true);
    return true;
}

void savePoints(QDialog &dialog, const std::function<db::members::PointsOutcome()> &write, const QString &failure,
                const QString &success, QWidget *pointsBox)
{
    db::members::PointsOutcome out;
    try {
        out = write();
    } catch (const db::DbError &e) {
        qCWarning(lcPointsCard).noquote() << dialog.windowTitle() << "failed:" << e.technical();
        ShowErrorBox(failure);
        return;
    }
    if (!out.saved()) {
        // A null focus leaves the focus where it is; only a refusal over the points moves it to
        // pointsBox.
        refuseInput(out.refusedOnPoints ? pointsBox : nullptr, out.message, out.warning);
        return;
    }
    ShowInfoBox(success);
    dialog.accept();
}

// The constant false lets a check end with "return refuseInput(...)".
bool refuseInput(QWidget *focus, const QString &text, bool warning)
{
    if (warning)
        ShowWarningBox(text);
    else
        ShowInfoBox(text);
    if (focus) {
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
    return false;
}

} // namespace workstation::members
