#pragma once

#include <QList>
#include <QScrollArea>

class QAction;
class QToolButton;
class QVBoxLayout;

namespace workstation {

// A navigation bar of groups stacked one under another, each under its own header. A click on
// a header opens or folds that group alone, so any number of groups may be open at once. A
// hidden group takes no place in the bar: neither its header nor its entries show.
//
// A group is known by its body, the widget that holds its entries. Indexes count the groups
// shown, in their order, so a hidden group has none.
class TNavBar : public QScrollArea {
    Q_OBJECT
public:
    explicit TNavBar(QWidget *parent = nullptr);

    // Adds a group at the end of the bar, open and shown, and returns its body.
    QWidget *addGroup(const QString &caption);
    // Adds an entry for the action at the end of the group; it shows while the action is visible.
    void addItem(QWidget *group, QAction *action);

    QList<QWidget *> groups() const;
    QList<QAction *> actions(QWidget *group) const;
    QToolButton *header(QWidget *group) const;

    void setGroupShown(QWidget *group, bool shown);
    bool isGroupShown(QWidget *group) const;
    void setExpanded(QWidget *group, bool expanded);
    bool isExpanded(QWidget *group) const;

    // The groups shown: their number, the caption at an index, and a body's index (-1 when
    // the group is hidden or not of this bar).
    int count() const;
    QString itemText(int index) const;
    int indexOf(QWidget *group) const;

Q_SIGNALS:
    // A click on a group's header (after the group has opened or folded).
    void groupClicked(QWidget *group);

private:
    struct Group {
        QWidget *frame; // header and body
        QToolButton *header;
        QWidget *body;
        QVBoxLayout *items;
        QList<QAction *> actions;
        bool shown = true;
    };
    const Group *find(QWidget *group) const;
    Group *find(QWidget *group);
    QList<const Group *> shownGroups() const;
    static void updateHeader(const Group &g);

    QVBoxLayout *m_layout;
    QList<Group> m_groups;
};

} // namespace workstation
