/*
 * Shows one member card as captioned labels with a photo, in a small frame that can be placed
 * beside a tile. The field tables drive everything: shownColumns builds the select list from them,
 * the constructor makes a label per entry, and showCard fills the labels through m_values, keyed
 * by lower-case field name. The panel starts hidden and showCard does not reveal it, so the caller
 * has to show and position it.
 */
#include "MemberHintPanel.h"

#include "EntryFeedback.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

struct Shown {
    const char *field;
    const char *caption;
};

// A field's name serves as the view's column, as the label's object name after "lbl" and as its
// key in m_values, so a new entry must name a real column of HY_MemberView.
const Shown kFields[] = {
    {"MemberName", "会员姓名"},     {"CardCode", "会员卡号"},      {"CardTypeName", "卡类型"},
    {"CardStatusName", "卡状态"},   {"CardYuE", "卡余额"},         {"CardJiFen", "卡积分"},
    {"CZMoneyTotal", "充值总额"},   {"XFMoneyTotal", "消费总额"},  {"FkDate", "发卡日期"},
    {"CardStartDate", "开始日期"},  {"CardEndDate", "结束日期"},   {"ConsultantPame", "会籍顾问"},
    {"TrainerPname", "健身教练"},   {"SalePname", "销售人员"},     {"LastXFDateTime", "最后消费"},
    {"Overdraft", "透支额度"},      {"Memo1", "备注"},
};
// The strip: counts first, then the fees.
const Shown kCounts[] = {{"CardTime", "卡余次"}, {"CZTimeTotal", "充值次数"}, {"XFTimeTotal", "消费次数"}};
// The same values of a lesson card, which holds minutes.
const Shown kMinutes[] = {{"CardTime", "卡余时"}, {"CZTimeTotal", "充值分钟"}, {"XFTimeTotal", "消费分钟"}};
const Shown kFees[] = {{"CardShipFree", "本期会费"}, {"ShipFreeTotal", "累计会费"}};

// The view's columns the panel shows, with the card kind: only these, so that the view's
// joins of names the panel does not show are left out of the plan.
QString shownColumns()
{
    // MemberType has no label of its own but has to be selected, because showCard decides by it
    // what the strip shows.
    QStringList columns{QStringLiteral("MemberType")};
    for (const Shown &f : kFields)
        columns << QLatin1String(f.field);
    for (const Shown &f : kCounts)
        columns << QLatin1String(f.field);
    for (const Shown &f : kFees)
        columns << QLatin1String(f.field);
    return columns.join(QStringLiteral(", "));
}

QString shown(const QVariant &v)
{
    // Only values that arrive with a date type are formatted as dates; a date delivered as text is
    // shown as it is, trimmed.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return db::value::dateText(v);
    return db::value::trimmed(v);
}

} // namespace

MemberHintPanel::MemberHintPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlMemberHint"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    pgcMember = new QTabWidget(this);
    pgcMember->setObjectName(QStringLiteral("pgcMember"));
    tsMember = new QWidget(pgcMember);
    tsMember->setObjectName(QStringLiteral("tsMember"));
    pgcMember->addTab(tsMember, QStringLiteral("会员信息"));
    outer->addWidget(pgcMember);

    auto *body = new QHBoxLayout(tsMember);
    auto *grid = new QGridLayout;
    int i = 0;
    // The caption is added immediately before its value, and showCard depends on that order to
    // find the caption again.
    const auto addValue = [this](QGridLayout *g, const Shown &f, int row, int col, QWidget *parentWidget) {
        g->addWidget(new QLabel(QString::fromUtf8(f.caption) + QStringLiteral(":"), parentWidget), row, col);
        auto *value = new QLabel(parentWidget);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(f.field));
        g->addWidget(value, row, col + 1);
        m_values.insert(QString::fromLatin1(f.field).toLower(), value);
        return value;
    };
    for (const Shown &f : kFields) {
        // Two fields share a row, each taking a caption and a value column: CardJiFen, at i = 5,
        // gets row 2 with its caption in column 2 and its value in column 3.
        addValue(grid, f, i / 2, (i % 2) * 2, tsMember);
        ++i;
    }
    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    GJiCi = new QWidget(tsMember);
    GJiCi->setObjectName(QStringLiteral("GJiCi"));
    auto *strip = new QGridLayout(GJiCi);
    strip->setContentsMargins(0, 0, 0, 0);
    int s = 0;
    for (const Shown &f : kCounts) {
        QLabel *value = addValue(strip, f, 0, s * 2, GJiCi);
        // Only the counts are remembered as strip cells. The fees are left out, so they are
        // visible whenever the strip is.
        m_stripCells.insert(QString::fromLatin1(f.field).toLower(), value);
        ++s;
    }
    s = 0;
    for (const Shown &f : kFees)
        addValue(strip, f, 1, 2 * s++, GJiCi);
    left->addWidget(GJiCi);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    imgPhoto = new QLabel(tsMember);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(120, 150);
    imgPhoto->setFrameShape(QFrame::Box);
    right->addWidget(imgPhoto);
    btnCancel = new QPushButton(QStringLiteral("取消"), tsMember);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    right->addWidget(btnCancel);
    right->addStretch();
    body->addLayout(right);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// Returns false for an unknown card before touching anything, so the labels still hold the
// previous card and the caller should not show the panel then.
bool MemberHintPanel::showCard(const db::Database &db, const QString &cardCode)
{
    static const QString sql = QStringLiteral("SELECT %1 FROM HY_MemberView WHERE CardCode = ?").arg(shownColumns());
    QSqlQuery q = db.run(sql, {cardCode});
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        // The keys are lower case while the columns are not; the record's lookup ignores case, so
        // they still match.
        const int index = rec.indexOf(it.key());
        it.value()->setText(index < 0 ? QString() : shown(q.value(index)));
    }
    // The counts and fees by card kind: none for stored value, the fees for a time period
    // card, everything for count and lesson cards, a lesson card's in minutes.
    const QString kind = db::value::trimmed(rec.value(QStringLiteral("MemberType")));
    GJiCi->setVisible(kind != u"1");
    const bool visible = kind != u"3";
    // Captions are written again for every card, so a count card shown after a lesson card gets
    // its own wording back. Both tables must list the same fields, since the cells were created
    // from kCounts and are looked up by field here.
    const auto &captions = kind == u"4" ? kMinutes : kCounts;
    for (const Shown &f : captions) {
        QWidget *cell = m_stripCells.value(QString::fromLatin1(f.field).toLower());
        cell->setVisible(visible);
        // The caption sits just before its value in the strip's grid.
        if (auto *g = qobject_cast<QGridLayout *>(GJiCi->layout())) {
            // Items are indexed in the order they were added: the CardTime caption is 0 and its
            // value 1, the next pair 2 and 3. A cell that is not in the grid gives -1 and is
            // passed over.
            const int index = g->indexOf(cell);
            if (index > 0)
                if (auto *caption = qobject_cast<QLabel *>(g->itemAt(index - 1)->widget())) {
                    caption->setVisible(visible);
                    caption->setText(QString::fromUtf8(f.caption) + QStringLiteral(":"));
                }
        }
    }
    // The result is not used: a card without a photo still counts as shown.
    entry::ShowMemberPhoto(imgPhoto, cardCode);
    return true;
}

// Case does not matter in field. An unknown field gives an empty string, and strip values are
// returned even while their labels are hidden, because showCard fills them regardless.
QString MemberHintPanel::shownValue(const QString &field) const
{
    const QLabel *value = m_values.value(field.toLower());
    return value ? value->text() : QString();
}

QPoint MemberHintPanel::positionBeside(const QRect &tile, const QSize &panel, const QSize &client, int stripHeight)
{
    // Left plus width is the first pixel beyond the tile, whereas QRect::right would be one less.
    // For a tile at 700, 120 wide, a 400 wide panel would start at 820 and pass the edge of a 1000
    // wide client, so it moves to 700 - 400 = 300.
    int left = tile.left() + tile.width();
    if (left + panel.width() > client.width())
        left = std::max(0, tile.left() - panel.width());
    // The tile's position does not include the strip above the tiles, so stripHeight is added.
    // With top 400, strip 30, tile height 80, panel height 300 and client height 600, the top
    // would be 510; as 810 is too low, it becomes 510 - 80 - 300 = 130, and the panel ends at 430,
    // where the tile begins.
    int top = tile.top() + stripHeight + tile.height();
    if (top + panel.height() > client.height())
        top = std::max(0, top - tile.height() - panel.height());
    return {left, top};
}

} // namespace workstation
