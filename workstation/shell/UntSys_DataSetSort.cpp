/*
 * Lets the user pick the fields a data set is sorted by and put them in order. SetDataSet fills
 * the left list, and the commands move the same item objects between the two lists, so a field is
 * in one list or the other and never in both. Buttons and drag and drop end in the same commands,
 * and UpdateActions recomputes what is enabled after changes. The data set's order is touched only
 * by btnOKClick, which joins the names of the right list from top to bottom.
 */
#include "UntSys_DataSetSort.h"

#include "common/DataSet.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace workstation {

namespace {

// A private format, so text or files dragged in from elsewhere are refused.
const QString kDragMime = QStringLiteral("application/x-zur-sortfields");
// The item shows the label, but sorting needs the field name, which travels with the item under
// this role.
constexpr int kFieldRole = Qt::UserRole;

QString fieldOf(const QTreeWidgetItem *item)
{
    return item->data(0, kFieldRole).toString();
}

} // namespace

// One of the two lists. Dragging carries only which list the entries come from: a drop on
// the other list runs the command that moves the selected entries across.
class SortFieldList : public QTreeWidget {
public:
    SortFieldList(TSys_DataSetSortfrm *form, bool sortSide, QWidget *parent)
        : QTreeWidget(parent), m_form(form), m_side(sortSide ? "sort" : "fields")
    {
        setHeaderLabels({QStringLiteral("字段名称")});
        setRootIsDecorated(false);
        setSelectionMode(ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(DragDrop);
        setDefaultDropAction(Qt::CopyAction); // the commands move the entries, not the view
    }

protected:
    QStringList mimeTypes() const override { return {kDragMime}; }
    // The dragged items are ignored on purpose: the receiving side moves whatever is selected in
    // the source list, so the payload is just "sort" or "fields".
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &) const override
    {
        auto *data = new QMimeData;
        data->setData(kDragMime, m_side);
        return data;
    }
    // With a move action the view would remove the selected rows itself once the drag ends,
    // although the commands have already moved them.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    // Entries dropped on their own list are refused, so the order of the sort list is changed with
    // the move commands and not by dragging.
    bool fromOtherList(const QMimeData *data) const
    {
        return data && data->hasFormat(kDragMime) && data->data(kDragMime) != m_side;
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (fromOtherList(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (fromOtherList(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // The base handler is not called, as it would try to insert the dropped data itself. The drop
    // position plays no part: entries go to the end of the sort list or to their alphabetical
    // place among the fields.
    void dropEvent(QDropEvent *event) override
    {
        if (!fromOtherList(event->mimeData())) {
            event->ignore();
            return;
        }
        // m_side names the list being dropped on, so "sort" means the entries come from the field
        // list and have to be selected.
        if (m_side == "sort")
            m_form->actSelectExecute();
        else
            m_form->actUnSelectExecute();
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    TSys_DataSetSortfrm *m_form;
    QByteArray m_side;
};

TSys_DataSetSortfrm::TSys_DataSetSortfrm(QWidget *owner) : TBaseDialog_frm(owner)
{
    setWindowTitle(QStringLiteral("数据排序"));
    resize(520, 400);

    lvFields = new SortFieldList(this, false, pnlMain);
    lvFields->setObjectName(QStringLiteral("lvFields"));
    lvSortFields = new SortFieldList(this, true, pnlMain);
    lvSortFields->setObjectName(QStringLiteral("lvSortFields"));

    tbCommands = new QToolBar(pnlMain);
    tbCommands->setObjectName(QStringLiteral("tbCommands"));
    tbCommands->setOrientation(Qt::Vertical);
    tbCommands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Gives a command its object name, tip and slot in one place; the slot is a member function of
    // this form without arguments.
    const auto command = [this](const char *name, const QString &text, const QString &tip, void (TSys_DataSetSortfrm::*slot)()) {
        QAction *a = tbCommands->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actSelect = command("actSelect", QStringLiteral(">"), QStringLiteral("选择"), &TSys_DataSetSortfrm::actSelectExecute);
    actSelectAll = command("actSelectAll", QStringLiteral(">>"), QStringLiteral("全部选择"), &TSys_DataSetSortfrm::actSelectAllExecute);
    actUnSelect = command("actUnSelect", QStringLiteral("<"), QStringLiteral("取消选择"), &TSys_DataSetSortfrm::actUnSelectExecute);
    actUnSelectAll = command("actUnSelectAll", QStringLiteral("<<"), QStringLiteral("全部取消"), &TSys_DataSetSortfrm::actUnSelectAllExecute);
    actMoveUp = command("actMoveUp", QStringLiteral("上移"), QStringLiteral("上移"), &TSys_DataSetSortfrm::actMoveUpExecute);
    actMoveDown = command("actMoveDown", QStringLiteral("下移"), QStringLiteral("下移"), &TSys_DataSetSortfrm::actMoveDownExecute);

    const auto framed = [this](const QString &title, QWidget *list) {
        auto *box = new QGroupBox(title, pnlMain);
        auto *l = new QVBoxLayout(box);
        l->addWidget(list);
        return box;
    };
    auto *layout = new QHBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretch lets the two lists share the width, while the toolbar between them keeps its
    // own.
    layout->addWidget(framed(QStringLiteral("数据字段"), lvFields), 1);
    layout->addWidget(tbCommands);
    layout->addWidget(framed(QStringLiteral("排序字段"), lvSortFields), 1);

    connect(btnOK, &QPushButton::clicked, this, &TSys_DataSetSortfrm::btnOKClick);
    connect(lvFields, &QTreeWidget::itemSelectionChanged, this, &TSys_DataSetSortfrm::UpdateActions);
    connect(lvSortFields, &QTreeWidget::itemSelectionChanged, this, &TSys_DataSetSortfrm::UpdateActions);
    // Nothing has emitted a selection change yet, so the commands would start out enabled over
    // empty lists.
    UpdateActions();
}

// The sort list starts empty even if the data set is already sorted, so pressing OK without
// choosing a field removes that order. Null empties both lists.
void TSys_DataSetSortfrm::SetDataSet(common::DataSet *dataSet)
{
    m_dataSet = dataSet;
    lvFields->clear();
    lvSortFields->clear();
    if (dataSet)
        for (int i = 0; i < dataSet->fieldCount(); ++i) {
            const common::Field &f = dataSet->field(i);
            // Numbers the database gives itself mean nothing to sort by.
            if (!f.isSortable() || f.isAutoIncrement())
                continue;
            auto *item = new QTreeWidgetItem({f.label()});
            item->setData(0, kFieldRole, f.name());
            addToFields(item);
        }
    UpdateActions();
}

void TSys_DataSetSortfrm::addToFields(QTreeWidgetItem *item)
{
    // Kept in alphabetical order of the label, as the data set orders texts.
    int at = 0;
    // Equal labels are passed over, so a new entry lands behind those with the same text. With "A"
    // and "C" in the list, "B" passes "A", stops at "C" and is inserted at 1.
    while (at < lvFields->topLevelItemCount()
           && common::fieldvalue::compare(lvFields->topLevelItem(at)->text(0), item->text(0), common::FieldKind::Text) <= 0)
        ++at;
    lvFields->insertTopLevelItem(at, item);
}

// The entries must be in lvFields. Adding A, B and C to a sort list that holds X gives X, C, B, A,
// so the lowest of several chosen fields ranks first among them.
void TSys_DataSetSortfrm::addToSort(const QList<QTreeWidgetItem *> &items)
{
    // From the last entry to the first, each to the end of the sort list.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        // The index is looked up anew for each entry because every removal shifts the ones below.
        // Taking an item hands it over without deleting it, and the other list becomes its owner.
        QTreeWidgetItem *item = lvFields->takeTopLevelItem(lvFields->indexOfTopLevelItem(*it));
        item->setSelected(false);
        lvSortFields->addTopLevelItem(item);
    }
    // Moving unselected entries, as the "all" commands can, need not raise a selection signal, so
    // the buttons are refreshed here.
    UpdateActions();
}

// Returned entries go to their alphabetical place, whatever their rank in the sort list was.
void TSys_DataSetSortfrm::removeFromSort(const QList<QTreeWidgetItem *> &items)
{
    for (QTreeWidgetItem *i : items) {
        QTreeWidgetItem *item = lvSortFields->takeTopLevelItem(lvSortFields->indexOfTopLevelItem(i));
        item->setSelected(false);
        addToFields(item);
    }
    UpdateActions();
}

namespace {

// The entries of a list in list order, all or only the selected ones.
QList<QTreeWidgetItem *> entries(const QTreeWidget *list, bool selectedOnly)
{
    // A separate list of pointers, so callers can take items out of the tree while they walk
    // through it.
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!selectedOnly || list->topLevelItem(i)->isSelected())
            out.append(list->topLevelItem(i));
    return out;
}

} // namespace

void TSys_DataSetSortfrm::actSelectExecute()
{
    addToSort(entries(lvFields, true));
}

void TSys_DataSetSortfrm::actSelectAllExecute()
{
    addToSort(entries(lvFields, false));
}

void TSys_DataSetSortfrm::actUnSelectExecute()
{
    removeFromSort(entries(lvSortFields, true));
}

void TSys_DataSetSortfrm::actUnSelectAllExecute()
{
    removeFromSort(entries(lvSortFields, false));
}

// Expects a step of -1 for up or 1 for down.
void TSys_DataSetSortfrm::moveSelected(int step)
{
    const QList<QTreeWidgetItem *> selected = entries(lvSortFields, true);
    const int last = lvSortFields->topLevelItemCount() - 1;
    // If the entry at the edge is selected, nothing moves, not even selected entries further away,
    // so their spacing is kept. Testing for an empty selection first also keeps an empty list from
    // being asked for its first or last item.
    if (selected.isEmpty() || lvSortFields->topLevelItem(step < 0 ? 0 : last)->isSelected())
        return;
    // Nearest the edge first, so that neighbouring selected entries move as a block.
    QList<QTreeWidgetItem *> order = selected;
    // Take A, B, C, D with B and C selected, moving down. C goes first, giving A, B, D, C, and
    // then B, giving A, D, B, C. Starting with B would swap it with C, and moving C would then
    // swap them back.
    if (step > 0)
        std::reverse(order.begin(), order.end());
    for (QTreeWidgetItem *item : order) {
        const int at = lvSortFields->indexOfTopLevelItem(item);
        lvSortFields->takeTopLevelItem(at);
        lvSortFields->insertTopLevelItem(at + step, item);
        // Taking an item out of the tree drops its selection; restoring it lets the user press the
        // command repeatedly for the same entries.
        item->setSelected(true);
    }
    // NoUpdate moves only the keyboard position; the default would reduce the selection to this
    // one entry.
    lvSortFields->setCurrentItem(selected.first(), 0, QItemSelectionModel::NoUpdate);
    lvSortFields->setFocus();
    UpdateActions();
}

void TSys_DataSetSortfrm::actMoveUpExecute()
{
    moveSelected(-1);
}

void TSys_DataSetSortfrm::actMoveDownExecute()
{
    moveSelected(1);
}

// The move commands follow the same edge rule as moveSelected. A selection implies at least one
// entry, so the items at 0 and sorts - 1 are asked for only when they exist.
void TSys_DataSetSortfrm::UpdateActions()
{
    const int fields = lvFields->topLevelItemCount();
    const int sorts = lvSortFields->topLevelItemCount();
    const bool sortSelected = !lvSortFields->selectedItems().isEmpty();
    actSelect->setEnabled(!lvFields->selectedItems().isEmpty());
    actSelectAll->setEnabled(fields > 0);
    actUnSelect->setEnabled(sortSelected);
    actUnSelectAll->setEnabled(sorts > 0);
    actMoveUp->setEnabled(sortSelected && !lvSortFields->topLevelItem(0)->isSelected());
    actMoveDown->setEnabled(sortSelected && !lvSortFields->topLevelItem(sorts - 1)->isSelected());
}

void TSys_DataSetSortfrm::btnOKClick()
{
    if (m_dataSet) {
        QStringList names;
        for (const QTreeWidgetItem *item : entries(lvSortFields, false))
            names.append(fieldOf(item));
        // The old order is cleared first, which is also all that happens when no field was chosen.
        // Two fields "name" and "code" in that order then give "name;code". Without a data set the
        // dialog just closes.
        m_dataSet->setSort(QString());
        if (!names.isEmpty())
            m_dataSet->setSort(names.join(u';'));
    }
    accept();
}

} // namespace workstation
