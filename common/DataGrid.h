#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>
#include <utility>

namespace common {

class DataSet;
class DataGridFooter;
class Record;

// How a column's cells are edited in place. The window names the kind; the grid makes the
// editor, checks what was typed and stores it. A number, amount, date or time that is no
// value of its kind is refused when the cell edit ends, with a message, and the field keeps
// what it held before the cell edit.
struct ColumnEditor {
    enum class Kind {
        Text,    // free text, at most the column's width (or maxLength)
        Number,  // a whole number for an integer field, else a decimal number
        Money,   // an amount, at most 4 decimals
        Date,    // "yyyy-MM-dd"
        Time,    // "HH:mm:ss" or "HH:mm"
        Check,   // a check mark (the field's check values)
        Pick,    // typed text, or a code chosen with the "..." button at the cell's end
        Combo,   // a choice from code/name pairs: the name is shown, the code stored
        Radio,   // the code/name pairs as radio buttons side by side, chosen by a click
    };
    Kind kind = Kind::Text;
    int maxLength = 0; // Text, Pick: characters at most; 0: the update table column's width
    // Pick: opens the window's pick list for the row; the chosen code, or nothing.
    std::function<std::optional<QString>(const Record &row)> pick{};
    // Combo, Radio: the codes and the names shown for them.
    QList<std::pair<QString, QString>> choices{};
};

// The data grid every window shows its data sets in: a table view over a data set's model
// (bind it with FieldBinder::bind(grid), as any grid), with
// - columns from the visible fields under their display labels, sizeColumnsToContent();
// - the current row moving with the data set's (the binder does that);
// - a footer of summaries under their fields' columns: the row count or the exact sum of a
//   number field, shown by a mask ("行数：###", "#,##0.00"), over the whole list even while
//   its data set has read only the first pages (DataSet::totalRows, totalOf); the footer
//   shows once a summary is declared and follows every change of the rows;
// - flag fields that Field::setShowAsCheck marks, drawn as check marks;
// - in-place editing only where the window asks for it: then the cells of the data set's row
//   in edit take typing (each keystroke reaches the row at once) and clicks on check marks;
//   otherwise the grid only shows, even while its row is in edit in other controls;
// - entered(): the grid got the focus, the hook the list windows find their active data set by;
// - per-column editors (setColumnEditor), a colour rule for whole rows (setRowColour), and Enter
//   moving to the next cell of the row (setEnterMovesToNextCell);
// - the row in edit holds the cursor: clicks and keys that would move to another row are
//   refused while a row is in edit, so the row typed into is always the row shown as current;
// - columns that fit their headings and contents once the grid first shows its rows, and
//   grow with them when the rows are read again; cells on one line.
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
    // A list typed into like a sheet (the checkout's payments): with in-place editing, a
    // digit, F2, Return or a double-click on a row in browse puts that row in edit and opens
    // the editor of the cell (of the row's first editable column when the cell is read-only);
    // the end of the cell edit posts the row (Esc cancels it), and Tab or Return move on to
    // the next row, Shift+Tab back to the previous one.
    void setRowEditOnTyping(bool on) { m_rowEditOnTyping = on; }

    // The editor of a field's cells; a second call for the field replaces the first.
    void setColumnEditor(const QString &field, ColumnEditor editor);
    // The editor declared for a field, null when it has none (its cells edit as text).
    const ColumnEditor *columnEditor(const QString &field) const;
    // Rows painted by a rule: the text colour (an invalid colour: the usual one) and,
    // optionally, the background.
    using RowColourRule = std::function<QColor(const Record &row)>;
    void setRowColour(RowColourRule text, RowColourRule background = {});
    QColor rowTextColour(int row) const;
    QColor rowBackground(int row) const;
    // One column painted in its own colours (text, background), over any row colour; an
    // invalid colour keeps the usual one. A second call for the field replaces the first.
    void setColumnColour(const QString &field, const QColor &text, const QColor &background);
    // The colours declared for a field's column (invalid when none).
    std::pair<QColor, QColor> columnColour(const QString &field) const;
    // Single cells painted by a rule of the row and the field, over the row's and the
    // column's colours (an invalid colour keeps them): a report colours one figure this way.
    using CellColourRule = std::function<QColor(const Record &row, const QString &field)>;
    void setCellColour(CellColourRule text, CellColourRule background = {});
    std::pair<QColor, QColor> cellColour(int row, const QString &field) const;
    // Enter, in a cell or its editor, moves to the next cell of the row, keeping what was typed.
    void setEnterMovesToNextCell(bool on) { m_enterMovesToNextCell = on; }
    bool enterMovesToNextCell() const { return m_enterMovesToNextCell; }
    // Moves to the next cell of the row (committing an open editor); false at the row's end.
    bool moveToNextCell();
    // The radio button of the choice at a position within a Radio column's cell.
    QRect radioButtonRect(const QModelIndex &index, int choice) const;

    // Each column as wide as its header, its cells and its footer text.
    void sizeColumnsToContent();

    // Titled bands over groups of columns: a header row above the column headers in which
    // each band spans the columns of its fields (a band with an empty title spans them
    // untitled). Bands are fixed: while any are set, columns cannot be moved.
    struct Band {
        QString title;
        QStringList fields;
    };
    void setBands(const QList<Band> &bands);
    const QList<Band> &bands() const { return m_bands; }
    // The title of the band over a field ("" when it stands in none).
    QString bandOf(const QString &field) const;
    // Where a band is drawn, in the grid's coordinates (empty when none of its columns shows).
    QRect bandRect(int band) const;

    void setModel(QAbstractItemModel *model) override;
    using QTableView::edit; // edit(index) opens a cell's editor, as on any view

Q_SIGNALS:
    void entered(common::DataGrid *grid);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void updateGeometries() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyboardSearch(const QString &search) override;

private:
    friend class DataGridFooter;
    friend class DataGridBands;
    struct SummaryItem {
        QString field;
        Summary kind;
        QString mask;
    };
    QString computeSummary(const SummaryItem &item) const;
    void checkSummary(const SummaryItem &item) const;
    void invalidateFooter();
    int footerHeight() const;
    // The width the footer's text under a column needs (0 when it has none).
    int footerWidth(int column) const;
    // Whether a row other than the one in edit is asked for.
    bool leavesRowInEdit(const QModelIndex &index) const;
    void applyCheckEditors();
    void fitColumnsOnce();
    // The cell of the row a typed edit goes to: the cell itself when its field takes typing,
    // else the row's first such cell; invalid when the row has none.
    QModelIndex typedCell(const QModelIndex &index) const;

    QList<SummaryItem> m_summaries;
    mutable QHash<QString, QString> m_footerCache; // lower-case field name -> text
    mutable bool m_footerValid = false;
    DataGridFooter *m_footer;
    class DataGridBands *m_bandRow = nullptr;
    QList<Band> m_bands;
    QPointer<DataSet> m_connected;
    bool m_inPlaceEditing = false;
    bool m_enterMovesToNextCell = false;
    bool m_rowEditOnTyping = false;
    bool m_rowOpenedByCell = false; // the open cell edit put its row in edit: its end posts it
    bool m_fitted = false;
    bool m_fitPending = false;
    QHash<QString, ColumnEditor> m_editors; // lower-case field name -> editor
    RowColourRule m_rowText;
    RowColourRule m_rowBackground;
    QHash<QString, std::pair<QColor, QColor>> m_columnColours; // lower-case field name -> text, background
    CellColourRule m_cellText;
    CellColourRule m_cellBackground;
};

} // namespace common
