#include "FormRegistry.h"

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

QList<FormClass> registeredForms()
{
    return registry().values();
}

} // namespace workstation
