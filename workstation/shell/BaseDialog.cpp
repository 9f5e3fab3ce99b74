/*
 * Lays out the shared dialog frame and turns Enter, Esc and F5 into a focus move, cancel and OK.
 * Keys come from the form's key preview into FormKeyPress, which hands them to FormKeyDown. Both
 * ways of cancelling end in reject(), while btnOK does nothing until a dialog connects it.
 */
#include "BaseDialog.h"

#include "Placement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace workstation {

TBaseDialog_frm::TBaseDialog_frm(QWidget *owner) : TBase_frm(owner)
{
    // A tool window without border icons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // QDialog lets Enter press an auto-default button; with that off, Enter is left for moving
    // between controls.
    for (QPushButton *b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TBaseDialog_frm::btnCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlMain, 1);
    layout->addLayout(buttons);
}

void TBaseDialog_frm::showEvent(QShowEvent *event)
{
    TBase_frm::showEvent(event);
    // Centred on the window that opened it, inside the screen.
    if (!event->spontaneous())
        if (QWidget *w = parentWidget() ? parentWidget()->window() : nullptr)
            placeOnScreen(this, w->geometry().center());
}

void TBaseDialog_frm::btnCancelClick()
{
    reject();
}

bool TBaseDialog_frm::FormKeyPress(QKeyEvent *event)
{
    return FormKeyDown(event);
}

bool TBaseDialog_frm::FormKeyDown(QKeyEvent *event)
{
    if (moveFocusOnEnter(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The caption switches the key on: once btnOK is relabelled without "(F5)", the key passes on
    // to the controls. With the mark, F5 is consumed even while the button is hidden or disabled.
    if (event->key() == Qt::Key_F5 && btnOK->text().contains(QStringLiteral("(F5)"))) {
        if (btnOK->isVisible() && btnOK->isEnabled())
            btnOK->click();
        return true;
    }
    return false;
}

} // namespace workstation
