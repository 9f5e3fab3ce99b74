/*
 * Gathers table and column pairs into one shared list, skipping repeats whatever their letter
 * case.
 */
#include "CardNumberColumns.h"

namespace db::cardnumbers {

namespace {
QList<Column> &registry()
{
    // Built on first use, so static Declarations in other files can register in whatever order
    // they are initialised.
    static QList<Column> r;
    return r;
}
} // namespace

void declare(const QList<Column> &columns)
{
    for (const Column &c : columns) {
        bool known = false;
        for (const Column &k : registry())
            known = known || (k.table.compare(c.table, Qt::CaseInsensitive) == 0
                              && k.column.compare(c.column, Qt::CaseInsensitive) == 0);
        if (!known)
            registry().append(c);
    }
}

QList<Column> columns() { return registry(); }

Declaration::Declaration(std::initializer_list<Column> columns) { declare(QList<Column>(columns)); }

} // namespace db::cardnumbers
