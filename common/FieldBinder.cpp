/*
 * Ties edit controls and grids to a data set's current row, in both directions. Each bind for an
 * edit control gives add one function that shows the row and one that sets whether the control can
 * be changed, then connects the control's change signal to fromControl. refresh calls those
 * functions when the data set reports a change, with m_showing raised so that fromControl ignores
 * signals caused by showing. m_writing names the control being written from, which a refresh
 * during that write leaves alone. Grids have no such functions; syncGrid moves their cursor to the
 * data set's row.
 */
#include "FieldBinder.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "PlainTextInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimeEdit>

Q_LOGGING_CATEGORY(lcBinder, "zur.binder")

namespace common {

namespace {

// The earliest date a club's data can hold: an edit standing on it shows as empty (NULL).
const QDate kUnsetDate(1900, 1, 1);
// Marks the date edits that Delete may empty; eventFilter acts on these alone.
const char *kUnsetProperty = "zurUnset";
// Holds the data set a control is bound to, for dataSetOf to read.
const char *kDataSetProperty = "zurDataSet";

// Controls that are clicked rather than typed into: in browse they take no mouse or focus.
void setClickable(QWidget *w, bool on)
{
    // Combo boxes, check boxes and radio buttons have no read-only state in Qt. Blocking mouse and
    // focus gives them one while they stay enabled, so they are not greyed.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

} // namespace

FieldBinder::FieldBinder(DataSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
    connect(m_ds, &DataSet::stateChanged, this, &FieldBinder::refresh);
    connect(m_ds, &DataSet::currentRowChanged, this, &FieldBinder::refresh);
    connect(m_ds, &DataSet::dataChanged, this, &FieldBinder::refresh);
    // A row change runs refresh first and syncGrid second, in the order of connection.
    connect(m_ds, &DataSet::currentRowChanged, this, &FieldBinder::syncGrid);
}

// A grid is asked through its model, because binding a grid sets no property on it. A control that
// is not bound gives null.
DataSet *FieldBinder::dataSetOf(const QWidget *control)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control))
        if (const auto *model = qobject_cast<const DataSetModel *>(view->model()))
            return model->dataSet();
    return qobject_cast<DataSet *>(control->property(kDataSetProperty).value<QObject *>());
}

bool FieldBinder::hasField(const QString &field) const
{
    // False on a closed data set too, so the show functions blank their control and do not ask for
    // a field.
    return m_ds && m_ds->isActive() && m_ds->hasField(field);
}

bool FieldBinder::canEdit(const QString &field) const
{
    return m_ds && m_ds->isEditing() && !m_ds->isReadOnly() && m_ds->hasField(field) && !m_ds->field(field).isReadOnly();
}

void FieldBinder::add(QWidget *w, const QString &field, std::function<void()> show, std::function<void(bool)> setEditable)
{
    // A query's fields exist once it is open; a name it lacks is a mistake in the window.
    if (m_ds->isActive())
        m_ds->field(field);
    w->setProperty(kDataSetProperty, QVariant::fromValue<QObject *>(m_ds));
    m_bindings.append({w, field, std::move(show), std::move(setEditable)});
    const Binding &b = m_bindings.last();
    m_showing = true;
    // Done here as well as in refresh, so a control bound after the data set was opened shows the
    // row at once.
    b.setEditable(canEdit(field));
    b.show();
    m_showing = false;
}

void FieldBinder::refresh()
{
    if (!m_ds)
        return;
    m_showing = true;
    for (const Binding &b : std::as_const(m_bindings)) {
        // Nothing here takes a binding off the list, so one whose widget pointer is null is passed
        // over.
        if (!b.widget)
            continue;
        if (m_ds->isActive() && !m_ds->hasField(b.field))
            qCWarning(lcBinder).noquote() << b.widget->objectName() << "is bound to" << b.field << "which"
                                          << m_ds->objectName() << "does not have";
        b.setEditable(canEdit(b.field));
        // The control being typed into keeps its text: setting it again would move the cursor to
        // the end and could reformat a number that is only half typed.
        if (b.widget != m_writing)
            b.show();
    }
    m_showing = false;
}

void FieldBinder::fromControl(QWidget *w, const QString &field, const std::function<void()> &apply)
{
    if (m_showing)
        return;
    if (!canEdit(field)) {
        refresh(); // a change in browse is no change: the control shows the row again
        return;
    }
    // Set only around the write, so a refresh set off by it skips this control while the other
    // controls on the same row are updated. Once it is cleared, the next refresh shows this
    // control again.
    m_writing = w;
    apply();
    m_writing = nullptr;
}

// ---- grid ----

void FieldBinder::bind(QTableView *grid)
{
    // The model goes in first: setModel gives the view a new selection model, and the connection
    // below has to be made to that one.
    grid->setModel(m_ds->model());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grids.append(grid);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, grid](const QModelIndex &now) {
                // Cursor moves made by syncGrid arrive with m_showing raised and must not be sent
                // back to the data set.
                if (m_showing || !now.isValid() || !m_ds || !m_ds->isActive())
                    return;
                if (now.row() != m_ds->currentRow() && !m_ds->setCurrentRow(now.row()))
                    syncGrid(); // a row in edit holds the cursor
            });
    // A reset drops the view's cursor, and added or removed rows can shift it, so it is placed
    // again from the data set's row.
    connect(m_ds->model(), &QAbstractItemModel::modelReset, this, &FieldBinder::syncGrid);
    connect(m_ds->model(), &QAbstractItemModel::rowsInserted, this, &FieldBinder::syncGrid);
    connect(m_ds->model(), &QAbstractItemModel::rowsRemoved, this, &FieldBinder::syncGrid);
    syncGrid();
}

void FieldBinder::syncGrid()
{
    if (!m_ds)
        return;
    // The earlier value is put back at the end, not plain false, so a caller that had already
    // raised the flag keeps it raised.
    const bool wasShowing = m_showing;
    m_showing = true;
    for (const auto &grid : std::as_const(m_grids)) {
        // A grid that has since been given another model is left alone.
        if (!grid || grid->model() != m_ds->model())
            continue;
        const int row = m_ds->currentRow();
        if (row < 0) {
            grid->selectionModel()->clear();
            continue;
        }
        // The cursor changes row but keeps its column: from row 5, column 3 it goes to row 6,
        // column 3. A grid without a cursor reports column -1, which becomes 0. When only two
        // columns are left, column 3 becomes 1.
        const int column = std::max(grid->currentIndex().column(), 0);
        const QModelIndex index = m_ds->model()->index(row, std::min(column, std::max(m_ds->model()->columnCount() - 1, 0)));
        if (grid->currentIndex() != index)
            grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_showing = wasShowing;
}

// ---- edit boxes ----

namespace {

// A box at least as wide as the longest value of its column among the rows read (the first
// thousand, as a grid measures its columns) and the current one: a card number, a code or a
// date and time is never cut. The box grows only; the layout gives it the room.
void widenForColumn(QLineEdit *edit, const DataSet &ds, const QString &field)
{
    const QFontMetrics metrics = edit->fontMetrics();
    int widest = metrics.horizontalAdvance(edit->text());
    const int rows = std::min(ds.rowCount(), 1000);
    for (int i = 0; i < rows; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(ds.row(i).text(field)));
    // With no text in the box or in the rows there is nothing to measure, and the width stays as
    // it is.
    if (widest == 0)
        return;
    // What QLineEdit puts around its text: its own margin of 2 on each side, the text and
    // contents margins, and the frame the style draws.
    const QMargins text = edit->textMargins(), contents = edit->contentsMargins();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    // A widest text of 100 pixels with no margins asks for 105 inside; the style then adds its
    // frame in the next step.
    const QSize inner(widest + 4 + 1 + text.left() + text.right() + contents.left() + contents.right(), edit->sizeHint().height());
    const int needed = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, edit).width();
    // A maximum below the needed width is raised as well, or it would contradict the new minimum.
    if (edit->maximumWidth() < needed)
        edit->setMaximumWidth(needed);
    if (edit->minimumWidth() < needed)
        edit->setMinimumWidth(needed);
}

} // namespace

void FieldBinder::bind(QLineEdit *edit, const QString &field)
{
    // Length limit and validator are set in the show function because they need the field, which a
    // closed data set may not have yet. It runs at each refresh, so both are guarded: the limit is
    // only ever lowered, and a validator is added only where the box has none.
    add(edit, field,
        [this, edit, field] {
            if (!hasField(field)) {
                edit->clear();
                return;
            }
            edit->setText(m_ds->current().text(field));
            widenForColumn(edit, *m_ds, field);
            // A text takes at most what its column holds.
            if (const int width = m_ds->field(field).maxLength(); width > 0 && edit->maxLength() > width)
                edit->setMaxLength(width);
            // Numbers may be typed only as numbers.
            const QRegularExpression pattern = fieldvalue::typingPattern(m_ds->field(field).kind());
            if (!pattern.pattern().isEmpty() && !edit->validator())
                edit->setValidator(new QRegularExpressionValidator(pattern, edit));
        },
        [edit](bool on) { edit->setReadOnly(!on); });
    keepControlCharactersOut(edit);
    // textEdited is sent for the user's typing but not for setText, so showing a row starts no
    // write.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
        fromControl(edit, field, [&] {
            // Half-typed numbers ("-") hold nothing until they are numbers; control characters,
            // which the box drops, never reach the row.
            if (!m_ds->setText(field, withoutControlCharacters(text, false)))
                m_ds->setValue(field, QVariant());
        });
    });
    // On leaving, the box shows what the row holds ("12.5" becomes "12.50").
    connect(edit, &QLineEdit::editingFinished, this, &FieldBinder::refresh);
}

void FieldBinder::bind(QComboBox *box, const QString &field)
{
    add(box, field,
        [this, box, field] {
            const QString code = hasField(field) ? m_ds->current().text(field) : QString();
            // The row's text is looked up among the items' data first and then among their
            // captions. With an item "Open" whose data is the text "1", a row holding "1" selects
            // it. A value found in neither leaves no item chosen, though an editable box still
            // shows it as text.
            int i = box->findData(code);
            if (i < 0)
                i = box->findText(code);
            box->setCurrentIndex(i);
            if (i < 0 && box->isEditable())
                box->setEditText(code);
        },
        [box](bool on) { setClickable(box, on); });
    // activated is sent only when the user picks an item, not when setCurrentIndex shows one.
    connect(box, &QComboBox::activated, this, [this, box, field](int i) {
        fromControl(box, field, [&] {
            const QVariant data = box->itemData(i);
            // An item without data stores its caption, which the caption lookup above finds again.
            m_ds->setValue(field, data.isValid() ? data : QVariant(box->itemText(i)));
        });
    });
}

void FieldBinder::bind(QCheckBox *box, const QString &field)
{
    add(box, field,
        [this, box, field] { box->setChecked(hasField(field) && m_ds->current().isChecked(field)); },
        [box](bool on) { setClickable(box, on); });
    // clicked is not sent by setChecked, so only the user's own click gets here.
    connect(box, &QCheckBox::clicked, this, [this, box, field](bool checked) {
        fromControl(box, field, [&] {
            const Field &f = m_ds->field(field);
            // A field of another kind stores its own pair of values for set and cleared.
            if (f.kind() == FieldKind::Boolean)
                m_ds->setValue(field, checked);
            else
                m_ds->setValue(field, checked ? f.checkedValue() : f.uncheckedValue());
        });
    });
}

void FieldBinder::bind(QDateTimeEdit *edit, const QString &field, Unset unset)
{
    // A plain QDateTimeEdit is neither of the two and is handled as date and time together.
    const bool isTime = qobject_cast<QTimeEdit *>(edit);
    const bool isDate = qobject_cast<QDateEdit *>(edit);
    // The lowest time, 00:00:00, is also a real time, so a time edit has no value to spare for
    // NULL.
    if (isTime && unset == AllowUnset)
        throw DataSetError(QStringLiteral("a time edit cannot be unset: ") + field);
    edit->setDisplayFormat(isTime ? QStringLiteral("HH:mm:ss")
                                  : isDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!isTime) {
        // The lowest value of the box stands for NULL and shows as empty.
        edit->setMinimumDateTime(QDateTime(kUnsetDate, QTime(0, 0)));
        // One space and not an empty text, because Qt takes an empty special text to mean that
        // there is none.
        edit->setSpecialValueText(QStringLiteral(" "));
    }
    if (unset == AllowUnset) {
        edit->setProperty(kUnsetProperty, true);
        edit->installEventFilter(this);
    }
    add(edit, field,
        [this, edit, field, isTime, isDate] {
            const Record r = m_ds->current();
            const bool null = !hasField(field) || r.isNull(field);
            if (isTime) {
                // A NULL time shows as 00:00:00.
                edit->setTime(null ? QTime(0, 0) : fieldvalue::normalise(r.value(field), FieldKind::Time).toTime());
            } else if (null) {
                edit->setDateTime(edit->minimumDateTime());
            } else if (isDate) {
                edit->setDate(r.date(field));
            } else {
                edit->setDateTime(r.dateTime(field));
            }
        },
        [edit](bool on) { edit->setReadOnly(!on); });
    // dateTimeChanged is also sent when the code sets the value, so here m_showing is what keeps a
    // shown row from being written back.
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, edit, field, isTime, isDate, unset](const QDateTime &dt) {
        // m_showing is tested because showing a NULL row also puts the box on its minimum. A
        // refresh started from there would lower the flag before the outer refresh had finished.
        if (!isTime && unset == NoUnset && dt == edit->minimumDateTime() && !m_showing) {
            refresh(); // this box may not be emptied: it shows the row's value again
            return;
        }
        fromControl(edit, field, [&] {
            // A box standing on 1900-01-01 00:00 writes NULL. Time edits are left out of this
            // test, since midnight is a value like any other.
            if (!isTime && dt == edit->minimumDateTime())
                m_ds->setValue(field, QVariant());
            else if (isTime)
                m_ds->setValue(field, dt.time());
            else if (isDate)
                m_ds->setValue(field, dt.date());
            else
                m_ds->setValue(field, dt);
        });
    });
}

void FieldBinder::bind(QSpinBox *box, const QString &field)
{
    add(box, field,
        [this, box, field] { box->setValue(hasField(field) ? int(m_ds->current().integer(field)) : box->minimum()); },
        [box](bool on) { box->setReadOnly(!on); });
    connect(box, &QSpinBox::valueChanged, this, [this, box, field](int v) {
        fromControl(box, field, [&] { m_ds->setValue(field, qlonglong(v)); });
    });
}

void FieldBinder::bind(QDoubleSpinBox *box, const QString &field)
{
    add(box, field,
        [this, box, field] { box->setValue(hasField(field) ? m_ds->current().money(field).toDouble() : box->minimum()); },
        [box](bool on) { box->setReadOnly(!on); });
    // With two decimals, 12.5 goes to the row as "12.50".
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field](double v) {
        // The box's own rounding to its decimals, read back as exact text.
        fromControl(box, field, [&] { m_ds->setText(field, QString::number(v, 'f', box->decimals())); });
    });
}

void FieldBinder::bind(QPlainTextEdit *memo, const QString &field)
{
    add(memo, field,
        [this, memo, field] {
            const QString text = hasField(field) ? m_ds->current().text(field) : QString();
            // A memo takes at most what its column holds, and no control characters.
            limitMemo(memo, hasField(field) ? m_ds->field(field).maxLength() : 0);
            // setPlainText puts the cursor at the start and clears the undo history, so it is
            // called only when the text differs.
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
        },
        [memo](bool on) { memo->setReadOnly(!on); });
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        fromControl(memo, field, [&] { m_ds->setValue(field, memo->toPlainText()); });
    });
}

void FieldBinder::bind(QGroupBox *group, const QString &field, const QStringList &values)
{
    // Values pair with buttons by position among the group's direct children: with values "A" and
    // "B", the second button stands for "B". Changing the order of the buttons changes what is
    // stored, and a button nested deeper is not found.
    const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    if (buttons.size() != values.size())
        throw DataSetError(QStringLiteral("a radio group needs one value per button: ") + field);
    auto *choice = new QButtonGroup(group);
    for (int i = 0; i < buttons.size(); ++i)
        choice->addButton(buttons[i], i);
    add(group, field,
        [this, choice, field, values] {
            // A value outside the list gives -1, as does a missing field, and then no button is
            // chosen.
            const int i = hasField(field) ? int(values.indexOf(m_ds->current().text(field))) : -1;
            if (i >= 0) {
                choice->button(i)->setChecked(true);
                return;
            }
            // No button chosen: an exclusive group cannot uncheck its last button.
            choice->setExclusive(false);
            for (QAbstractButton *b : choice->buttons())
                b->setChecked(false);
            choice->setExclusive(true);
        },
        [choice](bool on) {
            for (QAbstractButton *b : choice->buttons())
                setClickable(b, on);
        });
    // add marks only the group box; each button is marked too, so dataSetOf also answers for a
    // button.
    for (QRadioButton *b : buttons)
        b->setProperty(kDataSetProperty, QVariant::fromValue<QObject *>(m_ds));
    // idClicked comes from clicks alone, so checking a button to show a row writes nothing.
    connect(choice, &QButtonGroup::idClicked, this, [this, group, field, values](int id) {
        fromControl(group, field, [&] { m_ds->setValue(field, values.value(id)); });
    });
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in an edit that may be unset empties it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && watched->property(kUnsetProperty).toBool()) {
        // The cast holds because the property is set only on edits bound as QDateTimeEdit.
        auto *edit = static_cast<QDateTimeEdit *>(watched);
        if (!edit->isReadOnly()) {
            // Setting the minimum sends dateTimeChanged, and its handler writes NULL to the row.
            // Returning true then keeps the edit from handling the key itself.
            edit->setDateTime(edit->minimumDateTime());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace common
