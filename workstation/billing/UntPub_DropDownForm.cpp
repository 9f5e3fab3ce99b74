/*
 * Shows a dataset lent by the caller in a small frameless window and copies the picked code into a
 * line edit. SourceQuery and TargetEdit must be set for a pick to have effect; FormShow then binds
 * the grid, and PlaceUnder positions the window. Both btnOKClick and a loss of activation end in
 * close().
 */
#include "UntPub_DropDownForm.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace workstation {

TPub_DropDownForm::TPub_DropDownForm(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("Pub_DropDownForm"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // close() also deletes the object, so it has to be created with new and not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 240);
    cxgrdItem = new common::DataGrid(pnlMain);
    cxgrdItem->setObjectName(QStringLiteral("cxgrdItem"));
    cxgrdItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdItem);
    connect(btnOK, &QPushButton::clicked, this, &TPub_DropDownForm::btnOKClick);
    connect(cxgrdItem, &QAbstractItemView::doubleClicked, this, &TPub_DropDownForm::btnOKClick);
}

void TPub_DropDownForm::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Each bind creates another FieldBinder, so a repeated show with the same dataset skips the
    // setup.
    if (!SourceQuery || cxgrdItem->dataSet() == SourceQuery)
        return;
    // Only the code and the name show.
    for (int i = 0; i < SourceQuery->fieldCount(); ++i) {
        common::Field &f = SourceQuery->field(i);
        // Visibility is set on the dataset's own fields, not on the grid.
        f.setVisible(f.name().compare(u"ItemCode", Qt::CaseInsensitive) == 0 || f.name().compare(u"ItemName", Qt::CaseInsensitive) == 0);
    }
    SourceQuery->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}});
    (new common::FieldBinder(SourceQuery, this))->bind(cxgrdItem);
    cxgrdItem->setFocus();
}

void TPub_DropDownForm::PlaceUnder(QWidget *box)
{
    QPoint at = box->mapToGlobal(QPoint(0, box->height()));
    if (const QScreen *screen = box->screen()) {
        const QRect area = screen->availableGeometry();
        // With a box from y 870 to 900, a height of 240 and a screen area ending at 1079, 900 +
        // 240 is too low, so the list goes above the box at 870 - 240 = 630.
        if (at.y() + height() > area.bottom())
            at.setY(box->mapToGlobal(QPoint(0, 0)).y() - height());
        if (at.x() + width() > area.right())
            at.setX(area.right() - width());
    }
    move(at);
}

void TPub_DropDownForm::btnOKClick()
{
    // TargetEdit is a QPointer and turns null if the box is destroyed meanwhile; the list then
    // just closes.
    if (SourceQuery && SourceQuery->isActive() && SourceQuery->current().isValid() && TargetEdit)
        TargetEdit->setText(SourceQuery->current().text(QStringLiteral("ItemCode")));
    close();
}

// The isVisible test ignores activation changes while the window is hidden, such as those after it
// has closed.
void TPub_DropDownForm::changeEvent(QEvent *event)
{
    TBaseDialog_frm::changeEvent(event);
    // A click elsewhere discards the list.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        close();
}

} // namespace workstation
