/*
 * Collects the sample-data fillers that Declaration objects register and runs them in step order
 * within one transaction.
 */
#include "DemoData.h"

#include "Transaction.h"

#include <QMutex>

#include <algorithm>

namespace db::demo {

namespace {

struct Entry {
    int version;
    QString name;
    Filler fill;
};

struct Registry {
    QMutex lock;
    QList<Entry> entries;
};

Registry &registry()
{
    // Built on first use, so declarations in other source files can register during static
    // initialisation in whatever order that happens.
    static Registry r;
    return r;
}

QList<Entry> entries()
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    // Copied so that fillers run without the lock; the stable sort keeps equal versions in
    // registration order.
    QList<Entry> list = r.entries;
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) { return a.version < b.version; });
    return list;
}

} // namespace

Declaration::Declaration(int stepVersion, const char *name, Filler fill)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    r.entries.append({stepVersion, QString::fromLatin1(name), fill});
}

QStringList names()
{
    QStringList list;
    for (const Entry &e : entries())
        list << e.name;
    return list;
}

void fillAll(const Database &db)
{
    Transaction tx(db);
    for (const Entry &e : entries())
        e.fill(db);
    tx.commit();
}

} // namespace db::demo
