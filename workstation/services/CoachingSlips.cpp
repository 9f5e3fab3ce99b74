#include "CoachingSlips.h"

#include "common/report/Output.h"

#include <QFont>
#include <QFontMetricsF>

namespace workstation::services::coaching {

namespace {

using common::report::PreparedItem;
using common::report::PreparedReport;

constexpr double kWidth = 210;  // mm: a sheet of the default printer
constexpr double kMmPerPoint = 25.4 / 72.0;

// h: the height of "字" at size 12, in millimetres.
double lineHeight()
{
    QFont font;
    font.setPointSizeF(12);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const double points = metrics.boundingRect(QStringLiteral("字")).height() * 72.0 / 96.0;
    return qMax(points, 12.0) * kMmPerPoint;
}

PreparedItem text(double x, double y, double size, const QString &line)
{
    PreparedItem item;
    item.type = common::report::ReportObject::Type::Text;
    item.rect = QRectF(x * kMmPerPoint, y, kWidth - x * kMmPerPoint, size * kMmPerPoint * 1.5);
    item.text = line;
    item.font.size = size;
    item.font.bold = true;
    item.align = Qt::AlignLeft | Qt::AlignTop;
    return item;
}

PreparedReport draw(const QString &club, const QList<std::pair<double, QString>> &lines)
{
    const double h = lineHeight();
    common::report::PreparedPage page;
    page.items << text(10, 0, 13, QStringLiteral("  ") + club);
    double y = 0;
    for (const auto &[x, line] : lines) {
        y += 2 * h;
        page.items << text(x, y, 12, line);
    }
    page.size = QSizeF(kWidth, 297);
    PreparedReport report;
    report.pages << page;
    return report;
}

const QString kRule = QString(52, u'-');

} // namespace

PreparedReport purchaseSlip(const PurchaseSlip &s)
{
    return draw(s.clubName, {
        {10, QStringLiteral("  私教购买单")},
        {10, kRule},
        {10, QStringLiteral("购买日期:") + s.vouDate},
        {10, QStringLiteral("会员卡号:") + s.cardCode},
        {10, QStringLiteral("会员姓名:") + s.memberName},
        {10, QStringLiteral("购买小时:") + s.hours},
        {10, QStringLiteral("教练姓名:") + s.coachName},
        {10, QStringLiteral("操作用户:") + s.createUser},
        {10, QStringLiteral("客人签名:")},
    });
}

PreparedReport consumeSlip(const ConsumeSlip &s)
{
    return draw(s.clubName, {
        {10, QStringLiteral("  私教消费单")},
        {10, kRule},
        {0, QStringLiteral("消费时间:") + s.createDateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {0, QStringLiteral("会员卡号:") + s.cardCode},
        {0, QStringLiteral("会员姓名:") + s.memberName},
        {0, QStringLiteral("原剩余时数:") + s.remainingBefore},
        {0, QStringLiteral("本次消费时数:") + s.hours},
        {0, QStringLiteral("现剩余时数:") + s.remainingAfter},
        {0, QStringLiteral("教练姓名:") + s.coachName},
        {0, QStringLiteral("操作用户:") + s.createUser},
        {0, QStringLiteral("客人签名:")},
    });
}

bool printSlip(const PreparedReport &slip)
{
    common::report::PageSettings page;
    page.paper = common::report::PageSettings::Paper::A4;
    page.marginLeft = page.marginRight = page.marginTop = page.marginBottom = 0;
    return common::report::printReport(slip, page);
}

QString slipNotPrinted() { return QStringLiteral("小票打印失败!"); }

} // namespace workstation::services::coaching
