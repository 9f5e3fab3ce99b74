/*
 * Builds a two-column grid of query controls and turns what was entered in them into SQL
 * conditions with bound values. A filter control is filed with its database column in the list for
 * its sort (m_ranges, m_texts, m_kinds or m_picks) and placed at the next free cell, which m_cells
 * counts. conditions walks those lists and writes an " and ..." piece for the filled controls, so
 * the statement it is appended to must already have a WHERE clause. A pick button leads through
 * runPick to pickQuery, which narrows a resource list by the code in the matching type box.
 */
#include "DeskQueryPanel.h"

#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "database/TextSearch.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/BasePage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace workstation {

namespace {

// A non-null typeColumn goes together with a %1 in sql; pickQuery relies on the pair and fills the
// marker only when the column is set.
struct PickDef {
    const char *sql;         // %1: the type restriction, or nothing
    const char *typeColumn;  // the column a chosen type restricts, or none
    const char *codeCaption;
    const char *nameCaption;
};

PickDef pickDef(DeskQueryPanel::Pick pick)
{
    using P = DeskQueryPanel::Pick;
    switch (pick) {
    case P::User:
        return {"Select SU_ID,SU_NM from Sys_user order by SU_ID", nullptr, "用户ID", "用户名称"};
    case P::CardType:
        return {"select CardTypeCode,CardTypeName From HY_CardType  order by OrderID", nullptr, "卡类型编码", "卡类型名称"};
    case P::CardTypeInUse:
        return {"select CardTypeCode,CardTypeName From HY_CardType where COALESCE(isStop,'') in ('n','') order by OrderID", nullptr,
                "卡类型编码", "卡类型名称"};
    case P::ShouPaiType:
        return {"select ShouPaiTypeCode,ShouPaiTypeName From Bas_ShouPaiType order by OrderID", nullptr, "手牌类型编码",
                "手牌类型名称"};
    case P::ShouPai:
        // The marker follows 1=1 without a space because the restriction brings its own: "where
        // 1=1 and ShouPaiTypeCode = ? order by orderID". Without a type it is replaced by nothing
        // and the whole list is read.
        return {"select ShouPaiCode,ShouPaiName From Bas_ShouPai where 1=1%1 order by orderID", "ShouPaiTypeCode", "手牌编码",
                "手牌名称"};
    case P::ChuWuGuiType:
        return {"select ChuWuGuiTypeCode,ChuWuGuiTypeName From Bas_ChuWuGuiType order by OrderID", nullptr,
                "储物柜类型编码", "储物柜类型名称"};
    case P::ChuWuGui:
        return {"select ChuWuGuiCode,ChuWuGuiName From Bas_ChuWuGui where 1=1%1 order by orderID", "ChuWuGuiTypeCode",
                "储物柜编码", "储物柜名称"};
    case P::ChangDiType:
        return {"select ChangDiTypeCode,ChangDiTypeName From Bas_ChangDiType order by OrderID", nullptr, "场地类型编码",
                "场地类型名称"};
    case P::ChangDi:
        return {"select ChangDiCode,ChangDiName From Bas_ChangDi where 1=1%1 order by orderID", "ChangDiTypeCode", "场地编码",
                "场地名称"};
    }
    // Reached only by a value outside the enumeration; the null pointers become empty strings in
    // pickQuery.
    return {};
}

// The type list whose choice restricts a resource list.
std::optional<DeskQueryPanel::Pick> typePickOf(DeskQueryPanel::Pick pick)
{
    using P = DeskQueryPanel::Pick;
    switch (pick) {
    case P::ShouPai: return P::ShouPaiType;
    case P::ChuWuGui: return P::ChuWuGuiType;
    case P::ChangDi: return P::ChangDiType;
    default: return std::nullopt;
    }
}

} // namespace

// The form is kept by reference for the pick dialogs, so it must outlive the panel.
DeskQueryPanel::DeskQueryPanel(TBase_frm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("DeskQueryPanel"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 4, 4, 4);
}

DeskQueryPanel::DeskQueryPanel(TBasePage_frm &page) : DeskQueryPanel(page, page.pnlGongYChaX)
{
    // Index 0 puts the panel above what the layout already holds. With another kind of layout the
    // panel stays a plain child that nobody positions.
    if (auto *box = qobject_cast<QVBoxLayout *>(page.pnlGongYChaX->layout()))
        box->insertWidget(0, this);
}

void DeskQueryPanel::addWideRow(QWidget *field)
{
    // A wide row cannot start in the right half, so an odd count is rounded up first: 5 cells
    // become 6, the field takes row 3 across all four grid columns, and the count goes on at 8.
    m_cells += m_cells % 2;
    m_grid->addWidget(field, m_cells / 2, 0, 1, 4);
    m_cells += 2;
}

void DeskQueryPanel::addRow(const QString &label, QWidget *field)
{
    // Two cells make a row and each cell takes two grid columns, label then field: with 3 cells
    // used, the label goes to row 1, column 2 and the field to column 3.
    const int row = m_cells / 2, col = (m_cells % 2) * 2;
    m_grid->addWidget(new QLabel(label, this), row, col);
    m_grid->addWidget(field, row, col + 1);
    ++m_cells;
}

// Both boxes and their separator share one row widget, so a range counts as a single cell. Each
// box can be found through control under its own name, while conditions knows the range by
// fromName.
void DeskQueryPanel::addDateRange(const QString &label, const char *fromName, const char *toName, const QString &column)
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    Range range{suppliers::makeDateBox(row, fromName), suppliers::makeDateBox(row, toName), column};
    range.from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    range.to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    h->addWidget(range.from);
    h->addWidget(new QLabel(QStringLiteral("至"), row));
    h->addWidget(range.to);
    m_controls.insert(QLatin1String(fromName), range.from);
    m_controls.insert(QLatin1String(toName), range.to);
    m_ranges.append(range);
    addRow(label, row);
}

// Names have to be unique within a panel, since m_controls keeps one widget per name and
// conditions finds replacement columns by it.
QLineEdit *DeskQueryPanel::addTextBox(const QString &label, const char *name, const QString &column, Match match)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    m_controls.insert(QLatin1String(name), box);
    m_texts.append({box, column, match});
    addRow(label, box);
    return box;
}

QComboBox *DeskQueryPanel::addMemberKind(const QString &label, const char *name, const QString &column)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    // The order of the items is part of the filter: conditions binds the index itself, so moving
    // an entry changes which cards are found.
    box->addItems({QStringLiteral("全部"), QStringLiteral("储值卡"), QStringLiteral("计次卡"), QStringLiteral("时段卡")});
    m_controls.insert(QLatin1String(name), box);
    m_kinds.append({box, column});
    addRow(label, box);
    return box;
}

const char *DeskQueryPanel::captionOf(Pick pick)
{
    using P = Pick;
    switch (pick) {
    case P::User: return "登记用户";
    case P::CardType:
    case P::CardTypeInUse: return "卡类型";
    case P::ShouPaiType: return "手牌类型";
    case P::ShouPai: return "手牌号";
    case P::ChuWuGuiType: return "储物柜类型";
    case P::ChuWuGui: return "储物柜";
    case P::ChangDiType: return "场地类型";
    case P::ChangDi: return "场地";
    }
    return "";
}

// The name is the key in m_picks and is also appended to m_pickOrder, so using it twice would
// replace the first entry yet list the key twice and repeat its condition.
suppliers::PickBox DeskQueryPanel::addPick(Pick pick, const char *name, const QString &column)
{
    suppliers::PickBox box = suppliers::makePickBox(this, name);
    const QString key = QLatin1String(name);
    m_picks.insert(key, {box, pick, column});
    m_pickOrder.append(key);
    m_controls.insert(key, box.code);
    // The key is captured by value because the local is gone when the button is clicked; runPick
    // then looks the entry up afresh.
    connect(box.button, &QToolButton::clicked, this, [this, key] { runPick(key); });
    addRow(QString::fromUtf8(captionOf(pick)), box.row);
    return box;
}

void DeskQueryPanel::addStandardPicks(const QStringList &columns)
{
    static const std::pair<Pick, const char *> picks[] = {
        {Pick::User, "edtCreateUser"}, {Pick::CardType, "edtCardType"},  {Pick::ShouPaiType, "edtSPLX"},
        {Pick::ShouPai, "edtSPH"},     {Pick::ChuWuGuiType, "edtCWGLX"}, {Pick::ChuWuGui, "edtCWG"},
        {Pick::ChangDiType, "edtCDLX"}, {Pick::ChangDi, "edtCD"},
    };
    // Columns are matched to picks by position, and a shorter list adds fewer boxes: three columns
    // give user, card type and wristband type. An empty column still adds its box, but conditions
    // skips it.
    for (int i = 0; i < 8 && i < columns.size(); ++i)
        addPick(picks[i].first, picks[i].second, columns.at(i));
}

void DeskQueryPanel::addBillFilters(const QString &dateCaption)
{
    addBillFilters(dateCaption, BillColumns{});
}

// The order of the calls is the layout. On an empty panel with all eight pick columns this fills
// 12 cells, or 6 rows, and each type box lands beside the box it restricts.
void DeskQueryPanel::addBillFilters(const QString &dateCaption, const BillColumns &columns)
{
    addDateRange(dateCaption, "dtpBegDate", "dtpEndDate", columns.date);
    addMemberKind(QStringLiteral("卡类别"), "cbxMemberType", columns.memberType);
    addTextBox(QStringLiteral("会员卡号"), "edtQueryCardCode", columns.cardCode);
    addTextBox(QStringLiteral("会员姓名"), "edtMemberName", columns.memberName, Match::BeginsWith);
    addStandardPicks(columns.picks);
}

// The choice is not filed with the filters: conditions and reset pass over it, and the caller
// reads it from the group handed back in buttons, which belongs to the box.
QGroupBox *DeskQueryPanel::addChoice(const char *name, const QString &title, const QStringList &captions, int checked,
                                     QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        // The id is the caption's index, so checkedId gives the choice directly; a checked value
        // outside the list leaves no button ticked and checkedId at -1.
        buttons->addButton(b, i);
        row->addWidget(b);
        b->setChecked(i == checked);
    }
    m_controls.insert(QLatin1String(name), box);
    addWideRow(box);
    return box;
}

// Needs no panel, only the pick and a type code, so the statement can be built without any widget.
// A type code given for a pick without a type column is ignored.
DeskQueryPanel::PickQuery DeskQueryPanel::pickQuery(Pick pick, const QString &typeCode)
{
    const PickDef def = pickDef(pick);
    PickQuery q;
    q.captions = {QString::fromUtf8(def.codeCaption), QString::fromUtf8(def.nameCaption)};
    QString sql = QString::fromUtf8(def.sql);
    if (def.typeColumn) {
        QString restriction;
        const QString type = typeCode.trimmed();
        if (!type.isEmpty()) {
            // Only the column name, a constant from pickDef, goes into the text; the typed code is
            // bound. The parameter is added in the same branch so that placeholders and values
            // stay equal in number.
            restriction = QStringLiteral(" and %1 = ?").arg(QLatin1String(def.typeColumn));
            q.params << type;
        }
        sql = sql.arg(restriction);
    }
    q.sql = sql;
    return q;
}

// An unknown box name does nothing. The type is read from its box at the moment of the click, so a
// code typed by hand restricts the list as well as a picked one.
void DeskQueryPanel::runPick(const QString &boxName)
{
    const auto it = m_picks.constFind(boxName);
    if (it == m_picks.constEnd())
        return;
    QString typeCode;
    if (const auto typePick = typePickOf(it->pick)) {
        // Searched by kind, not by name, because callers choose the names. If a panel held two
        // boxes of the same type, hash order would decide which one counts.
        for (const PickEntry &e : std::as_const(m_picks))
            if (e.pick == *typePick)
                typeCode = e.box.code->text();
    }
    const PickQuery q = pickQuery(it->pick, typeCode);
    const suppliers::PickBox box = it->box;
    // The lambda refers to the locals box and q, so it has to run before this method returns.
    suppliers::runPickList([&] { suppliers::pickInto(m_form, box, q.sql, q.captions, q.params); });
}

QString DeskQueryPanel::conditions(const db::Database &db, db::Params &params) const
{
    return conditions(db, params, {}, false);
}

QString DeskQueryPanel::conditions(const db::Database &db, db::Params &params, const QHash<QString, QString> &columns,
                                   bool onlyThese) const
{
    // The column a control is compared with, or nothing when it is left out.
    const auto columnOf = [&](const QString &name, const QString &own) {
        const auto it = columns.constFind(name);
        // An entry in columns wins even when it is empty, which drops the control; without an
        // entry the control's own column is used, or none when onlyThese is set.
        return it != columns.constEnd() ? *it : onlyThese ? QString() : own;
    };
    QString sql;
    for (const Range &r : m_ranges) {
        const QString column = columnOf(r.from->objectName(), r.column);
        if (column.isEmpty())
            continue;
        // Both ends use the one column found under the from box's name, and each adds its
        // condition independently, so a range may be open at either side.
        for (const auto &[box, from] : {std::pair{r.from, true}, std::pair{r.to, false}}) {
            const QString c = suppliers::dateCondition(db, box, column, from, params);
            if (!c.isEmpty())
                sql += QStringLiteral(" and ") + c;
        }
    }
    for (const Kind &k : m_kinds) {
        const QString column = columnOf(k.box->objectName(), k.column);
        const int kind = k.box->currentIndex();
        // Index 0 (全部) and -1 (nothing selected) add no condition. The index is bound as text: 计次卡
        // at index 2 gives " and a.MemberType = ?" with "2" under the default columns.
        if (!column.isEmpty() && kind >= 1 && kind <= 3) {
            sql += QStringLiteral(" and %1 = ?").arg(column);
            params << QString::number(kind);
        }
    }
    for (const Text &t : m_texts) {
        const QString column = columnOf(t.box->objectName(), t.column);
        const QString typed = t.box->text().trimmed();
        if (column.isEmpty() || typed.isEmpty())
            continue;
        if (t.match == Match::BeginsWith) {
            // The condition and the pattern come from the same search helper and have to be used
            // as a pair; a plain comparison would not understand the pattern.
            sql += QStringLiteral(" and ") + db::search::condition(column);
            params << db::search::pattern(typed, db::search::Match::BeginsWith);
        } else {
            sql += QStringLiteral(" and %1 = ?").arg(column);
            params << typed;
        }
    }
    // Walks the order of adding rather than the hash, whose order is not fixed, so the same input
    // gives the same statement text.
    for (const QString &key : m_pickOrder) {
        // In a const method the hash returns a copy of the entry, and the const reference keeps
        // that copy alive for the loop body.
        const PickEntry &e = m_picks[key];
        const QString column = columnOf(key, e.column);
        const QString typed = e.box.code->text().trimmed();
        if (column.isEmpty() || typed.isEmpty())
            continue;
        sql += QStringLiteral(" and %1 = ?").arg(column);
        params << typed;
    }
    return sql;
}

void DeskQueryPanel::setDatesToday(bool ticked)
{
    for (const Range &r : std::as_const(m_ranges))
        for (common::DatePicker *box : {r.from, r.to}) {
            // The date comes from the shared clock helper, not from Qt's own current date, so the
            // panel follows the clock the program uses.
            box->setDate(common::clock::today());
            box->setChecked(ticked);
        }
}

void DeskQueryPanel::reset()
{
    setDatesToday(false);
    for (const Text &t : std::as_const(m_texts))
        t.box->clear();
    for (const Kind &k : std::as_const(m_kinds))
        k.box->setCurrentIndex(0);
    // The name box is emptied with the code, or it would go on showing the name of a code that no
    // longer filters.
    for (const PickEntry &e : std::as_const(m_picks)) {
        e.box.code->clear();
        e.box.name->clear();
    }
}

void DeskQueryPanel::today()
{
    setDatesToday(true);
}

} // namespace workstation
