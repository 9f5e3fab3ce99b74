/*
 * Lets the user search the member cards and hands the chosen one back to the caller. Showing the
 * dialog runs a search at once, and the find button runs it again with whatever the filter boxes
 * hold. Each search turns the filled boxes into SQL conditions with bound values and reloads the
 * one data set behind the grid; the first successful one also sets up the grid. OK or a
 * double-click copies the current row into the result members and accepts the dialog, so the
 * caller reads them afterwards.
 */
#include "UntHY_MemberDlg.h"

#include "MemberCodes.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/TextSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMemberDlg, "zur.members.picker")

namespace workstation {

namespace {

// The columns the search selects. Each field named in kGrid must be in this list too, because the
// grid setup looks the fields up by name in the query's result.
const char *const kColumns[] = {"CardCode", "CardTypeCode", "CardTypeName", "MemberType", "CardStatusName", "SexName",
                                "MemberName", "CardYuE", "CardJiFen", "isOverdraft", "IDNumber", "Mobile", "FkDate",
                                "CardStartDate", "CardEndDate", "LastXFDateTime"};
// The fields shown in the grid, with their captions. Selected columns missing here, such as
// MemberType, are loaded but stay hidden.
const std::pair<const char *, const char *> kGrid[] = {
    {"CardCode", "会员卡号"}, {"CardStatusName", "卡状态"}, {"MemberName", "姓名"},  {"SexName", "性别"},
    {"CardTypeName", "卡类型"}, {"Mobile", "移动号码"},     {"isOverdraft", "允许透支"}, {"CardYuE", "卡余额"},
    {"CardJiFen", "卡积分"},    {"CardEndDate", "卡有效期"}, {"IDNumber", "证件号码"}};

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    return e;
}

} // namespace

THY_MemberDlg::THY_MemberDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("HY_MemberDlg"));
    setWindowTitle(QStringLiteral("会员资料"));
    resize(900, 560);

    cbMemberType = new QComboBox(pnlMain);
    cbMemberType->setObjectName(QStringLiteral("cbMemberType"));
    // The order of the entries matters: the search uses the index itself as the MemberType value,
    // so "计次卡" at index 2 filters on "2", and index 0 means no filter.
    for (const char *kind : {"全部", "储值卡", "计次卡", "时段卡", "课时卡"})
        cbMemberType->addItem(QString::fromUtf8(kind));
    edtCardCode = lineEdit(pnlMain, "edtCardCode");
    edtMemberName = lineEdit(pnlMain, "edtMemberName");
    edtIDNumber = lineEdit(pnlMain, "edtIDNumber");
    edtMobile = lineEdit(pnlMain, "edtMobile");
    edtCardType = lineEdit(pnlMain, "edtCardType");
    edtCardTypeName = lineEdit(pnlMain, "edtCardTypeName");
    // Display only: the card type pick fills it, while the search reads the code box.
    edtCardTypeName->setEnabled(false);
    btnCardType = new QToolButton(pnlMain);
    btnCardType->setObjectName(QStringLiteral("btnCardType"));
    btnCardType->setText(QStringLiteral("..."));
    btnFind = new QPushButton(QStringLiteral("检索"), pnlMain);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // Keeps Enter in a filter box from pressing this button as the dialog's automatic default.
    btnFind->setAutoDefault(false);

    auto *search = new QGridLayout;
    // Each pair takes two grid columns, the label at col and its box at col + 1, so callers step
    // col by two. The card type row is placed by hand because it is a layout, not a widget.
    const auto place = [&](int row, int col, const char *label, QWidget *w) {
        search->addWidget(new QLabel(QString::fromUtf8(label), pnlMain), row, col);
        search->addWidget(w, row, col + 1);
    };
    place(0, 0, "会员类型", cbMemberType);
    place(0, 2, "会员卡号", edtCardCode);
    place(0, 4, "会员姓名", edtMemberName);
    place(1, 0, "证件号码", edtIDNumber);
    place(1, 2, "手机号码", edtMobile);
    auto *type = new QHBoxLayout;
    type->addWidget(edtCardType, 1);
    type->addWidget(btnCardType);
    type->addWidget(edtCardTypeName, 2);
    search->addWidget(new QLabel(QStringLiteral("卡类型"), pnlMain), 1, 4);
    search->addLayout(type, 1, 5);
    search->addWidget(btnFind, 1, 6);

    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->addField(QStringLiteral("CardYuE"), common::FieldKind::Money);
    // Points share the Money kind with the balance but have its money flag switched off.
    qryMember->addField(QStringLiteral("CardJiFen"), common::FieldKind::Money).setMoney(false);
    for (const char *d : {"FkDate", "CardStartDate", "CardEndDate"})
        qryMember->addField(QString::fromLatin1(d), common::FieldKind::Date);
    qryMember->addField(QStringLiteral("LastXFDateTime"), common::FieldKind::DateTime);
    DataGridDBTableView1 = new common::DataGrid(pnlMain);
    DataGridDBTableView1->setObjectName(QStringLiteral("DataGridDBTableView1"));
    DataGridDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(search);
    layout->addWidget(DataGridDBTableView1, 1);

    connect(btnFind, &QPushButton::clicked, this, &THY_MemberDlg::btnFindClick);
    connect(btnOK, &QPushButton::clicked, this, &THY_MemberDlg::btnOKClick);
    connect(btnCardType, &QToolButton::clicked, this, &THY_MemberDlg::edtCardTypeButtonClick);
    connect(DataGridDBTableView1, &QAbstractItemView::doubleClicked, this, &THY_MemberDlg::btnOKClick);
}

void THY_MemberDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // With untouched boxes this lists the first kPage cards in card code order.
    btnFindClick();
}

void THY_MemberDlg::btnFindClick()
{
    const db::Database &db = common::PubDM->AdoConn;
    QStringList terms;
    db::Params params;
    // Adds a condition and its value together, so the n-th placeholder keeps matching the n-th
    // parameter. Type index 2 with card code "A1" gives "MemberType = ? AND CardCode = ?" with the
    // values "2" and "A1".
    const auto add = [&](const QString &term, const QVariant &value) {
        terms << term;
        params << value;
    };
    if (cbMemberType->currentIndex() > 0)
        add(QStringLiteral("MemberType = ?"), QString::number(cbMemberType->currentIndex()));
    // The card code must match in full, unlike the name, ID number and mobile below, which match
    // by their beginning.
    if (const QString t = edtCardCode->text().trimmed(); !t.isEmpty())
        add(QStringLiteral("CardCode = ?"), t);
    const std::pair<QLineEdit *, const char *> prefixes[] = {
        {edtMemberName, "MemberName"}, {edtIDNumber, "IDNumber"}, {edtMobile, "Mobile"}};
    for (const auto &[box, column] : prefixes)
        if (const QString t = box->text().trimmed(); !t.isEmpty())
            add(db::search::condition(QString::fromLatin1(column)), db::search::pattern(t, db::search::Match::BeginsWith));
    if (const QString t = edtCardType->text().trimmed(); !t.isEmpty())
        add(QStringLiteral("CardTypeCode = ?"), t);
    QStringList columns;
    for (const char *c : kColumns)
        columns << QString::fromLatin1(c);
    // Typed text reaches the database through the parameters and not through this string. The
    // limit cuts off longer results, so the count and sums under the grid cover the loaded rows
    // and not every match.
    const QString sql = QStringLiteral("SELECT %1 FROM HY_MemberView%2 ORDER BY CardCode LIMIT %3")
                            .arg(columns.join(u", "),
                                 terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")))
                            .arg(kPage);
    // Must be read before setQuery below gives the data set its query.
    const bool first = !qryMember->isQuery();
    try {
        qryMember->close();
        qryMember->setQuery(db, sql, params);
        qryMember->open();
    } catch (const db::DbError &e) {
        qCWarning(lcMemberDlg).noquote() << "member list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("查询失败!"));
        return;
    }
    // The setup below runs once; repeating it would create another binder and add the summaries
    // again.
    if (!first)
        return;
    // Hides everything first, so that only the kGrid fields become visible.
    for (int i = 0; i < qryMember->fieldCount(); ++i)
        qryMember->field(i).setVisible(false);
    for (const auto &[field, label] : kGrid)
        qryMember->field(QString::fromLatin1(field)).setVisible(true).setLabel(QString::fromUtf8(label));
    qryMember->field(QStringLiteral("isOverdraft")).setShowAsCheck(true);
    (new common::FieldBinder(qryMember, this))->bind(DataGridDBTableView1);
    DataGridDBTableView1->addSummary(QStringLiteral("CardCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    DataGridDBTableView1->addSummary(QStringLiteral("CardYuE"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    DataGridDBTableView1->addSummary(QStringLiteral("CardJiFen"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
}

// Accepts even when no row is current, for example after an empty search; the three results are
// then empty strings, so the caller has to test CardCode.
void THY_MemberDlg::btnOKClick()
{
    // Any card in any state: the caller checks what it needs.
    const bool row = qryMember->isActive() && qryMember->current().isValid();
    const common::Record r = qryMember->current();
    CardCode = row ? r.text(QStringLiteral("CardCode")).trimmed() : QString();
    MemberName = row ? r.text(QStringLiteral("MemberName")) : QString();
    CardTypeName = row ? r.text(QStringLiteral("CardTypeName")) : QString();
    accept();
}

void THY_MemberDlg::edtCardTypeButtonClick()
{
    // Every card type, stopped ones too: old cards keep their types.
    members::PickList all = members::picks::cardType(false);
    // Dropping the condition is what lets the stopped types into the list.
    all.where.clear();
    all.orderBy = QStringLiteral("OrderID");
    try {
        // When nothing is picked, both card type boxes keep their contents.
        if (!members::pick(*this, all))
            return;
    } catch (const db::DbError &e) {
        qCWarning(lcMemberDlg).noquote() << "card types not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    // The picked row carries the code first and the name second. The new filter takes effect with
    // the next search, as none is started here.
    edtCardType->setText(SelectResult.value(0).toString());
    edtCardTypeName->setText(SelectResult.value(1).toString());
}

} // namespace workstation
