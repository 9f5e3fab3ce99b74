/*
 * Sets up the single grid and the filter panel of pages over report procedures, and reads the
 * panel back as typed values. The readers look a control up by name and cast it, so the control
 * must have been added under that name, with the matching type, beforehand.
 */
#include "ProcedurePage.h"

#include "common/DatePicker.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>

namespace workstation::reports {

common::DataGrid *addMainGrid(TRpt_Basefrm &page)
{
    auto *grid = new common::DataGrid(page.pnlMain);
    grid->setObjectName(QStringLiteral("DataGrid"));
    (new QVBoxLayout(page.pnlMain))->addWidget(grid);
    // Registering the grid with the core is what makes ReportPageCore::run bind it to the main
    // data and give it footers.
    page.core.main.grid = grid;
    return grid;
}

void fixedDates(FilterKit &kit, const QString &label, const char *fromName, const char *toName)
{
    kit.dateRange(label, fromName, toName);
    for (const char *name : {fromName, toName})
        if (name)
            static_cast<common::DatePicker *>(kit.control(QLatin1String(name)))->setShowCheckBox(false);
}

void cardTypePanel(FilterKit &kit)
{
    fixedDates(kit, QStringLiteral("日期"), "edtRptBegDate", "edtRptEndDate");
    kit.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    kit.memberKindGroup();
}

QDate pickedDate(const FilterKit &kit, const char *name)
{
    return static_cast<common::DatePicker *>(kit.control(QLatin1String(name)))->date();
}

QString typedText(const FilterKit &kit, const char *name)
{
    return static_cast<QLineEdit *>(kit.control(QLatin1String(name)))->text();
}

// Item 0 of the group means all kinds and adds no condition; items 1 to 3 are passed on as their
// own number. Picking the third radio button, item 2, adds MemberType equal to "2".
db::reports::ProcedureCondition cardCondition(const FilterKit &kit)
{
    using Op = db::reports::ProcedureCondition::Op;
    db::reports::ProcedureCondition c(db::proc::takings::cardConditionColumns());
    const int kind = kit.checkedItem(QStringLiteral("grpMemType"));
    if (kind >= 1 && kind <= 3)
        c.add(QStringLiteral("MemberType"), Op::Equal, QString::number(kind));
    c.addTyped(QStringLiteral("CardTypeCode"), Op::Equal, typedText(kit, "edtCardType"));
    return c;
}

void fixColumns(common::DataGrid *grid)
{
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void redOnTooltip(common::DataGrid *grid, const QStringList &fields)
{
    // The colour is read once, at the call, and then handed to each column.
    const QColor background = QToolTip::palette().color(QPalette::ToolTipBase);
    for (const QString &f : fields)
        grid->setColumnColour(f, Qt::red, background);
}

} // namespace workstation::reports
