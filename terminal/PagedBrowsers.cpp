/*
 * Shows database lists page by page in touch dialogs. The base dialog turns a column list into a
 * read-only dataset and grid, then counts and reads rows by the queryType() and filter() of the
 * derived page. Opening a dialog resets the paging state first, then counts, then reads page 1;
 * the goods page counts and reads again for a newly chosen category. ShowPage ends by sending the
 * current-row signal, which fills the side panels with the card description or the coach's photo
 * and résumé. Busy keeps one page change from starting inside another.
 */
#include "PagedBrowsers.h"

#include "TypeStrip.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "database/members/PhotoRows.h"
#include "database/procedures/TerminalPages.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace terminal {

using common::FieldKind;

// Builds widgets and reads no data: queryType() is pure virtual here and cannot be called until
// the derived class is constructed, so loading waits for FormShow. The column list also decides
// which result columns ShowPage keeps.
TPagedBrowser::TPagedBrowser(const QString &caption, const char *objectName, QList<Column> columns, QWidget *owner)
    : TBase_frm(owner), m_columns(std::move(columns))
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    qryItemDetail = new common::DataSet(this);
    qryItemDetail->setObjectName(QStringLiteral("qryItemDetail"));
    for (const Column &c : m_columns) {
        common::Field &f = qryItemDetail->addField(QString::fromLatin1(c.field), c.kind);
        f.setVisible(c.caption != nullptr);
        f.setReadOnly(true);
        if (c.caption)
            f.setLabel(QString::fromUtf8(c.caption));
        if (c.check)
            f.setShowAsCheck(true);
        // Among the Money columns, "price" alone keeps the default setting; the others, such as
        // DiscountRate and CbPrice, have it switched off.
        if (c.kind == FieldKind::Money && QByteArray(c.field) != "price")
            f.setMoney(false);
    }
    grdItem = new common::DataGrid(this);
    grdItem->setObjectName(QStringLiteral("grdItem"));
    // Touched, never typed into: the digit keys stay with the page's numbered buttons.
    grdItem->setFocusPolicy(Qt::NoFocus);
    (new common::FieldBinder(qryItemDetail, this))->bind(grdItem);

    btnSYY = touchButton(this, "btnSYY", "1.上一页", 1);
    btnXYY = touchButton(this, "btnXYY", "2.下一页", 2);
    btnExit = touchButton(this, "btnExit", "9.返回", 9);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    connect(btnSYY, &QPushButton::clicked, this, &TPagedBrowser::btnSYYClick);
    connect(btnXYY, &QPushButton::clicked, this, &TPagedBrowser::btnXYYClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    // Both containers start hidden and so take no room in the layouts. A derived page that puts
    // widgets into one must also call show() on it, or they stay invisible.
    m_top = new QWidget(this);
    m_side = new QWidget(this);
    m_top->hide();
    m_side->hide();
    auto *middle = new QHBoxLayout;
    middle->addWidget(grdItem, 3);
    middle->addWidget(m_side, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblPage);
    bottom->addWidget(lblPageCount);
    bottom->addStretch();
    bottom->addWidget(btnSYY);
    bottom->addWidget(btnXYY);
    bottom->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1024, 700);
}

// Resets the paging state without touching the database. Derived pages call this first and load
// afterwards, because ShowPage reads whatever PageIndex holds: a dialog left on page 3 starts
// again at page 1.
void TPagedBrowser::FormShow()
{
    TBase_frm::FormShow();
    Busy = false;
    PageIndex = 1;
    lblPage->setText(QStringLiteral("第%1页").arg(PageIndex));
}

void TPagedBrowser::CountPages()
{
    int rows = 0;
    try {
        // Takes the same query type and filter as ShowPage, so that the page count and the pages
        // describe the same list.
        rows = db::proc::countPageRows(common::PubDM->AdoConn, queryType(), filter());
    } catch (const db::DbError &e) {
        qWarning("terminal page count: %s", qPrintable(e.technical()));
    }
    // Rounds up to whole pages: 41 rows give 41 / 20 = 2, plus 1 for the remainder, so 3 pages; 40
    // rows give exactly 2. With no rows, or after a failed count, rows is 0 and the result is
    // raised to 1, which keeps page 1 valid.
    PageCount = std::max(1, rows / PageRows + (rows % PageRows ? 1 : 0));
    lblPageCount->setText(QStringLiteral("共%1页").arg(PageCount));
}

// The caller sets PageIndex beforehand; it is not checked against PageCount here, since the button
// handlers do that.
void TPagedBrowser::ShowPage()
{
    lblPage->setText(QStringLiteral("第%1页").arg(PageIndex));
    qryItemDetail->close();
    qryItemDetail->open();
    try {
        const db::proc::ResultSet page = db::proc::call(common::PubDM->AdoConn, QStringLiteral("mulPageRows_pro"),
                                                        {queryType(), filter(), PageRows, PageIndex});
        // The rows go in without a focus change for each; the focus lands once on the first.
        const QSignalBlocker quiet(qryItemDetail);
        // Values are matched by column name, so the order of the result's columns does not matter,
        // and a column without a field in the dataset is skipped.
        for (const QVariantList &row : page.rows) {
            qryItemDetail->append();
            for (int i = 0; i < page.columns.size(); ++i)
                if (qryItemDetail->hasField(page.columns.at(i)))
                    qryItemDetail->setValue(page.columns.at(i), row.at(i));
            qryItemDetail->post();
        }
    } catch (const std::exception &e) {
        // Members see no box: the page stays empty and the reason goes to the log.
        qWarning("terminal page: %s", e.what());
        // An exception part-way through the loop can leave some rows already appended; reopening
        // discards them. The signal blocker ended with the try block, so signals flow again here.
        qryItemDetail->close();
        qryItemDetail->open();
    }
    if (!qryItemDetail->isEmpty())
        qryItemDetail->setCurrentRow(0);
    // Sent by hand because signals were blocked during the fill and an empty page skips
    // setCurrentRow. Without it, a side panel could keep the details of a row from the previous
    // page.
    Q_EMIT qryItemDetail->currentRowChanged(qryItemDetail->currentRow());
}

void TPagedBrowser::btnSYYClick()
{
    if (PageIndex <= 1 || Busy || !mayPage())
        return;
    // Busy is raised before PageIndex moves, and PageIndex moves before ShowPage, which takes both
    // the label and the requested page from it.
    Busy = true;
    --PageIndex;
    ShowPage();
    Busy = false;
}

void TPagedBrowser::btnXYYClick()
{
    // PageCount dates from the last CountPages, so rows added since then open no further page
    // until the list is counted again. With 41 rows counted, paging stops at page 3.
    if (PageIndex >= PageCount || Busy || !mayPage())
        return;
    Busy = true;
    ++PageIndex;
    ShowPage();
    Busy = false;
}

// ---------------------------------------------------------------- goods

TSys_SpDetailfrm::TSys_SpDetailfrm(QWidget *owner)
    : TPagedBrowser(QStringLiteral("商品项目"), "Sys_SpDetailfrm",
                    {{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"},
                     {"price", "单价", FieldKind::Money}, {"isDiscount", "参与折扣", FieldKind::Text, true},
                     {"isJiFen", "参与积分", FieldKind::Text, true}, {"isPriceRule", "是否计时", FieldKind::Text, true},
                     {"ItemTypeCode", nullptr}, {"mnemonicCode", nullptr}, {"UnitCode", nullptr},
                     {"CbPrice", nullptr, FieldKind::Money}, {"isGive", nullptr}, {"isEditPrice", nullptr},
                     {"isHWF", nullptr}, {"isSaleTc", nullptr}, {"SaleTcRate", nullptr, FieldKind::Money},
                     {"SaleTcMoney", nullptr, FieldKind::Money}, {"isChangDi", nullptr}, {"isBinding", nullptr},
                     {"isJRKC", nullptr}, {"WarningKC", nullptr, FieldKind::Money}, {"PriceRuleCode", nullptr},
                     {"PriceRuleName", nullptr}, {"Memo", nullptr, FieldKind::Memo}, {"isStop", nullptr},
                     {"OrderID", nullptr, FieldKind::Integer}, {"isSpecialPrice", nullptr}, {"isPeiL", nullptr}},
                    owner)
{
    strip = new TTypeStrip(top());
    (new QVBoxLayout(top()))->addWidget(strip);
    top()->show();
    // The grid holds one page at a time, so this counts the rows of the page shown, not those of
    // the whole category.
    grdItem->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    connect(strip, &TTypeStrip::typeChosen, this, &TSys_SpDetailfrm::SelectItemType);
}

void TSys_SpDetailfrm::LoadItemTypes()
{
    QList<TTypeStrip::Type> types;
    try {
        // A null isStop is read as 'n', so a category without a flag is listed too.
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral(
            "SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType WHERE COALESCE(isStop, 'n') = 'n' ORDER BY OrderID, ItemTypeCode"));
        while (q.next())
            types.append({db::value::text(q.value(0)).trimmed(), db::value::text(q.value(1)).trimmed()});
    } catch (const db::DbError &e) {
        qWarning("terminal goods types: %s", qPrintable(e.technical()));
    }
    // Runs after an error as well: the strip then gets the types read so far, possibly none, in
    // place of an older list.
    strip->setTypes(types);
}

// The order matters: the strip needs its types before its page 1 is drawn, and the code is taken
// from it after that. If that code is empty, SelectItemType returns at once and no goods are read.
void TSys_SpDetailfrm::FormShow()
{
    TPagedBrowser::FormShow();
    LoadItemTypes();
    strip->drawPage(1);
    SelectItemType(strip->codeOf(1));
}

void TSys_SpDetailfrm::SelectItemType(const QString &code)
{
    if (code.isEmpty() || Busy)
        return;
    Busy = true;
    // Must be stored before counting, because CountPages and ShowPage read it back through
    // filter(). PageIndex then returns to 1, as the new category may have fewer pages than the one
    // just left.
    ItemTypeCode = code;
    CountPages();
    PageIndex = 1;
    ShowPage();
    Busy = false;
}

// ---------------------------------------------------------------- card types

TSys_CardTypefrm::TSys_CardTypefrm(QWidget *owner)
    : TPagedBrowser(QStringLiteral("卡种介绍"), "Sys_CardTypefrm",
                    {{"CardTypeCode", "卡类型编码"}, {"CardTypeName", "卡类型名称"},
                     {"DiscountRate", "折扣率", FieldKind::Money}, {"ValidMonths", "有效月份", FieldKind::Integer},
                     {"Memo", nullptr, FieldKind::Memo}},
                    owner)
{
    mmoMemo = new QPlainTextEdit(side());
    mmoMemo->setObjectName(QStringLiteral("mmoMemo"));
    mmoMemo->setReadOnly(true);
    auto *layout = new QVBoxLayout(side());
    layout->addWidget(new QLabel(QStringLiteral("卡种说明"), side()));
    layout->addWidget(mmoMemo);
    side()->show();
    // Memo has no caption, so the grid hides it and this box shows it instead. An invalid current
    // row, as on an empty page, clears the box.
    connect(qryItemDetail, &common::DataSet::currentRowChanged, this, [this] {
        mmoMemo->setPlainText(qryItemDetail->current().isValid() ? qryItemDetail->current().text(QStringLiteral("Memo")) : QString());
    });
}

// filter() is not overridden for card types, so the count and the page request both pass an empty
// filter.
void TSys_CardTypefrm::FormShow()
{
    TPagedBrowser::FormShow();
    CountPages();
    ShowPage();
}

// ---------------------------------------------------------------- coaches

TSys_JLDetailfrm::TSys_JLDetailfrm(QWidget *owner)
    : TPagedBrowser(QStringLiteral("教练介绍"), "Sys_JLDetailfrm",
                    {{"pnl", "工号"}, {"pname", "姓名"}, {"SexName", "性别"}, {"MZ_Name", "民族"},
                     // The list is of trainers and sparring partners: "是否私教" shows the trainer flag.
                     {"isTrainer", "是否私教", FieldKind::Text, true}, {"isPeiL", "是否陪练", FieldKind::Text, true},
                     {"isConsultant", nullptr}},
                    owner)
{
    imgPhoto = new QLabel(side());
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // The fixed size is also the box ShowCoachPhoto scales into, keeping proportions: a 358 by 600
    // picture is limited by its height and becomes 131 by 220.
    imgPhoto->setFixedSize(179, 220);
    imgPhoto->setFrameShape(QFrame::Box);
    mmoJianLi = new QPlainTextEdit(side());
    mmoJianLi->setObjectName(QStringLiteral("mmoJianLi"));
    mmoJianLi->setReadOnly(true);
    auto *layout = new QVBoxLayout(side());
    layout->addWidget(imgPhoto, 0, Qt::AlignHCenter);
    layout->addWidget(mmoJianLi, 1);
    side()->show();
    grdItem->addSummary(QStringLiteral("pnl"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // Connected in the constructor, before any load, so the signal at the end of ShowPage already
    // brings up the first coach's photo.
    connect(qryItemDetail, &common::DataSet::currentRowChanged, this, &TSys_JLDetailfrm::qryItemDetailAfterScroll);
}

void TSys_JLDetailfrm::FormShow()
{
    TPagedBrowser::FormShow();
    CountPages();
    ShowPage();
}

void TSys_JLDetailfrm::qryItemDetailAfterScroll()
{
    ShowCoachPhoto();
}

// Runs its own query for each change of the current row, since the photo and résumé are not among
// the dataset's columns.
void TSys_JLDetailfrm::ShowCoachPhoto()
{
    if (!qryItemDetail->current().isValid()) {
        imgPhoto->clear();
        mmoJianLi->clear();
        return;
    }
    // The photo and résumé variables start empty, so a missing row or a failed query blanks the
    // résumé box instead of leaving the previous coach's text there.
    const QString pnl = qryItemDetail->current().text(QStringLiteral("pnl"));
    QVariant photo;
    QString resume;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        QSqlQuery q = db.run(QStringLiteral("SELECT Photo2, JianLi FROM HR_Photo WHERE pnl = ?"), {pnl});
        if (q.next()) {
            photo = q.value(0);
            resume = db::value::text(q.value(1));
        } else {
            // This inner try keeps a failed insert from reaching the outer handler, which would
            // log it as a failed read. Nothing is read back after the insert; the panel is simply
            // blank this time.
            try {
                db::members::addStaffPhotoRow(db, pnl);
            } catch (const db::DbError &) {
                // Made by another terminal or desk at the same moment: it is there.
            }
        }
    } catch (const db::DbError &e) {
        qWarning("terminal coach photo: %s", qPrintable(e.technical()));
    }
    mmoJianLi->setPlainText(resume);
    // A null value converts to an empty array, so a missing row, a null Photo2 and a failed query
    // all end in the same cleared picture.
    const QByteArray bytes = photo.toByteArray();
    if (bytes.isEmpty()) {
        imgPhoto->clear();
        return;
    }
    QImage image;
    if (image.loadFromData(bytes, "JPEG"))
        imgPhoto->setPixmap(QPixmap::fromImage(image).scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace terminal
