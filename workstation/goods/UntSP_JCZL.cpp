/*
 * Builds a window of in-place code lists, one tab each, from a single set of descriptions.
 * describeDictionaries states the table, key, columns and usage kind of each tab; the constructor
 * turns each description into a page and hooks the save and delete checks to its list, and
 * FormFirstShow fills the lists. The checks find their description again through the page's spec
 * name, so these names must stay unique. A tab's index and its position in pages are the same
 * number, which pgcMainChange relies on.
 */
#include "UntSP_JCZL.h"

#include "GoodsCodes.h"
#include "common/DataGrid.h"
#include "workstation/shell/MasterData.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

// Each tab's list; the kind names the code-usage lists of its codes (none for holidays).
struct GoodsDictionary {
    DictionaryPageSpec spec;
    // When empty, ListBeforePost and ListBeforeDelete skip the usage test for this list.
    QString usageKind;
    // When set, FormFirstShow fills the tab through showRowsOf with this value instead of calling
    // activate.
    QString reasonType; // the reason tabs show the rows of one kind
};

QList<GoodsDictionary> describeDictionaries()
{
    using Load = DictionaryPageSpec::Load;
    using Kind = DictionaryPageSpec::Kind;
    const QString count = QStringLiteral("行数：###");
    const auto column = [](const QString &field, const QString &label, int width, bool check = false) {
        return DictionaryColumn{field, label, width, {}, check};
    };
    const DictionaryColumn isStop = column(QStringLiteral("isStop"), QStringLiteral("是否停用"), 1, true);
    const DictionaryColumn orderId = column(QStringLiteral("OrderID"), QStringLiteral("排序"), 0);
    // A flat list with code, name, stop flag and order.
    const auto codeList = [&, column](const char *name, const char *caption, const char *table, const char *keyField,
                              const char *keyLabel, const char *nameField, const char *nameLabel, int nameWidth,
                              const char *namePrompt, QList<DictionaryColumn> extra = {}) {
        // The extra columns go between the name and the stop flag, so the reason tabs can add
        // ReasonType and still share this builder.
        QList<DictionaryColumn> columns{column(QString::fromLatin1(keyField), QString::fromUtf8(keyLabel), 2),
                                        column(QString::fromLatin1(nameField), QString::fromUtf8(nameLabel), nameWidth)};
        columns << extra << isStop << orderId;
        const QString listName = QString::fromLatin1(name);
        return DictionaryPageSpec{listName, QString::fromUtf8(caption), Kind::Flat, Load::FirstTime, false, count,
                                  {listName, QString::fromUtf8(caption), QString::fromLatin1(table), QString::fromLatin1(keyField),
                                   QString::fromUtf8(keyLabel), QString::fromLatin1(nameField), QString::fromUtf8(namePrompt),
                                   QStringLiteral("OrderID"), columns, {}, {}},
                                  std::nullopt};
    };
    const DictionaryColumn reasonType = column(QStringLiteral("ReasonType"), QString(), 1);

    QList<GoodsDictionary> list;
    list.append({codeList("ItemType", "项目类型", "Sp_ItemType", "ItemTypeCode", "项目类型编码", "ItemTypeName", "项目类型名称",
                          30, "项目类型名称"),
                 QStringLiteral("ItemType"), {}});
    list.append({codeList("Unit", "项目单位", "Sp_Unit", "UnitCode", "单位编码", "UnitName", "单位名称", 30, "单位名称"),
                 QStringLiteral("Unit"), {}});
    // Both reason tabs work on Sp_Reason and differ in captions and in the ReasonType they show, 1
    // for gifts and 2 for cancellations. They are named variables because their spec is still
    // changed before it joins the list.
    GoodsDictionary gift{codeList("ZsReason", "赠送原因", "Sp_Reason", "ReasonCode", "赠送原因编码", "ReasonName", "赠送原因", 30,
                                  "赠送原因名称", {reasonType}),
                         QStringLiteral("Reason"), QStringLiteral("1")};
    GoodsDictionary cancel{codeList("TdReason", "退单原因", "Sp_Reason", "ReasonCode", "退单原因编码", "ReasonName", "退单原因", 30,
                                    "退单原因名称", {reasonType}),
                           QStringLiteral("Reason"), QStringLiteral("2")};
    // A reason tab shows the rows of its kind, and its new rows are of that kind.
    for (GoodsDictionary *r : {&gift, &cancel}) {
        // The rows depend on the tab's ReasonType, so these two leave the FirstTime load that
        // codeList gives and are filled by showRowsOf.
        r->spec.load = Load::Chain;
        r->spec.list.linkField = QStringLiteral("ReasonType");
    }
    list << gift << cancel;
    list.append({codeList("SupType", "供应商类别", "Sp_supType", "supTypeCode", "供应商类别编码", "supTypeName", "供应商类别名称", 20,
                          "供应商类别名称"),
                 QStringLiteral("SupplierType"), {}});
    // Written out by hand because the shape differs: the date is both key and sort order, there is
    // no OrderID column, no row count and no usage kind.
    list.append(GoodsDictionary{{QStringLiteral("Holidays"), QStringLiteral("节假日"), Kind::Flat, Load::FirstTime, false, QString(),
                  {QStringLiteral("Holidays"), QStringLiteral("节假日"), QStringLiteral("Sp_Holidays"), QStringLiteral("HolidaysDate"),
                   QStringLiteral("日期"), QStringLiteral("HolidaysName"), QStringLiteral("节假日名称"), QStringLiteral("HolidaysDate"),
                   {column(QStringLiteral("HolidaysDate"), QStringLiteral("日期"), 10),
                    column(QStringLiteral("HolidaysName"), QStringLiteral("节假日名称"), 30), isStop},
                   {}, {}},
                  std::nullopt},
                 {}, {}});
    return list;
}

const QList<GoodsDictionary> &dictionaries()
{
    // Built on the first call and kept until the program ends, so the references that dictionaryOf
    // returns stay valid.
    static const QList<GoodsDictionary> list = describeDictionaries();
    return list;
}

// Matches by spec name. The fallback to the first entry only gives the function something to
// return; pages made by the constructor find their own entry.
const GoodsDictionary &dictionaryOf(const TSys_JiChuZLPage *page)
{
    for (const GoodsDictionary &d : dictionaries())
        if (d.spec.name == page->spec().name)
            return d;
    return dictionaries().constFirst();
}

} // namespace

TSP_JCZLfrm::TSP_JCZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SP_JCZLfrm"));
    setWindowTitle(QStringLiteral("项目字典"));
    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    for (const GoodsDictionary &d : dictionaries()) {
        auto *p = new TSys_JiChuZLPage(d.spec, pgcMain);
        pages.append(p);
        pgcMain->addTab(p, d.spec.caption);
        // The goods lists test their codes against the code-usage lists, in the save's and
        // the delete's transaction.
        p->qryList->setBeforePost([this, p](common::DataSet &ds) { return ListBeforePost(p, ds); });
        p->qryList->setBeforeDelete([this, p](common::DataSet &ds) { return ListBeforeDelete(p, ds); });
    }
    // A holiday is a date: typed and shown as "yyyy-MM-dd", compared as a date.
    page(QStringLiteral("Holidays"))->qryList->addField(QStringLiteral("HolidaysDate"), common::FieldKind::Date);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);
    // Connected after the tabs are in: QTabWidget reports a change when its first tab is added,
    // and the handler would then run during construction.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TSP_JCZLfrm::pgcMainChange);
}

// Gives nullptr for an unknown name. The calls in this class use the result unchecked, so they
// depend on a tab named "Holidays".
TSys_JiChuZLPage *TSP_JCZLfrm::page(const QString &name) const
{
    for (TSys_JiChuZLPage *p : pages)
        if (p->spec().name == name)
            return p;
    return nullptr;
}

void TSP_JCZLfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen, actDesign, actPrint});
}

void TSP_JCZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Every list is started here, at the first show of the window, and not when its tab is first
    // opened.
    for (TSys_JiChuZLPage *p : pages) {
        const GoodsDictionary &d = dictionaryOf(p);
        if (d.reasonType.isEmpty())
            p->activate();
        else
            p->showRowsOf(p->qryList, d.reasonType);
    }
    page(QStringLiteral("Holidays"))->cxgrdList->clearSummaries(); // the holidays show no count
    page(QStringLiteral("Holidays"))->cxgrdList->setColumnEditor(QStringLiteral("HolidaysDate"),
                                                                  {common::ColumnEditor::Kind::Date});
    {
        // setCurrentIndex(0) emits nothing if tab 0 is already current. Blocking the signal and
        // calling the handler by hand sets the focus once in either case.
        QSignalBlocker block(pgcMain);
        pgcMain->setCurrentIndex(0);
    }
    pgcMainChange(0);
}

void TSP_JCZLfrm::pgcMainChange(int index)
{
    // QTabWidget passes -1 when no tab is left.
    if (index >= 0 && index < pages.size())
        pages[index]->cxgrdList->setFocus();
}

bool TSP_JCZLfrm::ListBeforePost(TSys_JiChuZLPage *page, common::DataSet &ds)
{
    const GoodsDictionary &d = dictionaryOf(page);
    const DictionaryList &list = d.spec.list;
    // The chain stops at the first refusal. The duplicate test gets the table and key field but no
    // ReasonType, so a code taken by a gift reason is refused for a cancel reason too.
    return masterdata::requireFilled(ds, list.keyField, list.keyPrompt)
        && masterdata::requireFilled(ds, list.nameField, list.namePrompt)
        && masterdata::refuseDuplicateCode(ds, list.table, list.keyField)
        && (d.usageKind.isEmpty() || goods::refuseUsedOnCodeChange(ds, list.table, list.keyField, d.usageKind));
}

bool TSP_JCZLfrm::ListBeforeDelete(TSys_JiChuZLPage *page, common::DataSet &ds)
{
    const GoodsDictionary &d = dictionaryOf(page);
    // Holidays have no usage kind and pass at once; the other lists ask whether the code is still
    // used.
    return d.usageKind.isEmpty() || goods::refuseUsedOnDelete(ds, d.spec.list.table, d.spec.list.keyField, d.usageKind);
}

} // namespace workstation
