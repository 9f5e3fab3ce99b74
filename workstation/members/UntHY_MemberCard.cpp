/*
 * Builds the member card panel and carries one card between the screen and its data set. The
 * constructor lays out the tabs and registers each input by field name in m_boxes or m_lists, and
 * bind then ties those inputs to the DataSet through a FieldBinder, so ordinary fields need no
 * code of their own. Hobbies, pictures, fingerprint templates and the typed password lie outside
 * that binding: the panel holds them itself, and tickedHobbies and pictureChanges hand out the
 * first two. Picks, hobby marking and picture changes all wait on editing(). bind must come before
 * a data set can be edited here, and LoadMemberImages discards pending pictures before showing
 * another card.
 */
#include "UntHY_MemberCard.h"

#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/Transaction.h"
#include "devices/Fingerprint.h"
#include "devices/PhotoFiles.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <tuple>

Q_LOGGING_CATEGORY(lcMemberCard, "zur.members.card")

namespace workstation {

using common::DataSet;

// One picture of the photo row: its box and the change chosen since the row was loaded (a
// file to store, or the picture removed). A file this program made (a camera photo, a
// fingerprint image) is removed once the picture is stored or dropped.
struct THY_MemberCardPanel::Picture {
    // The HY_Photo column the picture is read from; picture() finds an entry by this exact,
    // case-sensitive text.
    QString column;
    // Not owned: the label belongs to its parent widget, so a Picture must not delete it.
    QLabel *box = nullptr;
    QString file;        // the file to store
    // Set only for files that may be deleted after use. A file the user picked from disk keeps
    // this false, so drop() forgets its path and leaves the file alone.
    bool ownedFile = false;
    // The stored picture is to be erased. It counts as a removal only while file is empty, and
    // drop() resets it, so it has to be set after drop().
    bool removed = false;
    // Whether the last show() got a readable image. pictureChanges skips a chosen file while this
    // is false, so an unreadable file never replaces the stored picture.
    bool shown = false;
    bool stretch = false;  // a family photo fills its frame

    bool hasChange() const { return removed || !file.isEmpty(); }
    // Scales to the box, whose size is fixed at creation. With the aspect ratio kept, a 600x600
    // image in the 120x150 box becomes 120x120 and is centred; with stretch, any image becomes
    // exactly 240x180 in a family box. A null image empties the box and marks it as not shown.
    void show(const QImage &image)
    {
        shown = !image.isNull();
        box->setPixmap(shown ? QPixmap::fromImage(image).scaled(box->size(),
                                                                stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation)
                             : QPixmap());
    }
    // Forgets the pending change without touching the box, so the image on screen stays until the
    // next show(). The folder test compares the file's own directory, so a file in a subfolder of
    // the photo folder is not deleted either. Call it before recording a new change, since it
    // resets file, ownedFile and removed.
    void drop()
    {
        // Files this program made lie in its private photo folder, and only those are removed.
        if (ownedFile && !file.isEmpty() && QFileInfo(file).absoluteDir() == QDir(devices::PhotoFolder())) {
            devices::ReleasePhoto(file);
            QFile::remove(file);
        }
        file.clear();
        ownedFile = false;
        removed = false;
    }
};

namespace {

// The fixed size matters beyond looks: Picture::show scales to box->size(), which is therefore
// right even before the layout has run. The name is copied into the object name, so a temporary
// string may be passed.
QLabel *pictureBox(QWidget *parent, const char *name, QSize size)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1StringView(name));
    l->setFixedSize(size);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Auto-default is switched off so that Enter in an input does not press one of these buttons when
// the panel sits in a dialog. The text is read as UTF-8.
QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1StringView(name));
    b->setAutoDefault(false);
    return b;
}

// The fields whose boxes take no typing: their codes come from the pick-lists.
const char *const kPickOnly[] = {"CardTypeCode", "Country_ID", "SF_Code", "CS_Code", "QY_Code",
                                 "XJSF_Code", "XJCS_Code", "XJQY_Code"};

// Read-only on the panel: the card's balances, totals, state and validity.
const char *const kShownOnly[] = {"CardStatusName", "CardYuE", "CardJiFen", "CZMoneyTotal", "XFMoneyTotal", "JiFenTotal",
                                  "CardStartDate", "CardEndDate", "LastXFDateTime", "CardTime", "CardShipFree",
                                  "ShipFreeTotal", "CZTimeTotal", "XFTimeTotal"};

} // namespace

// Creates the base, detail, photo and fingerprint widgets for a read-only panel too, and hides or
// untabs what it must not offer, so the other methods can use those pointers without asking for
// the mode. Only the family tab is conditional. No data is read here: the certificate and ethnic
// group lists stay empty until loadLists.
THY_MemberCardPanel::THY_MemberCardPanel(TBase_frm *form, QString memberType, const QString &title, bool readOnly,
                                         QWidget *parent)
    : QWidget(parent), m_form(form), m_memberType(std::move(memberType)), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("pnlCard"));
    btnBack = button(this, "btnBack", "返回");
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblTitle->setFont(big);
    lblCreateDateTime = new QLabel(this);
    lblCreateDateTime->setObjectName(QStringLiteral("lblCreateDateTime"));
    lblCreateUser = new QLabel(this);
    lblCreateUser->setObjectName(QStringLiteral("lblCreateUser"));
    pnlHead = new QWidget(this);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    btnBack->setVisible(!m_readOnly);
    auto *head = new QHBoxLayout(pnlHead);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(btnBack);
    head->addWidget(lblTitle);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("登记日期:"), this));
    head->addWidget(lblCreateDateTime);
    head->addWidget(new QLabel(QStringLiteral("登记用户:"), this));
    head->addWidget(lblCreateUser);

    pgcCard = new QTabWidget(this);
    pgcCard->setObjectName(QStringLiteral("pgcCard"));
    tsBase = new QWidget;
    tsBase->setObjectName(QStringLiteral("tsBase"));
    tsDetail = new QWidget;
    tsDetail->setObjectName(QStringLiteral("tsDetail"));
    tsLife = new QWidget;
    tsLife->setObjectName(QStringLiteral("tsLife"));
    tsFinger = new QWidget;
    tsFinger->setObjectName(QStringLiteral("tsFinger"));
    pgcCard->addTab(tsBase, QStringLiteral("基本信息"));
    pgcCard->addTab(tsDetail, QStringLiteral("详细信息"));
    pgcCard->addTab(tsLife, QStringLiteral("生活彩照"));
    pgcCard->addTab(tsFinger, QStringLiteral("指纹登记"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlHead);
    layout->addWidget(pgcCard, 1);

    // ---- 基本信息 ----
    auto *baseGrid = new QGridLayout;
    // The helper lambdas below capture row, col, page and grid by reference. The detail tab reuses
    // them by pointing page and grid elsewhere and resetting both counters.
    int row = 0, col = 0;
    QWidget *page = tsBase;
    QGridLayout *grid = baseGrid;
    // Puts a label and its input in the next free cells of a grid eight columns wide, wrapping
    // first if they do not fit. At col 6 a span of 1 gives 6 + 1 + 1 = 8 and stays on the row; a
    // span of 2 gives 9 and moves to the next row.
    const auto place = [&](const QString &label, QWidget *w, int span = 1) {
        if (col + 1 + span > 8) {
            ++row;
            col = 0;
        }
        auto *l = new QLabel(label, page);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    // Starts a new row unless the current one is still empty, so calling it twice in a row leaves
    // no blank line.
    const auto newline = [&] {
        if (col > 0) {
            ++row;
            col = 0;
        }
    };
    const auto text = [&](const char *label, const char *field, const char *name = nullptr) {
        QLineEdit *e = addBox(page, QString::fromLatin1(field), name);
        place(QString::fromUtf8(label), e);
        return e;
    };
    // Builds a code box, its "..." button and, when nameField is not empty, a disabled box for the
    // name. The filter argument names the field whose text narrows the pick-list: the city picker
    // is given "SF_Code", so it offers cities for the province code now in that box.
    const auto code = [&](const char *label, const char *field, const char *nameField, members::PickList list,
                          const char *filter = "") {
        auto *w = new QWidget(page);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        QLineEdit *codeBox = addBox(w, QString::fromLatin1(field));
        auto *pickButton = new QToolButton(w);
        pickButton->setObjectName(QStringLiteral("btn") + QString::fromLatin1(field));
        pickButton->setText(QStringLiteral("..."));
        h->addWidget(codeBox, 1);
        h->addWidget(pickButton);
        if (*nameField) {
            QLineEdit *nameBox = addBox(w, QString::fromLatin1(nameField));
            nameBox->setEnabled(false);
            h->addWidget(nameBox, 2);
        }
        place(QString::fromUtf8(label), w, 2);
        if (m_readOnly) {
            pickButton->hide();
        } else {
            const QString codeField = QString::fromLatin1(field), name = QString::fromLatin1(nameField),
                          filterField = QString::fromLatin1(filter);
            // The field names and the pick-list are captured by value, because the lambda runs
            // long after this constructor's parameters and temporaries are gone.
            connect(pickButton, &QToolButton::clicked, this,
                    [this, codeField, name, list, filterField] { pickInto(codeField, name, list, filterField); });
        }
        return codeBox;
    };
    const auto combo = [&](const char *label, const char *field, const members::CodeList &codes) {
        auto *c = new QComboBox(page);
        c->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(field));
        // The first entry has an empty word and an empty code, so a card without a value has an
        // entry to stand on and the user can go back to none.
        c->addItem(QString(), QString());
        for (const auto &[k, word] : codes)
            c->addItem(word, k);
        // Keys are lower case here and in addBox, which lets bind look fields up however their
        // names are spelled in the layout code.
        m_lists.insert(QString::fromLatin1(field).toLower(), c);
        place(QString::fromUtf8(label), c);
        return c;
    };
    const auto date = [&](const char *label, const char *name) {
        auto *d = new QDateEdit(page);
        d->setObjectName(QLatin1StringView(name));
        d->setCalendarPopup(true);
        place(QString::fromUtf8(label), d);
        return d;
    };

    edtMember = text("会员姓名*", "MemberName", "edtMember");
    cbxCertificate = new QComboBox(page);
    cbxCertificate->setObjectName(QStringLiteral("cbxCertificate_ID"));
    // Registered like the other lists although it has no entries yet; loadLists fills it, and the
    // ethnic group list, from the database.
    m_lists.insert(QStringLiteral("certificate_id"), cbxCertificate);
    place(QStringLiteral("证件类型"), cbxCertificate);
    edtZJHM = text("证件号码", "IDNumber", "edtZJHM");
    dtpBirthday = date("出生日期", "dtpBirthday");
    combo("性别", "Sex", members::sexCodes());
    code("国籍", "Country_ID", "Country_Nm", members::picks::country());
    newline();
    code("省份", "SF_Code", "SF_Name", members::picks::province(QStringLiteral("SF_Name")));
    code("城市", "CS_Code", "Cs_Name", members::picks::city(), "SF_Code");
    newline();
    code("地区", "QY_Code", "QY_Name", members::picks::district(), "CS_Code");
    edtAddress = addBox(page, QStringLiteral("HJAddress"), "edtAddress");
    place(QStringLiteral("户籍地址"), edtAddress, 3);
    newline();
    code("现居省份", "XJSF_Code", "XJSF_Name", members::picks::province(QStringLiteral("SF_Name")));
    code("现居城市", "XJCS_Code", "XJCs_Name", members::picks::city(), "XJSF_Code");
    newline();
    code("现居地区", "XJQY_Code", "XJQY_Name", members::picks::district(), "XJCS_Code");
    place(QStringLiteral("现居地址"), addBox(page, QStringLiteral("XJAddress")), 3);
    newline();
    text("固定电话", "DianHua");
    text("电话分机", "DHFenJi");
    edtMobile = text("手机号码", "Mobile");
    cbxMinZu = new QComboBox(page);
    cbxMinZu->setObjectName(QStringLiteral("cbxMZ_Code"));
    m_lists.insert(QStringLiteral("mz_code"), cbxMinZu);
    place(QStringLiteral("民族"), cbxMinZu);
    combo("婚姻状况", "MaritalStatus", members::maritalCodes());
    text("QQ号码", "QQ");
    newline();
    edtCardTypeCode = code("卡类型*", "CardTypeCode", "CardTypeName", members::picks::cardType(true));
    {
        auto *w = new QWidget(page);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtChipCode = addBox(w, QStringLiteral("ChipCode"));
        btnWriteCard = button(w, "btnWriteCard", "写卡");
        h->addWidget(edtChipCode, 1);
        h->addWidget(btnWriteCard);
        place(QStringLiteral("卡芯号*"), w);
    }
    edtCardCode = text("会员卡号*", "CardCode");
    // Made directly and not through addBox, so it never enters m_boxes and the binder cannot tie
    // it to a field. What is typed here stays in the box, and bind decides when it is cleared.
    edtCardPwd = new QLineEdit(page);
    edtCardPwd->setObjectName(QStringLiteral("edtCardPwd"));
    edtCardPwd->setEchoMode(QLineEdit::Password);
    // place leaves col two past the label of an input with span 1, so the label just added sits at
    // (row, col - 2). The lookup after it relies on that and must follow this call directly.
    place(QStringLiteral("会员密码"), edtCardPwd);
    // The detail view shows no password box, nor its label.
    if (QLayoutItem *label = grid->itemAtPosition(row, col - 2); label && label->widget() && m_readOnly)
        label->widget()->hide();
    newline();
    text("卡状态", "CardStatusName");
    text("卡余额", "CardYuE");
    text("卡积分", "CardJiFen");
    text("累计充值", "CZMoneyTotal");
    newline();
    {
        // The second row of read-only numbers, for the kinds with counters or fees.
        GJiCi = new QWidget(page);
        GJiCi->setObjectName(QStringLiteral("GJiCi"));
        auto *h = new QHBoxLayout(GJiCi);
        h->setContentsMargins(0, 0, 0, 0);
        // The label is named "lbl" plus the field name, and setMemberType finds it again by that
        // name. Changing either side alone would make its findChild return null.
        const auto counter = [&](QLabel *&label, const char *field) {
            label = new QLabel(GJiCi);
            label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(field));
            h->addWidget(label);
            h->addWidget(addBox(GJiCi, QString::fromLatin1(field)), 1);
        };
        counter(lblCardTime, "CardTime");
        counter(lblCardShipFree, "CardShipFree");
        counter(lblCZTimeTotal, "CZTimeTotal");
        counter(lblXFTimeTotal, "XFTimeTotal");
        counter(lblShipFreeTotal, "ShipFreeTotal");
        // The strip takes a whole row of its own. The newline() before it guarantees that the row
        // is empty, and the increment after it keeps the next inputs from landing on top of it.
        grid->addWidget(GJiCi, row, 0, 1, 8);
        ++row;
    }
    text("累计消费", "XFMoneyTotal");
    text("累计积分", "JiFenTotal");
    dtpFkDate = date("发卡日期", "dtpFkDate");
    text("启用日期", "CardStartDate");
    newline();
    text("有效日期", "CardEndDate");
    code("会籍顾问", "ConsultantPnl", "ConsultantPame", members::picks::consultant());
    newline();
    code("私人教练", "TrainerPnl", "TrainerPname", members::picks::trainer());
    code("销售员", "SalePnl", "SalePname", members::picks::sale());
    newline();
    ckOverdraft = new QCheckBox(QStringLiteral("允许透支"), page);
    ckOverdraft->setObjectName(QStringLiteral("ckOverdraft"));
    // The checkbox stands in a label cell and the cell beside it is skipped, which advances col by
    // 2 like an ordinary pair and keeps the columns aligned.
    grid->addWidget(ckOverdraft, row, col++);
    col++;
    text("额度", "Overdraft");
    {
        auto *w = new QWidget(page);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        QLineEdit *jsr = addBox(w, QStringLiteral("JSRCardNumber"));
        auto *b = new QToolButton(w);
        b->setObjectName(QStringLiteral("btnJSRCardNumber"));
        b->setText(QStringLiteral("..."));
        h->addWidget(jsr, 1);
        h->addWidget(b);
        place(QStringLiteral("介绍人卡号"), w);
        if (m_readOnly)
            b->hide();
        else
            connect(b, &QToolButton::clicked, this, &THY_MemberCardPanel::pickIntroducer);
    }
    newline();
    place(QStringLiteral("备注一"), addBox(page, QStringLiteral("Memo1")), 3);
    place(QStringLiteral("备注二"), addBox(page, QStringLiteral("Memo2")), 3);
    newline();
    text("最后消费时间", "LastXFDateTime");

    imgKeRen = pictureBox(page, "imgKeRen", QSize(120, 150));
    btnLoadPhoto1 = button(page, "btnLoadPhoto1", "载入照片");
    btnDelPhoto1 = button(page, "btnDelPhoto1", "删除照片");
    btnSFZPZ = button(page, "btnSFZPZ", "拍摄照片");
    btnSMZJ = button(page, "btnSMZJ", "扫描证件");
    btnSMZJ->setEnabled(false);
    auto *photoColumn = new QVBoxLayout;
    photoColumn->addWidget(imgKeRen);
    for (QPushButton *b : {btnLoadPhoto1, btnDelPhoto1, btnSFZPZ, btnSMZJ})
        photoColumn->addWidget(b);
    photoColumn->addStretch();
    auto *baseLayout = new QHBoxLayout(tsBase);
    baseLayout->addLayout(baseGrid, 1);
    baseLayout->addLayout(photoColumn);

    // ---- 详细信息 ----
    page = tsDetail;
    // The base tab's grid is still reachable as baseGrid, so reusing the pointer loses nothing.
    // Row and col must be reset with it, or the detail inputs would start far down the new grid.
    grid = new QGridLayout;
    row = 0;
    col = 0;
    text("紧急联络人姓名", "JJLLRXM");
    text("紧急联络人关系", "JJLLRGX");
    text("紧急联络人电话", "JJLLRDH");
    text("紧急联络人地址", "JJLLRDZ");
    newline();
    combo("星座", "XZ", members::starSignCodes());
    combo("生肖", "SX", members::zodiacCodes());
    text("体重(kg)", "TZ");
    text("身高(cm)", "SG");
    newline();
    combo("血型", "XX", members::bloodCodes());
    code("职业", "ZYCode", "ZYName", members::picks::occupation());
    code("职位", "ZWCode", "ZWName", members::picks::position(true), "ZYCode");
    newline();
    text("传真号码", "ChuanZhen");
    text("传真分机", "CZFenJi");
    text("电子邮箱", "Email");
    text("社保卡号", "HealthCardNumber");
    newline();
    combo("政治面貌", "PoliticsStatus", members::politicsCodes());
    code("宗教信仰", "ZJXYCode", "ZJXYName", members::picks::religion());
    text("微博", "WeiBo");
    newline();
    text("微信", "WeiXin");
    text("车牌", "ChePai");
    combo("文化程度", "Education_ID", members::educationCodes());
    imgTwoCode = pictureBox(page, "imgTwoCode", QSize(120, 120));
    btnTwoCode = button(page, "btnTwoCode", "载入二维码");
    btnDelTwoCode = button(page, "btnDelTwoCode", "删除二维码");
    auto *codeColumn = new QVBoxLayout;
    codeColumn->addWidget(imgTwoCode);
    codeColumn->addWidget(btnTwoCode);
    codeColumn->addWidget(btnDelTwoCode);
    codeColumn->addStretch();
    pgcHobby = new QTabWidget(page);
    pgcHobby->setObjectName(QStringLiteral("pgcHobby"));
    pmHobby = new QMenu(this);
    pmHobby->setObjectName(QStringLiteral("pmHobby"));
    N1 = pmHobby->addAction(QStringLiteral("全选"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pmHobby->addAction(QStringLiteral("全不选"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &THY_MemberCardPanel::N1Click);
    connect(N2, &QAction::triggered, this, &THY_MemberCardPanel::N2Click);
    // The hobby menu opens from the tab bar, not from the pages, so the filter is installed on the
    // bar; eventFilter handles the right click.
    pgcHobby->tabBar()->installEventFilter(this);
    auto *detailTop = new QHBoxLayout;
    detailTop->addLayout(grid, 1);
    detailTop->addLayout(codeColumn);
    auto *detailLayout = new QVBoxLayout(tsDetail);
    detailLayout->addLayout(detailTop);
    detailLayout->addWidget(pgcHobby, 1);

    // ---- 生活彩照 ----
    imgSHCZ = pictureBox(tsLife, "imgSHCZ", QSize(360, 270));
    btnLoadPhoto2 = button(tsLife, "btnLoadPhoto2", "载入照片");
    btnDelPhoto2 = button(tsLife, "btnDelPhoto2", "删除照片");
    btnPSZP = button(tsLife, "btnPSZP", "拍摄照片");
    auto *lifeButtons = new QVBoxLayout;
    for (QPushButton *b : {btnLoadPhoto2, btnDelPhoto2, btnPSZP})
        lifeButtons->addWidget(b);
    lifeButtons->addStretch();
    auto *lifeLayout = new QHBoxLayout(tsLife);
    lifeLayout->addWidget(imgSHCZ);
    lifeLayout->addLayout(lifeButtons);
    lifeLayout->addStretch();

    // ---- 指纹登记 ----
    rbZhiWen1 = new QRadioButton(QStringLiteral("指纹一"), tsFinger);
    rbZhiWen1->setObjectName(QStringLiteral("rbZhiWen1"));
    rbZhiWen2 = new QRadioButton(QStringLiteral("指纹二"), tsFinger);
    rbZhiWen2->setObjectName(QStringLiteral("rbZhiWen2"));
    rbZhiWen1->setChecked(true);
    EdtZhiWenType = new QButtonGroup(this);
    EdtZhiWenType->setObjectName(QStringLiteral("EdtZhiWenType"));
    // The ids are used as the finger choice: checkedId() 1 means the second finger in
    // ZKFpEngEnroll and EdtZhiWenTypeClick, and anything else means the first.
    EdtZhiWenType->addButton(rbZhiWen1, 0);
    EdtZhiWenType->addButton(rbZhiWen2, 1);
    btnZWAdd = button(tsFinger, "btnZWAdd", "登记指纹");
    btnShape1 = button(tsFinger, "btnShape1", "");
    btnShape2 = button(tsFinger, "btnShape2", "");
    // The two result buttons stay hidden until a press has been judged; btnZWAddClick hides them
    // again at the start of each registration.
    btnShape1->hide();
    btnShape2->hide();
    grpZhiYin = new QGroupBox(QStringLiteral("指印区"), tsFinger);
    grpZhiYin->setObjectName(QStringLiteral("grpZhiYin"));
    imgZw1 = pictureBox(grpZhiYin, "imgZw1", QSize(150, 180));
    imgZw2 = pictureBox(grpZhiYin, "imgZw2", QSize(150, 180));
    imgZw2->hide();
    auto *zhiYin = new QHBoxLayout(grpZhiYin);
    zhiYin->addWidget(imgZw1);
    zhiYin->addWidget(imgZw2);
    // Builds one hidden press area. The panel's fixed size is also the size at which drawPress and
    // DrawPanelCross paint, so it must not depend on the layout.
    const auto captureArea = [this](QGroupBox *&group, QLabel *&panel, const char *name, const char *text, const char *panelName) {
        group = new QGroupBox(QString::fromUtf8(text), tsFinger);
        group->setObjectName(QLatin1StringView(name));
        panel = new QLabel(group);
        panel->setObjectName(QLatin1StringView(panelName));
        panel->setFixedSize(150, 180);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        (new QVBoxLayout(group))->addWidget(panel);
        group->hide();
    };
    captureArea(grp1, pnlZW1, "grp1", "采集区一", "pnlZW1");
    captureArea(grp2, pnlZW2, "grp2", "采集区二", "pnlZW2");
    auto *fingerTop = new QHBoxLayout;
    fingerTop->addWidget(rbZhiWen1);
    fingerTop->addWidget(rbZhiWen2);
    fingerTop->addWidget(btnZWAdd);
    fingerTop->addWidget(btnShape1);
    fingerTop->addWidget(btnShape2);
    fingerTop->addStretch();
    auto *fingerAreas = new QHBoxLayout;
    fingerAreas->addWidget(grpZhiYin);
    fingerAreas->addWidget(grp1);
    fingerAreas->addWidget(grp2);
    fingerAreas->addStretch();
    auto *fingerLayout = new QVBoxLayout(tsFinger);
    fingerLayout->addLayout(fingerTop);
    fingerLayout->addLayout(fingerAreas);
    fingerLayout->addStretch();

    // Registers the five pictures each panel has. The read-only view registers the fingerprint
    // boxes too, although LoadMemberImages does not read their columns there.
    for (const auto &[column, box] : std::initializer_list<std::pair<const char *, QLabel *>>{
             {"Photo1", imgKeRen}, {"TwoCode", imgTwoCode}, {"Photo2", imgSHCZ}, {"ZhiWen1", imgZw1}, {"ZhiWen2", imgZw2}}) {
        auto p = std::make_unique<Picture>();
        p->column = QString::fromLatin1(column);
        p->box = box;
        m_pictures.push_back(std::move(p));
    }

    // Removing the tab only takes the page out of view; the page and its boxes live on, so the
    // pointers in m_pictures stay valid. The family tab exists only on an editable panel created
    // for kind "3".
    if (m_readOnly) {
        // The detail view shows no fingerprints.
        pgcCard->removeTab(pgcCard->indexOf(tsFinger));
    } else if (m_memberType == u"3") {
        buildFamilyTab();
    }
    // Must run after the counter strip is built, because it looks up the strip's labels and boxes
    // and uses them without a null check.
    setMemberType(m_memberType);
    if (m_readOnly) {
        for (QWidget *w : std::initializer_list<QWidget *>{btnLoadPhoto1, btnDelPhoto1, btnSFZPZ, btnSMZJ, btnLoadPhoto2,
                                                            btnDelPhoto2, btnPSZP, btnTwoCode, btnDelTwoCode, btnZWAdd,
                                                            btnWriteCard, edtCardPwd})
            w->hide();
    }
    // btnBack, btnWriteCard and btnSMZJ are not connected here, as their work goes beyond the
    // panel; the register form declares handlers for them.
    connect(btnLoadPhoto1, &QPushButton::clicked, this, &THY_MemberCardPanel::btnLoadPhoto1Click);
    connect(btnDelPhoto1, &QPushButton::clicked, this, &THY_MemberCardPanel::btnDelPhoto1Click);
    connect(btnSFZPZ, &QPushButton::clicked, this, &THY_MemberCardPanel::btnSFZPZClick);
    connect(btnLoadPhoto2, &QPushButton::clicked, this, &THY_MemberCardPanel::btnLoadPhoto2Click);
    connect(btnDelPhoto2, &QPushButton::clicked, this, &THY_MemberCardPanel::btnDelPhoto2Click);
    connect(btnPSZP, &QPushButton::clicked, this, &THY_MemberCardPanel::btnPSZPClick);
    connect(btnTwoCode, &QPushButton::clicked, this, &THY_MemberCardPanel::btnTwoCodeClick);
    connect(btnDelTwoCode, &QPushButton::clicked, this, &THY_MemberCardPanel::btnDelTwoCodeClick);
    connect(btnZWAdd, &QPushButton::clicked, this, &THY_MemberCardPanel::btnZWAddClick);
    connect(EdtZhiWenType, &QButtonGroup::idClicked, this, &THY_MemberCardPanel::EdtZhiWenTypeClick);
}

// Adapts the counter strip to the card kind. Kind "1" hides the whole strip, "2" shows counts, "4"
// shows the same fields worded as minutes, and "3" shows only the two fee fields. It changes
// captions and visibility but does not add or remove the family tab.
void THY_MemberCardPanel::setMemberType(const QString &memberType)
{
    m_memberType = memberType;
    const bool lesson = memberType == u"4", period = memberType == u"3";
    GJiCi->setVisible(memberType == u"2" || period || lesson);
    lblCardTime->setText(lesson ? QStringLiteral("卡余时") : QStringLiteral("卡余次"));
    lblCZTimeTotal->setText(lesson ? QStringLiteral("充值分钟") : QStringLiteral("充值次数"));
    lblXFTimeTotal->setText(lesson ? QStringLiteral("消费分钟") : QStringLiteral("消费次数"));
    lblCardShipFree->setText(QStringLiteral("本期会费"));
    lblShipFreeTotal->setText(QStringLiteral("累计会费"));
    // A time-period card counts nothing: only its fees.
    for (const char *field : {"CardTime", "CZTimeTotal", "XFTimeTotal"}) {
        box(QString::fromLatin1(field))->setVisible(!period);
        findChild<QLabel *>(QStringLiteral("lbl") + QString::fromLatin1(field))->setVisible(!period);
    }
}

// Adds four family photo slots in two columns: slot i goes to row i / 2, column i % 2, so the
// fourth (i = 3) lands at row 1, column 1. Each slot joins m_pictures as "SubPhoto1" to
// "SubPhoto4" and from then on is loaded, changed and collected like any other picture.
void THY_MemberCardPanel::buildFamilyTab()
{
    tsFamily = new QWidget;
    tsFamily->setObjectName(QStringLiteral("tsFamily"));
    pgcCard->addTab(tsFamily, QStringLiteral("家庭成员"));
    auto *grid = new QGridLayout(tsFamily);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        imgSub[i] = pictureBox(tsFamily, qPrintable(QStringLiteral("imgSub") + n), QSize(240, 180));
        btnSubPZ[i] = button(tsFamily, qPrintable(QStringLiteral("btnSubPZ") + n), "拍摄照片");
        btnSubDel[i] = button(tsFamily, qPrintable(QStringLiteral("btnSubDel") + n), "删除照片");
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(btnSubPZ[i]);
        buttons->addWidget(btnSubDel[i]);
        buttons->addStretch();
        auto *slot = new QHBoxLayout;
        slot->addWidget(imgSub[i]);
        slot->addLayout(buttons);
        grid->addLayout(slot, i / 2, i % 2);
        auto p = std::make_unique<Picture>();
        p->column = QStringLiteral("SubPhoto") + n;
        p->box = imgSub[i];
        p->stretch = true;
        m_pictures.push_back(std::move(p));
        const QString column = QStringLiteral("SubPhoto") + n;
        // The column name is captured by value, so each button keeps its own slot after the loop
        // has moved on.
        connect(btnSubPZ[i], &QPushButton::clicked, this, [this, column] { takePhoto(column, QStringLiteral("ZJ")); });
        connect(btnSubDel[i], &QPushButton::clicked, this, [this, column] { clearPicture(column); });
    }
    // Row 2 and column 2 hold nothing; giving them the stretch keeps the four slots together in
    // the top left corner.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
}

// These eight slots pass on to the family buttons, so the work stays in the lambdas set up in
// buildFamilyTab. They may be called only on a panel that has the family tab, since the buttons do
// not exist otherwise.
void THY_MemberCardPanel::btnSubPZ1Click() { btnSubPZ[0]->click(); }
void THY_MemberCardPanel::btnSubPZ2Click() { btnSubPZ[1]->click(); }
void THY_MemberCardPanel::btnSubPZ3Click() { btnSubPZ[2]->click(); }
void THY_MemberCardPanel::btnSubPZ4Click() { btnSubPZ[3]->click(); }
void THY_MemberCardPanel::btnSubDel1Click() { btnSubDel[0]->click(); }
void THY_MemberCardPanel::btnSubDel2Click() { btnSubDel[1]->click(); }
void THY_MemberCardPanel::btnSubDel3Click() { btnSubDel[2]->click(); }
void THY_MemberCardPanel::btnSubDel4Click() { btnSubDel[3]->click(); }

// Closing the panel with unsaved pictures would otherwise leave camera photos and fingerprint
// images behind in the photo folder.
THY_MemberCardPanel::~THY_MemberCardPanel()
{
    releasePendingPictures();
}

// Creates an input and registers it under its lower-case field name. A second box for the same
// field would take the first one's place in m_boxes, and the first would then stay unbound.
QLineEdit *THY_MemberCardPanel::addBox(QWidget *page, const QString &field, const char *name)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("edt") + field);
    m_boxes.insert(field.toLower(), e);
    return e;
}

// Attaches the panel to its data set. Read-only marks are set on the fields before the binder is
// created. The pick-only fields and the fields of m_lists must exist in the data set, while
// shown-only fields and plain boxes are skipped when it lacks them. Meant to run once per panel:
// it adds a binder and connections without removing earlier ones.
void THY_MemberCardPanel::bind(DataSet *cards)
{
    m_cards = cards;
    for (const char *f : kPickOnly)
        cards->field(QString::fromLatin1(f)).setReadOnly(true);
    for (const char *f : kShownOnly)
        if (cards->hasField(QString::fromLatin1(f)))
            cards->field(QString::fromLatin1(f)).setReadOnly(true);
    if (m_readOnly)
        for (int i = 0; i < cards->fieldCount(); ++i)
            cards->field(i).setReadOnly(true);
    m_binder = new common::FieldBinder(cards, this);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (cards->hasField(it.key()))
            m_binder->bind(it.value(), it.key());
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        m_binder->bind(it.value(), it.key());
    m_binder->bind(dtpBirthday, QStringLiteral("Birthday"), common::FieldBinder::AllowUnset);
    m_binder->bind(dtpFkDate, QStringLiteral("FkDate"), common::FieldBinder::AllowUnset);
    m_binder->bind(ckOverdraft, QStringLiteral("isOverdraft"));
    // Besides the two head labels this refreshes the hobby checkboxes, so each data, row and state
    // change of the data set brings their enabled state up to date.
    const auto showHead = [this] {
        const common::Record r = m_cards->current();
        lblCreateDateTime->setText(r.text(QStringLiteral("CreateDateTime")));
        lblCreateUser->setText(r.text(QStringLiteral("CreateUser")));
        updateEnabled();
    };
    // The typed password belongs to the card being edited: it starts empty with each edit and
    // is dropped when the edit ends or another card is shown, never while the card is in edit
    // (another box's edit, the save's own fills, the rest of a long list read by the save).
    connect(cards, &DataSet::dataChanged, this, showHead);
    connect(cards, &DataSet::currentRowChanged, this, [this, showHead] {
        if (!m_cards->isEditing())
            edtCardPwd->clear();
        showHead();
    });
    connect(cards, &DataSet::stateChanged, this, [this, showHead] {
        edtCardPwd->clear();
        showHead();
    });
    edtCardPwd->clear();
    showHead();
}

// Refills both lists. The constant in the first column tells the rows apart: 0 goes to the
// certificate list and 1 to the ethnic group list. Codes are trimmed before they become item data,
// so padding in the tables does not get into them.
void THY_MemberCardPanel::loadLists()
{
    // Both lists in one statement, each in the order of its codes.
    QComboBox *const boxes[] = {cbxCertificate, cbxMinZu};
    for (QComboBox *box : boxes) {
        box->clear();
        box->addItem(QString(), QString());
    }
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT 0 AS list, Certificate_ID, Certificate_Nm FROM sys_certificate WHERE isStop = 'n' "
                       "UNION ALL SELECT 1, MZ_Code, MZ_Name FROM sys_MinZu ORDER BY 1, 2"));
    while (q.next())
        boxes[q.value(0).toInt() == 0 ? 0 : 1]->addItem(db::value::text(q.value(2)), db::value::trimmed(q.value(1)));
    // Clearing the lists lost their selection, so the binder has to show the current card's values
    // again. Before bind there is no binder and nothing to restore.
    if (m_binder)
        m_binder->refresh();
}

// The one test for whether the user may change anything here: the panel is editable, a data set is
// bound, and that data set is in edit. It is false before bind.
bool THY_MemberCardPanel::editing() const
{
    return !m_readOnly && m_cards && m_cards->isEditing();
}

// The hobby checkboxes have no field behind them, so the binder does not manage them and their
// enabled state is set here.
void THY_MemberCardPanel::updateEnabled()
{
    const bool on = editing();
    for (int t = 0; t < pgcHobby->count(); ++t)
        for (QCheckBox *c : pgcHobby->widget(t)->findChildren<QCheckBox *>())
            c->setEnabled(on);
}

void THY_MemberCardPanel::setCardValue(const QString &field, const QVariant &value)
{
    m_cards->setValue(field, value);
}

// Runs a pick-list and writes the chosen code, then its name, into the card. The form's
// SelectResult carries the choice, with the code at 0 and the name at 1. If pick returns false no
// field is touched, and an empty nameField writes the code alone.
void THY_MemberCardPanel::pickInto(const QString &codeField, const QString &nameField, const members::PickList &list,
                                   const QString &filterField)
{
    if (!editing())
        return;
    try {
        const QString filter = filterField.isEmpty() ? QString() : box(filterField)->text();
        if (!members::pick(*m_form, list, filter))
            return;
        setCardValue(codeField, m_form->SelectResult.value(0));
        if (!nameField.isEmpty())
            setCardValue(nameField, m_form->SelectResult.value(1));
    } catch (const db::DbError &e) {
        // The technical text goes only to the log; the user sees a general message and the card
        // stays in edit.
        qCWarning(lcMemberCard).noquote() << "pick-list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void THY_MemberCardPanel::pickIntroducer()
{
    if (!editing())
        return;
    // The dialog is created by its registered name and owned here. A missing form or one that is
    // not a QDialog gives a null cast and ends the call quietly. The chosen card number is read
    // from the dialog's CardCode property while the dialog still exists.
    std::unique_ptr<QWidget> form(createRegisteredForm(QStringLiteral("THY_MemberDlg")));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        return;
    if (common::execModal(*dialog) == QDialog::Accepted)
        setCardValue(QStringLiteral("JSRCardNumber"), dialog->property("CardCode").toString());
}

// ---------------------------------------------------------------- hobbies

void THY_MemberCardPanel::BuildHobbyTabs(const QString &cardCode)
{
    while (pgcHobby->count() > 0) {
        QWidget *w = pgcHobby->widget(0);
        // removeTab only detaches the page, so the page is deleted by hand; otherwise the old tabs
        // would pile up with each card shown.
        pgcHobby->removeTab(0);
        delete w;
    }
    // The types in use, each with its hobbies in use and whether the card has each, in one
    // statement; read whole before the tabs are built.
    QList<std::tuple<QString, QString, QList<Hobby>>> types;
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT t.AiHaoTypeCode, t.AiHaoTypeName, h.AiHaoCode, h.AiHaoName, "
                       "CASE WHEN EXISTS (SELECT 1 FROM HY_AiHao m WHERE m.CardCode = ? AND m.CardCode <> '' "
                       "AND TRIM(m.AiHaoTypeCode) = TRIM(t.AiHaoTypeCode) AND TRIM(m.AiHaoCode) = TRIM(h.AiHaoCode)) THEN 1 ELSE 0 END "
                       "FROM Sys_AiHaoType t LEFT JOIN Sys_AiHao h ON h.AiHaoTypeCode = TRIM(t.AiHaoTypeCode) "
                       "AND (h.isStop = 'n' OR h.isStop = '' OR h.isStop IS NULL) "
                       "WHERE t.isStop = 'n' ORDER BY t.OrderID, t.AiHaoTypeCode, h.OrderID, h.AiHaoCode"),
        {cardCode.trimmed()});
    while (q.next()) {
        const QString type = db::value::trimmed(q.value(0));
        // Comparing with the last type is enough because the query orders the rows of one type
        // together. Rows (01, a), (01, b), (02, null) give two entries: 01 with two hobbies and 02
        // with none.
        if (types.isEmpty() || std::get<0>(types.last()) != type)
            types.append({type, db::value::text(q.value(1)), {}});
        // A type without hobbies in use still comes back once from the left join, with a null
        // hobby code. It keeps its tab, but no checkbox is made for it.
        if (!q.value(2).isNull())
            std::get<2>(types.last()).append({db::value::trimmed(q.value(2)), db::value::text(q.value(3)), q.value(4).toInt() == 1});
    }
    q.finish();
    for (const auto &[type, name, hobbies] : types)
        LoadMemberHobbies(type, name, hobbies);
    if (pgcHobby->count() > 0)
        pgcHobby->setCurrentIndex(0);
    // New checkboxes start enabled, so they must be brought in line with the edit state at once.
    updateEnabled();
}

// Builds one tab from rows already read and does no query itself. The type code is kept as a
// property of the tab and the hobby code as a property of each checkbox, which is where
// tickedHobbies reads them.
void THY_MemberCardPanel::LoadMemberHobbies(const QString &typeCode, const QString &typeName, const QList<Hobby> &hobbies)
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsHobby") + typeCode);
    tab->setProperty("AiHaoTypeCode", typeCode);
    auto *grid = new QGridLayout(tab);
    int n = 0;
    for (const Hobby &h : hobbies) {
        auto *c = new QCheckBox(h.name, tab);
        c->setObjectName(QStringLiteral("ckHobby") + h.code);
        c->setProperty("AiHaoCode", h.code);
        c->setChecked(h.ticked);
        // Four to a row: the sixth checkbox (n = 5) goes to row 1, column 1.
        grid->addWidget(c, n / 4, n % 4);
        ++n;
    }
    // The stretch goes to a row below the last checkbox so that the boxes stay at the top. With 6
    // hobbies, rows 0 and 1 are used and row 2 takes the spare height.
    grid->setRowStretch(n / 4 + 1, 1);
    pgcHobby->addTab(tab, typeName);
}

// Collects (type code, hobby code) pairs from the checkboxes of all tabs, not only the visible
// one. The result reflects the screen, whether or not the card is in edit.
QList<std::pair<QString, QString>> THY_MemberCardPanel::tickedHobbies() const
{
    QList<std::pair<QString, QString>> out;
    for (int t = 0; t < pgcHobby->count(); ++t) {
        QWidget *tab = pgcHobby->widget(t);
        for (QCheckBox *c : tab->findChildren<QCheckBox *>())
            if (c->isChecked())
                out.append({tab->property("AiHaoTypeCode").toString(), c->property("AiHaoCode").toString()});
    }
    return out;
}

// Ticks the hobbies of the current tab only. The menu can be opened outside an edit, so the check
// for editing has to be made here.
void THY_MemberCardPanel::N1Click()
{
    if (QWidget *tab = pgcHobby->currentWidget(); tab && editing())
        for (QCheckBox *c : tab->findChildren<QCheckBox *>())
            c->setChecked(true);
}

void THY_MemberCardPanel::N2Click()
{
    if (QWidget *tab = pgcHobby->currentWidget(); tab && editing())
        for (QCheckBox *c : tab->findChildren<QCheckBox *>())
            c->setChecked(false);
}

// Opens the select-all menu on a right click on the hobby tab bar. Returning true ends the event
// there; other events go on to the base class.
bool THY_MemberCardPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pgcHobby->tabBar() && event->type() == QEvent::ContextMenu && !m_readOnly) {
        pmHobby->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- pictures

THY_MemberCardPanel::Picture *THY_MemberCardPanel::picture(const QString &column) const
{
    for (const auto &p : m_pictures)
        if (p->column == column)
            return p.get();
    return nullptr;
}

bool THY_MemberCardPanel::hasPendingPicture(const QString &column) const
{
    const Picture *p = picture(column);
    return p && p->hasChange();
}

// Drops the unsaved changes of all pictures, deleting the files made for them, together with the
// captured fingerprint templates. The boxes keep their images until LoadMemberImages or another
// change redraws them.
void THY_MemberCardPanel::releasePendingPictures()
{
    for (const auto &p : m_pictures)
        p->drop();
    m_templates.clear();
}

// Shows the stored pictures of a card and returns whether it has a row in HY_Photo. Pending
// changes are dropped first, so they cannot be saved to the card shown next. Without a row, or
// with an empty column, the box is emptied.
bool THY_MemberCardPanel::LoadMemberImages(const QString &cardCode)
{
    releasePendingPictures();
    QStringList columns{QStringLiteral("Photo1"), QStringLiteral("Photo2"), QStringLiteral("TwoCode")};
    if (!m_readOnly)
        columns << QStringLiteral("ZhiWen1") << QStringLiteral("ZhiWen2");
    if (tsFamily)
        for (int i = 1; i <= 4; ++i)
            columns << QStringLiteral("SubPhoto%1").arg(i);
    // Column names cannot be bound as parameters, so they are joined into the statement, and they
    // come only from the fixed names above. The card code is bound. Values are read back by
    // position, so the order of columns must stay the same in both places.
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("SELECT %1 FROM HY_Photo WHERE CardCode = ?").arg(columns.join(u", ")), {cardCode.trimmed()});
    const bool found = q.next();
    for (int i = 0; i < columns.size(); ++i) {
        Picture *p = picture(columns[i]);
        const QByteArray data = found ? q.value(i).toByteArray() : QByteArray();
        if (data.isEmpty()) {
            p->show(QImage());
            continue;
        }
        QImage image;
        // A stored picture that is no valid image leaves the box as it was.
        if (image.loadFromData(data, "JPG") || image.loadFromData(data))
            p->show(image);
    }
    return found;
}

// Turns the pending changes into column values for the save. A removal becomes a typed null, a
// chosen file becomes its raw bytes and not the scaled image from the box, and untouched pictures
// are left out.
QList<db::members::PictureChange> THY_MemberCardPanel::pictureChanges() const
{
    QList<db::members::PictureChange> changes;
    for (const auto &p : m_pictures) {
        if (!p->hasChange())
            continue;
        if (p->removed && p->file.isEmpty()) {
            changes.append({p->column, QVariant(QMetaType::fromType<QByteArray>())});
            continue;
        }
        if (!p->shown)
            continue;
        QFile file(p->file);
        // A file that has vanished or cannot be read raises an error instead of being skipped, so
        // the caller learns that the change the user saw on screen was not collected.
        if (!file.open(QIODevice::ReadOnly))
            throw db::QueryError(QStringLiteral("picture file %1 cannot be read").arg(p->file));
        changes.append({p->column, file.readAll()});
    }
    return changes;
}

void THY_MemberCardPanel::loadPictureFile(const QString &column, const QString &title)
{
    if (!editing())
        return;
    const QString file = common::askOpenFileName({title, QString(), QStringLiteral("图片文件(*.jpg *.jpeg *.bmp *.png)")});
    if (file.isEmpty())
        return;
    // The image is decoded before anything is dropped, so an unreadable file leaves the earlier
    // picture and its pending change in place.
    QImage image(file);
    if (image.isNull()) {
        ShowInfoBox(QStringLiteral("图片文件无法读取,请重新选择!"));
        return;
    }
    Picture *p = picture(column);
    p->drop();
    p->file = file;
    p->show(image);
}

// Calls TakePhoto, a different function that differs from this method only in the capital letter.
// An empty result or "n" leaves the picture unchanged. Otherwise the photo counts as the program's
// own file and is deleted once it is replaced or released.
void THY_MemberCardPanel::takePhoto(const QString &column, const QString &mode)
{
    if (!editing())
        return;
    const QString file = TakePhoto(mode);
    if (file.isEmpty() || file == u"n")
        return;
    Picture *p = picture(column);
    p->drop();
    p->file = file;
    p->ownedFile = true;
    p->show(QImage(file));
}

// Puts the given file in as the main portrait. The file is not marked as owned, so the panel never
// deletes it; whoever made it has to clean it up.
void THY_MemberCardPanel::takeIdentityPhoto(const QString &file)
{
    if (!editing() || file.isEmpty())
        return;
    Picture *p = picture(QStringLiteral("Photo1"));
    p->drop();
    p->file = file;
    p->show(QImage(file));
}

void THY_MemberCardPanel::clearPicture(const QString &column)
{
    if (!editing())
        return;
    Picture *p = picture(column);
    p->drop();
    // Set after drop(), which would reset it. Dropping first also discards a file chosen earlier
    // in the same edit, so pictureChanges sees a plain removal.
    p->removed = true;
    p->show(QImage());
}

void THY_MemberCardPanel::btnLoadPhoto1Click() { loadPictureFile(QStringLiteral("Photo1"), QStringLiteral("载入照片")); }
void THY_MemberCardPanel::btnDelPhoto1Click() { clearPicture(QStringLiteral("Photo1")); }
void THY_MemberCardPanel::btnSFZPZClick() { takePhoto(QStringLiteral("Photo1"), QStringLiteral("ZJ")); }
void THY_MemberCardPanel::btnLoadPhoto2Click() { loadPictureFile(QStringLiteral("Photo2"), QStringLiteral("载入照片")); }
void THY_MemberCardPanel::btnDelPhoto2Click() { clearPicture(QStringLiteral("Photo2")); }
void THY_MemberCardPanel::btnPSZPClick() { takePhoto(QStringLiteral("Photo2"), QString()); }
void THY_MemberCardPanel::btnTwoCodeClick() { loadPictureFile(QStringLiteral("TwoCode"), QStringLiteral("载入二维码")); }
void THY_MemberCardPanel::btnDelTwoCodeClick() { clearPicture(QStringLiteral("TwoCode")); }

// ---------------------------------------------------------------- fingerprints

void THY_MemberCardPanel::StartFingerprint(const QString &setting, devices::FingerprintEngine *engine)
{
    m_fingerSetting = setting;
    if (m_engine != engine) {
        if (m_engine)
            disconnect(m_engine, nullptr, this, nullptr);
        m_engine = engine;
        if (engine) {
            connect(engine, &devices::FingerprintEngine::featureInfo, this, &THY_MemberCardPanel::ZKFpEngFeatureInfo);
            connect(engine, &devices::FingerprintEngine::imageReceived, this, &THY_MemberCardPanel::ZKFpEngImageReceived);
            connect(engine, &devices::FingerprintEngine::enrolled, this, &THY_MemberCardPanel::ZKFpEngEnroll);
        }
    }
    if (setting != u"1" && setting != u"2")
        return;
    imgZw1->show();
    imgZw2->hide();
    if (!engine)
        return;
    engine->setSensorIndex(0);
    if (engine->initEngine() != 0)
        ShowInfoBox(QStringLiteral("指纹仪初始化失败!"));
}

void THY_MemberCardPanel::ClearFingerprintAreas()
{
    pnlZW1->clear();
    pnlZW2->clear();
    grp1->hide();
    grp2->hide();
}

// Draws a red cross over the panel's current press, or over a white ground if there is none. It
// works on a copy of the pixmap, so the panel changes only when the copy is set back.
void THY_MemberCardPanel::DrawPanelCross(QLabel *panel)
{
    QPixmap pixmap = panel->pixmap().isNull() ? QPixmap(panel->size()) : panel->pixmap();
    if (panel->pixmap().isNull())
        pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    painter.drawLine(pixmap.width() - 1, 0, 0, pixmap.height() - 1);
    painter.end();
    panel->setPixmap(pixmap);
}

void THY_MemberCardPanel::writeHint(QLabel *panel)
{
    panel->setPixmap(QPixmap());
    panel->setText(QStringLiteral("请按指纹..."));
}

// Starts registering one finger from two presses, one for each area. Without an engine the areas
// and the hint still appear, but nothing is captured.
void THY_MemberCardPanel::btnZWAddClick()
{
    if (!editing())
        return;
    if (m_fingerSetting != u"1" && m_fingerSetting != u"2") {
        ShowInfoBox(QStringLiteral("请在系统参数界面配置【200120】参数"));
        return;
    }
    ClearFingerprintAreas();
    grp1->show();
    grp2->show();
    btnShape1->hide();
    btnShape2->hide();
    // Set before capture begins, so that the first image and quality report are taken as belonging
    // to the first area.
    CaptureStage = 1;
    writeHint(pnlZW1);
    if (!m_engine)
        return;
    m_engine->beginCapture();
    m_engine->EnrollCount = 2;
    m_engine->beginEnroll();
}

void THY_MemberCardPanel::drawPress(QLabel *panel)
{
    QPixmap pixmap(panel->size());
    QPainter painter(&pixmap);
    m_engine->printImageAt(painter, QRect(QPoint(0, 0), panel->size()), QColor(QRgb(16310515)));
    painter.end();
    // The text is cleared before the pixmap is set because a QLabel holds one or the other:
    // setText after setPixmap would throw the image away.
    panel->setText(QString());
    panel->setPixmap(pixmap);
}

// Images that arrive while CaptureStage is neither 1 nor 2 are ignored. The caller's check for an
// engine also covers drawPress, which uses it unchecked.
void THY_MemberCardPanel::ZKFpEngImageReceived()
{
    if (!m_engine)
        return;
    if (CaptureStage == 1)
        drawPress(pnlZW1);
    else if (CaptureStage == 2)
        drawPress(pnlZW2);
}

namespace {
// Shows a verdict on one of the result buttons, making it visible if it was hidden. The colour is
// also kept as text in the verdictColour property, for example "#ff0000" for Qt::red.
void showVerdict(QPushButton *b, const QString &text, const QColor &colour)
{
    b->setText(text);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
    b->setProperty("verdictColour", colour.name());
    b->show();
}
} // namespace

// Moves the capture from the first press to the second; a quality of 0 means a good press. A bad
// first press leaves the stage at 1, so the same area is tried again. In stage 2 only a bad press
// gets a verdict here, because the result of a good one comes from ZKFpEngEnroll.
void THY_MemberCardPanel::ZKFpEngFeatureInfo(int quality)
{
    if (CaptureStage == 1) {
        if (quality != 0) {
            showVerdict(btnShape1, QStringLiteral("不合格"), Qt::red);
            DrawPanelCross(pnlZW1);
            pnlZW1->setText(QStringLiteral("请按指纹..."));
        } else {
            showVerdict(btnShape1, QStringLiteral("合格"), QColor(QRgb(32768)).toRgb());
            CaptureStage = 2;
            writeHint(pnlZW2);
        }
    } else if (CaptureStage == 2) {
        btnShape2->show();
        if (quality != 0) {
            showVerdict(btnShape2, QStringLiteral("不合格"), Qt::red);
            DrawPanelCross(pnlZW2);
        }
    }
}

// Takes the outcome of the two presses. On a match it keeps the image as a pending picture and the
// template in m_templates for the chosen finger; neither is written to the database here. On a
// mismatch the card is left as it was.
void THY_MemberCardPanel::ZKFpEngEnroll(bool result, const QString &templateText)
{
    if (!result) {
        showVerdict(btnShape2, QStringLiteral("比对不成功,是否重试?"), Qt::red);
        btnShape2->setFocus();
        return;
    }
    showVerdict(btnShape2, QStringLiteral("比对成功,是否保存?"), QColor(0, 128, 0));
    // A finger may be matched while the card is only being viewed, so the owner is asked to start
    // an edit. The next check reads the state again, and if no edit has begun by then, nothing is
    // kept.
    if (m_cards && !m_cards->isEditing())
        Q_EMIT editRequested();
    if (!editing()) {
        btnShape2->setFocus();
        return;
    }
    const bool second = EdtZhiWenType->checkedId() == 1;
    const QString column = second ? QStringLiteral("ZhiWen2") : QStringLiteral("ZhiWen1");
    // The image lies in the program's private folder until the save stores it.
    const QString folder = devices::PhotoFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder) && m_engine) {
        // The folder is limited to its owner before the fingerprint image is written into it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The random id gives each capture its own file, named like "finger-" plus 32 hex digits
        // plus "One.Jpg", so a repeated capture does not overwrite a file that is still pending.
        const QString file = QDir(folder).filePath(QStringLiteral("finger-%1%2")
                                                       .arg(QUuid::createUuid().toString(QUuid::Id128),
                                                            second ? QStringLiteral("Two.Jpg") : QStringLiteral("One.Jpg")));
        if (m_engine->saveJPG(file)) {
            Picture *p = picture(column);
            // Done only after the new image has been saved, so a failed save leaves the previous
            // picture and its pending change alone.
            p->drop();
            p->file = file;
            p->ownedFile = true;
            p->show(QImage(file, "JPG"));
        }
    }
    // Stored under the same column name as the image, so a repeated capture replaces the template
    // of that finger only. The engine's own template text is preferred, and the signal's text
    // serves when there is no engine.
    m_templates.insert(column, m_engine ? m_engine->templateAsString() : templateText);
    btnShape2->setFocus();
}

// Switching fingers hides the press areas and shows the stored print of the chosen finger.
// ZKFpEngEnroll reads the same button id, so the visible box is the one a match will fill.
void THY_MemberCardPanel::EdtZhiWenTypeClick()
{
    ClearFingerprintAreas();
    const bool second = EdtZhiWenType->checkedId() == 1;
    imgZw1->setVisible(!second);
    imgZw2->setVisible(second);
}

} // namespace workstation
