/*
 * Builds a search panel from a list of field descriptions and turns what is entered there into a
 * database condition. The constructor makes one Controls record per field and appends it in field
 * order, so one index reaches both m_fields and m_controls. values() reads the controls back in
 * that same order, and condition() hands fields and values side by side to buildCondition. The
 * form passed in runs the pick-lists and receives their choice in SelectResult, from which
 * pickCode fills the boxes.
 */
#include "UntHY_MemberQuery.h"

#include "common/Pub_MsgBox.h"
#include "workstation/shell/Base.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMemberQuery, "zur.members.query")

namespace workstation {

using members::TermKind;

THY_MemberQueryPanel::THY_MemberQueryPanel(TBase_frm *form, QList<members::ConditionField> fields, QWidget *parent)
    : QWidget(parent), m_form(form), m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("pnlMemberQuery"));
    auto *statusRow = new QHBoxLayout;
    // Button ids run from 0 in the order of the words. cardStatus() returns the id as the state,
    // so reordering the words would change what is searched for.
    rgCardStatus = new QButtonGroup(this);
    rgCardStatus->setObjectName(QStringLiteral("rgCardStatus"));
    int id = 0;
    for (const char *word : {"全部", "使用", "冻结", "挂失", "预发", "退卡"}) {
        auto *rb = new QRadioButton(QString::fromUtf8(word), this);
        rb->setObjectName(QStringLiteral("rbCardStatus%1").arg(id));
        rgCardStatus->addButton(rb, id++);
        statusRow->addWidget(rb);
    }
    rgCardStatus->button(1)->setChecked(true);
    statusRow->addStretch();

    auto *grid = new QGridLayout;
    int row = 0, col = 0;
    // Fills a grid of six columns from left to right. A label takes one column and its control
    // takes span; a group that would pass the sixth column starts a new row. A date range (1 + 3)
    // and a text field (1 + 1) fill a row exactly, and a range after them wraps.
    const auto place = [&](const QString &label, QWidget *w, int span) {
        if (col + 1 + span > 6) {
            ++row;
            col = 0;
        }
        grid->addWidget(new QLabel(label, this), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    // Puts two to four widgets side by side in one holder, so that a whole group fills a single
    // grid place. Null arguments are skipped.
    const auto pair = [this](QWidget *a, QWidget *b, QWidget *c = nullptr, QWidget *d = nullptr) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *x : {a, b, c, d})
            if (x)
                h->addWidget(x);
        return w;
    };
    // At most 12 digits and 4 decimals, with no sign. Every part is optional, so a box may stay
    // blank: "12.5" can be typed, a fifth decimal cannot.
    const QRegularExpression number(QStringLiteral(R"(\d{0,12}(\.\d{0,4})?)"));
    for (int i = 0; i < m_fields.size(); ++i) {
        const members::ConditionField &f = m_fields[i];
        Controls c;
        const QString stem = f.column;
        switch (f.kind) {
        case TermKind::DateRange:
        case TermKind::MonthDayRange:
            // End 0 is the lower bound and end 1 the upper, but the object names count from 1:
            // ck…1 and dtp…1 belong to end 0.
            for (int end = 0; end < 2; ++end) {
                c.tick[end] = new QCheckBox(this);
                c.tick[end]->setObjectName(QStringLiteral("ck%1%2").arg(stem).arg(end + 1));
                c.date[end] = new QDateEdit(this);
                c.date[end]->setObjectName(QStringLiteral("dtp%1%2").arg(stem).arg(end + 1));
                // The month-day format only hides the year. The edit still holds a full date, and
                // values() passes it on with its year.
                c.date[end]->setDisplayFormat(f.kind == TermKind::MonthDayRange ? QStringLiteral("MM-dd")
                                                                                : QStringLiteral("yyyy-MM-dd"));
                c.date[end]->setCalendarPopup(true);
            }
            place(f.label, pair(c.tick[0], c.date[0], new QLabel(QStringLiteral("至"), this), pair(c.tick[1], c.date[1])), 3);
            break;
        case TermKind::NumberRange:
            for (int end = 0; end < 2; ++end) {
                c.box[end] = new QLineEdit(this);
                c.box[end]->setObjectName(QStringLiteral("edt%1%2").arg(stem).arg(end + 1));
                c.box[end]->setValidator(new QRegularExpressionValidator(number, c.box[end]));
            }
            place(f.label, pair(c.box[0], new QLabel(QStringLiteral("-"), this), c.box[1]), 3);
            break;
        case TermKind::Equals:
        case TermKind::BeginsWith:
            c.box[0] = new QLineEdit(this);
            c.box[0]->setObjectName(QStringLiteral("edt") + stem);
            place(f.label, c.box[0], 1);
            break;
        case TermKind::Code: {
            c.box[0] = new QLineEdit(this);
            c.box[0]->setObjectName(QStringLiteral("edt") + stem);
            c.name = new QLineEdit(this);
            c.name->setObjectName(QStringLiteral("edt%1Name").arg(stem));
            // Disabled because the name is only shown: pickCode fills it beside the code, and
            // values() doesn't read it.
            c.name->setEnabled(false);
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("btn") + stem);
            b->setText(QStringLiteral("..."));
            // The lambda keeps the index, not the record: c is a local that is copied into
            // m_controls at the end of this pass.
            connect(b, &QToolButton::clicked, this, [this, i] { pickCode(i); });
            place(f.label, pair(c.box[0], b, c.name), 3);
            break;
        }
        case TermKind::Choice:
            c.list = new QComboBox(this);
            c.list->setObjectName(QStringLiteral("cbx") + stem);
            // The first entry carries an empty string as its data, so "全部" reaches the condition
            // as empty text; the other entries carry their key, not the word shown.
            c.list->addItem(QStringLiteral("全部"), QString());
            for (const auto &[k, word] : f.choices)
                c.list->addItem(word, k);
            place(f.label, c.list, 1);
            break;
        }
        // Appended for each kind of field, which keeps m_controls[i] the record of m_fields[i].
        m_controls.append(c);
    }
    btn1 = new QPushButton(QStringLiteral("清空条件"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // In a dialog a push button is auto-default, so Enter could press it and clear the search;
    // this prevents that. The button isn't in the panel's own layout: attachTo places it.
    btn1->setAutoDefault(false);
    connect(btn1, &QPushButton::clicked, this, &THY_MemberQueryPanel::btn1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(statusRow);
    layout->addLayout(grid);
}

void THY_MemberQueryPanel::attachTo(QFrame *queryFrame)
{
    setParent(queryFrame);
    // The frame needs a vertical layout whose last item is the row of buttons. The panel goes in
    // at the top first, so the layout has at least one item when the last is looked up. If that
    // last item isn't a box layout, btn1 isn't put into a row.
    if (auto *queryLayout = qobject_cast<QVBoxLayout *>(queryFrame->layout())) {
        queryLayout->insertWidget(0, this);
        if (QLayoutItem *buttons = queryLayout->itemAt(queryLayout->count() - 1); buttons && buttons->layout())
            if (auto *row = qobject_cast<QBoxLayout *>(buttons->layout()))
                row->insertWidget(0, btn1);
    }
    queryFrame->resize(queryFrame->sizeHint());
}

QString THY_MemberQueryPanel::cardStatus() const
{
    const int id = rgCardStatus->checkedId();
    // Covers id 0, "全部", and also the -1 that QButtonGroup gives when no button is checked.
    return id <= 0 ? QString() : QString::number(id);
}

// Tells the kind of field by which pointers are set, so the order of the tests matters: number
// ranges and text fields both have box[0], and only box[1] sets them apart.
QList<members::ConditionValue> THY_MemberQueryPanel::values() const
{
    QList<members::ConditionValue> out;
    for (const Controls &c : m_controls) {
        members::ConditionValue v;
        if (c.date[0]) {
            // An unticked end leaves its bound at the default, whatever day the edit shows.
            if (c.tick[0]->isChecked())
                v.from = c.date[0]->date();
            if (c.tick[1]->isChecked())
                v.to = c.date[1]->date();
        } else if (c.box[1]) {
            // Blank or unparsable text becomes zero, so a blank end and a typed 0 give the same
            // value.
            v.low = db::Money::parse(c.box[0]->text().trimmed()).value_or(db::Money());
            v.high = db::Money::parse(c.box[1]->text().trimmed()).value_or(db::Money());
        } else if (c.list) {
            v.text = c.list->currentData().toString();
        } else if (c.box[0]) {
            v.text = c.box[0]->text();
        }
        // A blank field still adds its entry; skipping it would shift later values onto the wrong
        // fields.
        out.append(v);
    }
    return out;
}

members::Condition THY_MemberQueryPanel::condition(const db::Dialect &dialect, const QString &memberType) const
{
    return members::buildCondition(dialect, memberType, cardStatus(), m_fields, values());
}

void THY_MemberQueryPanel::setDates(const QDate &date)
{
    for (const Controls &c : m_controls)
        for (int end = 0; end < 2; ++end)
            if (c.date[end]) {
                // Ticks and date edits are created together, so a date at this end means there is
                // a tick too.
                c.date[end]->setDate(date);
                c.tick[end]->setChecked(false);
            }
}

void THY_MemberQueryPanel::btn1Click()
{
    for (const Controls &c : m_controls) {
        for (int end = 0; end < 2; ++end) {
            // Date edits keep their day; removing the tick is enough to take them out of values().
            if (c.tick[end])
                c.tick[end]->setChecked(false);
            if (c.box[end])
                c.box[end]->clear();
        }
        if (c.name)
            c.name->clear();
        if (c.list)
            c.list->setCurrentIndex(0);
    }
}

// Ignores case and returns the first match, or null for an unknown column. The pointer goes into
// m_controls, which grows only in the constructor.
const THY_MemberQueryPanel::Controls *THY_MemberQueryPanel::controls(const QString &column) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return &m_controls[i];
    return nullptr;
}

// The accessors from here on return null both for an unknown column and for a field whose kind
// lacks that control; end must be 0 or 1.
QCheckBox *THY_MemberQueryPanel::tick(const QString &column, int end) const
{
    const Controls *c = controls(column);
    return c ? c->tick[end] : nullptr;
}
QDateEdit *THY_MemberQueryPanel::date(const QString &column, int end) const
{
    const Controls *c = controls(column);
    return c ? c->date[end] : nullptr;
}
QLineEdit *THY_MemberQueryPanel::box(const QString &column, int end) const
{
    const Controls *c = controls(column);
    return c ? c->box[end] : nullptr;
}
QLineEdit *THY_MemberQueryPanel::nameBox(const QString &column) const
{
    const Controls *c = controls(column);
    return c ? c->name : nullptr;
}
QComboBox *THY_MemberQueryPanel::list(const QString &column) const
{
    const Controls *c = controls(column);
    return c ? c->list : nullptr;
}

void THY_MemberQueryPanel::pickCode(int index)
{
    const members::ConditionField &f = m_fields[index];
    if (!f.pickList)
        return;
    // filterBy names another field of this panel, whose present text narrows the list. That field
    // must exist and have a box, as the pointer is used directly.
    const QString filter = f.filterBy.isEmpty() ? QString() : box(f.filterBy)->text();
    try {
        // Without a choice both boxes keep what they had.
        if (!members::pick(*m_form, *f.pickList, filter))
            return;
        // The pick-list's first column is the code and its second the name.
        m_controls[index].box[0]->setText(m_form->SelectResult.value(0).toString());
        m_controls[index].name->setText(m_form->SelectResult.value(1).toString());
    } catch (const db::DbError &e) {
        qCWarning(lcMemberQuery).noquote() << "pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

} // namespace workstation
