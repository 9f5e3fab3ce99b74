/*
 * Builds the query panel shared by the front-desk lists and turns its boxes into query conditions.
 * build must run first, because it creates the widgets that today, memberType and
 * resourceConditions use without a null check. The pickers read their type box when clicked, not
 * when built, so they follow the current choice. The page adds the dates, member boxes and card
 * type to its query itself, as resourceConditions does not read them.
 */
#include "DeskFilters.h"

#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "workstation/shell/BasePage.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace workstation::frontdesk {

// Each button's id is its caption's position, so the order of captions defines the values callers
// read back. A checked index outside the list leaves no button chosen.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &captions, int checked,
                      QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        buttons->addButton(b, i);
        row->addWidget(b);
        b->setChecked(i == checked);
    }
    return box;
}

// The click handlers keep pointers to this object's pick boxes and a reference to the page, so the
// object must stay at its address for as long as the page can be clicked. The returned form lets
// the page append rows of its own.
QFormLayout *DeskFilters::build(TBasePage_frm &page)
{
    QFrame *panel = page.pnlGongYChaX;
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, panel, edtStartDate, edtEndDate, "edtStartDate", "edtEndDate", QStringLiteral("日期"));
    // The position becomes the value of memberType: 储值卡 is 1, 计次卡 2 and 时段卡 3. Reordering the
    // captions would change what the lists filter by.
    grpMemType = radioGroup(panel, "grpMemType", QStringLiteral("会员类型"),
                            {QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")}, 0, memTypes);
    form->addRow(grpMemType);
    edtMemberCode = new QLineEdit(panel);
    edtMemberCode->setObjectName(QStringLiteral("edtMemberCode"));
    edtKeRenName = new QLineEdit(panel);
    edtKeRenName->setObjectName(QStringLiteral("edtKeRenName"));
    form->addRow(QStringLiteral("会员卡号"), edtMemberCode);
    form->addRow(QStringLiteral("会员姓名"), edtKeRenName);
    struct Picker {
        suppliers::PickBox *box;
        const char *name;
        const char *caption;
    };
    const Picker pickers[] = {{&edtDJYH, "edtDJYH", "登记用户"},   {&edtCardType, "edtCardType", "卡类型"},
                              {&edtSPLX, "edtSPLX", "手牌类型"},   {&edtSPH, "edtSPH", "手牌号"},
                              {&edtCWGLX, "edtCWGLX", "储物柜类型"}, {&edtCWG, "edtCWG", "储物柜"},
                              {&edtCDLX, "edtCDLX", "场地类型"},   {&edtCD, "edtCD", "场地"}};
    // Fills the members in place through their pointers. This has to precede the connections
    // below, which use each box's button and copy the code pointers of the type boxes.
    for (const Picker &p : pickers) {
        *p.box = suppliers::makePickBox(panel, p.name);
        form->addRow(QString::fromUtf8(p.caption), p.box->row);
    }
    // Puts the filters above whatever a vertical panel layout already holds; a panel with no
    // layout gets a new one.
    if (auto *layout = qobject_cast<QVBoxLayout *>(panel->layout()))
        layout->insertLayout(0, form);
    else if (!panel->layout())
        (new QVBoxLayout(panel))->addLayout(form);
    else
        panel->layout()->addItem(form);
    panel->resize(480, 520);

    // For pickers whose SQL never changes. The page is the connection's context object, so the
    // handler is dropped when the page is destroyed.
    const auto pick = [&page](suppliers::PickBox *box, const QString &sql, const QStringList &labels, std::function<db::Params()> params) {
        QObject::connect(box->button, &QToolButton::clicked, &page, [&page, box, sql, labels, params] {
            suppliers::runPickList([&] { suppliers::pickInto(page, *box, sql, labels, params()); });
        });
    };
    QObject::connect(edtDJYH.button, &QToolButton::clicked, &page,
                     [this, &page] { suppliers::runPickList([&] { suppliers::pickUser(page, edtDJYH); }); });
    const auto none = [] { return db::Params{}; };
    pick(&edtCardType, QStringLiteral("SELECT CardTypeCode, CardTypeName FROM HY_CardType ORDER BY OrderID"),
         {QStringLiteral("卡类型编码"), QStringLiteral("卡类型名称")}, none);
    pick(&edtSPLX, QStringLiteral("SELECT ShouPaiTypeCode, ShouPaiTypeName FROM Bas_ShouPaiType ORDER BY OrderID"),
         {QStringLiteral("手牌类型编码"), QStringLiteral("手牌类型名称")}, none);
    pick(&edtCWGLX, QStringLiteral("SELECT ChuWuGuiTypeCode, ChuWuGuiTypeName FROM Bas_ChuWuGuiType ORDER BY OrderID"),
         {QStringLiteral("储物柜类型编码"), QStringLiteral("储物柜类型名称")}, none);
    pick(&edtCDLX, QStringLiteral("SELECT ChangDiTypeCode, ChangDiTypeName FROM Bas_ChangDiType ORDER BY OrderID"),
         {QStringLiteral("场地类型编码"), QStringLiteral("场地类型名称")}, none);
    // A resource's picker lists the chosen type's only; an already chosen code stays.
    const auto ofType = [](QLineEdit *type) {
        // Gives one parameter exactly when typed adds its WHERE clause. Both test the trimmed text
        // for emptiness, and the two tests must stay alike or placeholders and parameters no
        // longer match.
        return [type] { return type->text().trimmed().isEmpty() ? db::Params{} : db::Params{type->text().trimmed()}; };
    };
    const auto typed = [](const char *table, const char *code, const char *name, const char *typeColumn, QLineEdit *type) {
        // With type code 02 in the wristband type box this yields SELECT ShouPaiCode, ShouPaiName
        // FROM Bas_ShouPai WHERE ShouPaiTypeCode = ? ORDER BY OrderID, and ofType supplies 02;
        // with an empty box the WHERE part disappears and all wristbands are listed.
        return [=] {
            return QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY OrderID")
                .arg(QLatin1String(code), QLatin1String(name), QLatin1String(table),
                     type->text().trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(typeColumn)));
        };
    };
    const auto pickTyped = [&page](suppliers::PickBox *box, std::function<QString()> sql, const QStringList &labels,
                                   std::function<db::Params()> params) {
        // Unlike pick, this calls sql() inside the handler, so the statement is rebuilt on each
        // click.
        QObject::connect(box->button, &QToolButton::clicked, &page, [&page, box, sql, labels, params] {
            suppliers::runPickList([&] { suppliers::pickInto(page, *box, sql(), labels, params()); });
        });
    };
    pickTyped(&edtSPH, typed("Bas_ShouPai", "ShouPaiCode", "ShouPaiName", "ShouPaiTypeCode", edtSPLX.code),
              {QStringLiteral("手牌编码"), QStringLiteral("手牌名称")}, ofType(edtSPLX.code));
    pickTyped(&edtCWG, typed("Bas_ChuWuGui", "ChuWuGuiCode", "ChuWuGuiName", "ChuWuGuiTypeCode", edtCWGLX.code),
              {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, ofType(edtCWGLX.code));
    pickTyped(&edtCD, typed("Bas_ChangDi", "ChangDiCode", "ChangDiName", "ChangDiTypeCode", edtCDLX.code),
              {QStringLiteral("场地编码"), QStringLiteral("场地名称")}, ofType(edtCDLX.code));
    return form;
}

void DeskFilters::today()
{
    // The day is read once, so both boxes get the same date even around midnight.
    const QDate day = common::clock::today();
    for (common::DatePicker *box : {edtStartDate, edtEndDate}) {
        box->setDate(day);
        box->setChecked(true);
    }
}

QString DeskFilters::memberType() const
{
    const int kind = memTypes->checkedId();
    // Id 0 is 全部, and checkedId returns -1 when nothing is chosen; both give an empty string,
    // while 时段卡 gives "3".
    return kind > 0 ? QString::number(kind) : QString();
}

// Adds a condition and its value together, which keeps the parameters in the order of their
// placeholders. The type conditions name columns of the wristband, locker and venue tables, so the
// caller's query must join those under the given aliases. Blank boxes add nothing.
void DeskFilters::resourceConditions(suppliers::QueryConditions &c, const Aliases &a, const QString &userColumn) const
{
    const auto equals = [&c](const QLineEdit *box, const QString &column) {
        if (!box->text().trimmed().isEmpty()) {
            c.where << column + QStringLiteral(" = ?");
            c.params << box->text().trimmed();
        }
    };
    equals(edtDJYH.code, userColumn);
    equals(edtSPLX.code, a.wristband + QStringLiteral(".ShouPaiTypeCode"));
    equals(edtSPH.code, a.bill + QStringLiteral(".ShouPaiCode"));
    equals(edtCWGLX.code, a.locker + QStringLiteral(".ChuWuGuiTypeCode"));
    equals(edtCWG.code, a.bill + QStringLiteral(".ChuWuGuiCode"));
    equals(edtCDLX.code, a.venue + QStringLiteral(".ChangDiTypeCode"));
    equals(edtCD.code, a.bill + QStringLiteral(".ChangDiCode"));
}

} // namespace workstation::frontdesk
