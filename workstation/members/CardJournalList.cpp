/*
 * Gives list windows over card journals their filter panel and their way of loading a grid. The
 * constructor builds the panel, the first showing presets the dates and starts the query, and the
 * OK action or an accepted dialog starts it again. Each start goes to the derived class's
 * RunQuery, which can turn the filters into SQL with panelConditions and load its grid with
 * showRows. The conditions and the bound values have to stay in step between those two calls.
 */
#include "CardJournalList.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Errors.h"
#include "database/TextSearch.h"
#include "workstation/shell/FormRegistry.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCardJournalList, "zur.members.journallist")

namespace workstation::members {

TCardJournalList::TCardJournalList(QWidget *owner, const QString &dateCaption, bool allCardTypes)
    : TBase_WorkFrm(owner), m_allCardTypes(allCardTypes)
{
    queryForm = new QFormLayout;
    suppliers::addDatePair(queryForm, pnlGongYChaX, edtStartDate, edtEndDate, "edtStartDate", "edtEndDate", dateCaption);
    edtMemberCode = new QLineEdit(pnlGongYChaX);
    edtMemberCode->setObjectName(QStringLiteral("edtMemberCode"));
    queryForm->addRow(QStringLiteral("会员卡号"), edtMemberCode);
    edtKeRenName = new QLineEdit(pnlGongYChaX);
    edtKeRenName->setObjectName(QStringLiteral("edtKeRenName"));
    queryForm->addRow(QStringLiteral("会员姓名"), edtKeRenName);
    edtDJYH = suppliers::makePickBox(pnlGongYChaX, "edtDJYH");
    edtDJYH.name->setObjectName(QStringLiteral("edtDJYHM"));
    queryForm->addRow(QStringLiteral("登记用户"), edtDJYH.row);
    edtCardType = suppliers::makePickBox(pnlGongYChaX, "edtCardType");
    edtCardType.name->setObjectName(QStringLiteral("edtCardTypeM"));
    queryForm->addRow(QStringLiteral("卡类型"), edtCardType.row);
    // The cast is unchecked, so the panel must already have a QVBoxLayout; index 0 puts the filter
    // rows above whatever that layout holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, queryForm);
    // expandedTo takes the larger value in each direction, so the panel never shrinks: a hint of
    // 300x200 against a present size of 400x150 gives 400x200.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));
    MainData->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);

    connect(edtDJYH.button, &QToolButton::clicked, this, &TCardJournalList::edtDJYHButtonClick);
    connect(edtCardType.button, &QToolButton::clicked, this, &TCardJournalList::edtCardTypeButtonClick);
}

void TCardJournalList::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    const QDate today = common::clock::today();
    for (common::DatePicker *d : {edtStartDate, edtEndDate}) {
        d->setDate(today);
        d->setChecked(true);
    }
    // The query waits for the first showing because RunQuery is pure virtual here and cannot be
    // called from the constructor.
    RunQuery();
}

void TCardJournalList::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunQuery();
}

// Values bind by position, so each condition's value is appended to params as the condition joins
// the list. The caller must keep the returned order, and values for placeholders earlier in its
// statement must be in params before this call. The list can come back empty, in which case there
// is nothing to join.
QStringList TCardJournalList::panelConditions(const QString &journal, const QString &nameColumn, db::Params &params) const
{
    const db::Database &db = common::PubDM->AdoConn;
    QStringList where;
    for (const auto &[box, from] : {std::pair{edtStartDate, true}, std::pair{edtEndDate, false}}) {
        const QString c = suppliers::dateCondition(db, box, journal + QStringLiteral(".vouDate"), from, params);
        if (!c.isEmpty())
            where << c;
    }
    // Exact match on the trimmed text; a blank box adds neither condition nor value. With journal
    // "j" and 1001 typed as the card number it yields "j.CardCode = ?" and the value 1001. Alias
    // and column become SQL text and so must come from code, while typed text travels only as a
    // parameter.
    const auto equals = [&](const QLineEdit *box, const char *column) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            return;
        where << journal + u'.' + QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << typed;
    };
    equals(edtMemberCode, "CardCode");
    equals(edtDJYH.code, "CreateUser");
    equals(edtCardType.code, "CardTypeCode");
    const QString name = edtKeRenName->text().trimmed();
    if (!name.isEmpty()) {
        where << db::search::condition(nameColumn);
        params << db::search::pattern(name, db::search::Match::BeginsWith);
    }
    return where;
}

void TCardJournalList::showRows(common::DataGrid *grid, common::DataSet *data, const QString &sql, const db::Params &params,
                                const Columns &columns, const QString &countField, const QStringList &sumFields)
{
    try {
        data->close();
        data->setQuery(common::PubDM->AdoConn, sql, params);
        data->setKeyFields({QStringLiteral("vouCode")});
        data->open();
        for (const auto &[field, heading] : columns)
            if (data->hasField(QString::fromLatin1(field)))
                data->field(QString::fromLatin1(field)).setLabel(QString::fromUtf8(heading));
        for (const char *f : {"lCardTime", "AddTime", "CardTime", "lCardJiFen", "AddJiFen", "CardJiFen"})
            if (data->hasField(QString::fromLatin1(f)))
                data->field(QString::fromLatin1(f)).setMoney(false);
        // Later queries reopen the same data set and keep the binder made on the first run.
        if (!grid->dataSet())
            (new common::FieldBinder(data, this))->bind(grid);
        // Without this, each new query would add another row count and another set of sums to the
        // footer.
        grid->clearSummaries();
        grid->addSummary(countField, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        for (const QString &f : sumFields)
            grid->addSummary(f, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
        grid->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        // The technical text goes to the log only. Exceptions other than DbError pass through to
        // the caller.
        qCWarning(lcCardJournalList).noquote() << windowTitle() << "not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Reached after a success and after a handled failure alike, so the panel is put away in both
    // cases.
    pnlGongYChaX->hide();
}

void TCardJournalList::edtCardTypeButtonClick()
{
    // A null isStop counts as not stopped, since COALESCE turns it into 'n', and so does an empty
    // one.
    const QString sql = m_allCardTypes
        ? QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType ORDER BY OrderID, CardTypeCode")
        : QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType WHERE COALESCE(isStop, 'n') IN ('n', '') "
                         "ORDER BY OrderID, CardTypeCode");
    // The lambda holds sql by reference, so the pick has to finish before this method returns.
    suppliers::runPickList([this, &sql] {
        suppliers::pickInto(*this, edtCardType, sql, {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")});
    });
}

void TCardJournalList::edtDJYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void TCardJournalList::openDialog(const QString &className, const QString &mode)
{
    // The unique_ptr stays the owner even after the dialog gets this window as parent: deleting it
    // at the end also removes it from the parent's children, so it is not freed twice. A form that
    // is no QDialog is freed by the early return.
    std::unique_ptr<QWidget> form(createRegisteredForm(className));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return;
    if (!mode.isEmpty())
        dialog->setProperty("Mode", mode);
    // Passing the flags keeps the dialog a window of its own; setParent with the parent alone
    // would reset them and embed it in this widget.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    if (common::execModal(*dialog) == QDialog::Accepted)
        RunQuery();
}

} // namespace workstation::members
