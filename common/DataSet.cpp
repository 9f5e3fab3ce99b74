#include "DataSet.h"

#include "DataSetModel.h"
#include "Pub_MsgBox.h"

#include "database/Transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace common {

namespace {

QString key(const QString &name)
{
    return name.toLower();
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

[[noreturn]] void misuse(const QString &what)
{
    throw DataSetError(what);
}

// A value of a number field as an exact sum takes it (NULL adds nothing).
db::Money numberOf(const QVariant &v, FieldKind kind)
{
    return kind == FieldKind::Money ? db::value::money(v) : db::Money::fromWhole(v.toLongLong());
}

} // namespace

// ---- Field ----

Field &Field::setLabel(const QString &label)
{
    m_label = label;
    m_owner->fieldChanged(false);
    return *this;
}

Field &Field::setVisible(bool visible)
{
    if (m_visible != visible) {
        m_visible = visible;
        m_owner->fieldChanged(true);
    }
    return *this;
}

Field &Field::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_owner->fieldChanged(false);
    return *this;
}

Field &Field::setCheckValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    m_owner->fieldChanged(false);
    return *this;
}

Field &Field::setMoney(bool money)
{
    m_money = money;
    m_owner->fieldChanged(false);
    return *this;
}

Field &Field::setShowAsCheck(bool show)
{
    m_showAsCheck = show;
    m_owner->fieldChanged(false);
    return *this;
}

Field &Field::setMasked(bool masked)
{
    m_masked = masked;
    m_owner->fieldChanged(false);
    return *this;
}

// ---- Record ----

QVariant Record::value(int fieldIndex) const
{
    if (m_row < 0)
        return {};
    return m_ds->valuesAt(m_row).at(fieldIndex);
}

QVariant Record::value(const QString &field) const
{
    return value(m_ds->requireField(field));
}

bool Record::isNull(const QString &field) const
{
    return fieldvalue::isNull(value(field));
}

QString Record::text(int fieldIndex) const
{
    return fieldvalue::displayText(value(fieldIndex), m_ds->field(fieldIndex).kind());
}

QString Record::text(const QString &field) const
{
    return fieldvalue::displayText(value(field), m_ds->field(field).kind());
}

db::Money Record::money(const QString &field) const
{
    return db::value::money(value(field));
}

qlonglong Record::integer(const QString &field) const
{
    return fieldvalue::normalise(value(field), FieldKind::Integer).toLongLong();
}

QDate Record::date(const QString &field) const
{
    return db::value::date(value(field)).value_or(QDate());
}

QDateTime Record::dateTime(const QString &field) const
{
    return db::value::dateTime(value(field)).value_or(QDateTime());
}

bool Record::isChecked(const QString &field) const
{
    const Field &f = m_ds->field(field);
    const QVariant v = value(field);
    if (f.kind() == FieldKind::Boolean)
        return v.toBool();
    return !fieldvalue::isNull(v) && v.toString() == f.checkedValue();
}

// ---- DataSet ----

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::setQuery(const db::Database &database, const QString &sql, const db::Params &params)
{
    close();
    m_db = database;
    m_sql = sql;
    m_source = nullptr;
    m_params = params;
    m_namedParams.clear();
    m_named = false;
}

void DataSet::setQuery(const db::Database &database, const QString &sql, const db::NamedParams &params)
{
    close();
    m_db = database;
    m_sql = sql;
    m_source = nullptr;
    m_params.clear();
    m_namedParams = params;
    m_named = true;
}

void DataSet::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    if (!isIdentifier(table))
        misuse(QStringLiteral("update table is not a plain table name: ") + table);
    if (keyFields.isEmpty())
        misuse(QStringLiteral("update table without key fields: ") + table);
    if (m_updateTable.compare(table, Qt::CaseInsensitive) != 0)
        m_tableColumns.clear();
    m_updateTable = table;
    setKeyFields(keyFields);
}

void DataSet::setKeyFields(const QStringList &keyFields)
{
    for (const QString &k : keyFields)
        if (!isIdentifier(k))
            misuse(QStringLiteral("key field is not a plain name: ") + k);
    m_keyFields = keyFields;
}

Field &DataSet::addField(const QString &name, FieldKind kind)
{
    if (isActive())
        misuse(QStringLiteral("fields are declared before open: ") + name);
    if (name.trimmed().isEmpty())
        misuse(QStringLiteral("a field needs a name"));
    if (const int i = fieldIndex(name); i >= 0) {
        m_fields[size_t(i)]->m_kind = kind;
        m_fields[size_t(i)]->m_declared = true;
        return *m_fields[size_t(i)];
    }
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, name, kind)));
    m_fields.back()->m_declared = true;
    indexFields();
    return *m_fields.back();
}

void DataSet::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    fieldChanged(false); // editability of cells and controls follows
}

int DataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(key(name), -1);
}

void DataSet::indexFields()
{
    m_fieldIndex.clear();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(key(m_fields[i]->m_name), int(i));
}

int DataSet::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        misuse(QStringLiteral("no field %1 in %2").arg(name, objectName()));
    return i;
}

Field &DataSet::field(const QString &name)
{
    return *m_fields[size_t(requireField(name))];
}

const Field &DataSet::field(const QString &name) const
{
    return const_cast<DataSet *>(this)->field(name);
}

Record DataSet::row(int row) const
{
    if (row < 0 || row >= rowCount())
        misuse(QStringLiteral("no row %1 in %2").arg(row).arg(objectName()));
    return Record(this, row);
}

QVariant DataSet::oldValue(const QString &name) const
{
    const int i = requireField(name);
    if (m_current < 0 || m_state == State::Insert)
        return {};
    return m_rows[size_t(m_view.at(m_current))].at(i);
}

void DataSet::setReadValue(const QString &name, const QVariant &value)
{
    if (m_state != State::Edit)
        misuse(QStringLiteral("setReadValue(%1) while %2 edits no stored row").arg(name, objectName()));
    const int i = requireField(name);
    QVariantList read = m_rows[size_t(m_editRow)];
    read[i] = fieldvalue::normalise(value, m_fields[size_t(i)]->m_kind);
    replaceRow(m_editRow, read);
}

const QVariantList &DataSet::valuesAt(int row) const
{
    const int stored = m_view.at(row);
    return isEditing() && stored == m_editRow ? m_buffer : m_rows[size_t(stored)];
}

void DataSet::requireActive(const char *what) const
{
    if (!isActive())
        misuse(QStringLiteral("%1 on the closed data set %2").arg(QLatin1String(what), objectName()));
}

void DataSet::requireBrowse(const char *what) const
{
    requireActive(what);
    if (isEditing())
        misuse(QStringLiteral("%1 while a row of %2 is in edit").arg(QLatin1String(what), objectName()));
}

void DataSet::requireWritable(const char *what) const
{
    requireBrowse(what);
    if (m_readOnly)
        misuse(QStringLiteral("%1 on the read-only data set %2").arg(QLatin1String(what), objectName()));
    if (isQuery() && m_updateTable.isEmpty())
        misuse(QStringLiteral("%1 on %2, a query without an update table").arg(QLatin1String(what), objectName()));
}

void DataSet::resetModel(const std::function<void()> &change)
{
    if (!m_model) {
        change();
        return;
    }
    // The reset is ended even when the change throws, so that views stay consistent.
    struct End {
        DataSetModel *model;
        ~End()
        {
            model->updateColumns();
            model->endResetModel();
        }
    };
    m_model->beginResetModel();
    End end{m_model};
    change();
}

void DataSet::fieldChanged(bool columnsChanged)
{
    if (m_model && columnsChanged) {
        resetModel([] {});
    } else if (m_model && m_model->columnCount() > 0) {
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
        if (rowCount() > 0)
            Q_EMIT m_model->dataChanged(m_model->index(0, 0), m_model->index(rowCount() - 1, m_model->columnCount() - 1));
    }
    Q_EMIT dataChanged();
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

void DataSet::setCurrent(int row, bool announce)
{
    if (m_current == row && !announce)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

// ---- life ----

void DataSet::open()
{
    if (isActive())
        return;
    if (isQuery()) {
        loadQuery();
    } else {
        resetModel([this] {
            m_rows.clear();
            m_view.clear();
        });
    }
    setState(State::Browse);
    setCurrent(m_view.isEmpty() ? -1 : 0, true);
    Q_EMIT dataChanged();
}

void DataSet::setLabels(std::initializer_list<std::pair<const char *, const char *>> labels)
{
    for (const auto &[name, label] : labels)
        field(QString::fromLatin1(name)).setLabel(QString::fromUtf8(label));
}

void DataSet::close()
{
    if (!isActive())
        return;
    resetModel([this] {
        m_rows.clear();
        m_view.clear();
        m_buffer.clear();
        m_editRow = -1;
        m_more = false;
        m_totals.clear();
        // The fields stay with their settings; the next open keeps those the query still gives.
    });
    // No current row before anyone hears of the closing: a handler may read current().
    setCurrent(-1);
    setState(State::Inactive);
    Q_EMIT dataChanged();
}

void DataSet::setRowSource(RowSource source)
{
    close();
    m_sql.clear();
    m_source = std::move(source);
}

void DataSet::loadQuery()
{
    // Read everything first: a failing query leaves the data set as it was.
    struct Column {
        QString name;
        QMetaType type;
        bool autoValue = false;
    };
    QList<Column> columns;
    QHash<QString, int> seen;
    const auto addColumn = [&](const QString &given, QMetaType type, bool autoValue) {
        QString name = given;
        // A name given twice ("SELECT a.Code, b.Code") gets a suffix, as "Code_1".
        for (int n = 1; seen.contains(key(name)); ++n)
            name = given + u'_' + QString::number(n);
        seen.insert(key(name), int(columns.size()));
        columns.append({name, type, autoValue});
    };
    std::optional<QSqlQuery> q;
    Rows computed;
    const bool paged = pages();
    if (m_source) {
        computed = m_source();
        for (int i = 0; i < computed.columns.size(); ++i) {
            QMetaType type;
            for (const QVariantList &row : computed.rows)
                if (i < row.size() && !fieldvalue::isNull(row.at(i))) {
                    type = row.at(i).metaType();
                    break;
                }
            if (!type.isValid() && i < computed.types.size())
                type = computed.types.at(i);
            addColumn(computed.columns.at(i), type, false);
        }
    } else {
        // With a page size the rows come in key order, also when all are read at once.
        q = m_pageSize > 0 ? runPage(pageStatement(false, !paged)) : m_named ? m_db.run(m_sql, m_namedParams) : m_db.run(m_sql, m_params);
        const QSqlRecord record = q->record();
        for (int i = 0; i < record.count(); ++i)
            addColumn(record.fieldName(i), record.field(i).metaType(), record.field(i).isAutoValue());
    }
    for (const auto &f : m_fields)
        if (f->m_declared && !seen.contains(key(f->m_name)))
            misuse(QStringLiteral("the query of %1 gives no field %2").arg(objectName(), f->m_name));

    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        const int existing = fieldIndex(columns[i].name);
        std::unique_ptr<Field> f;
        if (existing >= 0 && m_fields[size_t(existing)]) {
            f = std::move(m_fields[size_t(existing)]); // the old list is replaced below
            if (!f->m_declared)
                f->m_kind = fieldvalue::kindOf(columns[i].type);
        } else {
            f.reset(new Field(this, columns[i].name, fieldvalue::kindOf(columns[i].type)));
        }
        fields.push_back(std::move(f));
    }
    std::vector<QVariantList> rows;
    const int n = int(fields.size());
    const auto take = [&](const std::function<QVariant(int)> &valueAt) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(fieldvalue::normalise(valueAt(i), fields[size_t(i)]->m_kind));
        rows.push_back(std::move(values));
    };
    bool more = false;
    if (q) {
        while (q->next()) {
            if (paged && int(rows.size()) == m_pageSize) {
                more = true; // the row after the page only tells that there are more
                break;
            }
            take([&](int i) { return q->value(i); });
        }
    } else {
        for (const QVariantList &row : computed.rows)
            take([&](int i) { return row.value(i); });
    }
    for (int i = 0; i < int(fields.size()); ++i)
        if (columns[i].autoValue)
            fields[size_t(i)]->m_autoIncrement = true;
    // A page of a longer list: the list's figures come from the database, read before
    // anything changes, so that a failure leaves the data set as it was.
    Totals totals;
    if (more)
        totals = readTotals(fields);
    resetModel([&] {
        m_fields = std::move(fields);
        indexFields();
        m_rows = std::move(rows);
        rebuildView();
        m_current = std::min(m_current, rowCount() - 1); // valid while views ask during the reset
        m_more = more;
        m_totalRows = totals.rows;
        m_totals = std::move(totals.sums);
    });
    if (!m_updateTable.isEmpty())
        applyTableColumns();
}

// ---- reading a page at a time ----

void DataSet::setPageSize(int rows)
{
    if (isActive())
        misuse(QStringLiteral("the page size of %1 is set before open").arg(objectName()));
    m_pageSize = std::max(rows, 0);
}

DataSet::Page DataSet::pageStatement(bool afterLastRow, bool wholeRest) const
{
    if (m_keyFields.isEmpty())
        misuse(QStringLiteral("%1 reads pages in the order of its key fields, and has none").arg(objectName()));
    Page page{QString(), m_params, m_namedParams};
    QStringList order, keys, marks;
    for (const QString &k : m_keyFields) {
        order << QStringLiteral("pg.") + k;
        if (!afterLastRow)
            continue;
        const QVariant last = m_rows[size_t(readRows() - 1)].at(requireField(k));
        if (m_named) {
            const QString name = QStringLiteral("zurPageKey%1").arg(marks.size());
            marks << u':' + name;
            page.namedParams.insert(name, last);
        } else {
            marks << QStringLiteral("?");
            page.params << last;
        }
    }
    QString after;
    if (afterLastRow)
        after = order.size() == 1 ? QStringLiteral(" WHERE %1 > %2").arg(order.first(), marks.first())
                                  : QStringLiteral(" WHERE (%1) > (%2)").arg(order.join(u", "), marks.join(u", "));
    // One row more than the page tells whether there are more (the number is the program's).
    page.sql = QStringLiteral("SELECT * FROM (%1) pg%2 ORDER BY %3").arg(m_sql, after, order.join(u", "));
    if (!wholeRest)
        page.sql += QStringLiteral(" LIMIT %1").arg(m_pageSize + 1);
    return page;
}

QSqlQuery DataSet::runPage(const Page &page) const
{
    return m_named ? m_db.run(page.sql, page.namedParams) : m_db.run(page.sql, page.params);
}

// The count and the sums of the number fields over the whole query, in one statement.
DataSet::Totals DataSet::readTotals(const std::vector<std::unique_ptr<Field>> &fields) const
{
    QStringList select{QStringLiteral("COUNT(*)")};
    QList<int> summed;
    QHash<QString, int> named;
    for (const auto &f : fields)
        ++named[key(f->m_name)];
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &f = *fields[i];
        // A name the statement repeats ("Code_1") cannot be addressed outside it.
        if ((f.m_kind != FieldKind::Integer && f.m_kind != FieldKind::Money) || !isIdentifier(f.m_name) || named[key(f.m_name)] > 1)
            continue;
        select << m_db.dialect().moneySum(QStringLiteral("pg.") + f.m_name);
        summed << int(i);
    }
    const Page all{QStringLiteral("SELECT %1 FROM (%2) pg").arg(select.join(u", "), m_sql), m_params, m_namedParams};
    QSqlQuery q = runPage(all);
    if (!q.next())
        throw db::QueryError(QStringLiteral("%1: the totals of the list gave no row").arg(objectName()));
    Totals totals;
    totals.rows = q.value(0).toInt();
    for (int c = 0; c < summed.size(); ++c)
        totals.sums.insert(key(fields[size_t(summed[c])]->m_name), db::value::money(q.value(c + 1)));
    return totals;
}

bool DataSet::readMore(bool wholeRest)
{
    if (!m_more)
        return false; // also closed: nothing to read
    requireBrowse("fetching more rows of");
    return readPage(wholeRest);
}

// The next rows after the last one read (from the first when every row read was removed).
// They go in after the rows read, before a new row in edit, which stays the last row.
bool DataSet::readPage(bool wholeRest)
{
    QSqlQuery q = runPage(pageStatement(readRows() > 0, wholeRest));
    std::vector<QVariantList> rows;
    bool more = false;
    const int n = fieldCount();
    while (q.next()) {
        if (!wholeRest && int(rows.size()) == m_pageSize) {
            more = true;
            break;
        }
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(fieldvalue::normalise(q.value(i), m_fields[size_t(i)]->m_kind));
        rows.push_back(std::move(values));
    }
    // While rows remain unread the view is the rows in the order read (no local sort or filter).
    const int first = readRows(), added = int(rows.size());
    // A view that asks for more while these rows go in is told there are none, so that the
    // same page is not read twice.
    m_more = false;
    if (m_model && added > 0)
        m_model->beginInsertRows({}, first, first + added - 1);
    m_rows.insert(m_rows.begin() + first, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    for (int i = 0; i < added; ++i)
        m_view.append(int(m_view.size()));
    const bool inserting = m_state == State::Insert;
    if (inserting) {
        m_editRow += added;
        m_current += added;
    }
    if (m_model && added > 0)
        m_model->endInsertRows();
    m_more = more;
    if (!m_more)
        m_totals.clear(); // every row is here: the figures are the rows' own from now on
    // The new row moved down but stays the current row: nothing announces a row change,
    // which would tell the window to drop what was typed for it. The grids follow the
    // inserted rows themselves.
    Q_EMIT dataChanged();
    return true;
}

bool DataSet::fetchMore()
{
    return readMore(false);
}

void DataSet::fetchAll()
{
    readMore(true);
}

int DataSet::totalRows() const
{
    return m_more ? m_totalRows + (m_state == State::Insert ? 1 : 0) : rowCount();
}

std::optional<db::Money> DataSet::totalOf(const QString &name) const
{
    const int index = fieldIndex(name);
    const FieldKind kind = index >= 0 ? m_fields[size_t(index)]->m_kind : FieldKind::Text;
    if (kind != FieldKind::Integer && kind != FieldKind::Money)
        return std::nullopt;
    if (m_more) {
        const auto it = m_totals.constFind(key(name));
        if (it == m_totals.constEnd())
            return std::nullopt;
        // The figures hold the rows as read; the row in edit counts as it stands.
        db::Money sum = *it;
        if (isEditing()) {
            sum += numberOf(m_buffer.at(index), kind);
            if (m_state == State::Edit)
                sum -= numberOf(m_rows[size_t(m_editRow)].at(index), kind);
        }
        return sum;
    }
    db::Money sum;
    for (int r = 0; r < rowCount(); ++r)
        sum += numberOf(valuesAt(r).at(index), kind);
    return sum;
}

void DataSet::addToTotals(const QVariantList &values, int sign)
{
    for (auto it = m_totals.begin(); it != m_totals.end(); ++it) {
        const int i = fieldIndex(it.key());
        const db::Money v = numberOf(values.at(i), m_fields[size_t(i)]->m_kind);
        *it = sign > 0 ? *it + v : *it - v;
    }
}

void DataSet::replaceRow(int stored, const QVariantList &values)
{
    if (m_more) {
        addToTotals(m_rows[size_t(stored)], -1);
        addToTotals(values, 1);
    }
    m_rows[size_t(stored)] = values;
}

bool DataSet::postRewritesKey() const
{
    if (m_state == State::Insert)
        return true;
    for (const QString &k : m_keyFields) {
        const int i = requireField(k);
        if (!fieldvalue::same(m_buffer[i], m_rows[size_t(m_editRow)][i], m_fields[size_t(i)]->m_kind))
            return true;
    }
    return false;
}

// The widths and numbering of the update table's columns onto the fields that are its columns.
void DataSet::applyTableColumns()
{
    const QList<db::TableColumn> &columns = tableColumns();
    for (const auto &f : m_fields)
        for (const db::TableColumn &c : columns)
            if (c.name.compare(f->m_name, Qt::CaseInsensitive) == 0) {
                f->m_maxLength = f->m_kind == FieldKind::Text || f->m_kind == FieldKind::Memo ? c.width : 0;
                f->m_autoIncrement = f->m_autoIncrement || c.autoIncrement;
            }
}

void DataSet::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    requireBrowse("refresh");
    if (!isQuery())
        return;
    QVariantList keyValues;
    const int oldRow = m_current;
    QStringList keys;
    for (const QString &k : m_keyFields)
        if (hasField(k))
            keys.append(k);
    if (oldRow >= 0 && keys.size() == m_keyFields.size() && !keys.isEmpty())
        for (const QString &k : keys)
            keyValues.append(current().value(k));
    loadQuery();
    m_current = -1; // whatever row it lands on, it is announced: its values are new
    if (keyValues.isEmpty() || !locate(keys, keyValues))
        setCurrent(m_view.isEmpty() ? -1 : std::clamp(oldRow, 0, rowCount() - 1), true);
    Q_EMIT dataChanged();
}

// ---- rows ----

bool DataSet::setCurrentRow(int row)
{
    requireActive("setCurrentRow");
    if (row < 0 || row >= rowCount())
        misuse(QStringLiteral("no row %1 in %2").arg(row).arg(objectName()));
    if (row == m_current)
        return true;
    if (isEditing())
        return false;
    setCurrent(row);
    return true;
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values)
{
    requireActive("locate");
    if (fields.size() != values.size())
        misuse(QStringLiteral("locate needs one value per field"));
    if (isEditing())
        return false;
    QList<int> idx;
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        idx.append(requireField(fields[i]));
        wanted.append(fieldvalue::normalise(values[i], m_fields[size_t(idx.last())]->m_kind));
    }
    for (int r = 0; r < rowCount(); ++r) {
        const QVariantList &v = valuesAt(r);
        bool match = true;
        for (int i = 0; i < idx.size() && match; ++i)
            match = fieldvalue::same(v[idx[i]], wanted[i], m_fields[size_t(idx[i])]->m_kind);
        if (match) {
            setCurrent(r);
            return true;
        }
    }
    if (m_more) {
        fetchAll();
        return locate(fields, values);
    }
    return false;
}

// ---- editing ----

void DataSet::append()
{
    requireWritable("append");
    QVariantList empty;
    for (size_t i = 0; i < m_fields.size(); ++i)
        empty.append(QVariant());
    const int pos = rowCount();
    if (m_model)
        m_model->beginInsertRows({}, pos, pos);
    m_rows.push_back(empty);
    m_editRow = int(m_rows.size()) - 1;
    m_buffer = empty;
    m_view.append(m_editRow);
    m_state = State::Insert; // announced below, once the row is current and filled
    if (m_model)
        m_model->endInsertRows();
    setCurrent(pos);
    if (m_onNewRow)
        m_onNewRow(*this);
    Q_EMIT stateChanged(m_state);
    Q_EMIT dataChanged();
}

void DataSet::edit()
{
    requireWritable("edit");
    if (m_current < 0)
        misuse(QStringLiteral("edit on the empty data set ") + objectName());
    m_editRow = m_view.at(m_current);
    m_buffer = m_rows[size_t(m_editRow)];
    setState(State::Edit);
}

void DataSet::setValue(const QString &name, const QVariant &value)
{
    if (!isEditing())
        misuse(QStringLiteral("setValue(%1) while %2 is not in edit").arg(name, objectName()));
    const int i = requireField(name);
    const QVariant v = fieldvalue::normalise(value, m_fields[size_t(i)]->m_kind);
    if (fieldvalue::same(m_buffer[i], v, m_fields[size_t(i)]->m_kind) && m_buffer[i].metaType() == v.metaType())
        return;
    m_buffer[i] = v;
    if (m_model) {
        const int column = m_model->columnOf(i);
        if (column >= 0)
            Q_EMIT m_model->dataChanged(m_model->index(m_current, column), m_model->index(m_current, column));
    }
    Q_EMIT dataChanged();
}

bool DataSet::setText(const QString &name, const QString &text)
{
    const auto v = fieldvalue::parse(text, field(name).kind());
    if (!v)
        return false;
    setValue(name, *v);
    return true;
}

bool DataSet::post(const RowHook &alongside)
{
    if (!isEditing())
        misuse(QStringLiteral("post while %1 is not in edit").arg(objectName()));
    if (m_beforePost && !m_beforePost(*this))
        return false;
    if (refuseOverlongTexts())
        return false;
    // A row whose key a later page could read again (a new row, a changed key): the rest of
    // the list is read first, before the row is written, so that it is read once.
    if (m_more && postRewritesKey())
        readPage(true);
    // The write may bring stored values back (identity keys, defaults): a failure puts back
    // what was typed, so that saving again writes the same row.
    const QVariantList typed = m_buffer;
    try {
        if (isQuery()) {
            if (m_state == State::Insert)
                insertRow();
            else
                updateRow();
        }
        if (alongside)
            alongside(*this);
    } catch (...) {
        m_buffer = typed;
        throw;
    }
    replaceRow(m_editRow, m_buffer);
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    if (m_model && m_current >= 0 && m_model->columnCount() > 0)
        Q_EMIT m_model->dataChanged(m_model->index(m_current, 0), m_model->index(m_current, m_model->columnCount() - 1));
    Q_EMIT dataChanged();
    return true;
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        const int pos = m_view.indexOf(m_editRow);
        // A view that asks for more while the row goes is told there are none yet.
        const bool more = std::exchange(m_more, false);
        if (m_model)
            m_model->beginRemoveRows({}, pos, pos);
        m_view.removeAt(pos);
        m_rows.erase(m_rows.begin() + m_editRow); // the last one: no index moves
        m_editRow = -1;
        m_buffer.clear();
        m_state = State::Browse;
        if (m_model)
            m_model->endRemoveRows();
        m_more = more;
        // Announced even when the position number stays: another row is there now.
        setCurrent(m_view.isEmpty() ? -1 : std::min(pos, rowCount() - 1), true);
    } else {
        m_editRow = -1;
        m_buffer.clear();
        m_state = State::Browse;
        if (m_model && m_model->columnCount() > 0)
            Q_EMIT m_model->dataChanged(m_model->index(m_current, 0), m_model->index(m_current, m_model->columnCount() - 1));
    }
    Q_EMIT stateChanged(m_state);
    Q_EMIT dataChanged();
}

bool DataSet::remove(const RowHook &alongside)
{
    requireWritable("remove");
    if (m_current < 0)
        misuse(QStringLiteral("remove on the empty data set ") + objectName());
    if (m_beforeDelete && !m_beforeDelete(*this))
        return false;
    if (alongside)
        alongside(*this);
    if (isQuery())
        deleteRow();
    const int pos = m_current;
    const int stored = m_view.at(pos);
    if (m_more) {
        // The list's figures lose the row; the pages still to read lie after it.
        --m_totalRows;
        addToTotals(m_rows[size_t(stored)], -1);
    }
    const bool more = std::exchange(m_more, false); // as in cancel()
    if (m_model)
        m_model->beginRemoveRows({}, pos, pos);
    m_rows.erase(m_rows.begin() + stored);
    m_view.removeAt(pos);
    for (int &v : m_view)
        if (v > stored)
            --v;
    if (m_model)
        m_model->endRemoveRows();
    m_more = more;
    setCurrent(m_view.isEmpty() ? -1 : std::min(pos, rowCount() - 1), true);
    Q_EMIT dataChanged();
    return true;
}

// ---- writing back ----

const QList<db::TableColumn> &DataSet::tableColumns()
{
    if (m_tableColumns.isEmpty()) {
        m_tableColumns = db::tableColumns(m_db, m_updateTable);
        if (m_tableColumns.isEmpty())
            throw db::QueryError(QStringLiteral("%1: no table %2").arg(objectName(), m_updateTable));
    }
    return m_tableColumns;
}

// The fields that are columns of the update table: joined fields are read, never written.
QList<int> DataSet::writtenFields()
{
    const QList<db::TableColumn> &columns = tableColumns();
    QList<int> out;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!isIdentifier(m_fields[i]->m_name))
            continue;
        for (const db::TableColumn &c : columns)
            if (c.name.compare(m_fields[i]->m_name, Qt::CaseInsensitive) == 0) {
                out.append(int(i));
                break;
            }
    }
    return out;
}

// A text longer than its column is refused here, on either engine (SQLite would keep it,
// PostgreSQL refuse the statement), with the field's label and the width in the message.
bool DataSet::refuseOverlongTexts()
{
    for (const auto &f : m_fields) {
        if (f->m_maxLength <= 0)
            continue;
        const QVariant &v = m_buffer[fieldIndex(f->m_name)];
        if (fieldvalue::isNull(v) || v.toString().toUcs4().size() <= f->m_maxLength)
            continue;
        ShowWarningBox(db::overlongTextMessage(f->label(), f->m_maxLength));
        return true;
    }
    return false;
}

void DataSet::insertRow()
{
    const QList<int> written = writtenFields();
    QStringList names, returning, marks;
    db::Params params;
    for (int i : written) {
        returning.append(m_fields[size_t(i)]->m_name);
        // NULL is left out, so that the column's default or identity applies.
        if (fieldvalue::isNull(m_buffer[i]))
            continue;
        names.append(m_fields[size_t(i)]->m_name);
        marks.append(QStringLiteral("?"));
        params.append(m_buffer[i]);
    }
    QString sql = names.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_updateTable, names.join(u", "), marks.join(u", "));
    if (returning.isEmpty()) {
        m_db.execute(sql, params);
        return;
    }
    // The row as stored: identity keys and column defaults come back into the data set.
    QSqlQuery q = m_db.run(sql + QStringLiteral(" RETURNING ") + returning.join(u", "), params);
    if (q.next())
        for (int c = 0; c < written.size(); ++c)
            m_buffer[written[c]] = fieldvalue::normalise(q.value(c), m_fields[size_t(written[c])]->m_kind);
}

namespace {

struct KeyCondition {
    QString sql;
    db::Params params;
};

} // namespace

static KeyCondition keyCondition(const DataSet &ds, const QStringList &keys, const QVariantList &original)
{
    KeyCondition c;
    QStringList parts;
    for (const QString &k : keys) {
        const QVariant v = original.at(ds.fieldIndex(k));
        if (fieldvalue::isNull(v))
            throw DataSetError(QStringLiteral("key field %1 of %2 is empty").arg(k, ds.objectName()));
        parts.append(ds.field(k).name() + QStringLiteral(" = ?"));
        c.params.append(v);
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

void DataSet::updateRow()
{
    const QVariantList &original = m_rows[size_t(m_editRow)];
    const QList<int> written = writtenFields();
    QStringList sets;
    QList<int> changed;
    db::Params params;
    for (int i : written) {
        const Field &f = *m_fields[size_t(i)];
        if (fieldvalue::same(m_buffer[i], original[i], f.m_kind))
            continue; // only what changed is written: other desks' changes to other columns stay
        sets.append(f.m_name + QStringLiteral(" = ?"));
        params.append(m_buffer[i]);
        changed.append(i);
    }
    if (sets.isEmpty())
        return;
    for (const QString &k : m_keyFields)
        field(k); // a key the query does not give is a declaration error
    const KeyCondition where = keyCondition(*this, m_keyFields, original);

    // The stored row, read under a lock, must still hold what this desk read in the columns
    // it writes: otherwise another desk changed them meanwhile and this write would undo it.
    db::Transaction tx(m_db); // joins the caller's transaction when there is one
    QStringList names;
    for (int i : written)
        names.append(m_fields[size_t(i)]->m_name);
    QSqlQuery q = m_db.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(u", "), m_updateTable, where.sql)
                               + m_db.dialect().forUpdate(),
                           where.params);
    if (!q.next())
        throw RowChangedError(QStringLiteral("%1: no row of %2 with this key any more (removed or re-keyed elsewhere)")
                                  .arg(objectName(), m_updateTable),
                              true);
    QVariantList stored = original;
    for (int c = 0; c < written.size(); ++c)
        stored[written[c]] = fieldvalue::normalise(q.value(c), m_fields[size_t(written[c])]->m_kind);
    for (int i : std::as_const(changed)) {
        if (fieldvalue::same(stored[i], original[i], m_fields[size_t(i)]->m_kind))
            continue;
        // The row as it is now, so that the list shows the other desk's change.
        replaceRow(m_editRow, stored);
        throw RowChangedError(QStringLiteral("%1: %2 of %3 was changed elsewhere since it was read")
                                  .arg(objectName(), m_fields[size_t(i)]->m_name, m_updateTable),
                              false);
    }
    params.append(where.params);
    m_db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(u", "), where.sql), params);
    tx.commit();
}

void DataSet::deleteRow()
{
    for (const QString &k : m_keyFields)
        field(k);
    const KeyCondition where = keyCondition(*this, m_keyFields, m_rows[size_t(m_view.at(m_current))]);
    // A row already deleted elsewhere is gone either way.
    m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, where.sql), where.params);
}

// ---- order and filter ----

void DataSet::setSort(const QString &fieldNames)
{
    if (isEditing())
        misuse(QStringLiteral("setSort while a row of %1 is in edit").arg(objectName()));
    QList<SortKey> keys;
    QStringList normal;
    for (const QString &part : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        bool descending = false;
        if (words.size() == 2 && (words[1].compare(u"DESC", Qt::CaseInsensitive) == 0 || words[1].compare(u"ASC", Qt::CaseInsensitive) == 0))
            descending = words[1].compare(u"DESC", Qt::CaseInsensitive) == 0;
        else if (words.size() != 1)
            misuse(QStringLiteral("bad sort field: ") + part);
        const Field &f = field(words[0]);
        if (!f.isSortable())
            misuse(QStringLiteral("%1 cannot be sorted by").arg(f.name()));
        keys.append({words[0], descending});
        normal.append(words[0] + (descending ? QStringLiteral(" DESC") : QString())); // as the caller spells it
    }
    if (isActive() && !keys.isEmpty())
        fetchAll(); // the order of every row, not of those read
    m_sortKeys = keys;
    m_sortText = normal.join(u';');
    if (!isActive())
        return;
    const int stored = m_current >= 0 ? m_view.at(m_current) : -1;
    resetModel([this] { rebuildView(); });
    setCurrent(stored >= 0 ? int(m_view.indexOf(stored)) : (m_view.isEmpty() ? -1 : 0), true);
    Q_EMIT dataChanged();
}

void DataSet::setRowFilter(RowFilter filter)
{
    if (isEditing())
        misuse(QStringLiteral("setRowFilter while a row of %1 is in edit").arg(objectName()));
    if (isActive() && filter)
        fetchAll();
    m_rowFilter = std::move(filter);
    if (!isActive())
        return;
    const int stored = m_current >= 0 ? m_view.at(m_current) : -1;
    resetModel([this] { rebuildView(); });
    int row = stored >= 0 ? int(m_view.indexOf(stored)) : -1;
    if (row < 0 && !m_view.isEmpty())
        row = 0;
    setCurrent(row, true);
    Q_EMIT dataChanged();
}

void DataSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_view.append(i);
    if (m_rowFilter) {
        // The predicate reads rows through positions; filter over the full list first.
        QList<int> kept;
        for (int r = 0; r < m_view.size(); ++r)
            if (m_rowFilter(Record(this, r)))
                kept.append(m_view[r]);
        m_view = kept;
    }
    applySort();
}

void DataSet::applySort()
{
    struct Key {
        int field;
        FieldKind kind;
        bool descending;
    };
    QList<Key> keys;
    for (const SortKey &k : std::as_const(m_sortKeys))
        if (const int i = fieldIndex(k.field); i >= 0) // a field a new query lacks no longer sorts
            keys.append({i, m_fields[size_t(i)]->m_kind, k.descending});
    if (keys.isEmpty())
        return;
    std::stable_sort(m_view.begin(), m_view.end(), [this, &keys](int a, int b) {
        const QVariantList &ra = m_rows[size_t(a)];
        const QVariantList &rb = m_rows[size_t(b)];
        for (const Key &k : keys) {
            const int c = fieldvalue::compare(ra[k.field], rb[k.field], k.kind);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

DataSetModel *DataSet::model()
{
    if (!m_model)
        m_model = new DataSetModel(this);
    return m_model;
}

} // namespace common
