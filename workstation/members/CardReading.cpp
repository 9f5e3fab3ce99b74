/*
 * Reads a card code from a stripe, IC or visual card device and feeds it to a dialog's lookup.
 * CardReadControl ties a card box to its read button: setUp fixes the medium, a click runs the
 * matching reader, and both a read and the Enter key end in the same lookup callback. The owner
 * can pass the result to showLookup, which updates the boxes. The three readers catch device
 * exceptions themselves and return an empty string when no code was obtained.
 */
#include "CardReading.h"

#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"
#include "devices/VisualCard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace workstation::members {

// Gives an empty string on failure and shows no message.
QString ReadMagneticCard()
{
    QString text;
    try {
        devices::JinCardInit(devices::stripeReaderPortSettings());
        text = devices::JinCardRead();
    } catch (...) {
        text.clear();
    }
    // The port is closed even when opening or reading failed, and in a try of its own, so an error
    // on closing does not lose the text already read.
    try {
        devices::JinCardClose();
    } catch (...) {
    }
    return text;
}

// readerKind picks the driver: "1" for contact cards, "2" for contactless ones. "0" asks the user
// to configure the reader, and any other value returns empty without a message. Neither of these
// cases touches a device.
QString ReadICCard(const QString &readerKind)
{
    if (readerKind == QLatin1String("0")) {
        ShowInfoBox(QStringLiteral("请在系统参数界面配置【200110】参数!"));
        return {};
    }
    const bool contact = readerKind == QLatin1String("1");
    const bool contactless = readerKind == QLatin1String("2");
    if (!contact && !contactless)
        return {};
    QString code;
    try {
        if (contact) {
            // The steps depend on one another: the reader must start, then report a card that
            // passes the check, and only then is the field read. Each failure has its message and
            // leaves code empty.
            if (!devices::MwrdInit())
                ShowInfoBox(QStringLiteral("IC->RD卡读写器初始化失败!"));
            else if (devices::MwrdGetStatus() && devices::MwrdCheckCard())
                code = devices::MwrdReadField(QStringLiteral("CardCode"));
            else
                ShowInfoBox(QStringLiteral("请插入SLE4442接触式IC卡!"));
        } else {
            if (!devices::MwrfInit()) {
                ShowInfoBox(QStringLiteral("IC->RF卡读写器初始化失败!"));
            } else {
                const devices::MwrfSerial read = devices::MwrfReadSerial();
                if (read.ok())
                    code = read.cardNumber();
                else
                    ShowInfoBox(devices::MwrfReadErrorText(read.status));
            }
        }
    } catch (...) {
        code.clear();
        ShowInfoBox(QStringLiteral("读卡失败!"));
    }
    // Runs after failed starts too, and must release the same driver that was chosen above. Errors
    // here are dropped so that they cannot replace a code already read.
    try {
        if (contact)
            devices::MwrdExit();
        else
            devices::MwrfExit();
    } catch (...) {
    }
    return code;
}

QString ReadVisualCard(const QString &visualCardCom)
{
    using devices::TVisualCard;
    QString code;
    try {
        devices::useVisualCard(devices::visualCardPort(visualCardCom),
                               [&](TVisualCard &card, const devices::VisualCardCommand &send) {
                                   // The reply is copied before the eject command is sent, so it
                                   // is the answer to the read. If the eject then fails, the code
                                   // is still returned, with the no-response message in the case
                                   // of a timeout.
                                   send(TVisualCard::CmdReset, QString());
                                   send(TVisualCard::CmdRead, QString());
                                   code = card.RxString();
                                   send(TVisualCard::CmdEjectRead, QStringLiteral("1"));
                               });
    } catch (const devices::VisualCardTimeout &) {
        ShowInfoBox(QStringLiteral("可视卡读写器无响应!"));
    } catch (...) {
        // The device's own failures end the read without a message.
    }
    return code;
}

namespace {

QString visualCardPortSetting()
{
    // Without the data module there is no connection to ask, so the port setting counts as empty.
    if (!common::PubDM)
        return {};
    return db::value::trimmed(common::PubDM->AdoConn.scalar(QStringLiteral("SELECT VisualCardCom FROM sys_Parameter")));
}

} // namespace

QString CardReadControl::readVisualCardPort() const
{
    // A setting that cannot be read leaves the default port.
    try {
        return m_visualCardCom ? m_visualCardCom() : QString();
    } catch (...) {
        return {};
    }
}

// The control filters the box's events to catch Enter. The visual card port comes from the
// database setting by default and is fetched at each read, not stored here.
CardReadControl::CardReadControl(QLineEdit *cardBox, QPushButton *readButton, Lookup lookup, Setting icReaderKind,
                                 QObject *parent)
    : QObject(parent), m_box(cardBox), m_button(readButton), m_lookup(std::move(lookup)),
      m_icReaderKind(std::move(icReaderKind)), m_visualCardCom(visualCardPortSetting)
{
    m_button->setToolTip(QStringLiteral("读卡"));
    connect(m_button, &QPushButton::clicked, this, &CardReadControl::ReadMemberCardCode);
    m_box->installEventFilter(this);
}

void CardReadControl::setUp(const QString &medium, bool presetCard)
{
    m_medium = medium;
    // With a preset card neither typing nor reading may change the code, so both ways in are shut
    // and the medium's hint is not needed.
    if (presetCard) {
        m_button->setEnabled(false);
        m_box->setReadOnly(true);
        return;
    }
    // Medium "0" has no reader, so the code can only be typed. An unlisted value keeps the general
    // hint, and a click then looks up the typed text.
    if (medium == QLatin1String("0"))
        m_button->setEnabled(false);
    else if (medium == QLatin1String("1"))
        m_button->setToolTip(QStringLiteral("读磁条卡"));
    else if (medium == QLatin1String("2"))
        m_button->setToolTip(QStringLiteral("读IC卡"));
    else if (medium == QLatin1String("3"))
        m_button->setToolTip(QStringLiteral("读可视卡"));
    m_box->setReadOnly(false);
    m_box->setFocus();
}

void CardReadControl::ReadMemberCardCode()
{
    // A device call blocks; the button stays disabled until it returns, so a second press
    // cannot start another read meanwhile.
    if (m_reading || !m_button->isEnabled())
        return;
    m_reading = true;
    m_button->setEnabled(false);
    // Starts from the typed text, which stays in place when the medium has no reader. With a
    // reader, a failed read returns empty and so clears the box.
    QString code = m_box->text();
    if (m_medium == QLatin1String("1"))
        code = ReadMagneticCard();
    else if (m_medium == QLatin1String("2"))
        code = ReadICCard(m_icReaderKind ? m_icReaderKind() : QString());
    else if (m_medium == QLatin1String("3"))
        code = ReadVisualCard(readVisualCardPort());
    m_box->setText(code);
    // The guard above let only an enabled button through, so enabling it restores its earlier
    // state. This happens before the lookup, which may show messages or move the focus.
    m_button->setEnabled(true);
    m_reading = false;
    if (m_lookup)
        m_lookup(m_box->text().trimmed());
}

// An accepted card's own number replaces what was typed, so a chip code turns into the card
// number. Otherwise the dependent boxes are emptied first, so no earlier card's data stands behind
// the message. A blank code ends there, without a message.
void CardReadControl::showLookup(const CardLookupResult &result, const QList<QLineEdit *> &filledBoxes)
{
    if (result.accepted()) {
        m_box->setText(result.cardCode);
        return;
    }
    for (QLineEdit *box : filledBoxes)
        box->clear();
    if (result.outcome != CardLookupResult::Outcome::Refused)
        return;
    ShowInfoBox(result.message);
    m_box->setFocus();
    // The refused code stays in the box but selected, so the next entry replaces it.
    m_box->selectAll();
}

bool CardReadControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_box->isReadOnly() && m_lookup)
            m_lookup(m_box->text().trimmed());
    }
    // The key is not consumed: after the lookup it still goes on to the box.
    return QObject::eventFilter(watched, event);
}

} // namespace workstation::members
