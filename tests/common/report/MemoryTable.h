/*
 * Builds an open data set from plain lists, without a database, and hands it to reports with the
 * field labels as aliases.
 */
#pragma once

#include "common/DataSet.h"
#include "common/report/Report.h"

#include <tuple>

namespace testsupport {

// An in-memory data set with labelled fields and rows.
struct MemoryTable {
    common::DataSet set;
    MemoryTable(const QList<std::tuple<QString, common::FieldKind, QString>> &fields, const QList<QVariantList> &rows)
    {
        for (const auto &[name, kind, label] : fields)
            set.addField(name, kind).setLabel(label);
        set.open();
        for (const QVariantList &row : rows) {
            set.append();
            // Values match fields by position, so a row must not be longer than the field list.
            for (int i = 0; i < row.size(); ++i)
                set.setValue(set.field(i).name(), row[i]);
            set.post();
        }
    }
    common::report::ReportDataSet exposed(const QString &name, const QString &userName) const
    {
        // Holds a pointer to set, so this table must outlive the reports using it.
        common::report::ReportDataSet d{name, userName, &set, {}};
        for (int i = 0; i < set.fieldCount(); ++i)
            d.aliases.append({set.field(i).name(), set.field(i).label()});
        return d;
    }
};

} // namespace testsupport
