/*
 * Stacks foldable groups in a scroll area, a checkable header button above a body of action
 * buttons. The body pointer from addGroup is the key to a group: find looks up its record, and a
 * pointer it does not know is ignored or answered with an empty, null, false or -1 result. Whether
 * a group is open lives in its header's checked state, whether it is shown in its record, so a
 * hidden group keeps its fold state. Indexes are worked out afresh from the shown groups, so one
 * held across a setGroupShown call may name another group.
 */
#include "NavBar.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation {

TNavBar::TNavBar(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch(1); // the groups stay at the top, one under another
    setWidget(content);
}

QWidget *TNavBar::addGroup(const QString &caption)
{
    auto *frame = new QWidget(widget());
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    auto *header = new QToolButton(frame);
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    frameLayout->addWidget(header);

    auto *body = new QWidget(frame);
    auto *items = new QVBoxLayout(body);
    items->setContentsMargins(8, 2, 2, 4);
    items->setSpacing(0);
    items->setAlignment(Qt::AlignTop);
    frameLayout->addWidget(body);

    // The stretch is the last layout item, so inserting at count - 1 keeps it below the groups:
    // with two groups count is 3, and the new frame goes in at 2.
    m_layout->insertWidget(m_layout->count() - 1, frame);
    frame->setVisible(true); // also when the bar is on screen already
    m_groups.append({frame, header, body, items, {}});
    updateHeader(m_groups.last());
    // The lambda holds the body, not the record, because a later append may move the records in
    // m_groups. The signal is clicked, which setChecked does not emit, so setExpanded called from
    // code sends no groupClicked.
    connect(header, &QToolButton::clicked, this, [this, body](bool open) {
        setExpanded(body, open);
        Q_EMIT groupClicked(body);
    });
    return body;
}

void TNavBar::addItem(QWidget *group, QAction *action)
{
    Group *g = find(group);
    if (!g)
        return;
    auto *button = new QToolButton(g->body);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setVisible(action->isVisible());
    // With the button as context, the connection ends when the button is destroyed, even if the
    // action lives on.
    connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
    g->items->addWidget(button);
    g->actions << action;
    // The first entry gives the header its arrow.
    updateHeader(*g);
}

QList<QWidget *> TNavBar::groups() const
{
    QList<QWidget *> out;
    for (const Group &g : m_groups)
        out << g.body;
    return out;
}

QList<QAction *> TNavBar::actions(QWidget *group) const
{
    const Group *g = find(group);
    return g ? g->actions : QList<QAction *>{};
}

QToolButton *TNavBar::header(QWidget *group) const
{
    const Group *g = find(group);
    return g ? g->header : nullptr;
}

void TNavBar::setGroupShown(QWidget *group, bool shown)
{
    if (Group *g = find(group)) {
        // Kept separately because the frame's own isVisible is also false while the bar itself is
        // off screen.
        g->shown = shown;
        g->frame->setVisible(shown);
    }
}

bool TNavBar::isGroupShown(QWidget *group) const
{
    const Group *g = find(group);
    return g && g->shown;
}

void TNavBar::setExpanded(QWidget *group, bool expanded)
{
    if (Group *g = find(group)) {
        g->header->setChecked(expanded);
        g->body->setVisible(expanded);
        updateHeader(*g);
    }
}

bool TNavBar::isExpanded(QWidget *group) const
{
    const Group *g = find(group);
    return g && g->header->isChecked();
}

int TNavBar::count() const
{
    return int(shownGroups().size());
}

QString TNavBar::itemText(int index) const
{
    const QList<const Group *> shown = shownGroups();
    return index >= 0 && index < shown.size() ? shown[index]->header->text() : QString();
}

int TNavBar::indexOf(QWidget *group) const
{
    const QList<const Group *> shown = shownGroups();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i]->body == group)
            return i;
    return -1;
}

const TNavBar::Group *TNavBar::find(QWidget *group) const
{
    for (const Group &g : m_groups)
        if (g.body == group)
            return &g;
    return nullptr;
}

TNavBar::Group *TNavBar::find(QWidget *group)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting the const away is sound because this object is not const here.
    return const_cast<Group *>(std::as_const(*this).find(group));
}

QList<const TNavBar::Group *> TNavBar::shownGroups() const
{
    // The pointers lead into m_groups, so they hold only until a group is added.
    QList<const Group *> out;
    for (const Group &g : m_groups)
        if (g.shown)
            out << &g;
    return out;
}

void TNavBar::updateHeader(const Group &g)
{
    // The arrow tells open from folded; a group without entries (a command such as a hub's
    // "关闭") has nothing to fold and shows none.
    if (g.actions.isEmpty())
        g.header->setArrowType(Qt::NoArrow);
    else
        g.header->setArrowType(g.header->isChecked() ? Qt::DownArrow : Qt::RightArrow);
}

} // namespace workstation
