/*
 * Opens bills for a set of wristbands, with or without a member card, and can lead straight on to
 * ordering items for them. Wristbands move between a tree of free ones and the data set mtTab,
 * which holds those waiting to be opened, while a card lookup fills qryCard. Both opening buttons
 * end in openBands, which checks the card, settles the main wristband and hands the rows to
 * db::spkd::openBands; the outcome stays in KeyCode and LastOpening. Mode and KeyCode have to be
 * set before the first show, because the tree and the first entry are built from them then.
 */
#include "UntSY_SPKDDlg.h"

#include "UntSY_ItemXDDlg.h"
#include "EntryFeedback.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Bills.h"
#include "workstation/members/CardLookup.h"
#include "workstation/members/CardReading.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Takes the technical text of a failed opening; the user sees only a short message.
Q_LOGGING_CATEGORY(lcWristbandOpening, "zur.billing.spkd")

namespace workstation {

// ---- the main wristband ----

TFrmSY_MainPaiChoiceDlg::TFrmSY_MainPaiChoiceDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("FrmSY_MainPaiChoiceDlg"));
    setWindowTitle(QStringLiteral("选择主手牌号"));
    // The grid has no data yet: BandList is set after construction, so the binding waits for
    // FormShow.
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addWidget(cxgrdMain);
    connect(btnOK, &QPushButton::clicked, this, &TFrmSY_MainPaiChoiceDlg::btnOKClick);
}

// Binds the grid to the caller's BandList. Once the grid shows that set, a further show returns
// early, so no second binder is created and the count summary is not added twice.
void TFrmSY_MainPaiChoiceDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    if (!BandList || cxgrdMain->dataSet() == BandList)
        return;
    (new common::FieldBinder(BandList, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(QStringLiteral("ShouPaiCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

void TFrmSY_MainPaiChoiceDlg::btnOKClick()
{
    // The choice is the current row of BandList itself. Without a valid row the dialog still
    // accepts and leaves MainShouPaiCode as it was, which is why openBands tests the code for
    // being empty.
    if (BandList && BandList->current().isValid())
        MainShouPaiCode = BandList->current().text(QStringLiteral("ShouPaiCode"));
    accept();
}

// ---- the opening ----

namespace {

// The caption is read as UTF-8, so Chinese literals work; the object name is read as Latin-1 and
// should stay plain ASCII.
QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *box(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// Card statuses 2, 3 and 5 are refused as frozen, reported lost and returned. Their texts begin
// with a closing bracket, so they only make sense behind an opening part that names the card. The
// last text is for a code that is no valid card, and LookupCard repeats it word for word.
db::members::CardLookupPolicy lookupPolicy()
{
    return {{},
            {{{QStringLiteral("2")}, QStringLiteral("]已冻结,暂不能使用!")},
             {{QStringLiteral("3")}, QStringLiteral("]已挂失,暂不能使用!")},
             {{QStringLiteral("5")}, QStringLiteral("]已退卡,暂不能使用!")}},
            true,
            QStringLiteral("无效的会员卡号,请重新输入!")};
}

} // namespace

// Only builds widgets and connections. No query runs here, since Mode and KeyCode are not known
// yet; whatever depends on them belongs in FormFirstShow.
TSY_SPKDDlg::TSY_SPKDDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_SPKDDlg"));
    setWindowTitle(QStringLiteral("手牌开单 - 主手牌号："));
    resize(900, 560);
    btnOK->setText(QStringLiteral("开牌(F5)"));
    btnCancel->setText(QStringLiteral("取消(ESC)"));

    // Filled row by row through append(), not by a query. The two name columns are read-only
    // because they follow from a code: the type name comes from the tree branch, the locker name
    // from the pick list.
    mtTab = new common::DataSet(this);
    mtTab->setObjectName(QStringLiteral("mtTab"));
    mtTab->addField(QStringLiteral("ShouPaiCode"), common::FieldKind::Text).setLabel(QStringLiteral("手牌号"));
    mtTab->addField(QStringLiteral("ShouPaiTypeName"), common::FieldKind::Text).setLabel(QStringLiteral("手牌类型")).setReadOnly(true);
    mtTab->addField(QStringLiteral("ChuWuGuiCode"), common::FieldKind::Text).setLabel(QStringLiteral("储物柜编码"));
    mtTab->addField(QStringLiteral("ChuWuGuiName"), common::FieldKind::Text).setLabel(QStringLiteral("储物柜名称")).setReadOnly(true);
    mtTab->open();
    // Holds the member card that was last accepted; while it is closed there is no member.
    // openBands takes the member from here and not from the text boxes.
    qryCard = new common::DataSet(this);
    qryCard->setObjectName(QStringLiteral("qryCard"));
    qryCard->setReadOnly(true);

    cxgrdTab = new common::DataGrid(pnlMain);
    cxgrdTab->setObjectName(QStringLiteral("cxgrdTab"));
    cxgrdTab->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new common::FieldBinder(mtTab, this))->bind(cxgrdTab);
    cxgrdTab->addSummary(QStringLiteral("ShouPaiCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    tv = new QTreeWidget(pnlMain);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);

    edtShouPaiCode = box(pnlMain, "edtShouPaiCode");
    btnShouPaiPick = button(pnlMain, "btnShouPaiPick", "...");
    btnAdd = button(pnlMain, "btnAdd", "增加");
    btnDel = button(pnlMain, "btnDel", "删除");
    btnChuWuGui = button(pnlMain, "btnChuWuGui", "储物柜...");
    edtCardCode = box(pnlMain, "edtCardCode");
    btnReadCard = button(pnlMain, "btnReadCard", "读卡");
    edtMemberName = box(pnlMain, "edtMemberName", true);
    edtCardTypeName = box(pnlMain, "edtCardTypeName", true);
    edtCardYuE = box(pnlMain, "edtCardYuE", true);
    edtMemo = box(pnlMain, "edtMemo");
    imgKeRen = new QLabel(pnlMain);
    imgKeRen->setObjectName(QStringLiteral("imgKeRen"));
    imgKeRen->setFixedSize(120, 150);
    btnXD = new QPushButton(QStringLiteral("下单(F4)"), this);
    btnXD->setObjectName(QStringLiteral("btnXD"));
    // btnOK comes from the base dialog, so its row has to be found through its parent. btnXD goes
    // directly in front of it; if that row is not a box layout, btnXD stays without a layout
    // position.
    if (auto *row = btnOK->parentWidget() ? btnOK->parentWidget()->layout() : nullptr)
        if (auto *h = qobject_cast<QBoxLayout *>(row))
            h->insertWidget(h->indexOf(btnOK), btnXD);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("空闲手牌"), pnlMain));
    left->addWidget(tv);
    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("待开场手牌"), pnlMain));
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("手牌号(F2)"), pnlMain));
    entry->addWidget(edtShouPaiCode);
    entry->addWidget(btnShouPaiPick);
    entry->addWidget(btnAdd);
    entry->addWidget(btnDel);
    entry->addWidget(btnChuWuGui);
    middle->addLayout(entry);
    middle->addWidget(cxgrdTab);
    auto *member = new QGridLayout;
    // These five pairs take rows 0 to 4. The card button is placed in row 0 to stand beside the
    // card number, and the photo in row 5 to stand below them all, so another pair means moving
    // the photo.
    const QList<std::pair<const char *, QWidget *>> fields{{"会员卡号", edtCardCode}, {"会员姓名", edtMemberName},
                                                           {"卡类型", edtCardTypeName}, {"卡余额", edtCardYuE}, {"备注", edtMemo}};
    for (int i = 0; i < fields.size(); ++i) {
        member->addWidget(new QLabel(QString::fromUtf8(fields[i].first), pnlMain), i, 0);
        member->addWidget(fields[i].second, i, 1);
    }
    member->addWidget(btnReadCard, 0, 2);
    member->addWidget(imgKeRen, 5, 0, 1, 3);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left, 1);
    layout->addLayout(middle, 2);
    layout->addLayout(member, 1);

    connect(btnOK, &QPushButton::clicked, this, &TSY_SPKDDlg::btnOKClick);
    connect(btnXD, &QPushButton::clicked, this, &TSY_SPKDDlg::btnXDClick);
    connect(btnShouPaiPick, &QPushButton::clicked, this, &TSY_SPKDDlg::btnShouPaiPickClick);
    // The button shares its slot with a double click in the tree: it adds the tree's current
    // wristband, not the code typed in the box. The delete button and a double click in the grid
    // share btnDelClick in the same way.
    connect(btnAdd, &QPushButton::clicked, this, &TSY_SPKDDlg::tvDblClick);
    connect(btnDel, &QPushButton::clicked, this, &TSY_SPKDDlg::btnDelClick);
    connect(btnChuWuGui, &QPushButton::clicked, this, &TSY_SPKDDlg::btnChuWuGuiClick);
    connect(tv, &QTreeWidget::itemDoubleClicked, this, &TSY_SPKDDlg::tvDblClick);
    connect(cxgrdTab, &QAbstractItemView::doubleClicked, this, &TSY_SPKDDlg::btnDelClick);
    // The control works on the card box and its button and hands the code to LookupCard. Setting
    // 200110 is passed as a function, so it is read when the control asks for it. FormFirstShow
    // completes the control with setUp.
    m_reader = std::make_unique<members::CardReadControl>(
        edtCardCode, btnReadCard, [this](const QString &code) { LookupCard(code); },
        [this] { return GetIniSet(QStringLiteral("200110")); });
}

// Defined here because deleting the object behind m_reader needs the complete type of the reader
// control.
TSY_SPKDDlg::~TSY_SPKDDlg() = default;

// The order of steps matters: the masking setting must be known before LookupCard runs, and the
// reader is set up last. All steps share one RunReported, so an error in one skips those after it,
// while the focus is still set.
void TSY_SPKDDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    RunReported([&] {
        m_limit = GetIniSet(QStringLiteral("200130"));
        // The value 1 hides the typed number and also makes LookupCard accept nothing but a chip
        // code.
        m_masking = GetIniSet(QStringLiteral("200250"));
        if (m_masking == u"1")
            edtCardCode->setEchoMode(QLineEdit::Password);
        fillTree();
        // In this mode KeyCode is a wristband: it becomes the first row and will be the main one.
        // Otherwise KeyCode is a card number or chip code, and the list starts empty.
        if (Mode == u"ShouPaiCode") {
            setWindowTitle(QStringLiteral("手牌开单 - 主手牌号：%1").arg(KeyCode));
            QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT s.ShouPaiCode, t.ShouPaiTypeName FROM Bas_ShouPai s "
                                                                    "LEFT JOIN Bas_ShouPaiType t ON t.ShouPaiTypeCode = s.ShouPaiTypeCode "
                                                                    "WHERE s.ShouPaiCode = ?"),
                                                     {KeyCode});
            if (q.next())
                append(db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1)));
            // Copied into the second function, because both functions outlive this call. KeyCode
            // is read through the dialog each time a row is coloured.
            const QColor tip = palette().color(QPalette::ToolTipBase);
            cxgrdTab->setRowColour(
                [this](const common::Record &r) { return r.text(QStringLiteral("ShouPaiCode")) == KeyCode ? QColor(Qt::red) : QColor(); },
                [this, tip](const common::Record &r) { return r.text(QStringLiteral("ShouPaiCode")) == KeyCode ? tip : QColor(); });
        } else {
            setWindowTitle(QStringLiteral("手牌开单 - 主手牌号："));
            // With masking on, a card number in KeyCode must first be turned into its chip code,
            // or LookupCard would refuse it. If several members match, the one with the lowest
            // card number is taken.
            QString shown = KeyCode;
            if (m_masking == u"1")
                shown = db::value::trimmed(common::PubDM->AdoConn.scalar(
                    QStringLiteral("SELECT ChipCode FROM HY_Member WHERE CardCode = ? OR ChipCode = ? ORDER BY CardCode"), {KeyCode, KeyCode}));
            edtCardCode->setText(shown);
            LookupCard(edtCardCode->text().trimmed());
        }
        m_reader->setUp(GetIniSet(QStringLiteral("200100")), false);
    });
    if (Mode == u"ShouPaiCode")
        edtCardCode->setFocus();
    else
        tv->setFocus();
}

// Builds two levels: types at the top, their free wristbands below. The other methods tell the two
// apart by whether a node has a parent, and take the type name from that parent's text.
void TSY_SPKDDlg::fillTree()
{
    tv->clear();
    const db::Database &db = common::PubDM->AdoConn;
    QSqlQuery types = db.run(QStringLiteral("SELECT ShouPaiTypeCode, ShouPaiTypeName FROM Bas_ShouPaiType WHERE COALESCE(isStop, 'n') = 'n' "
                                            "ORDER BY OrderID, ShouPaiTypeCode"));
    while (types.next()) {
        auto *type = new QTreeWidgetItem(tv, {db::value::trimmed(types.value(1))});
        type->setData(0, Qt::UserRole, db::value::trimmed(types.value(0)));
        // A null Status counts as free and a null isStop as not stopped. KeyCode is left out
        // because in wristband mode it goes straight into the list and must not be offered a
        // second time.
        QSqlQuery bands = db.run(QStringLiteral("SELECT ShouPaiCode FROM Bas_ShouPai WHERE ShouPaiTypeCode = ? AND COALESCE(isStop, 'n') = 'n' "
                                                "AND COALESCE(Status, 'KX') = 'KX' AND ShouPaiCode <> ? ORDER BY OrderID, ShouPaiCode"),
                                 {type->data(0, Qt::UserRole), KeyCode});
        while (bands.next()) {
            auto *band = new QTreeWidgetItem(type, {db::value::trimmed(bands.value(0))});
            band->setData(0, Qt::UserRole, band->text(0));
        }
    }
    tv->expandAll();
}

// Exact, case-sensitive comparison over all waiting rows. This is what keeps a wristband from
// being listed twice.
bool TSY_SPKDDlg::hasBand(const QString &code) const
{
    for (int i = 0; i < mtTab->rowCount(); ++i)
        if (mtTab->row(i).text(QStringLiteral("ShouPaiCode")) == code)
            return true;
    return false;
}

// Does not look for duplicates; callers test hasBand first, except for the very first row. The row
// is posted at once, so later counts and searches see it. Its locker fields stay empty until
// btnChuWuGuiClick.
void TSY_SPKDDlg::append(const QString &code, const QString &typeName)
{
    mtTab->append();
    mtTab->setValue(QStringLiteral("ShouPaiCode"), code);
    mtTab->setValue(QStringLiteral("ShouPaiTypeName"), typeName);
    mtTab->post();
}

// Moves a typed wristband from the tree to the list after checking that it exists, is not stopped
// and is free. One that is already listed is passed over without a message. It needs a node in the
// tree, since the type name comes from there.
void TSY_SPKDDlg::edtShouPaiCodeReturn()
{
    const QString code = edtShouPaiCode->text().trimmed();
    // Selects the whole text, so that the next code typed replaces the old one, whether this one
    // was added or refused.
    const auto done = [this] {
        edtShouPaiCode->setFocus();
        edtShouPaiCode->selectAll();
    };
    if (code.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入手牌号!"));
        return done();
    }
    RunReported([&] {
        // The tree shows the state at the first show of the dialog. Asking the database again
        // catches a wristband that has been taken or stopped since then.
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT isStop, Status FROM Bas_ShouPai WHERE ShouPaiCode = ?"), {code});
        if (!q.next())
            return ShowErrorBox(QStringLiteral("手牌号[%1]不存在,请查证!").arg(code));
        if (db::value::trimmed(q.value(0)) == u"y")
            return ShowErrorBox(QStringLiteral("手牌号[%1]已停用,请查证!").arg(code));
        const QString status = db::value::trimmed(q.value(1));
        if (!status.isEmpty() && status != u"KX")
            return ShowErrorBox(QStringLiteral("手牌号[%1]已使用,请查证!").arg(code));
        if (hasBand(code))
            return;
        // The recursive search also finds a type whose name equals the code, so nodes without a
        // parent are skipped.
        const QList<QTreeWidgetItem *> found = tv->findItems(code, Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem *item : found)
            if (item->parent()) {
                // The row is added before the node is deleted, because the type name is read
                // through the node. The loop must end after the deletion.
                append(code, item->parent()->text(0));
                delete item;
                return;
            }
    });
    done();
}

// A picked code is only put into the box. It joins the list on Enter, with the checks of
// edtShouPaiCodeReturn, the one for stopped wristbands among them.
void TSY_SPKDDlg::btnShouPaiPickClick()
{
    if (SelectFromSQL(QStringLiteral("SELECT ShouPaiCode, ShouPaiName FROM Bas_ShouPai WHERE Status = 'KX' ORDER BY OrderID"),
                      {QStringLiteral("手牌编码"), QStringLiteral("手牌名称")}, {0, 1}))
        edtShouPaiCode->setText(SelectResult.value(0).toString().trimmed());
    edtShouPaiCode->setFocus();
}

// Takes only nodes below a type. Unlike the typed entry, it relies on the tree and does not ask
// the database again.
void TSY_SPKDDlg::tvDblClick()
{
    QTreeWidgetItem *item = tv->currentItem();
    if (!item || !item->parent() || item->childCount() > 0 || hasBand(item->text(0)))
        return;
    append(item->text(0), item->parent()->text(0));
    delete item;
}

// The reverse of adding: the row goes away and its node returns to the tree, as the last one of
// its type rather than in its former place.
void TSY_SPKDDlg::btnDelClick()
{
    if (mtTab->isEmpty() || !mtTab->current().isValid())
        return;
    const QString code = mtTab->current().text(QStringLiteral("ShouPaiCode"));
    // In wristband mode KeyCode is the main wristband and has to stay in the list.
    if (code == KeyCode)
        return;
    // Without the recursive flag only the top level is searched, which is where the types are. If
    // no branch has that name, the row is removed and no node comes back.
    const QList<QTreeWidgetItem *> types = tv->findItems(mtTab->current().text(QStringLiteral("ShouPaiTypeName")), Qt::MatchExactly);
    if (!types.isEmpty()) {
        auto *band = new QTreeWidgetItem(types.first(), {code});
        band->setData(0, Qt::UserRole, code);
    }
    mtTab->remove();
}

void TSY_SPKDDlg::btnChuWuGuiClick()
{
    if (!mtTab->current().isValid())
        return;
    if (!SelectFromSQL(QStringLiteral("SELECT ChuWuGuiCode, ChuWuGuiName FROM Bas_ChuWuGui WHERE Status = 'KX' ORDER BY OrderID"),
                       {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, {0, 1}))
        return;
    // SelectResult follows the columns of the query: 0 is the code, 1 the name. Both go in within
    // one edit, and an earlier locker of this row is replaced.
    mtTab->edit();
    mtTab->setValue(QStringLiteral("ChuWuGuiCode"), SelectResult.value(0).toString().trimmed());
    mtTab->setValue(QStringLiteral("ChuWuGuiName"), SelectResult.value(1).toString().trimmed());
    mtTab->post();
}

// Closing qryCard is the step that counts, since openBands then works without a member. The card
// number and the memo are left alone; LookupCard empties the number itself after a refusal.
void TSY_SPKDDlg::clearCard()
{
    if (qryCard->isActive())
        qryCard->close();
    for (QLineEdit *e : {edtMemberName, edtCardTypeName, edtCardYuE})
        e->clear();
    imgKeRen->clear();
}

// Looks a card up and fills the member fields. No code clears them silently; a refusal shows its
// message, empties the box and returns the focus to it; an accepted card moves the focus on to the
// memo.
void TSY_SPKDDlg::LookupCard(const QString &code)
{
    const QString typed = code.trimmed();
    members::CardLookupResult result;
    // When the lookup itself fails, the member fields are cleared but the typed number stays, so
    // it can be tried again.
    if (!RunReported([&] {
            result = members::lookupMemberCard(*qryCard, common::PubDM->AdoConn, lookupPolicy(),
                                               {QStringLiteral("a.ChipCode"), QStringLiteral("a.CardCode"), QStringLiteral("a.MemberName"),
                                                QStringLiteral("a.MemberType"), QStringLiteral("a.CardStatus"), QStringLiteral("a.CardEndDate"),
                                                QStringLiteral("a.CardTypeCode"), QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE")},
                                               typed, common::clock::today());
        }))
        return clearCard();
    // With masked card numbers the desk finds a card by its chip code only.
    if (result.accepted() && m_masking == u"1" && qryCard->current().text(QStringLiteral("ChipCode")).trimmed() != typed) {
        // Turned into an ordinary refusal with the text for an unknown card, so it takes the same
        // path below. For a card 1001 with chip code A7, typing 1001 ends here and typing A7
        // passes.
        qryCard->close();
        result = {members::CardLookupResult::Outcome::Refused, QString(), QStringLiteral("无效的会员卡号,请重新输入!")};
    }
    if (result.outcome == members::CardLookupResult::Outcome::NoCode)
        return clearCard();
    if (!result.accepted()) {
        ShowInfoBox(result.message);
        entry::PlayEntrySound(QStringLiteral("Faile"));
        clearCard();
        edtCardCode->clear();
        edtCardCode->setFocus();
        return;
    }
    const common::Record card = qryCard->current();
    // With masking the box keeps the typed chip code; otherwise it changes to the card number,
    // even if a chip code was entered. openBands accepts either of the two.
    edtCardCode->setText(m_masking == u"1" ? typed : result.cardCode);
    edtMemberName->setText(card.text(QStringLiteral("MemberName")));
    edtCardYuE->setText(card.text(QStringLiteral("CardYuE")));
    edtCardTypeName->setText(card.text(QStringLiteral("CardTypeName")));
    entry::PlayEntrySound(QStringLiteral("Success"));
    entry::ShowMemberPhoto(imgKeRen, result.cardCode);
    edtMemo->setFocus();
}

// Returns true only once the bills are written. On false the dialog stays open with its rows, so
// the user can correct the entry and try again.
bool TSY_SPKDDlg::openBands()
{
    // The daily limit check below uses BusinessDate, so the day is settled first.
    InitBusinessDay();
    if (mtTab->isEmpty()) {
        ShowInfoBox(QStringLiteral("请先增加手牌号!"));
        edtShouPaiCode->setFocus();
        return false;
    }
    // Stays empty when no card was accepted; the wristbands are then opened without a member.
    std::optional<db::spkd::Card> card;
    if (qryCard->isActive() && qryCard->current().isValid()) {
        const common::Record r = qryCard->current();
        card = db::spkd::Card{r.text(QStringLiteral("CardCode")).trimmed(), r.text(QStringLiteral("ChipCode")).trimmed(),
                          r.text(QStringLiteral("MemberType")).trimmed(), r.text(QStringLiteral("CardTypeCode")).trimmed()};
        // The box can be edited after the lookup while qryCard still holds the earlier card. For
        // card 1001 with chip code A7, either code passes, but 1002 stops with the warning, so the
        // bills never go to a card other than the one shown.
        const QString typed = edtCardCode->text().trimmed();
        if (typed != card->chipCode && typed != card->cardCode) {
            ShowWarningBox(QStringLiteral("会员卡号[%1]已更改,请查证!").arg(card->cardCode));
            return false;
        }
        QString refusal;
        if (!RunReported([&] {
                refusal = db::spkd::dailyLimitRefusal(common::PubDM->AdoConn, *card, typed, m_limit, QDate::fromString(BusinessDate, Qt::ISODate));
            }))
            return false;
        // An empty text means that the limit does not stand in the way.
        if (!refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return false;
        }
    }
    QList<db::spkd::Band> bands;
    for (int i = 0; i < mtTab->rowCount(); ++i)
        bands.append({mtTab->row(i).text(QStringLiteral("ShouPaiCode")), mtTab->row(i).text(QStringLiteral("ChuWuGuiCode")).trimmed()});
    // In wristband mode KeyCode is the main one. Otherwise a single row is its own main wristband,
    // and with two or more the user chooses; cancelling that choice writes nothing.
    QString main = KeyCode;
    if (Mode != u"ShouPaiCode") {
        if (bands.size() == 1) {
            main = bands.first().shouPaiCode;
        } else {
            TFrmSY_MainPaiChoiceDlg chooser(this);
            chooser.BandList = mtTab;
            if (common::execModal(chooser) != QDialog::Accepted)
                return false;
            main = chooser.MainShouPaiCode;
        }
    }
    if (main.isEmpty())
        return false;
    // The chooser can stay open for any length of time, so the day is settled once more right
    // before the write.
    InitBusinessDay();
    try {
        db::spkd::Opening o = db::spkd::openBands(common::PubDM->AdoConn, {MachineName, ShiftCodeToWrite(), common::PubDM->LoginUserId(), {}},
                                                  bands, main, card, edtMemo->text(), common::clock::now());
        // A refusal brings its own message for the user. A database error takes the other way: its
        // technical text is logged and the user gets a general message.
        if (!o.ok()) {
            ShowWarningBox(o.message);
            return false;
        }
        // Set only after success, so a failed attempt leaves KeyCode as the caller gave it.
        // btnXDClick reads the bill and the group from LastOpening.
        KeyCode = main;
        LastOpening = o;
        return true;
    } catch (const db::DbError &e) {
        qCWarning(lcWristbandOpening).noquote() << "opening failed:" << e.technical();
        ShowInfoBox(QStringLiteral("开单失败!"));
        return false;
    }
}

void TSY_SPKDDlg::btnOKClick()
{
    if (openBands())
        accept();
}

void TSY_SPKDDlg::btnXDClick()
{
    if (!openBands())
        return;
    // The bills are committed: whatever the right says, the dialog closes now, so the same
    // wristbands are never written twice.
    if (HasRight(QStringLiteral("isItemXiaDan"))) {
        // Hidden and not closed: this dialog is the owner of the ordering dialog, and the
        // unlocking below still has to run.
        hide();
        const QString bill = LastOpening.lastBill();
        const db::bills::LockOwner owner{common::PubDM->LoginUserId(), MachineName};
        RunReported([&] { db::bills::lockBill(common::PubDM->AdoConn, bill, owner); });
        if (std::unique_ptr<QDialog> order = createRegisteredDialog(QStringLiteral("TSY_ItemXDDlg"), this)) {
            // The dialog is made by its registered name, so it is fed through properties. The
            // names must match the Q_PROPERTY entries of TSY_ItemXDDlg; a misspelt one would
            // merely create a dynamic property, and the dialog would open without its bill.
            order->setProperty("VouCode", bill);
            order->setProperty("MergevouCode", LastOpening.group);
            common::execModal(*order);
        }
        // execModal returns only when the ordering dialog is closed, so the bill stays locked
        // while it is open. The unlocking runs whatever the dialog's result was, and also when
        // none was created.
        RunReported([&] { db::bills::unlockBill(common::PubDM->AdoConn, bill, MachineName); });
    } else {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限!"));
    }
    accept();
}

// True means that the key is dealt with here. F2, F4 and F5 also appear in captions set in the
// constructor, so a changed key has to be changed there too.
bool TSY_SPKDDlg::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        edtShouPaiCode->setFocus();
        return true;
    case Qt::Key_F3:
        edtCardCode->setFocus();
        return true;
    case Qt::Key_F4:
        btnXDClick();
        return true;
    case Qt::Key_F5:
        btnOKClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The boxes' own Enter comes before the base would move the focus on.
        if (edtShouPaiCode->hasFocus()) {
            edtShouPaiCodeReturn();
            return true;
        }
        // The card box's Enter goes on to the box, whose reader control looks the card up.
        if (edtCardCode->hasFocus())
            return false;
        break;
    default:
        break;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

} // namespace workstation
