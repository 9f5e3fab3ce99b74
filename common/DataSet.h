#pragma once

// The data set: the rows a window shows and edits, and the one way they reach the database.
//
// How a window uses it
// --------------------
//   // 1. Declare the query: SQL text with bound values (never a typed value pasted into the
//   //    text), the one table that is written back and its key, and the report name.
//   qryItem = new common::DataSet(this);
//   qryItem->setObjectName(QStringLiteral("qryItem"));
//   qryItem->setQuery(db, QStringLiteral("SELECT d.ItemCode, d.ItemName, d.price, d.isStop, t.TypeName"
//                                        " FROM Sp_ItemDetail d JOIN Sp_ItemType t ON t.TypeCode = d.ItemTypeCode"
//                                        " WHERE d.ItemTypeCode = ?"), {typeCode});
//   qryItem->setUpdateTable(QStringLiteral("Sp_ItemDetail"), {QStringLiteral("ItemCode")});
//   qryItem->setReportName(u"商品资料"_qs);   // what report templates call it; it never filters
//   qryItem->open();
//   qryItem->field(u"ItemName"_qs).setLabel(u"商品名称"_qs);            // header, report alias
//   qryItem->field(u"isStop"_qs).setShowAsCheck(true);                  // "y"/"n" as a tick
//   qryItem->setOnNewRow([](common::DataSet &ds) { ds.setValue(u"isStop"_qs, u"n"_qs); });
//   qryItem->setBeforePost([this](common::DataSet &ds) {
//       if (!ds.current().text(u"ItemName"_qs).trimmed().isEmpty())
//           return true;
//       showInfo(u"请输入商品名称!"_qs);    // the check shows its own message ...
//       return false;                      // ... and refuses: the row stays in edit
//   });
//
//   // 2. Bind the grid and the edit boxes; they follow the current row and stay read-only
//   //    until the data set is put into edit: typing into them starts nothing by itself.
//   auto *binder = new common::FieldBinder(qryItem, this);
//   binder->bind(cxgrdItem);                           // a common::DataGrid: columns = visible fields
//   cxgrdItem->addSummary(u"ItemCode"_qs, common::DataGrid::Summary::Count, u"行数：###"_qs);
//   binder->bind(edtItemName, u"ItemName"_qs);         // QLineEdit
//   binder->bind(cbxType, u"ItemTypeCode"_qs);         // QComboBox: item data is the stored code
//   binder->bind(chbxStop, u"isStop"_qs);              // QCheckBox
//   binder->bind(edtDate, u"vouDate"_qs, common::FieldBinder::AllowUnset);  // QDateEdit
//
//   // 3. Edit and post, or cancel.
//   qryItem->edit();              // or append()
//   ...                           // the user types; code may also call setValue()
//   if (qryItem->post()) ...      // false: a check refused; a db::DbError: the database did.
//   qryItem->cancel();            // Either way the row stays in edit until post or cancel.
// A post inside a db::Transaction of the window joins it; when that transaction is rolled
// back, refresh() shows the rows as they are again.
//
// Reading: ds.current().text("CardCode") (what the screen shows), .money(), .integer(),
// .date(), .value(); any row: ds.row(i). Field names match without regard to case
// (PostgreSQL gives them in lower case). While a row is in edit the cursor stays on it:
// setCurrentRow() and locate() answer false. The marks the list windows read: setTag(1)
// keeps the generic add/edit/delete/save/cancel away, setReadOnly() the user's edits.
// Misuse (editing a read-only, display-only or closed set, an unknown field name, sorting
// or refreshing while a row is in edit) throws common::DataSetError: the first test run shows it.
//
// An in-memory table (an "mt" component) is the same class with no query: addField() its
// columns, open(), and append/post keep the rows in memory.

#include "FieldValue.h"

#include "database/Database.h"
#include "database/TableColumns.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace common {

class DataSet;
class DataSetModel;

// A programming error in the use of a data set (never a user's mistake).
class DataSetError : public std::logic_error {
public:
    explicit DataSetError(const QString &what) : std::logic_error(what.toStdString()) {}
};

// The row to be written was changed or deleted by another desk since it was read: nothing
// was written, and the data set holds the row as it is stored now (a deleted row stays as
// it was read). The row stays in edit with what was typed, as after any failed post.
class RowChangedError : public db::QueryError {
public:
    RowChangedError(const QString &technical, bool removed) : db::QueryError(technical), m_removed(removed) {}
    bool removed() const { return m_removed; }

private:
    bool m_removed;
};

// One column of a data set. Settings are kept by name while the data set lives, across
// refresh and reopen.
class Field {
public:
    const QString &name() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    // The display label: grid header, sort dialog, report alias. The name until set.
    const QString &label() const { return m_label.isEmpty() ? m_name : m_label; }
    Field &setLabel(const QString &label);
    bool isVisible() const { return m_visible; }
    Field &setVisible(bool visible);
    // Read-only for the user: bound controls and the grid do not edit it; code still may.
    bool isReadOnly() const { return m_readOnly; }
    Field &setReadOnly(bool readOnly);
    // A flag field: the texts that mean ticked and not ticked ("y"/"n" unless set).
    const QString &checkedValue() const { return m_checked; }
    const QString &uncheckedValue() const { return m_unchecked; }
    Field &setCheckValues(const QString &checked, const QString &unchecked);
    // Whether the grid shows the field as a check mark.
    bool showsAsCheck() const { return m_showAsCheck; }
    Field &setShowAsCheck(bool show);
    // Whether the grid shows a "*" for every character (a card's chip code).
    bool isMasked() const { return m_masked; }
    Field &setMasked(bool masked);
    // Whether a user may sort by it: every kind but Memo and Blob.
    bool isSortable() const { return m_kind != FieldKind::Memo && m_kind != FieldKind::Blob; }
    // Whether a Money field holds an amount of money (exports show it with "¥"). Quantities,
    // rates and points are Money fields too: their windows mark them setMoney(false).
    bool isMoney() const { return m_kind == FieldKind::Money && m_money; }
    Field &setMoney(bool money);
    // Read from the update table when the query opens: the characters its column holds
    // (0: no limit known) and whether the database numbers the column itself.
    int maxLength() const { return m_maxLength; }
    bool isAutoIncrement() const { return m_autoIncrement; }

private:
    friend class DataSet;
    Field(DataSet *owner, QString name, FieldKind kind) : m_owner(owner), m_name(std::move(name)), m_kind(kind) {}

    DataSet *m_owner;
    QString m_name;
    FieldKind m_kind;
    QString m_label;
    QString m_checked = QStringLiteral("y");
    QString m_unchecked = QStringLiteral("n");
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_showAsCheck = false;
    bool m_masked = false;
    bool m_money = true;
    bool m_autoIncrement = false;
    int m_maxLength = 0;
    bool m_declared = false;   // added by addField: a query must give it
};

// Read access to one row (the row in edit shows its edited values). An invalid record
// (no current row) reads NULL everywhere.
class Record {
public:
    bool isValid() const { return m_row >= 0; }
    int row() const { return m_row; }
    QVariant value(const QString &field) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString &field) const;
    // What the screen shows: money "12.50", dates "yyyy-MM-dd"; "" for NULL.
    QString text(const QString &field) const;
    QString text(int fieldIndex) const;
    db::Money money(const QString &field) const;      // 0 for NULL
    qlonglong integer(const QString &field) const;    // 0 for NULL
    QDate date(const QString &field) const;           // invalid for NULL
    QDateTime dateTime(const QString &field) const;   // invalid for NULL
    // True when a flag field holds its checked value.
    bool isChecked(const QString &field) const;

private:
    friend class DataSet;
    Record(const DataSet *ds, int row) : m_ds(ds), m_row(row) {}
    const DataSet *m_ds;
    int m_row;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    using Check = std::function<bool(DataSet &)>;
    using RowHook = std::function<void(DataSet &)>;
    using RowFilter = std::function<bool(const Record &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // ---- declaration ----
    // The query and its bound values; closes the data set when it is open.
    void setQuery(const db::Database &database, const QString &sql, const db::Params &params = {});
    void setQuery(const db::Database &database, const QString &sql, const db::NamedParams &params);
    bool isQuery() const { return !m_sql.isEmpty() || bool(m_source); }
    // In place of a query: rows that a procedure computes, read at every open() as a query's
    // result is (its columns become the fields, those declared before keep their kind; a
    // column's kind otherwise comes from its first non-NULL value, db::Money an amount, or,
    // with no such value, from its type in types when given).
    // Display-only; a throw of the source leaves the data set as it was, closed.
    struct Rows {
        QStringList columns;
        QList<QVariantList> rows;
        QList<QMetaType> types{};
    };
    using RowSource = std::function<Rows()>;
    void setRowSource(RowSource source);
    // The connection the query runs on.
    const db::Database &database() const { return m_db; }
    const QString &sql() const { return m_sql; }
    // The bound values of the query (positional), as set with it.
    const db::Params &params() const { return m_params; }
    // The table that append/edit/remove write, and its key fields (which must be fields of
    // the query). Without it a query is display-only.
    void setUpdateTable(const QString &table, const QStringList &keyFields);
    const QString &updateTable() const { return m_updateTable; }
    // Fields that identify a row, for refresh to find the current row again (set by
    // setUpdateTable; display-only queries may set them alone).
    void setKeyFields(const QStringList &keyFields);
    const QStringList &keyFields() const { return m_keyFields; }
    // Declares a field with its kind: the columns of an in-memory table, or (before open) a
    // query field whose kind the driver cannot tell. A query must return every declared field.
    Field &addField(const QString &name, FieldKind kind);

    // Display labels by field name: {{"BanCiCode", "班次编码"}, ...}.
    void setLabels(std::initializer_list<std::pair<const char *, const char *>> labels);

    // ---- marks ----
    // The read-only mark: append, edit and remove refuse while it is set.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Above zero: the generic add/edit/delete/save/cancel of the list windows leave it alone.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The name report templates know this data set by; empty: not offered to reports.
    // It is a name only and never filters.
    const QString &reportName() const { return m_reportName; }
    void setReportName(const QString &name) { m_reportName = name; }

    // ---- life ----
    void open();
    void close();
    // Runs the query again, keeping sort and row filter, and the current row by its key
    // where it still exists (otherwise the same position). Refuses while a row is in edit.
    void refresh();
    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Inactive; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // ---- fields ----
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) { return *m_fields.at(size_t(index)); }
    const Field &field(int index) const { return *m_fields.at(size_t(index)); }
    // Throws DataSetError for a name the data set does not have.
    Field &field(const QString &name);
    const Field &field(const QString &name) const;
    int fieldIndex(const QString &name) const;  // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // ---- rows (positions count the shown rows: after the row filter, in sort order) ----
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int currentRow() const { return m_current; }
    // Moves the current row; refused (false) while a row is in edit.
    bool setCurrentRow(int row);
    // Makes current the first row whose fields hold the values; false when none does.
    bool locate(const QStringList &fields, const QVariantList &values);
    Record current() const { return Record(this, m_current); }
    Record row(int row) const;
    // A field of the current row as it was before edit() (NULL while inserting), for checks
    // such as "no other row has this code" that must not count the row's own old code.
    QVariant oldValue(const QString &field) const;
    // For a check that reads a field of the row in edit again, under lock, before the write
    // (a status another desk may set): that value becomes the one read, so that the post
    // does not take the other desk's change for a conflict.
    void setReadValue(const QString &field, const QVariant &value);

    // ---- editing ----
    void append();  // a new row at the end, current, in Insert state; the new-row hook runs
    void edit();    // the current row into Edit state
    // Runs the before-post check and refuses a text longer than its column (with a message),
    // then writes the row (in-memory sets only keep it). True when posted; false when a check
    // refused. A database failure throws db::DbError; a row that another desk changed or
    // deleted since it was read (in a column this post writes) throws RowChangedError.
    // In both failures the row stays in edit with what was typed. alongside, when given, runs
    // after the row's write and before the row counts as posted: the caller's other writes
    // and the commit of its transaction go there, and a throw from it leaves the row in edit
    // with what was typed.
    bool post(const RowHook &alongside = {});
    void cancel();  // drops the changes (a new row disappears)
    // Deletes the current row after the before-delete check; false when it refused.
    // alongside, when given, runs after the check and before the row's delete (dependent rows
    // go first); a throw from it leaves the row where it was.
    bool remove(const RowHook &alongside = {});
    // Sets a field of the row in edit (normalised to the field's kind).
    void setValue(const QString &field, const QVariant &value);
    // Sets a field from what a user typed; false (nothing changed) when it is no value of
    // the field's kind, as "12x" for money.
    bool setText(const QString &field, const QString &text);

    void setBeforePost(Check check) { m_beforePost = std::move(check); }
    void setBeforeDelete(Check check) { m_beforeDelete = std::move(check); }
    void setOnNewRow(RowHook hook) { m_onNewRow = std::move(hook); }

    // ---- reading a long list a page at a time ----
    // With a page size, a query reads that many rows at open and refresh, in the order of
    // its key fields (which must tell every row of the query apart), and the next rows when
    // asked: a grid scrolled to its end, or fetchAll before a list is printed or exported.
    // The rows come in key order also when a local sort or row filter reads them all at
    // open: the query needs no ORDER BY of its own (which would only slow the count and sums
    // of the whole list, worked out over the query).
    // Whatever needs every row reads the rest first by itself: a local sort or row filter, a
    // locate that finds nothing among the rows read, and the post of a new row or of a row
    // whose key fields changed (a later page, read after the last key read, could bring that
    // row again), read just before it is written. Editing a row without changing its key and
    // removing a row read nothing more: the rows not read yet lie after the last key read.
    // 0 (the default): every row at open. Kept across setQuery.
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // Whether the query has rows not read yet.
    bool hasMoreRows() const { return m_more; }
    // Reads the next page; false when every row was read already.
    bool fetchMore();
    // Reads every row not read yet.
    void fetchAll();
    // The number of rows and the exact sum of a number (Integer or Money) field over the whole
    // list, read or not, with the row in edit as it stands: the shown rows once every row is
    // read; before that, figures the database worked out over the whole query when the first
    // page was read, kept by what each post and remove changed since. nullopt for a field
    // that is no number field (or that the query gives under a repeated name).
    int totalRows() const;
    std::optional<db::Money> totalOf(const QString &field) const;

    // ---- local order and filter (nothing is asked of the database) ----
    // Field names separated by ";", each optionally followed by " DESC": "CardCode;MemberName"
    // or "CardYuE DESC;CardCode". Empty: the order the rows came in.
    void setSort(const QString &fieldNames);
    const QString &sort() const { return m_sortText; }
    // Shows only the rows the predicate accepts; an empty predicate shows all.
    void setRowFilter(RowFilter filter);
    // The predicate in force (empty when none), for a dialog that narrows the rows for a
    // while and then puts the window's own filter back.
    const RowFilter &rowFilter() const { return m_rowFilter; }

    // The item model over this data set, for grids (owned by the data set).
    DataSetModel *model();

Q_SIGNALS:
    void stateChanged(common::DataSet::State state);
    // Another row became current (or the one current has new values: open, refresh). Never
    // announced for the row in edit, whatever is read meanwhile: rows read before a new row
    // move it down without a new current row.
    void currentRowChanged(int row);
    // Any value or row changed: open, refresh, close, an edit, post, cancel, remove, sort, filter.
    void dataChanged();

private:
    friend class Field;
    friend class Record;
    friend class DataSetModel;

    struct SortKey {
        QString field; // by name: a reopened query may give its fields in another order
        bool descending;
    };

    const QVariantList &valuesAt(int row) const;
    void requireActive(const char *what) const;
    void requireBrowse(const char *what) const;
    void requireWritable(const char *what) const;
    void loadQuery();
    void rebuildView();
    void applySort();
    void setState(State s);
    void setCurrent(int row, bool announce = false);
    int requireField(const QString &name) const;
    void fieldChanged(bool columnsChanged);
    const QList<db::TableColumn> &tableColumns();
    void applyTableColumns();
    bool refuseOverlongTexts();
    QList<int> writtenFields();
    void insertRow();
    void updateRow();
    void deleteRow();
    void resetModel(const std::function<void()> &change);
    struct Page {
        QString sql;
        db::Params params;
        db::NamedParams namedParams;
    };
    // The query's rows after the last one read (all rows when none was read), a page of them
    // or all; and the count and sums over the whole query.
    Page pageStatement(bool afterLastRow, bool wholeRest) const;
    QSqlQuery runPage(const Page &page) const;
    struct Totals {
        int rows = 0;
        QHash<QString, db::Money> sums; // lower-case field name -> its sum
    };
    Totals readTotals(const std::vector<std::unique_ptr<Field>> &fields) const;
    bool readMore(bool wholeRest);
    bool readPage(bool wholeRest);
    // The rows read from the query: all but a new row in edit.
    int readRows() const { return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0); }
    // Whether the post of the row in edit writes a key that a later page could read again.
    bool postRewritesKey() const;
    // A stored row takes new values; the whole list's sums follow while rows remain unread.
    void replaceRow(int stored, const QVariantList &values);
    void addToTotals(const QVariantList &values, int sign);
    bool pages() const { return m_pageSize > 0 && isQuery() && !m_source && m_sortKeys.isEmpty() && !m_rowFilter; }

    db::Database m_db;
    QString m_sql;
    RowSource m_source;
    db::Params m_params;
    db::NamedParams m_namedParams;
    bool m_named = false;
    QString m_updateTable;
    QStringList m_keyFields;
    QList<db::TableColumn> m_tableColumns; // the update table's columns, read once

    void indexFields();

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;  // lower-case name -> index into m_fields
    std::vector<QVariantList> m_rows;  // in load order
    QList<int> m_view;                 // indices into m_rows, as shown
    int m_current = -1;
    State m_state = State::Inactive;
    QVariantList m_buffer;             // the row in edit
    int m_editRow = -1;                // its index into m_rows

    QList<SortKey> m_sortKeys;
    QString m_sortText;
    RowFilter m_rowFilter;
    Check m_beforePost;
    Check m_beforeDelete;
    RowHook m_onNewRow;
    bool m_readOnly = false;
    int m_tag = 0;
    QString m_reportName;
    DataSetModel *m_model = nullptr;
    int m_pageSize = 0;
    bool m_more = false;             // the query has rows after those read
    int m_totalRows = 0;             // over the whole query while m_more
    QHash<QString, db::Money> m_totals; // lower-case field name -> its sum, while m_more
};

} // namespace common
