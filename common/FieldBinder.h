#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QWidget;

namespace common {

class DataSet;

// Binds controls to fields of a data set's current row (see the note in DataSet.h).
// A bound control shows the current row's value and follows row moves, edits and refreshes.
// It is editable only while the data set has a row in edit, the set is not read-only and
// the field is not read-only: in browse, typing or clicking changes nothing. What the user
// enters goes into the row at once (so a toolbar "保存" never misses the last keystroke);
// post() writes it.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    // Date and date-time edits show NULL as an empty box; with AllowUnset the user may also
    // empty them (Delete, or stepping down to the empty value), otherwise not.
    enum Unset { NoUnset, AllowUnset };

    FieldBinder(DataSet *dataSet, QObject *parent);
    DataSet *dataSet() const { return m_ds; }

    // The grid shows the data set's model; its current row and the data set's move together
    // (a move is refused while a row is in edit).
    void bind(QTableView *grid);
    // Text (at most its column's width, no control characters), integer or money (typed with
    // at most 11 whole digits and 4 decimals, as both engines keep it; shown with 2 when left).
    void bind(QLineEdit *edit, const QString &field);
    // The item's data is the stored code and its text what is shown; an item without data
    // stores its text.
    void bind(QComboBox *box, const QString &field);
    // Stores the field's check values ("y"/"n" unless the field says "1"/"0").
    void bind(QCheckBox *box, const QString &field);
    // A QDateEdit stores a date, a QTimeEdit a time, any other QDateTimeEdit a date-time.
    // Time edits cannot be unset (every time of day is a value) and show NULL as 00:00:00.
    void bind(QDateTimeEdit *edit, const QString &field, Unset unset = NoUnset);
    void bind(QSpinBox *box, const QString &field);
    // Money with the box's decimals.
    void bind(QDoubleSpinBox *box, const QString &field);
    // A memo box (Enter makes a new line), at most its column's width, no control characters.
    void bind(QPlainTextEdit *memo, const QString &field);
    // A radio group: the group box's radio buttons, in the order of values, store those
    // values; any other value (NULL included) shows no button chosen.
    void bind(QGroupBox *group, const QString &field, const QStringList &values);

    // Shows the current row again in every bound control.
    void refresh();

    // The data set a control shows: the one a grid's model belongs to, or the one a binder
    // bound the control to; null for any other control.
    static DataSet *dataSetOf(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void()> show;              // current value into the control
        std::function<void(bool)> setEditable;
    };

    bool canEdit(const QString &field) const;
    bool hasField(const QString &field) const;
    void add(QWidget *w, const QString &field, std::function<void()> show, std::function<void(bool)> setEditable);
    // Runs a change from the control, or puts the control back when the row is not editable.
    void fromControl(QWidget *w, const QString &field, const std::function<void()> &apply);
    void syncGrid();

    QPointer<DataSet> m_ds;
    QList<Binding> m_bindings;
    QList<QPointer<QTableView>> m_grids;
    QWidget *m_writing = nullptr;  // the control a change comes from: not refreshed meanwhile
    bool m_showing = false;        // controls are being filled: their change signals are ours
};

} // namespace common
