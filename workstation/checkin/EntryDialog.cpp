/*
 * Holds the key handling shared by the entry dialogs; a handled key returns true, the rest goes to
 * the base dialog.
 */
#include "EntryDialog.h"

#include <QKeyEvent>
#include <QPushButton>

namespace workstation {

bool TEntryDialog_frm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        btnOKClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an input box stops at this step, so a second Enter is needed before anything is
        // run.
        if (!btnOK->hasFocus()) {
            btnOK->setFocus();
            return true;
        }
        btnOKClick();
        return true;
    default:
        break;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

} // namespace workstation
