#include "ModuleTables.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace db::modules {

namespace {

struct Registry {
    QMutex lock;
    QHash<QString, QList<Table>> tables; // by module code, in declaration order
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

const QStringList &codes()
{
    static const QStringList list{QStringLiteral("JS"), QStringLiteral("HY"), QStringLiteral("HR"),
                                  QStringLiteral("SP"), QStringLiteral("Sys")};
    return list;
}

bool isModule(const QString &code)
{
    return codes().contains(code);
}

void declare(const QString &module, const QList<Table> &tables)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    r.tables[module] += tables;
}

QList<Table> tablesToClear(const QString &module)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    QList<Table> list = r.tables.value(module);
    std::reverse(list.begin(), list.end());
    return list;
}

Declaration::Declaration(const char *module, std::initializer_list<Table> tables)
{
    declare(QString::fromLatin1(module), QList<Table>(tables));
}

// The tables of the steps that came before this registry, grouped by the step that creates
// them. Tables not named here (settings, menus, modules, rules, report templates, the
// dictionaries a new installation ships with, and the operation log, which keeps the record
// of who cleared what) are never cleared.
namespace {

// Step 1: users, rights, shifts and document-number serials. The built-in admin stays.
const Declaration shellTables{"Sys", {
    {QStringLiteral("Sys_Roles")},
    {QStringLiteral("Sys_user"), QStringLiteral("SU_ID = 'admin'")},
    {QStringLiteral("SYS_PRIVILEGES")},
    {QStringLiteral("Sys_userMenu")},
    {QStringLiteral("Sys_BanCi")},
    {QStringLiteral("Sys_billSerial")},
}};

// Step 2: member cards and their journal.
const Declaration memberCardTables{"HY", {
    {QStringLiteral("HY_Member")},
    {QStringLiteral("HY_Cardio")},
}};

// Step 10: the payment methods; the fixed rows stay.
const Declaration paymentMethods{"Sys", {
    {QStringLiteral("Sys_CheckoutType"), QStringLiteral("isDefault = 'y'")},
}};

// Step 14: venues, lockers and wristbands with their types belong to the front desk; the goods
// tables the same step creates belong to the goods module.
const Declaration resourceTables{"JS", {
    {QStringLiteral("Bas_ChangDiType")}, {QStringLiteral("Bas_ChangDi")},
    {QStringLiteral("Bas_ChuWuGuiType")}, {QStringLiteral("Bas_ChuWuGui")},
    {QStringLiteral("Bas_ShouPaiType")}, {QStringLiteral("Bas_ShouPai")},
}};
const Declaration goodsTables{"SP", {
    {QStringLiteral("Sp_ItemType")},
    {QStringLiteral("Sp_Unit")},
    {QStringLiteral("Sp_ItemDetail")},
}};

} // namespace

} // namespace db::modules
