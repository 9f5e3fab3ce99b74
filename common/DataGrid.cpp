#include "DataGrid.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FieldBinder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>

Q_LOGGING_CATEGORY(lcGrid, "zur.grid")

namespace common {

// The footer strip between the rows and the horizontal scroll bar; its cells line up with
// the header's sections.
class DataGridFooter : public QWidget {
public:
    explicit DataGridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("footer")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        const auto *model = qobject_cast<const DataSetModel *>(m_grid->model());
        if (!model)
            return;
        p.setPen(palette().buttonText().color());
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int fieldIndex = model->fieldAt(column);
            const Field &f = model->dataSet()->field(fieldIndex);
            const QString text = m_grid->footerText(f.name());
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(column) + 3, 0, header->sectionSize(column) - 6, height());
            const bool number = f.kind() == FieldKind::Integer || f.kind() == FieldKind::Money;
            p.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
        }
    }

private:
    DataGrid *m_grid;
};

namespace {

// Edits cells only while the grid allows editing in place; number cells take only numbers,
// and what is typed reaches the row at once.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->inPlaceEditing())
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        const auto *model = qobject_cast<const DataSetModel *>(index.model());
        if (edit && model) {
            const QRegularExpression pattern =
                fieldvalue::typingPattern(model->dataSet()->field(model->fieldAt(index.column())).kind());
            if (!pattern.pattern().isEmpty())
                edit->setValidator(new QRegularExpressionValidator(pattern, edit));
            auto *self = const_cast<GridDelegate *>(this);
            connect(edit, &QLineEdit::textEdited, self, [self, edit] {
                self->m_committing = edit;
                Q_EMIT self->commitData(edit);
                self->m_committing = nullptr;
            });
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The row's change announces itself: the editor it came from keeps what is typed.
        if (editor != m_committing)
            QStyledItemDelegate::setEditorData(editor, index);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // A check mark is clicked through this path, not through an editor.
        return m_grid->inPlaceEditing() && QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid *m_grid;
    QWidget *m_committing = nullptr;
};

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_footer(new DataGridFooter(this))
{
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->hide();
    m_footer->hide();
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

DataSet *DataGrid::dataSet() const
{
    return FieldBinder::dataSetOf(this);
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    QTableView::setModel(model);
    m_connected = dataSet();
    if (m_connected)
        connect(m_connected, &DataSet::dataChanged, this, &DataGrid::invalidateFooter);
    for (const SummaryItem &item : std::as_const(m_summaries))
        checkSummary(item);
    invalidateFooter();
}

void DataGrid::addSummary(const QString &field, Summary kind, const QString &mask)
{
    const SummaryItem item{field, kind, mask};
    checkSummary(item);
    for (SummaryItem &s : m_summaries)
        if (s.field.compare(field, Qt::CaseInsensitive) == 0) {
            s = item;
            invalidateFooter();
            return;
        }
    m_summaries.append(item);
    invalidateFooter();
    updateGeometries();
}

void DataGrid::clearSummaries()
{
    m_summaries.clear();
    invalidateFooter();
    updateGeometries();
}

void DataGrid::checkSummary(const SummaryItem &item) const
{
    const DataSet *ds = dataSet();
    if (item.kind != Summary::Sum || !ds || !ds->hasField(item.field))
        return; // checked once the grid shows a data set that has the field
    const FieldKind kind = ds->field(item.field).kind();
    if (kind != FieldKind::Integer && kind != FieldKind::Money)
        throw DataSetError(QStringLiteral("a sum over %1, which is no number field of %2").arg(item.field, ds->objectName()));
}

void DataGrid::invalidateFooter()
{
    m_footerValid = false;
    m_footer->update();
}

QString DataGrid::computeSummary(const SummaryItem &item) const
{
    const DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return {};
    if (item.kind == Summary::Count)
        return fieldvalue::formatMask(item.mask, db::Money::fromWhole(ds->rowCount()));
    const int index = ds->fieldIndex(item.field);
    const FieldKind kind = index >= 0 ? ds->field(index).kind() : FieldKind::Text;
    if (kind != FieldKind::Integer && kind != FieldKind::Money) {
        // Painting must not throw: a query that no longer gives the field shows no sum.
        qCWarning(lcGrid).noquote() << objectName() << "sums" << item.field << "which" << ds->objectName()
                                    << "does not give as a number";
        return {};
    }
    db::Money sum;
    for (int r = 0; r < ds->rowCount(); ++r) {
        const QVariant v = ds->row(r).value(index);
        sum += kind == FieldKind::Money ? db::value::money(v) : db::Money::fromWhole(v.toLongLong());
    }
    return fieldvalue::formatMask(item.mask, sum);
}

QString DataGrid::footerText(const QString &field) const
{
    if (!m_footerValid) {
        m_footerCache.clear();
        for (const SummaryItem &item : m_summaries)
            m_footerCache.insert(item.field.toLower(), computeSummary(item));
        m_footerValid = true;
    }
    return m_footerCache.value(field.toLower());
}

void DataGrid::setInPlaceEditing(bool on)
{
    m_inPlaceEditing = on;
    setEditTriggers(on ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

void DataGrid::sizeColumnsToContent()
{
    resizeColumnsToContents();
    const auto *m = qobject_cast<const DataSetModel *>(model());
    if (!m)
        return;
    for (int column = 0; column < m->columnCount(); ++column) {
        const QString text = footerText(m->dataSet()->field(m->fieldAt(column)).name());
        const int wanted = fontMetrics().horizontalAdvance(text) + 12;
        if (!text.isEmpty() && columnWidth(column) < wanted)
            setColumnWidth(column, wanted);
    }
}

void DataGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    Q_EMIT entered(this);
}

int DataGrid::footerHeight() const
{
    return m_summaries.isEmpty() ? 0 : fontMetrics().height() + 8;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The base lays the header into the viewport margins; the footer takes the bottom one.
    const int height = footerHeight();
    QMargins margins = viewportMargins();
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->setVisible(height > 0);
}

} // namespace common
