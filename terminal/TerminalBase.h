#pragma once

#include "common/Seams.h"

#include <QDialog>
#include <QMap>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The terminal's own base forms: much smaller than the workstation's, without shared services,
// input-method settings or rights. Every page is a modal window in a frame without title-bar
// buttons; its buttons carry numbers and the digit keys press the button of that number.
namespace terminal {

class TBase_frm : public QDialog {
    Q_OBJECT
public:
    explicit TBase_frm(QWidget *owner = nullptr);

    // The digit key that presses the button while no input box has the focus (a digit typed
    // into a box stays a character there). Hidden or disabled buttons are not pressed.
    void setNumberedButton(int digit, QAbstractButton *button);
    // Presses the numbered button of a digit; false when there is none to press.
    bool pressNumber(int digit);

public Q_SLOTS:
    // The show step; pages call it first in their own.
    virtual void FormShow() {}

protected:
    // A large button for touch that never takes the focus (so the digit keys stay with the
    // page); with a digit from 0 to 9 it is also the numbered button of that key.
    QPushButton *touchButton(QWidget *parent, const char *name, const char *caption, int digit = -1);
    // Esc closes the page; a digit presses its button. True when the key was handled.
    virtual bool FormKeyDown(QKeyEvent *event);
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QMap<int, QAbstractButton *> m_numbered;
};

// A dialog: a tool-window frame, the content above a separator and a panel with "确定" and
// "取消". "确定" has no action of its own; Enter has no special meaning.
class TBaseDialog_frm : public TBase_frm {
    Q_OBJECT
public:
    explicit TBaseDialog_frm(QWidget *owner = nullptr);

    QWidget *body() const { return m_body; }
    QPushButton *btnOK;
    QPushButton *btnCancel;

public Q_SLOTS:
    virtual void btnCancelClick();

private:
    QWidget *m_body;
};

// Shows a page modally through the modal-dialog seam and frees it afterwards. An error
// raised while the page is made or shown frees it and is logged, never shown: the caller goes on.
template <typename Page, typename Prepare>
int showPage(QWidget *owner, Prepare &&prepare)
{
    try {
        Page page(owner);
        prepare(page);
        return common::execModal(page);
    } catch (const std::exception &e) {
        qWarning("terminal page: %s", e.what());
        return QDialog::Rejected;
    }
}

} // namespace terminal
