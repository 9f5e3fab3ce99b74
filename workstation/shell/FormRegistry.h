#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace workstation {

// The form classes of the workstation by class name. A Sys_Menu row names a window by
// "T" + FormName, and the main window creates its hubs and screens by name, so that each
// subsystem's library registers its own forms from one explicit call made at start-up. A
// later registration of a name replaces the earlier one.
struct FormClass {
    QString className;       // "TSys_BanCiZLfrm"
    // The window's design caption, which its Sys_Menu MN_Name must equal; empty for the
    // windows no menu row names (hubs, the early-warning dialog).
    QString caption;
    std::function<QWidget *()> create;  // a new instance, created (FormCreate run)
};

void registerForm(FormClass form);
// nullptr when no class of that name is registered.
const FormClass *findFormClass(const QString &className);
QList<FormClass> registeredForms();

template <class Form>
void registerFormClass(const QString &className, const QString &caption = QString());
// A new instance of a registered class; nullptr when no class of that name is registered.
QWidget *createRegisteredForm(const QString &className);
// A new instance of a registered dialog class, owned by the window that shows it modally;
// nullptr when no such class is registered or it is no dialog.
std::unique_ptr<QDialog> createRegisteredDialog(const QString &className, QWidget *owner);

} // namespace workstation

#include "Base.h"

template <class Form>
void workstation::registerFormClass(const QString &className, const QString &caption)
{
    registerForm({className, caption, [] () -> QWidget * {
        if constexpr (std::is_base_of_v<TBase_frm, Form>)
            return createForm<Form>();
        else
            return new Form();
    }});
}
