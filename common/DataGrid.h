#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>

namespace common {

class DataSet;
class DataGridFooter;

// The data grid every window shows its data sets in: a table view over a data set's model
// (bind it with FieldBinder::bind(grid), as any grid), with
// - columns from the visible fields under their display labels, sizeColumnsToContent();
// - the current row moving with the data set's (the binder does that);
// - a footer of summaries under their fields' columns: the row count or the exact sum of a
//   number field, shown by a mask ("行数：###", "#,##0.00"); the footer shows once a summary
//   is declared and follows every change of the rows;
// - flag fields that Field::setShowAsCheck marks, drawn as check marks;
// - in-place editing only where the window asks for it: then the cells of the data set's row
//   in edit take typing (each keystroke reaches the row at once) and clicks on check marks;
//   otherwise the grid only shows, even while its row is in edit in other controls;
// - entered(): the grid got the focus, the hook the list windows find their active data set by.
// Grouping by a column and column filters (report windows) belong here later: grouping as a
// group box above the header and a grouped view of the same model, column filters as header
// buttons feeding a row filter of the data set; summaries are kept by field name and computed
// over the data set's shown rows, so both fit without changing the footer.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class Summary { Count, Sum };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The data set shown (through its model); null before binding.
    DataSet *dataSet() const;

    // A footer summary under a field's column; a second one for the same field replaces it.
    // A sum needs an Integer or Money field (a DataSetError otherwise, once the field is known).
    void addSummary(const QString &field, Summary kind, const QString &mask);
    void clearSummaries();
    // What the footer shows under a field ("" when it has no summary).
    QString footerText(const QString &field) const;

    void setInPlaceEditing(bool on);
    bool inPlaceEditing() const { return m_inPlaceEditing; }

    // Each column as wide as its header, its cells and its footer text.
    void sizeColumnsToContent();

    void setModel(QAbstractItemModel *model) override;

Q_SIGNALS:
    void entered(common::DataGrid *grid);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void updateGeometries() override;

private:
    friend class DataGridFooter;
    struct SummaryItem {
        QString field;
        Summary kind;
        QString mask;
    };
    QString computeSummary(const SummaryItem &item) const;
    void checkSummary(const SummaryItem &item) const;
    void invalidateFooter();
    int footerHeight() const;

    QList<SummaryItem> m_summaries;
    mutable QHash<QString, QString> m_footerCache; // lower-case field name -> text
    mutable bool m_footerValid = false;
    DataGridFooter *m_footer;
    QPointer<DataSet> m_connected;
    bool m_inPlaceEditing = false;
};

} // namespace common
