/*
 * Shows the rows of a data set in a table view, with optional totals below the rows, band titles
 * above the headers and editing inside the cells. The grid holds the settings by field (editors,
 * colours, summaries, bands), and the delegate, header, footer strip and band row ask it for them
 * while painting or editing. A keystroke in a cell goes from the editor through the delegate into
 * the data set's current row, which must be in edit by then. With row editing on typing,
 * DataGrid::edit opens the row first and closeEditor posts or cancels it. Changes of data or state
 * only mark the footer stale or queue a column fit; the work follows at the next paint or event
 * loop turn.
 */
#include "DataGrid.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FieldBinder.h"

#include "Pub_MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcGrid, "zur.grid")

namespace common {

// The footer strip between the rows and the horizontal scroll bar; its cells line up with
// the header's sections.
class DataGridFooter : public QWidget {
public:
    explicit DataGridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("footer")); }

protected:
    // Nothing is kept between paints: titles, positions and texts are read from the grid anew, so
    // whatever changes a column's place or a total has to call update() on this strip. Without a
    // DataSetModel only the empty strip is drawn.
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
            // A column's number is not its field's number, so the field has to be looked up
            // through the model.
            const int fieldIndex = model->fieldAt(column);
            const Field &f = model->dataSet()->field(fieldIndex);
            const QString text = m_grid->footerText(f.name());
            if (text.isEmpty())
                continue;
            // The strip starts at the viewport's left edge (see updateGeometries), so the header's
            // viewport positions serve here unchanged. Three pixels stay free on either side: a
            // section at 100, 80 wide, gives a cell from 103, 74 wide.
            const QRect cell(header->sectionViewportPosition(column) + 3, 0, header->sectionSize(column) - 6, height());
            const bool number = f.kind() == FieldKind::Integer || f.kind() == FieldKind::Money;
            p.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
        }
    }

private:
    DataGrid *m_grid;
};

// The band row above the column headers: each band's title centred over its columns.
class DataGridBands : public QWidget {
public:
    explicit DataGridBands(DataGrid *grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("bands")); }

protected:
    // The band's extent comes from DataGrid::bandRect, which leaves it empty when none of the
    // band's columns is visible; such a band is skipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        for (int b = 0; b < m_grid->m_bands.size(); ++b) {
            QRect r = m_grid->bandRect(b);
            if (r.isEmpty())
                continue;
            // bandRect answers in the grid's coordinates while the painter works in this widget's
            // own, hence the shift by the widget's position. Top and height are then set to fill
            // the strip.
            r.translate(-geometry().topLeft());
            r.setTop(0);
            r.setHeight(height());
            p.setPen(palette().mid().color());
            // An outline drawn with a one pixel pen reaches one pixel past the rectangle on the
            // right and below; without the shrink those two edges would fall outside the band.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().buttonText().color());
            p.drawText(r, Qt::AlignCenter, m_grid->m_bands.at(b).title);
        }
    }

private:
    DataGrid *m_grid;
};

namespace {

// Set by createEditor on the editor widget and read by setModelData, which puts the value back
// when the final text is refused.
const char *kBeforeProperty = "zurBefore"; // the field's value when its cell edit began

// Gives nullptr for an invalid index as well as for one of another model, so callers need just the
// one check.
const DataSetModel *modelOf(const QModelIndex &index)
{
    return qobject_cast<const DataSetModel *>(index.model());
}

// What a cell editor of a number, amount, date or time holds, as a value for the field;
// nullopt when the text is none.
std::optional<QVariant> parseTyped(ColumnEditor::Kind kind, FieldKind fieldKind, const QString &text)
{
    // Number follows the field: whole numbers for an integer field, the Money rules for any other.
    // The remaining checked kinds decide the parse themselves, whatever kind the field has.
    switch (kind) {
    case ColumnEditor::Kind::Number:
        return fieldvalue::parse(text, fieldKind == FieldKind::Integer ? FieldKind::Integer : FieldKind::Money);
    case ColumnEditor::Kind::Money: return fieldvalue::parse(text, FieldKind::Money);
    case ColumnEditor::Kind::Date: return fieldvalue::parse(text, FieldKind::Date);
    case ColumnEditor::Kind::Time: return fieldvalue::parse(text, FieldKind::Time);
    default: return fieldvalue::parse(text, fieldKind);
    }
}

// The kinds whose text passes through parseTyped before it may reach the row. Their editors get
// neither a validator nor a length limit, since the parse decides.
bool isCheckedKind(ColumnEditor::Kind kind)
{
    return kind == ColumnEditor::Kind::Number || kind == ColumnEditor::Kind::Money || kind == ColumnEditor::Kind::Date
        || kind == ColumnEditor::Kind::Time;
}

// The word for the refusal message. It is asked for checked kinds only, so the default branch
// stands for Time.
QString kindWord(ColumnEditor::Kind kind)
{
    switch (kind) {
    case ColumnEditor::Kind::Number: return QStringLiteral("数字");
    case ColumnEditor::Kind::Money: return QStringLiteral("金额");
    case ColumnEditor::Kind::Date: return QStringLiteral("日期");
    default: return QStringLiteral("时间");
    }
}

// The radio button of a choice within a cell of a Radio column: the cell split evenly.
QRect radioRect(const QRect &cell, int choices, int choice)
{
    // Whole pixels only: a cell 100 wide with 3 choices gives 33 each, and the last pixel belongs
    // to no button. The max keeps an empty choice list from dividing by zero.
    const int width = cell.width() / std::max(choices, 1);
    return QRect(cell.left() + choice * width, cell.top(), width, cell.height());
}

// The width that shows every radio button of a column with its caption.
int radioWidth(const ColumnEditor &column, const QFontMetrics &metrics)
{
    // Since radioRect splits the cell evenly, the widest caption sets the share of every button: 3
    // choices, a widest caption of 40 and an indicator part of 30 need 3 * 70 = 210. No choices
    // give 0.
    const QStyle *style = QApplication::style();
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                          + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    int widest = 0;
    for (const auto &choice : column.choices)
        widest = std::max(widest, metrics.horizontalAdvance(choice.second));
    return int(column.choices.size()) * (widest + indicator);
}

// Edits cells only while the grid allows editing in place, with the editor the column asks
// for; what is typed reaches the row at once (a number, amount, date or time once it is
// one), and the end of a cell edit checks it. Rows are painted by the grid's colour rule.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // A null result means that the cell opens no editor. The editor's current content is not set
    // here; setEditorData fills it in.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const DataSetModel *model = modelOf(index);
        if (!m_grid->inPlaceEditing() || !model)
            return nullptr;
        DataSet *ds = model->dataSet();
        const Field &f = ds->field(model->fieldAt(index.column()));
        const ColumnEditor *column = m_grid->columnEditor(f.name());
        // The connections below emit signals and set m_committing, which this const override could
        // not do through its own pointer.
        auto *self = const_cast<GridDelegate *>(this);
        QWidget *editor = nullptr;
        if (column && column->kind == ColumnEditor::Kind::Radio)
            return nullptr; // chosen by a click, never typed
        if (column && column->kind == ColumnEditor::Kind::Combo) {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cbx") + f.name());
            // The box shows the name and carries the code as item data; setEditorData and
            // setModelData deal in the code alone.
            for (const auto &[code, name] : column->choices)
                box->addItem(name, code);
            // activated comes from the user's choice and not from setCurrentIndex, so filling the
            // box in setEditorData does not write back to the row.
            connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
            editor = box;
        } else {
            auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
            if (!edit)
                return nullptr;
            edit->setObjectName(QStringLiteral("edt") + f.name());
            if (!column || !isCheckedKind(column->kind)) {
                // Without a declared kind, number fields take only what can become a number.
                const QRegularExpression pattern = fieldvalue::typingPattern(f.kind());
                if (!column && !pattern.pattern().isEmpty())
                    edit->setValidator(new QRegularExpressionValidator(pattern, edit));
                // The column's own limit goes before the field's, and 0 stands for no limit: 6 on
                // the column and 20 on the field gives 6, 0 and 20 gives 20, 0 and 0 leaves the
                // length open.
                const int width = column && column->maxLength > 0 ? column->maxLength : f.maxLength();
                if (width > 0)
                    edit->setMaxLength(width);
            }
            if (column && column->kind == ColumnEditor::Kind::Date)
                edit->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
            if (column && column->kind == ColumnEditor::Kind::Pick && column->pick) {
                QAction *pick = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
                pick->setObjectName(QStringLiteral("btn") + f.name());
                pick->setText(QStringLiteral("..."));
                // The function is copied because column points into m_editors, and a later
                // setColumnEditor may move or replace the entry while this editor is still open.
                const auto choose = column->pick;
                QPointer<DataSet> guard(ds);
                // Becomes null when the cell's editor is deleted while the pick function runs, so
                // the last step below writes only to an editor that still exists.
                QPointer<QLineEdit> editGuard(edit);
                const QString name = f.name();
                connect(pick, &QAction::triggered, self, [choose, guard, editGuard, name] {
                    if (!guard || !guard->isEditing())
                        return;
                    // The pick function gets the current row and answers with a code; nullopt
                    // leaves both the row and the editor as they were.
                    const std::optional<QString> code = choose(guard->current());
                    // The pick list's window may have ended the cell edit: the row takes the code.
                    if (!code || !guard->isEditing())
                        return;
                    guard->setText(name, *code);
                    // An editor still open has to show the new code too, or its next commit would
                    // write the old text back over it.
                    if (editGuard)
                        editGuard->setText(*code);
                });
            }
            // textEdited reports the user's typing, not setText. The commit runs at once:
            // setModelData changes the row, the model announces it and the view calls
            // setEditorData, which must find m_committing set to leave the typed text and the
            // caret alone.
            connect(edit, &QLineEdit::textEdited, self, [self, edit] {
                self->m_committing = edit;
                Q_EMIT self->commitData(edit);
                self->m_committing = nullptr;
            });
            editor = edit;
        }
        // Taken before the first keystroke, because typing changes the row as it goes and the
        // earlier value could not be read from it later.
        editor->setProperty(kBeforeProperty, ds->current().value(f.name()));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The row's change announces itself: the editor it came from keeps what is typed.
        if (editor == m_committing)
            return;
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The stored code is looked up among the item data. A code that is not among the
            // choices gives -1, so the box shows no choice, and setModelData then leaves the
            // stored code untouched.
            box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Reached both for a keystroke, with m_committing set to the editor, and at the end of a cell
    // edit, without it. The difference matters only for checked kinds: an unreadable text is
    // passed over while typing and refused at the end.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const DataSetModel *dsModel = modelOf(index);
        // Nothing is stored unless the row is in edit. The m_refusing part stops a second commit
        // from the same editor while its refusal is still being shown.
        if (!dsModel || !dsModel->dataSet()->isEditing() || m_refusing)
            return;
        DataSet *ds = dsModel->dataSet();
        const Field &f = ds->field(dsModel->fieldAt(index.column()));
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            if (box->currentIndex() >= 0)
                model->setData(index, box->currentData().toString());
            return;
        }
        const ColumnEditor *column = m_grid->columnEditor(f.name());
        auto *edit = qobject_cast<QLineEdit *>(editor);
        // Unchecked columns, and editors that are no line edit, take the standard path through the
        // model's setData.
        if (!column || !isCheckedKind(column->kind) || !edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const std::optional<QVariant> value = parseTyped(column->kind, f.kind(), edit->text());
        if (value) {
            // The parsed value goes straight to the data set, already in the field's type, instead
            // of as text through the model.
            ds->setValue(f.name(), *value);
            return;
        }
        if (editor == m_committing)
            return; // half typed: the row holds what it held until the text is a value
        // The cell edit ends on a text that is no value: refused, and nothing is stored.
        auto *self = const_cast<GridDelegate *>(this);
        self->m_refusing = true;
        // Read before the value is put back: that change can refresh the editor through
        // setEditorData, and the message would then quote the old value instead of what was typed.
        const QString typed = edit->text();
        // Earlier keystrokes may have stored values on the way. With 5 in the cell and "12x"
        // typed, "1" stores 1 and "12" stores 12; if "12x" is then refused, the row gets its 5
        // back.
        ds->setValue(f.name(), editor->property(kBeforeProperty));
        ShowWarningBox(QStringLiteral("[%1]不是有效的%2,请重新输入!").arg(typed, kindWord(column->kind)));
        self->m_refusing = false;
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Outside in-place editing a click changes neither a check mark nor a radio choice.
        if (!m_grid->inPlaceEditing())
            return false;
        if (const ColumnEditor *column = radioColumn(index)) {
            // The choice is made on the button's release, and on editable cells only; other events
            // of a radio cell are left unhandled.
            if (event->type() != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsEditable))
                return false;
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The same split as in painting decides which button was hit: in a cell 99 wide at 0
            // with 3 choices, a click at x = 40 falls into 33 to 65, the second choice. A click on
            // leftover pixels matches none.
            for (int i = 0; i < column->choices.size(); ++i)
                if (radioRect(option.rect, int(column->choices.size()), i).contains(pos))
                    return model->setData(index, column->choices[i].first, Qt::EditRole);
            return false;
        }
        // A check mark is clicked through this path, not through an editor.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // A radio cell is painted in two layers: first the ordinary item background with its selection
    // and rule colours, then one button per choice on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ColumnEditor *column = radioColumn(index);
        if (!column) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // Without this the stored code would be drawn underneath the buttons.
        background.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        // Blanks around the stored code are dropped, so "1 " still marks the choice "1". A value
        // that matches no choice leaves all the buttons off.
        const QString value = index.data(Qt::EditRole).toString().trimmed();
        for (int i = 0; i < column->choices.size(); ++i) {
            QStyleOptionButton button;
            button.rect = radioRect(option.rect, int(column->choices.size()), i);
            button.text = column->choices[i].second;
            button.state = (value == column->choices[i].first ? QStyle::State_On : QStyle::State_Off)
                           | ((index.flags() & Qt::ItemIsEditable) ? QStyle::State_Enabled : QStyle::State_None);
            style->drawControl(QStyle::CE_RadioButton, &button, painter, option.widget);
        }
    }

    // Column fitting asks for this size, so a radio column becomes wide enough for its buttons and
    // not just for its stored code.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const ColumnEditor *column = radioColumn(index))
            size.setWidth(std::max(size.width(), radioWidth(*column, option.fontMetrics)));
        return size;
    }

protected:
    // Colours are laid on in the order row, column, cell, and a later valid colour replaces an
    // earlier one: a red row with a blue column shows blue in that column. An invalid colour means
    // that the rule has no say and the earlier colour stays.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QColor text = m_grid->rowTextColour(index.row()); text.isValid()) {
            // Text and HighlightedText are set together, so the colour also shows while the row is
            // selected.
            option->palette.setColor(QPalette::Text, text);
            option->palette.setColor(QPalette::HighlightedText, text);
        }
        if (const QColor background = m_grid->rowBackground(index.row()); background.isValid())
            option->backgroundBrush = background;
        if (const DataSetModel *model = modelOf(index)) {
            const auto [text, background] = m_grid->columnColour(model->dataSet()->field(model->fieldAt(index.column())).name());
            if (text.isValid()) {
                option->palette.setColor(QPalette::Text, text);
                option->palette.setColor(QPalette::HighlightedText, text);
            }
            if (background.isValid())
                option->backgroundBrush = background;
            const auto [cellText, cellBackground] =
                m_grid->cellColour(index.row(), model->dataSet()->field(model->fieldAt(index.column())).name());
            if (cellText.isValid()) {
                option->palette.setColor(QPalette::Text, cellText);
                option->palette.setColor(QPalette::HighlightedText, cellText);
            }
            if (cellBackground.isValid())
                option->backgroundBrush = cellBackground;
        }
        // A combo column shows the name of the stored code.
        if (const DataSetModel *model = modelOf(index)) {
            const ColumnEditor *column = m_grid->columnEditor(model->dataSet()->field(model->fieldAt(index.column())).name());
            // Only the shown text is exchanged; the model keeps the code. A code without a
            // matching choice is shown as it is.
            if (column && column->kind == ColumnEditor::Kind::Combo)
                for (const auto &[code, name] : column->choices)
                    if (code == option->text) {
                        option->text = name;
                        break;
                    }
        }
    }

    // Catches Return in an open editor before the standard handling, which would close the editor
    // without moving on to the next cell. Other keys, Tab and Escape among them, go to the base.
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_grid->enterMovesToNextCell()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Moving the current cell commits the open editor and closes it.
                if (!m_grid->moveToNextCell()) {
                    // No visible column follows in this row, so nothing has closed the editor yet.
                    // It is committed first and then closed; NoHint keeps the view from moving on
                    // by itself.
                    Q_EMIT commitData(static_cast<QWidget *>(editor));
                    Q_EMIT closeEditor(static_cast<QWidget *>(editor), NoHint);
                }
                // The editor is on its way out, and the grid must have the focus to receive the
                // next key.
                m_grid->setFocus();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // The column's editor if it is a radio column, otherwise nullptr. The check for a negative
    // field comes first because such a number may not be handed to field().
    const ColumnEditor *radioColumn(const QModelIndex &index) const
    {
        const DataSetModel *model = modelOf(index);
        if (!model || model->fieldAt(index.column()) < 0)
            return nullptr;
        const ColumnEditor *column = m_grid->columnEditor(model->dataSet()->field(model->fieldAt(index.column())).name());
        return column && column->kind == ColumnEditor::Kind::Radio ? column : nullptr;
    }

    DataGrid *m_grid;
    // The editor whose keystroke is being stored just now, null at other times. It is compared by
    // address and never owned.
    QWidget *m_committing = nullptr;
    bool m_refusing = false; // the refusal's message box is up: its focus change commits nothing
};

} // namespace

// The column headers: under a band, a field's label shows without the band's title in
// front ("新卡实收金额" under "新卡" shows "实收金额"); the label itself keeps it for exports.
class DataGridHeader : public QHeaderView {
public:
    explicit DataGridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // A header created by hand starts without these two, unlike the one QTableView makes for
        // itself, so they are switched on here.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    // Changes the text for painting alone; the model's header text stays whole.
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (m_grid->bands().isEmpty())
            return;
        const auto *model = qobject_cast<const DataSetModel *>(m_grid->model());
        const int fieldIndex = model ? model->fieldAt(logicalIndex) : -1;
        if (fieldIndex < 0)
            return;
        const QString band = m_grid->bandOf(model->dataSet()->field(fieldIndex).name());
        // The label must be longer than the title, or a column named just like its band would lose
        // its whole heading.
        if (!band.isEmpty() && option->text.startsWith(band) && option->text.size() > band.size())
            option->text = option->text.mid(band.size());
    }

private:
    DataGrid *m_grid;
};

// The footer is created before the body runs, because updateGeometries and invalidateFooter use it
// without a check.
DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_footer(new DataGridFooter(this))
{
    setHorizontalHeader(new DataGridHeader(this));
    setItemDelegate(new GridDelegate(this));
    // The grid starts read-only; setInPlaceEditing turns the edit triggers on.
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // A cell shows its value on one line ("1.00", never "1." over "00").
    setWordWrap(false);
    verticalHeader()->hide();
    m_footer->hide();
    // The footer draws at the header's positions, so a resized, moved or scrolled section has to
    // repaint it, or the totals would stand under the wrong columns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

// Looked up at each call and not kept; m_connected serves only to know whose signals setModel must
// let go. The result can be null, and the callers here check for that.
DataSet *DataGrid::dataSet() const
{
    return FieldBinder::dataSetOf(this);
}

// May be called again with another model or the same one. It first drops the old data set's
// signals, then connects the new model and data set, then brings check editors, widths and footer
// up to date.
void DataGrid::setModel(QAbstractItemModel *model)
{
    // Without this a second call for the same data set would make each handler run twice, and one
    // for another data set would leave the grid listening to both.
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model) {
        // A reset (the rows read again, a column shown or hidden) gives every column its
        // default width again; rows read later may be wider.
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumnsOnce, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::fitColumnsOnce, Qt::UniqueConnection);
    }
    m_connected = dataSet();
    if (m_connected) {
        connect(m_connected, &DataSet::dataChanged, this, &DataGrid::invalidateFooter);
        // The fields of a query exist once it is open: check editors follow them.
        connect(m_connected, &DataSet::stateChanged, this, &DataGrid::applyCheckEditors);
        connect(m_connected, &DataSet::stateChanged, this, &DataGrid::fitColumnsOnce);
    }
    applyCheckEditors();
    fitColumnsOnce();
    // Summaries added before there was a data set can be checked only now. A sum over a field that
    // is no number throws from here, when the new model is already in place.
    for (const SummaryItem &item : std::as_const(m_summaries))
        checkSummary(item);
    invalidateFooter();
}

// Keeps at most one summary per field, regardless of case: a second call for the field replaces
// the first. The check comes before any change, so a throw leaves the list as it was.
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
    // The first summary gives the footer its height, so the layout must be done again. The
    // replacing branch above skips this, as the number of summaries stays the same.
    updateGeometries();
}

void DataGrid::clearSummaries()
{
    m_summaries.clear();
    invalidateFooter();
    updateGeometries();
}

// Throws DataSetError for a sum over a field that is neither Integer nor Money. A count is
// accepted on any field.
void DataGrid::checkSummary(const SummaryItem &item) const
{
    const DataSet *ds = dataSet();
    if (item.kind != Summary::Sum || !ds || !ds->hasField(item.field))
        return; // checked once the grid shows a data set that has the field
    const FieldKind kind = ds->field(item.field).kind();
    if (kind != FieldKind::Integer && kind != FieldKind::Money)
        throw DataSetError(QStringLiteral("a sum over %1, which is no number field of %2").arg(item.field, ds->objectName()));
}

// Only marks the totals as stale and asks for a repaint. A burst of row changes therefore costs
// one computation, done when footerText is next called.
void DataGrid::invalidateFooter()
{
    m_footerValid = false;
    m_footer->update();
}

// Gives the text for one summary, blank while the data set is closed. It is called from painting
// through footerText.
QString DataGrid::computeSummary(const SummaryItem &item) const
{
    const DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return {};
    // The whole list's figures, also while the data set has read only its first pages.
    if (item.kind == Summary::Count)
        return fieldvalue::formatMask(item.mask, db::Money::fromWhole(ds->totalRows()));
    const std::optional<db::Money> sum = ds->totalOf(item.field);
    if (!sum) {
        // Painting must not throw: a query that no longer gives the field shows no sum.
        qCWarning(lcGrid).noquote() << objectName() << "sums" << item.field << "which" << ds->objectName()
                                    << "does not give as a number";
        return {};
    }
    // A sum of amounts keeps its cents, as the column's cells do ("####.##" shows 175.80); a
    // sum of nothing stays blank, as the mask has it.
    QString mask = item.mask;
    // Works on a copy of the mask and touches no more than the two places after the point: "#.###"
    // becomes "#.00#". A mask without a point, a zero sum and a sum of integers keep the mask as
    // given.
    if (ds->field(item.field).isMoney() && !sum->isZero())
        if (const qsizetype point = mask.indexOf(u'.'); point >= 0)
            for (qsizetype i = point + 1; i < mask.size() && i <= point + 2; ++i)
                if (mask[i] == u'#')
                    mask[i] = u'0';
    return fieldvalue::formatMask(mask, *sum);
}

// Fills the cache for all summaries at the first question after invalidateFooter and answers from
// it afterwards. A field without a summary gives an empty text, which the footer and footerWidth
// take as nothing to show.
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

// The flag and the triggers must change together: the delegate asks the flag before it makes an
// editor or takes a click, while the view asks the triggers before it calls for an editor.
void DataGrid::setInPlaceEditing(bool on)
{
    m_inPlaceEditing = on;
    setEditTriggers(on ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

void DataGrid::sizeColumnsToContent()
{
    // The base measures headings and cells but knows nothing of the footer, so columns whose total
    // is wider are widened afterwards.
    resizeColumnsToContents();
    const auto *m = qobject_cast<const DataSetModel *>(model());
    if (!m)
        return;
    for (int column = 0; column < m->columnCount(); ++column)
        if (columnWidth(column) < footerWidth(column))
            setColumnWidth(column, footerWidth(column));
}

int DataGrid::footerWidth(int column) const
{
    const auto *m = qobject_cast<const DataSetModel *>(model());
    const QString text = m ? footerText(m->dataSet()->field(m->fieldAt(column)).name()) : QString();
    // The footer cell loses 6 pixels to its margins, and the other 6 are slack: a text 50 wide
    // asks for 62 and gets 56 to be drawn in. No text asks for no width.
    return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 12;
}

// Keyed by the lower-case name, so the case of the field does not matter; a second call replaces
// the earlier editor. The field need not exist yet, as applyCheckEditors runs again when the data
// set's state changes.
void DataGrid::setColumnEditor(const QString &field, ColumnEditor editor)
{
    m_editors.insert(field.toLower(), std::move(editor));
    applyCheckEditors();
    viewport()->update();
}

// Where a choice's button stands, in viewport coordinates, by the same split that painting and
// clicking use. The result is empty for a column that is no radio column.
QRect DataGrid::radioButtonRect(const QModelIndex &index, int choice) const
{
    const auto *m = qobject_cast<const DataSetModel *>(model());
    const ColumnEditor *column = m && m->fieldAt(index.column()) >= 0
                                     ? columnEditor(m->dataSet()->field(m->fieldAt(index.column())).name())
                                     : nullptr;
    if (!column || column->kind != ColumnEditor::Kind::Radio)
        return {};
    return radioRect(visualRect(index), int(column->choices.size()), choice);
}

// The pointer leads into m_editors and holds only until that table changes, so it must not be
// kept. It is nullptr when nothing was declared for the field.
const ColumnEditor *DataGrid::columnEditor(const QString &field) const
{
    const auto it = m_editors.constFind(field.toLower());
    return it == m_editors.constEnd() ? nullptr : &it.value();
}

void DataGrid::applyCheckEditors()
{
    DataSet *ds = dataSet();
    if (!ds)
        return;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        if (it->kind == ColumnEditor::Kind::Check && ds->hasField(it.key()) && !ds->field(it.key()).showsAsCheck())
            ds->field(it.key()).setShowAsCheck(true);
}

// Either rule may be empty, which means no colour. The rules run while cells are painted, so they
// should be quick.
void DataGrid::setRowColour(RowColourRule text, RowColourRule background)
{
    m_rowText = std::move(text);
    m_rowBackground = std::move(background);
    viewport()->update();
}

// An invalid colour stands for no rule, no data set or a row outside the list; the delegate then
// keeps the colour it has.
QColor DataGrid::rowTextColour(int row) const
{
    const DataSet *ds = dataSet();
    if (!m_rowText || !ds || row < 0 || row >= ds->rowCount())
        return {};
    return m_rowText(ds->row(row));
}

void DataGrid::setColumnColour(const QString &field, const QColor &text, const QColor &background)
{
    m_columnColours.insert(field.toLower(), {text, background});
    viewport()->update();
}

// A field without an entry gives two invalid colours, which change nothing in the delegate.
std::pair<QColor, QColor> DataGrid::columnColour(const QString &field) const
{
    return m_columnColours.value(field.toLower());
}

void DataGrid::setCellColour(CellColourRule text, CellColourRule background)
{
    m_cellText = std::move(text);
    m_cellBackground = std::move(background);
    viewport()->update();
}

// Both rules see the same record, fetched once. A missing rule yields an invalid colour for its
// half of the pair.
std::pair<QColor, QColor> DataGrid::cellColour(int row, const QString &field) const
{
    const DataSet *ds = dataSet();
    if (!ds || row < 0 || row >= ds->rowCount())
        return {};
    const Record r = ds->row(row);
    return {m_cellText ? m_cellText(r, field) : QColor(), m_cellBackground ? m_cellBackground(r, field) : QColor()};
}

QColor DataGrid::rowBackground(int row) const
{
    const DataSet *ds = dataSet();
    if (!m_rowBackground || !ds || row < 0 || row >= ds->rowCount())
        return {};
    return m_rowBackground(ds->row(row));
}

// Stays within the row: from column 2 with column 3 hidden it goes to 4, and past the last visible
// column it returns false and leaves the cell where it is. The delegate relies on that false to
// close the editor itself.
bool DataGrid::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    for (int column = current.column() + 1; column < model()->columnCount(); ++column)
        if (!isColumnHidden(column)) {
            setCurrentIndex(current.siblingAtColumn(column));
            return true;
        }
    return false;
}

// True when going to the index would abandon the row being edited. An invalid index, such as a
// click below the last row, does not count as leaving.
bool DataGrid::leavesRowInEdit(const QModelIndex &index) const
{
    const DataSet *ds = dataSet();
    return ds && ds->isEditing() && index.isValid() && index.row() != ds->currentRow();
}

// The cell where typing should start: the given one if it accepts text, otherwise the first in the
// row that does, otherwise an invalid index. Hidden, read-only, blob and check mark columns do not
// accept text.
QModelIndex DataGrid::typedCell(const QModelIndex &index) const
{
    const auto *m = qobject_cast<const DataSetModel *>(model());
    if (!m || !index.isValid())
        return {};
    const DataSet *ds = m->dataSet();
    const auto takesTyping = [&](int column) {
        const Field &f = ds->field(m->fieldAt(column));
        return !isColumnHidden(column) && !f.isReadOnly() && f.kind() != FieldKind::Blob && !f.showsAsCheck();
    };
    if (takesTyping(index.column()))
        return index;
    for (int column = 0; column < m->columnCount(); ++column)
        if (takesTyping(column))
            return index.siblingAtColumn(column);
    return {};
}

// With row editing on typing, a trigger on a browsed row puts the whole row into edit before the
// cell's editor opens. In other cases, such as a row already in edit, the base decides alone.
bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    DataSet *ds = dataSet();
    const bool opensRow = m_rowEditOnTyping && m_inPlaceEditing && (editTriggers() & trigger) && ds && ds->isActive()
                          && !ds->isEditing() && !ds->isReadOnly() && index.isValid() && state() != EditingState;
    if (!opensRow)
        return QTableView::edit(index, trigger, event);
    const QModelIndex cell = typedCell(index);
    if (!cell.isValid())
        return false;
    // The order matters: the row becomes current, then goes into edit, and only then may the
    // editor open, since createEditor remembers the current row's value and setModelData stores
    // nothing outside an edit.
    ds->setCurrentRow(cell.row());
    ds->edit();
    // Set before the editor opens, so that closeEditor knows it has to end the row's edit along
    // with the cell's.
    m_rowOpenedByCell = true;
    if (cell != currentIndex())
        setCurrentIndex(cell);
    if (QTableView::edit(cell, trigger, event))
        return true;
    // No editor came up, so no closeEditor will follow to end the edit; flag and row are put back
    // here.
    m_rowOpenedByCell = false;
    ds->cancel();
    return false;
}

// For a row opened by edit(), the end of the cell edit is also the end of the row: Escape cancels
// it, anything else posts it. Other editors close in the ordinary way.
void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!m_rowOpenedByCell) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Cleared first, so that a further closeEditor set off by the steps below takes the ordinary
    // way and does not post again.
    m_rowOpenedByCell = false;
    // The base gets NoHint because it would otherwise move to the next cell and open it before
    // this row is posted.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    DataSet *ds = dataSet();
    // The row's edit may have been ended elsewhere by now; then there is nothing left to post.
    if (!ds || !ds->isEditing())
        return;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        ds->cancel();
        return;
    }
    // Remembered before the post, so that the cursor comes back to the same column in the
    // neighbouring row.
    const int column = currentIndex().column();
    try {
        ds->post();
    } catch (const std::exception &e) {
        // The row keeps what it held; the list stays usable.
        qCWarning(lcGrid).noquote() << objectName() << "row not posted:" << e.what();
        ds->cancel();
        return;
    }
    // On to the next row (Tab, Return) or back (Shift+Tab); Return on the last row stays.
    const int step = hint == QAbstractItemDelegate::EditPreviousItem ? -1
                     : hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::SubmitModelCache ? 1
                                                                                                                      : 0;
    // The target must exist: with 5 rows, a step of 1 from row 4 gives 5 and one of -1 from row 0
    // gives -1, and both leave the cursor where it is.
    const int row = ds->currentRow() + step;
    if (step != 0 && row >= 0 && row < model()->rowCount())
        setCurrentIndex(model()->index(row, column));
    setFocus();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Return on a row in browse opens the cell's editor, as a digit does.
    if (m_rowEditOnTyping && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && currentIndex().isValid() && edit(currentIndex(), EditKeyPressed, event))
        return;
    // The key is used up even when moveToNextCell finds no further column, so Return at the end of
    // a row does nothing more. While an editor is open, the delegate's event filter handles Return
    // instead.
    if (m_enterMovesToNextCell && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != EditingState) {
        moveToNextCell();
        return;
    }
    QTableView::keyPressEvent(event);
}

// While a row is in edit, a click on another row neither moves the cursor nor opens an
// editor there: the row typed into stays the row shown as current.
void DataGrid::mousePressEvent(QMouseEvent *event)
{
    if (leavesRowInEdit(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// The second press of a double click arrives as this event and not as a press, so it needs the
// same guard.
void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (leavesRowInEdit(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// Keyboard movement that would leave the row in edit answers with the current cell, so the cursor
// stays put; moves within the row go through.
QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    return leavesRowInEdit(next) ? currentIndex() : next;
}

// Typing ahead looks for a matching row and would move the cursor off the one being edited.
void DataGrid::keyboardSearch(const QString &search)
{
    const DataSet *ds = dataSet();
    if (ds && ds->isEditing())
        return;
    QTableView::keyboardSearch(search);
}

// fitColumnsOnce does nothing while the grid is hidden, so the first fit of a grid filled before
// it was shown starts here.
void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // Shown again, the grid keeps the widths the user gave it; only new contents widen them.
    if (!m_fitted)
        fitColumnsOnce();
}

// The first time the grid shows an open data set, each column takes the width of its
// heading and its contents; later (rows read again, a row saved) a column grows where its
// contents grew, so that no figure or code is cut, and otherwise keeps the user's width.
void DataGrid::fitColumnsOnce()
{
    // One fit at a time: a reset and a state change arriving together find m_fitPending set and
    // lead to a single pass.
    if (m_fitPending || !isVisible() || !dataSet())
        return;
    m_fitPending = true;
    // Once the rows are read and laid out in the grid's final font and style.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the checks, so that a fit given up here can be asked for again by the
        // next signal.
        m_fitPending = false;
        const DataSet *ds = dataSet();
        // Checked anew, since the model or the data set's state may have changed since the call
        // was queued. During an edit the widths stay, so that columns do not shift under the
        // typing.
        if (!model() || !ds || !ds->isActive() || ds->isEditing())
            return;
        // Reached only with an open data set, so a fit given up above does not use up the first
        // full sizing.
        if (!std::exchange(m_fitted, true)) {
            sizeColumnsToContent();
            return;
        }
        for (int column = 0; column < model()->columnCount(); ++column) {
            if (isColumnHidden(column))
                continue;
            // The widest of contents, heading and total. A column 60 wide that needs 72 grows to
            // 72; one the user pulled to 120 stays at 120.
            const int wanted = std::max({sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column), footerWidth(column)});
            if (columnWidth(column) < wanted)
                setColumnWidth(column, wanted);
        }
    });
}

void DataGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    Q_EMIT entered(this);
}

// 0 without summaries, which hides the footer; otherwise one line of text plus 8 pixels, so a font
// 16 high gives 24.
int DataGrid::footerHeight() const
{
    return m_summaries.isEmpty() ? 0 : fontMetrics().height() + 8;
}

// The band row is made with the first non-empty list and kept afterwards; an empty list later only
// hides it through updateGeometries.
void DataGrid::setBands(const QList<Band> &bands)
{
    m_bands = bands;
    if (!m_bandRow && !bands.isEmpty()) {
        m_bandRow = new DataGridBands(this);
        connect(horizontalHeader(), &QHeaderView::sectionResized, m_bandRow, qOverload<>(&QWidget::update));
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_bandRow, qOverload<>(&QWidget::update));
    }
    // A band is painted as one block from its first to its last column, so a column dragged into
    // or out of it would stand under the wrong title.
    horizontalHeader()->setSectionsMovable(bands.isEmpty());
    updateGeometries();
    if (m_bandRow)
        m_bandRow->update();
}

// The first band that lists the field wins, whatever the case of the name; an empty title means
// that the field is in no band.
QString DataGrid::bandOf(const QString &field) const
{
    for (const Band &b : m_bands)
        if (b.fields.contains(field, Qt::CaseInsensitive))
            return b.title;
    return {};
}

// The block a band covers, in the grid's coordinates, from the leftmost to the rightmost of its
// visible columns. Columns at 100 (80 wide) and 180 (60 wide) give left 100, right 240, width 140.
QRect DataGrid::bandRect(int band) const
{
    const auto *model = qobject_cast<const DataSetModel *>(this->model());
    if (!model || band < 0 || band >= m_bands.size())
        return {};
    const QHeaderView *header = horizontalHeader();
    // With these start values a band without a visible column ends with left greater than right,
    // which the test below turns into an empty rectangle.
    int left = INT_MAX, right = INT_MIN;
    for (const QString &field : m_bands.at(band).fields) {
        const int fieldIndex = model->dataSet()->fieldIndex(field);
        // A field the data set does not have, or one without a column, gives -1 and is left out of
        // the span.
        const int column = fieldIndex < 0 ? -1 : model->columnOf(fieldIndex);
        if (column < 0 || header->isSectionHidden(column))
            continue;
        const int x = header->sectionViewportPosition(column);
        left = std::min(left, x);
        right = std::max(right, x + header->sectionSize(column));
    }
    if (left >= right)
        return {};
    const QRect area = viewport()->geometry();
    const int height = m_bandRow ? m_bandRow->height() : 0;
    return QRect(area.left() + left, header->geometry().top() - height, right - left, height);
}

// Extends the base layout, which reserves room for the headers alone: space for the band row is
// added at the top and for the footer at the bottom. It runs again whenever summaries or bands
// change that need.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_bandRow) {
        // The band row stands above the header: the header moves down by its height.
        const int bandHeight = m_bands.isEmpty() ? 0 : horizontalHeader()->height();
        QMargins margins = viewportMargins();
        const int top = (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height()) + bandHeight;
        // Set only when different, as new margins lay out the viewport again and can lead back
        // into this method.
        if (margins.top() != top) {
            margins.setTop(top);
            setViewportMargins(margins);
        }
        // Read after the margins are set, because they have moved the viewport. With a header 24
        // high the top margin is 48: the header stands 24 above the viewport's top and the band
        // row 48 above it.
        const QRect area = viewport()->geometry();
        const int headerHeight = horizontalHeader()->height();
        horizontalHeader()->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
        m_bandRow->setGeometry(area.left(), area.top() - headerHeight - bandHeight, area.width(), bandHeight);
        m_bandRow->setVisible(bandHeight > 0);
        m_bandRow->update();
    }
    // The base lays the header into the viewport margins; the footer takes the bottom one.
    const int height = footerHeight();
    QMargins margins = viewportMargins();
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect area = viewport()->geometry();
    // QRect::bottom() is the last pixel row inside the viewport, so the strip begins one below it,
    // in the space the bottom margin has left free.
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->setVisible(height > 0);
}

} // namespace common
