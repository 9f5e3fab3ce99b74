/*
 * Puts a member's card onto the stripe, IC or visual medium and composes the text printed on a
 * visual card. Box texts come and go through the dialog's text and setText functions, while
 * VisualCardSettings::read takes the printing settings from sys_Parameter. The three writers share
 * one issued mark, set on success, so the dialog must clear it before issuing for another member.
 * For a visual card, control runs from BuildVisualCardText, which tests the mark and the boxes and
 * composes the face, to WriteVisualCard, which drives the device and does not test the mark
 * itself.
 */
#include "CardWriting.h"

#include "common/Pub_MsgBox.h"
#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"
#include "devices/VisualCard.h"

namespace workstation::members {

// The list order decides which message appears when several boxes are empty. faceText stays unset,
// so BuildVisualCardText falls back to visualCardText.
CardWriteRules CardWriteRules::memberRegister()
{
    CardWriteRules rules;
    rules.required = {{QStringLiteral("ChipCode"), QStringLiteral("请输入卡芯号!"), true},
                      {QStringLiteral("MemberName"), QStringLiteral("请输入会员姓名!")},
                      {QStringLiteral("CardCode"), QStringLiteral("请输入会员卡号!")},
                      {QStringLiteral("CardTypeCode"), QStringLiteral("请选择卡类型!")}};
    return rules;
}

// Unlike the register's rules, these do not ask for a member name.
CardWriteRules CardWriteRules::replacement()
{
    CardWriteRules rules;
    rules.required = {{QStringLiteral("ChipCode"), QStringLiteral("请输入卡芯号!"), true},
                      {QStringLiteral("CardCode"), QStringLiteral("请输入会员卡号!")},
                      {QStringLiteral("CardTypeCode"), QStringLiteral("请选择卡类型!")}};
    // Reads the boxes when called, after BuildVisualCardText has copied the chip code into
    // CardCode, so that code is the number printed. Balance is passed before points, the reverse
    // of visualCardText; all of them are strings, so a swap would still compile.
    rules.faceText = [](const CardWriteBoxes &b, const QStringList &heads, const QStringList &foots, const QDateTime &now) {
        return replacementCardText(heads, foots, b.text(QStringLiteral("CardTypeName")), b.text(QStringLiteral("CardCode")),
                                   b.text(QStringLiteral("CardYuE")), b.text(QStringLiteral("CardJiFen")),
                                   b.text(QStringLiteral("CardEndDate")), now);
    };
    return rules;
}

bool CardWriter::refusedAsIssued()
{
    if (!m_issued)
        return false;
    ShowInfoBox(QStringLiteral("已经发过卡,不允许重复发卡!"));
    return true;
}

// Stops at the first empty box, so one message shows at a time; a text of spaces counts as empty.
// With contact false and all boxes blank, the register's ChipCode entry is skipped and the member
// name is asked for.
bool CardWriter::refusedAsMissing(bool contact)
{
    for (const CardWriteRules::Required &r : m_rules.required) {
        if ((!r.contactOnly || contact) && m_boxes.text(r.field).trimmed().isEmpty()) {
            ShowInfoBox(r.message);
            return true;
        }
    }
    return false;
}

VisualCardSettings VisualCardSettings::read(const db::Database &db)
{
    VisualCardSettings settings;
    QStringList columns{QStringLiteral("isVisualCard"), QStringLiteral("VisualCardCom")};
    for (int i = 1; i <= 5; ++i)
        columns << QStringLiteral("VisualCardHead%1").arg(i);
    for (int i = 1; i <= 5; ++i)
        columns << QStringLiteral("VisualCardFoot%1").arg(i);
    QSqlQuery q = db.run(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM sys_Parameter"));
    // Without a row the defaults stand: printing is off and there are no head or foot lines.
    if (!q.next())
        return settings;
    settings.enabled = db::value::trimmed(q.value(0)) == QLatin1String("y");
    settings.port = db::value::trimmed(q.value(1));
    // Columns 0 and 1 are the switch and the port, 2 to 6 the heads, 7 to 11 the foots; i = 4
    // reads columns 6 and 11. A change to the column list above shifts these offsets.
    for (int i = 0; i < 5; ++i) {
        settings.heads << db::value::text(q.value(2 + i));
        settings.foots << db::value::text(q.value(7 + i));
    }
    return settings;
}

void CardWriter::BuildVisualCardText(const VisualCardSettings &settings, const QDateTime &now)
{
    // The refusals come before the enabled test, so their messages appear even with printing off.
    // Passing true makes the chip code required too, since it becomes the card number below.
    if (refusedAsIssued() || refusedAsMissing(true) || !settings.enabled)
        return;
    // The face shows the number the card is issued with: the chip code.
    m_boxes.setText(QStringLiteral("CardCode"), m_boxes.text(QStringLiteral("ChipCode")));
    const auto box = [&](const char *field) { return m_boxes.text(QString::fromLatin1(field)); };
    const QString text = m_rules.faceText
        ? m_rules.faceText(m_boxes, settings.heads, settings.foots, now)
        : visualCardText(settings.heads, settings.foots, box("CardTypeName"), box("CardCode"), box("CardJiFen"),
                         box("JiFenTotal"), box("CardYuE"), box("CardEndDate"), now);
    // Both faces composed in this file have fixed body lines, so only another faceText can give an
    // empty text; nothing is sent then and the mark stays as it was.
    if (!text.isEmpty())
        WriteVisualCard(text, settings.port);
}

void CardWriter::WriteVisualCard(const QString &text, const QString &port)
{
    using devices::TVisualCard;
    // Repeated here so that a direct call also sends the chip code as the number.
    m_boxes.setText(QStringLiteral("CardCode"), m_boxes.text(QStringLiteral("ChipCode")));
    const QString number = m_boxes.text(QStringLiteral("CardCode")).trimmed();
    try {
        devices::useVisualCard(devices::visualCardPort(port), [&](TVisualCard &, const devices::VisualCardCommand &send) {
            send(TVisualCard::CmdReset, QString());
            send(TVisualCard::CmdNumber, number);
            send(TVisualCard::CmdMode, QStringLiteral("2"));
            send(TVisualCard::CmdPrint, text);
            send(TVisualCard::CmdEjectWrite, QStringLiteral("1"));
        });
        // Reached only when the whole command sequence ran without an exception; both handlers
        // fall through to the clearing at the end.
        m_issued = true;
        return;
    } catch (const devices::VisualCardTimeout &) {
        ShowInfoBox(QStringLiteral("可视卡读写器无响应!"));
    } catch (...) {
        // The device's own failures show only in the mark staying clear.
    }
    m_issued = false;
}

void CardWriter::WriteMagneticCard()
{
    if (refusedAsIssued())
        return;
    try {
        bool written = false;
        if (devices::JinCardInit(devices::stripeReaderPortSettings()))
            written = devices::JinCardWrite(m_boxes.text(QStringLiteral("ChipCode")));
        // Runs after a failed init or write too. The mark is assigned only afterwards, so an
        // exception while closing counts as a failed write.
        devices::JinCardClose();
        // A failed write (told by the driver) leaves the mark clear, so it can be repeated.
        m_issued = written;
    } catch (...) {
        m_issued = false;
        // The exception may have come before the close above, so the close is tried here as well;
        // a second failure must not leave this handler.
        try {
            devices::JinCardClose();
        } catch (...) {
        }
    }
}

bool CardWriter::WriteICCard(const QString &readerKind)
{
    if (refusedAsIssued())
        return false;
    if (readerKind == QLatin1String("0")) {
        ShowInfoBox(QStringLiteral("请在系统参数界面配置【200110】参数!"));
        return false;
    }
    const bool contact = readerKind == QLatin1String("1");
    const bool contactless = readerKind == QLatin1String("2");
    // An unknown kind is tested like a contactless one and then turned away before a device is
    // opened, so the close below only has to tell "1" from "2".
    if (refusedAsMissing(contact))
        return false;
    if (!contact && !contactless)
        return false;
    // Swallows its own failures, so that trouble while closing neither reaches the caller nor
    // changes the outcome.
    const auto close = [&] {
        try {
            if (contact)
                devices::MwrdExit();
            else
                devices::MwrfExit();
        } catch (...) {
        }
    };
    try {
        if (contact) {
            // The checks short-circuit: the field is written only once the status and card checks
            // have succeeded, and a failure of any of the three gives the same message.
            if (!devices::MwrdInit()) {
                ShowInfoBox(QStringLiteral("IC->RD卡读写器初始化失败!"));
            } else if (devices::MwrdGetStatus() && devices::MwrdCheckCard()
                       && devices::MwrdWriteField(QStringLiteral("CardCode"), m_boxes.text(m_rules.contactWrites))) {
                m_issued = true;
                ShowInfoBox(QStringLiteral("发卡成功!"));
            } else {
                ShowInfoBox(QStringLiteral("请插入SLE4442接触式IC卡!"));
            }
        } else {
            if (!devices::MwrfInit()) {
                ShowInfoBox(QStringLiteral("IC->RF卡读写器初始化失败!"));
            } else {
                const devices::MwrfSerial read = devices::MwrfReadSerial();
                if (read.ok()) {
                    // No box text goes onto a contactless card; its serial becomes the number
                    // instead, in the box the rules name.
                    m_boxes.setText(m_rules.serialGoesTo, read.cardNumber());
                    m_issued = true;
                    ShowInfoBox(QStringLiteral("发卡成功!"));
                } else {
                    // Issuing names the failed authentication after the key it tried.
                    ShowInfoBox(read.status == devices::MwrfReadStatus::AuthenticationFailed
                                    ? QStringLiteral("效验M1感应IC卡密码出错!")
                                    : devices::MwrfReadErrorText(read.status));
                }
            }
        }
    } catch (...) {
        m_issued = false;
        ShowHintBox(QStringLiteral("发卡失败!"));
    }
    close();
    // The mark was clear on entry, so true here means that this call issued the card.
    return m_issued;
}

namespace {

// A visual card's face: the non-empty heads, an empty line, the body lines, an empty line,
// then 22 asterisks and the non-empty foots when there is one. Every line ended by LF, CR.
QString cardFace(const QStringList &heads, const QStringList &foots, const QStringList &body)
{
    QString text;
    const auto line = [&](const QString &l) { text += l + QStringLiteral("\n\r"); };
    for (const QString &h : heads)
        if (!h.isEmpty())
            line(h);
    line(QString());
    // Body lines are kept even when empty, unlike heads and foots, because the body uses empty
    // lines as spacing.
    for (const QString &l : body)
        line(l);
    line(QString());
    // Collected first so that the asterisk row appears only when at least one foot line follows
    // it.
    QStringList shownFoots;
    for (const QString &f : foots)
        if (!f.isEmpty())
            shownFoots << f;
    if (!shownFoots.isEmpty()) {
        line(QString(22, u'*'));
        for (const QString &f : shownFoots)
            line(f);
    }
    return text;
}

} // namespace

// Earlier points and current spending are fixed at 0, and the balance is printed twice: "100"
// gives both 卡原值:100 and 卡余额:100.
QString visualCardText(const QStringList &heads, const QStringList &foots, const QString &cardTypeName,
                       const QString &cardNumber, const QString &points, const QString &pointsTotal,
                       const QString &balance, const QString &endDate, const QDateTime &now)
{
    return cardFace(heads, foots,
                    {QStringLiteral("卡类型:") + cardTypeName, QStringLiteral("会员卡号:") + cardNumber,
                     QStringLiteral("原积分:0"), QStringLiteral("现积分:") + points, QStringLiteral("累计积分:") + pointsTotal,
                     QString(), QString(23, u'*'), QString(), QStringLiteral("卡原值:") + balance,
                     QStringLiteral("本次消费:0"), QStringLiteral("卡余额:") + balance,
                     QStringLiteral("发卡时间:") + now.toString(QStringLiteral("yy-MM-dd HH:mm")),
                     QStringLiteral("卡有效期:") + endDate});
}

QString replacementCardText(const QStringList &heads, const QStringList &foots, const QString &cardTypeName,
                            const QString &cardNumber, const QString &balance, const QString &points,
                            const QString &endDate, const QDateTime &now)
{
    return cardFace(heads, foots,
                    {QStringLiteral("卡类型:") + cardTypeName, QStringLiteral("会员卡号:") + cardNumber,
                     QStringLiteral("卡余额:") + balance, QStringLiteral("卡积分:") + points,
                     QStringLiteral("发卡时间:") + now.toString(QStringLiteral("yy-MM-dd HH:mm")),
                     QStringLiteral("卡有效期:") + endDate});
}

} // namespace workstation::members
