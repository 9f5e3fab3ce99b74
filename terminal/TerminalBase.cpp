/*
 * Gives terminal pages their frame, touch buttons and keyboard handling. A key that the focused
 * widget leaves alone arrives in keyPressEvent, which offers it to FormKeyDown: Esc rejects the
 * page, and a digit goes through pressNumber to the button kept under it in m_numbered. Pages fill
 * that map through touchButton or setNumberedButton. The dialog variant stacks a body over two
 * buttons and connects only the cancelling one.
 */
#include "TerminalBase.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace terminal {

TBase_frm::TBase_frm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Base_frm"));
    setWindowTitle(QStringLiteral("窗口基类"));
    // The skinned frame without its title-bar buttons: a kiosk page is left by its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // This has to stay off: showPage holds the page as a local variable, so a deletion by Qt on
    // close would destroy it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TBase_frm::setNumberedButton(int digit, QAbstractButton *button)
{
    // A second button for the same digit replaces the first. The map holds plain pointers, so a
    // button must live as long as its digit may be pressed.
    m_numbered.insert(digit, button);
}

QPushButton *TBase_frm::touchButton(QWidget *parent, const char *name, const char *caption, int digit)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(48);
    if (digit >= 0)
        setNumberedButton(digit, b);
    return b;
}

bool TBase_frm::pressNumber(int digit)
{
    QAbstractButton *button = m_numbered.value(digit);
    // A digit without a button gives a null pointer here.
    if (!button || !button->isVisibleTo(this) || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool TBase_frm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    const QString text = event->text();
    // Testing the typed text instead of the key code treats the number row and the keypad alike.
    if (text.size() == 1 && text.at(0).isDigit())
        return pressNumber(text.at(0).digitValue());
    return false;
}

// Keys reach the form only when the widget with the focus did not take them: a digit typed
// into an input box is a character there and never comes here.
void TBase_frm::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event))
        return;
    // Enter presses no default button on a terminal page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TBase_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance after a restore, and must
    // not run the show step again.
    if (!event->spontaneous())
        FormShow();
}

TBaseDialog_frm::TBaseDialog_frm(QWidget *owner) : TBase_frm(owner)
{
    setObjectName(QStringLiteral("BaseDialog_frm"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_body = new QWidget(this);
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnCancel, &QPushButton::clicked, this, &TBaseDialog_frm::btnCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addWidget(separator);
    layout->addLayout(buttons);
}

void TBaseDialog_frm::btnCancelClick()
{
    reject();
}

} // namespace terminal
