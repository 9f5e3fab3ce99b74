/*
 * Keeps a process-wide, mutex-guarded list of usages per kind, filled by static Declaration
 * objects during program load and read through usagesOf().
 */
#include "CodeUsage.h"

#include <QHash>
#include <QMutex>

namespace db::codeusage {

namespace {

struct Registry {
    QMutex lock;
    QHash<QString, QList<Usage>> usages; // by kind, in declaration order
};

Registry &registry()
{
    // Built on first call, so declarations from other files' static objects work in whatever order
    // those initialize.
    static Registry r;
    return r;
}

} // namespace

void declare(const QString &kind, const QList<Usage> &usages)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    // Appends: repeated declarations of a kind add up, duplicates included.
    r.usages[kind] += usages;
}

QList<Usage> usagesOf(const QString &kind)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    // An undeclared kind yields an empty list and adds no entry.
    return r.usages.value(kind);
}

Declaration::Declaration(const char *kind, std::initializer_list<Usage> usages)
{
    declare(QString::fromLatin1(kind), QList<Usage>(usages));
}

} // namespace db::codeusage
