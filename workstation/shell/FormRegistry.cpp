/*
 * Keeps a table of window factories that lets callers create forms by class name, ignoring case.
 * Registration must precede lookup; an unknown name gives nullptr.
 */
#include "FormRegistry.h"

#include <QDialog>
#include <QHash>

namespace workstation {

namespace {

QHash<QString, FormClass> &registry()
{
    static QHash<QString, FormClass> r;
    return r;
}

} // namespace

void registerForm(FormClass form)
{
    const QString key = form.className.toLower();
    registry().insert(key, std::move(form));
}

// The pointer leads into the hash, so don't keep it across a later registerForm.
const FormClass *findFormClass(const QString &className)
{
    const auto it = registry().constFind(className.trimmed().toLower());
    return it == registry().constEnd() ? nullptr : &*it;
}

QWidget *createRegisteredForm(const QString &className)
{
    const FormClass *c = findFormClass(className);
    return c ? c->create() : nullptr;
}

std::unique_ptr<QDialog> createRegisteredDialog(const QString &className, QWidget *owner)
{
    std::unique_ptr<QWidget> form(createRegisteredForm(className));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return nullptr;
    // Released only after the cast succeeded; otherwise the unique_ptr deletes the non-dialog
    // form.
    form.release();
    if (owner)
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    return std::unique_ptr<QDialog>(dialog);
}

QList<FormClass> registeredForms()
{
    return registry().values();
}

} // namespace workstation
