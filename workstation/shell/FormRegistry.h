#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace workstation {

// The form classes a Sys_Menu row can name, by class name ("T" + FormName). Each
// subsystem's library registers its forms from one explicit call made at start-up, so that
// quick menus can create them by name.
struct FormClass {
    QString className;       // "TSys_BanCiZLfrm"
    QString caption;         // the window's design caption, its Sys_Menu MN_Name
    std::function<QWidget *()> create;  // a new instance, created (FormCreate run)
};

void registerForm(FormClass form);
// nullptr when no class of that name is registered.
const FormClass *findFormClass(const QString &className);
QList<FormClass> registeredForms();

template <class Form>
void registerFormClass(const QString &className, const QString &caption);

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
