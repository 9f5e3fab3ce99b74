/*
 * Builds the card type row, fills it from a pick-list and loads the list of pre-issued cards into
 * a grid. The boxes and the data set belong to the calling form; the functions here keep no state.
 * Database errors are logged and shown here, so callers get no exception for them and no result to
 * test.
 */
#include "PreIssueForms.h"

#include "PreIssuedCards.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "database/Errors.h"
#include "workstation/shell/Base.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>

namespace workstation::members {

QWidget *codeRow(QWidget *parent, QLineEdit *&code, QToolButton *&button, QLineEdit *&name, const char *codeName,
                 const char *buttonName, const char *nameName)
{
    auto *row = new QWidget(parent);
    code = new QLineEdit(row);
    code->setObjectName(QString::fromLatin1(codeName));
    button = new QToolButton(row);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("..."));
    name = new QLineEdit(row);
    name->setObjectName(QString::fromLatin1(nameName));
    // The name is not typed: it is disabled and filled by pickCardType together with the code.
    name->setEnabled(false);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 to 2 gives the name box about twice the width of the code box.
    l->addWidget(code, 1);
    l->addWidget(button);
    l->addWidget(name, 2);
    return row;
}

void pickCardType(TBase_frm &form, bool inUseOnly, QLineEdit *code, QLineEdit *name)
{
    // NULL needs its own test, as NULL = 'n' is not true in SQL. The OR terms stand alone in this
    // WHERE; a further AND term would need brackets around them.
    const QString where = inUseOnly ? QStringLiteral(" WHERE isStop = 'n' OR isStop IS NULL OR isStop = ''") : QString();
    try {
        if (form.SelectFromSQL(QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType") + where
                                   + QStringLiteral(" ORDER BY OrderID, CardTypeCode"),
                               {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")}, {0, 1})) {
            code->setText(form.SelectResult.value(0).toString().trimmed());
            name->setText(form.SelectResult.value(1).toString());
        }
    } catch (const db::DbError &e) {
        qWarning().noquote() << "card types not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void listPreIssuedCards(common::DataSet &cards, common::DataGrid &grid, const QStringList &where, const db::Params &params,
                        bool withIssue)
{
    try {
        // The old list is closed first, so a query that then fails does not leave rows of the
        // previous condition on show.
        cards.close();
        cards.setQuery(common::PubDM->AdoConn, preIssuedCardsSql(where), params);
        cards.open();
        labelPreIssuedCards(cards, withIssue);
        // Binding and footer are set up on the first listing only; later listings find the grid
        // bound and just refill the data set, which avoids a second count.
        if (!grid.dataSet()) {
            (new common::FieldBinder(&cards, &grid))->bind(&grid);
            grid.addSummary(QStringLiteral("ChipCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        }
    } catch (const db::DbError &e) {
        qWarning().noquote() << "pre-issued cards not read:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
    }
}

} // namespace workstation::members
