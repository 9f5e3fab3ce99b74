#pragma once

#include "CardLookup.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

// Reading a member card's code from the medium the club has set ("200100": "0" none, "1"
// magnetic stripe, "2" IC card, "3" visual card), and the read button and card box every
// card dialog shares. Each read opens its device and closes it again before it returns.
namespace workstation::members {

// The stripe's text, or "" (the driver shows its own failures; an exception gives "").
QString ReadMagneticCard();
// The code by the IC reader kind ("200110"): "1" the SLE4442 field "CardCode", "2" the
// contactless serial as signed decimal text; "0" asks for the setting; any other value reads
// nothing. Failures are shown and give "".
QString ReadICCard(const QString &readerKind);
// The number on the visual card in the device on the port of `visualCardCom` (sys_Parameter
// VisualCardCom, "COM3" → 3, else 1), or "". Device failures give "" without a message; a
// device that stays busy past the wait limit shows "可视卡读写器无响应!".
QString ReadVisualCard(const QString &visualCardCom);

// The read button and card box of a card dialog. The dialog gives its lookup (run with the
// box's trimmed text on Enter and after a read) and how to read the IC kind setting at each
// read. The button and box are the dialog's own widgets.
class CardReadControl : public QObject {
    Q_OBJECT
public:
    using Lookup = std::function<void(const QString &code)>;
    using Setting = std::function<QString()>;

    CardReadControl(QLineEdit *cardBox, QPushButton *readButton, Lookup lookup, Setting icReaderKind,
                    QObject *parent = nullptr);

    // The visual-card port setting, read at each visual-card read; sys_Parameter's
    // VisualCardCom on the workstation's connection unless set.
    void setVisualCardPortSetting(Setting visualCardCom) { m_visualCardCom = std::move(visualCardCom); }

    // When the dialog is shown: the medium fixes the button's hint, or disables it ("0").
    // With a preset card the button is disabled and the box read-only.
    void setUp(const QString &medium, bool presetCard);
    const QString &medium() const { return m_medium; }

    // The read button's press: read by the medium, put the code into the box, look it up.
    void ReadMemberCardCode();

    // Shows a lookup's outcome, as every card dialog does: a refusal shows its message,
    // empties the boxes the lookup fills and puts the focus into the card box with its text
    // selected; an accepted card's number replaces what the box holds (a chip code typed).
    // The dialog's own boxes bound to the looked-up card follow it by themselves.
    void showLookup(const CardLookupResult &result, const QList<QLineEdit *> &filledBoxes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString readVisualCardPort() const;
    QLineEdit *m_box;
    QPushButton *m_button;
    Lookup m_lookup;
    Setting m_icReaderKind;
    Setting m_visualCardCom;
    QString m_medium;
    bool m_reading = false;
};

} // namespace workstation::members
