/*
 * Lists card top-ups with one tab per card kind and shows how the selected top-up was paid in a
 * second grid below. The kTabs table ties each tab to its kind code and its dialog, and
 * columnsOf() derives the grid columns from that code. RunQuery() is the centre: the first show, a
 * tab change, the confirmed query panel and an accepted dialog all lead to it. It builds the SQL
 * from the tab and the panel, refills MainData, then calls MainDataAfterScroll(), which reloads
 * qryDetail for the current row. Moving to another row reloads only the payments.
 */
#include "UntHY_CardTopUp.h"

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

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCardTopUp, "zur.members.topuplist")

namespace workstation {

namespace {

// One row per tab: the caption in UTF-8, the kind code compared with HY_Cardio.MemberType, and the
// registered name of the dialog that actShenHeExecute() opens.
struct Tab {
    const char *caption, *kind, *dialog;
};
// The tab index is used directly as the index into this table, so its order is the tab order.
// Index 2, for example, gives kind "3" and the dialog THY_SDKCzDlg.
const Tab kTabs[] = {{"储值卡", "1", "THY_MemCzDlg"}, {"计次卡", "2", "THY_JCKCzDlg"},
                     {"时段卡", "3", "THY_SDKCzDlg"}, {"课时卡", "4", "THY_KSKCzDlg"}};

// The grid's columns of a kind, in order, with their headings.
QList<std::pair<const char *, const char *>> columnsOf(const QString &kind)
{
    // Each name is used twice by RunQuery(), as a column in the SELECT and as the field that gets
    // the heading, so it must be a real column there. These nine are shared by all kinds. With the
    // two at the end, kind "1" shows 11 columns and the other kinds 17.
    QList<std::pair<const char *, const char *>> c{
        {"vouCode", "充值单号"},      {"vouDate", "日期"},         {"CardCode", "会员卡号"},
        {"MemberName", "会员姓名"},   {"CardTypeName", "会员卡类型"}, {"lCardYuE", "原卡中金额"},
        {"AddMoney", "充值金额"},     {"ZsMoney", "赠送金额"},      {"CardYuE", "现卡中金额"}};
    // Kinds other than "1" also show the fee before, added and in total.
    if (kind != u"1")
        c += {{"lShipFree", "原卡会费"}, {"AddShipFree", "续费金额"}, {"ShipFreeTotal", "累计会费"}};
    if (kind == u"2")
        c += {{"lCardTime", "原卡中次数"}, {"AddTime", "增加次数"}, {"CardTime", "现卡中次数"}};
    else if (kind == u"4")
        c += {{"lCardTime", "原卡中课时"}, {"AddTime", "增加课时"}, {"CardTime", "现卡中课时"}};
    else if (kind == u"3")
        c += {{"lCardEndDate", "原有效期"}, {"ZsDays", "充值月份数"}, {"CardEndDate", "现有效期"}};
    // Added last so that the user and the time of entry close the row for every kind.
    c += {{"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}};
    return c;
}

} // namespace

THY_CardTopUp::THY_CardTopUp(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("会卡充值"));
    Pgc = new QTabBar(pnlMain);
    Pgc->setObjectName(QStringLiteral("Pgc"));
    // The tabs are added before currentChanged is connected further down. QTabBar emits that
    // signal when its first tab arrives, and an earlier connection would run the query while the
    // form is still being built.
    for (const Tab &t : kTabs)
        Pgc->addTab(QString::fromUtf8(t.caption));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    split->addWidget(cxgrdMain);
    split->addWidget(cxgrdDetail);
    // Stretch 3 to 1: of the height gained on resizing, the top-up list takes three quarters and
    // the payments one quarter.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pgc);
    layout->addWidget(split, 1);

    MainData->setReportName(QStringLiteral("会员充值"));
    MainData->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReportName(QStringLiteral("充值结账方式"));

    auto *form = new QFormLayout;
    edtStartDate = suppliers::makeDateBox(pnlGongYChaX, "edtStartDate");
    edtEndDate = suppliers::makeDateBox(pnlGongYChaX, "edtEndDate");
    auto *dates = new QHBoxLayout;
    dates->addWidget(edtStartDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), pnlGongYChaX));
    dates->addWidget(edtEndDate);
    form->addRow(QStringLiteral("充值日期"), dates);
    edtDJYH = suppliers::makePickBox(pnlGongYChaX, "edtDJYH");
    edtDJYH.name->setObjectName(QStringLiteral("edtDJYHM"));
    form->addRow(QStringLiteral("登记用户"), edtDJYH.row);
    edtCardType = suppliers::makePickBox(pnlGongYChaX, "edtCardType");
    edtCardType.name->setObjectName(QStringLiteral("edtCardTypeM"));
    form->addRow(QStringLiteral("卡类型"), edtCardType.row);
    edtMemberCode = new QLineEdit(pnlGongYChaX);
    edtMemberCode->setObjectName(QStringLiteral("edtMemberCode"));
    form->addRow(QStringLiteral("会员卡号"), edtMemberCode);
    edtKeRenName = new QLineEdit(pnlGongYChaX);
    edtKeRenName->setObjectName(QStringLiteral("edtKeRenName"));
    form->addRow(QStringLiteral("会员姓名"), edtKeRenName);
    // The cast is unchecked, so the base form must have given the panel a QVBoxLayout. Index 0
    // puts the filters above what the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Taking the larger of the hint and the present size lets the panel grow for the new rows but
    // not shrink.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(Pgc, &QTabBar::currentChanged, this, [this] { PgcChange(); });
    connect(edtDJYH.button, &QToolButton::clicked, this, &THY_CardTopUp::edtDJYHButtonClick);
    connect(edtCardType.button, &QToolButton::clicked, this, &THY_CardTopUp::edtCardTypeButtonClick);
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] { MainDataAfterScroll(); });
}

void THY_CardTopUp::FormCreate()
{
    // The base runs first; the action captions and visibility set below are then the ones that
    // stay.
    TBase_WorkFrm::FormCreate();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actFanShen});
    actShenHe->setText(QStringLiteral("充值"));
    SetActionVisible(actShenHe, true);
}

void THY_CardTopUp::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    const QDate today = common::clock::today();
    // Both ends of the range start at today and ticked, so the first list holds only today's
    // top-ups.
    for (common::DatePicker *d : {edtStartDate, edtEndDate}) {
        d->setDate(today);
        d->setChecked(true);
    }
    // Without the blocker, a move to tab 0 would run the query through PgcChange() and the call
    // below would run it a second time.
    const QSignalBlocker quiet(Pgc);
    Pgc->setCurrentIndex(0);
    RunQuery();
}

QString THY_CardTopUp::MemberType() const
{
    const int i = Pgc->currentIndex();
    // currentIndex() is -1 when no tab is current; that case is treated as the first tab, as in
    // actShenHeExecute().
    return QString::fromLatin1(kTabs[i < 0 ? 0 : i].kind);
}

void THY_CardTopUp::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunQuery();
}

void THY_CardTopUp::PgcChange() { RunQuery(); }

void THY_CardTopUp::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    const QString kind = MemberType();
    // Placeholders are filled by position, so each condition with a "?" must add its value to
    // params at the same moment. The kind comes first in both lists.
    QStringList where{QStringLiteral("c.bill_no = 'CZ'"), QStringLiteral("c.MemberType = ?")};
    db::Params params{kind};
    // The flag is true for the start of the range and false for its end. An empty result means
    // that this date sets no condition.
    for (const auto &[box, from] : {std::pair{edtStartDate, true}, std::pair{edtEndDate, false}}) {
        const QString c = suppliers::dateCondition(db, box, QStringLiteral("c.vouDate"), from, params);
        if (!c.isEmpty())
            where << c;
    }
    // Adds an exact match for a filled box and nothing for a blank one. The column name goes into
    // the SQL as text, so pass only literals; what the user typed is bound as a parameter.
    const auto equals = [&](const QLineEdit *box, const char *column) {
        const QString typed = box->text().trimmed();
        if (typed.isEmpty())
            return;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << typed;
    };
    equals(edtMemberCode, "c.CardCode");
    equals(edtDJYH.code, "c.CreateUser");
    equals(edtCardType.code, "c.CardTypeCode");
    // The name is matched from its beginning, unlike the codes above. It tests the joined member
    // row, so with a name typed, top-ups without a member row drop out.
    const QString name = edtKeRenName->text().trimmed();
    if (!name.isEmpty()) {
        where << db::search::condition(QStringLiteral("m.MemberName"));
        params << db::search::pattern(name, db::search::Match::BeginsWith);
    }
    QStringList select;
    const auto columns = columnsOf(kind);
    for (const auto &[field, heading] : columns) {
        const QString f = QString::fromLatin1(field);
        // Three fields come from joined tables and need their own alias; the others are read from
        // the journal row c. A new joined column in columnsOf() needs a case here too.
        select << (f == u"MemberName" ? QStringLiteral("m.MemberName")
                   : f == u"CardTypeName" ? QStringLiteral("t.CardTypeName")
                   : f == u"SU_NM"        ? QStringLiteral("u.SU_NM")
                                          : QStringLiteral("c.") + f);
    }
    try {
        // Both sets are closed before the new query is given, the payments first.
        qryDetail->close();
        MainData->close();
        // The left joins keep a top-up whose member, card type or user row is missing. Only column
        // names and conditions are put into the text; the values travel in params.
        MainData->setQuery(db,
                           QStringLiteral("SELECT %1 FROM HY_Cardio c LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                                          "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode "
                                          "LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser WHERE %2 ORDER BY c.vouCode DESC")
                               .arg(select.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                           params);
        MainData->setKeyFields({QStringLiteral("vouCode")});
        MainData->open();
        for (const auto &[field, heading] : columns)
            MainData->field(QString::fromLatin1(field)).setLabel(QString::fromUtf8(heading));
        // These fields hold counts or minutes, so the money format is switched off. Only kinds "2"
        // and "4" select them, hence the hasField() test.
        for (const char *f : {"lCardTime", "AddTime", "CardTime"})
            if (MainData->hasField(QString::fromLatin1(f)))
                MainData->field(QString::fromLatin1(f)).setMoney(false);
        // The grid is bound once, on the first successful query; later queries reopen the same
        // MainData and reuse the binding.
        if (!cxgrdMain->dataSet())
            (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
        // The totals depend on the card kind, so those of the previous tab are removed before the
        // new ones are added.
        cxgrdMain->clearSummaries();
        cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        // A summed field must be among the columns selected for the kind. Kind "1" has neither fee
        // nor count columns and keeps just these two sums.
        QStringList sums{QStringLiteral("AddMoney"), QStringLiteral("ZsMoney")};
        if (kind == u"2" || kind == u"4")
            sums << QStringLiteral("AddShipFree") << QStringLiteral("AddTime");
        else if (kind == u"3")
            sums << QStringLiteral("AddShipFree") << QStringLiteral("ZsDays");
        for (const QString &f : sums)
            cxgrdMain->addSummary(f, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
        cxgrdMain->sizeColumnsToContent();
        // Called directly so that the payments match the new list without relying on a row change
        // signal.
        MainDataAfterScroll();
    } catch (const db::DbError &e) {
        qCWarning(lcCardTopUp).noquote() << "top-up list not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Outside the try block, so the query panel closes after a failed read as well.
    pnlGongYChaX->hide();
}

void THY_CardTopUp::MainDataAfterScroll()
{
    // With no open list the number is empty and current() is not touched.
    const QString number = MainData->isActive() ? MainData->current().text(QStringLiteral("vouCode")) : QString();
    try {
        qryDetail->close();
        qryDetail->setQuery(common::PubDM->AdoConn,
                            QStringLiteral("SELECT t.CheckoutTypeName, d.CheckoutMoney FROM HY_CardioDetail d "
                                           "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                                           "WHERE d.vouCode = ? ORDER BY d.ID"),
                            {number});
        qryDetail->open();
        qryDetail->setLabels({{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "金额"}});
        // As with the main grid, binding and totals are set up once. The columns here are the same
        // for every kind, so the totals need no rebuilding.
        if (!cxgrdDetail->dataSet()) {
            (new common::FieldBinder(qryDetail, this))->bind(cxgrdDetail);
            cxgrdDetail->addSummary(QStringLiteral("CheckoutTypeName"), common::DataGrid::Summary::Count,
                                    QStringLiteral("行数：###"));
            cxgrdDetail->addSummary(QStringLiteral("CheckoutMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
        }
    } catch (const db::DbError &e) {
        // A failure here is only logged. This slot runs on each row change, and a message box
        // would interrupt scrolling through the list.
        qCWarning(lcCardTopUp).noquote() << "top-up payments not read:" << e.technical();
    }
}

void THY_CardTopUp::edtCardTypeButtonClick()
{
    suppliers::runPickList([this] {
        suppliers::pickInto(*this, edtCardType,
                            QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType ORDER BY OrderID, CardTypeCode"),
                            {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")});
    });
}

void THY_CardTopUp::edtDJYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void THY_CardTopUp::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    const int i = Pgc->currentIndex() < 0 ? 0 : Pgc->currentIndex();
    // The form is owned here and destroyed when the method returns, although it is also given a
    // parent below.
    std::unique_ptr<QWidget> form(createRegisteredForm(QString::fromLatin1(kTabs[i].dialog)));
    // The cast yields null both for a name that produced no form and for a form that is not a
    // dialog; either way nothing opens.
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return;
    // setParent() without flags would turn the dialog into a plain child widget, so its flags are
    // passed on together with Qt::Dialog.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    if (common::execModal(*dialog) == QDialog::Accepted)
        RunQuery();
}

} // namespace workstation
