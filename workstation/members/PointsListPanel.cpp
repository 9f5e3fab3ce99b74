/*
 * Lays out the filter rows of the points lists and turns what they hold into a WHERE text with
 * bound values. Filter collects SQL terms in m_where and their values in m_params; the two must
 * grow in the same order, because each "?" takes the next value. Calls can be chained, and where()
 * and params() then go to the same query.
 */
#include "PointsListPanel.h"

#include "common/DatePicker.h"
#include "database/TextSearch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace workstation::members::pointslist {

void addDateRow(QFormLayout *form, QWidget *parent, common::DatePicker *&from, common::DatePicker *&to, const char *fromName,
                const char *toName, const QString &label, bool ticked)
{
    from = suppliers::makeDateBox(parent, fromName);
    to = suppliers::makeDateBox(parent, toName);
    from->setChecked(ticked);
    to->setChecked(ticked);
    auto *row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    form->addRow(label, row);
}

suppliers::PickBox addPickRow(QFormLayout *form, QWidget *parent, const char *name, const QString &label)
{
    suppliers::PickBox box = suppliers::makePickBox(parent, name);
    form->addRow(label, box.row);
    return box;
}

QLineEdit *addTextRow(QFormLayout *form, QWidget *parent, const char *name, const QString &label)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    form->addRow(label, box);
    return box;
}

Filter &Filter::dates(const common::DatePicker *from, const common::DatePicker *to, const QString &column)
{
    // From is handled before to, so the terms and their values keep one order; an unused bound
    // returns an empty text and adds no term.
    for (const auto &[box, isFrom] : {std::pair{from, true}, std::pair{to, false}}) {
        const QString c = suppliers::dateCondition(m_db, box, column, isFrom, m_params);
        if (!c.isEmpty())
            m_where << c;
    }
    return *this;
}

Filter &Filter::equals(const QLineEdit *box, const QString &column)
{
    const QString typed = box->text().trimmed();
    if (!typed.isEmpty()) {
        // The column goes into the SQL as written and only the typed text is bound: " 1001 " for
        // a.CardCode gives "a.CardCode = ?" with "1001".
        m_where << column + QStringLiteral(" = ?");
        m_params << typed;
    }
    return *this;
}

Filter &Filter::beginsWith(const QLineEdit *box, const QString &column)
{
    const QString typed = box->text().trimmed();
    if (!typed.isEmpty()) {
        m_where << db::search::condition(column);
        m_params << db::search::pattern(typed, db::search::Match::BeginsWith);
    }
    return *this;
}

// Terms are joined without brackets, so one holding OR must bring its own: A OR B followed by C
// would read as A OR (B AND C).
QString Filter::where() const
{
    return m_where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_where.join(QStringLiteral(" AND "));
}

} // namespace workstation::members::pointslist
