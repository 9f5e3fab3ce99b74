// The receipt menus and their default templates, one per receipt width; and the list report
// that list windows' menus start with.
#include "DefaultReports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace db::schema {

namespace {

// Composes report templates as JSON documents and stores them with the menu rows they belong to.
// Small helpers build text and line objects, which go into bands, and the bands into a document
// whose bytes become Sys_Report.RptFile. Two layouts come out of this: an A4 list and a roll
// receipt that takes its width and its data sets as arguments. The insert functions and schema
// steps below write these templates, while other steps add their list windows through
// insertListWindowMenu or rebuild a receipt to compare it with the stored one.
QJsonObject text(double x, double y, double w, double h, const QString &content, double size = 9,
                 const char *align = "left", bool bold = false)
{
    QJsonObject font{{QStringLiteral("size"), size}};
    if (bold)
        font[QStringLiteral("bold")] = true;
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y},
            {QStringLiteral("w"), w}, {QStringLiteral("h"), h}, {QStringLiteral("text"), content},
            {QStringLiteral("font"), font}, {QStringLiteral("align"), QLatin1String(align)}};
}

QJsonObject line(double x, double y, double w)
{
    return {{QStringLiteral("type"), QStringLiteral("line")}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y},
            {QStringLiteral("w"), w}, {QStringLiteral("h"), 0}, {QStringLiteral("lineWidth"), 0.2}};
}

// The extra keys are copied first, so type, height and objects win over keys of the same name in
// extra.
QJsonObject band(const char *type, double height, const QJsonArray &objects, const QJsonObject &extra = {})
{
    QJsonObject b = extra;
    b[QStringLiteral("type")] = QLatin1String(type);
    b[QStringLiteral("height")] = height;
    b[QStringLiteral("objects")] = objects;
    return b;
}

QByteArray document(const QJsonObject &page, const QStringList &dataSets, const QJsonArray &bands)
{
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("zreport")}, {QStringLiteral("version"), 1},
                           {QStringLiteral("page"), page}, {QStringLiteral("dataSets"), QJsonArray::fromStringList(dataSets)},
                           {QStringLiteral("bands"), bands}};
    // QJsonObject keeps its keys sorted, so equal arguments give equal bytes.
    // applyCardOperationReceipts relies on this when it looks for templates that are still as they
    // were inserted.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

// The order matters as well as the content: the steps number a menu's templates by position here,
// so the first width becomes RptCode "01". Moving or inserting a width would shift the codes away
// from rows already stored.
const QList<ReceiptWidth> &receiptWidths()
{
    static const QList<ReceiptWidth> widths{
        {"1", "POS 58mm", 58}, {"2", "POS 75mm", 75}, {"3", "POS 82mm", 82}, {"4", "POS 114mm", 114},
    };
    return widths;
}

QByteArray listReportTemplate(const QString &menuName)
{
    // The A4 width of 210 mm less the 10 mm margins on both sides.
    const double w = 190;
    const QJsonObject page{{QStringLiteral("paper"), QStringLiteral("A4")},
                           {QStringLiteral("margins"), QJsonArray{10, 10, 10, 10}},
                           {QStringLiteral("printDialog"), false}};
    // The heading and data bands carry no objects of their own; "auto" leaves their columns to the
    // report engine, since the fields of the window are not known here.
    const QJsonObject stretch{{QStringLiteral("stretch"), true}, {QStringLiteral("auto"), QStringLiteral("columns")}};
    // Square brackets mark fields in a template's text, so a "[" in the menu name is doubled to be
    // printed as a plain character.
    const QJsonArray bands{
        band("reportTitle", 16, {text(0, 0, w, 9, QStringLiteral("[公司名称]"), 14, "center", true),
                                 text(0, 9, w, 7, QString(menuName).replace(u'[', QStringLiteral("[[")), 11, "center")}),
        band("pageHeader", 6, {text(0, 0, w, 6, QStringLiteral("打印时间:[Time|yyyy-MM-dd HH:mm]"), 8, "right")}),
        band("groupHeader", 7, {}, stretch),
        band("masterData", 6, {}, stretch),
        band("summary", 7, {text(0, 1, w, 6, QStringLiteral("共 [COUNT()] 条"), 9, "left")}),
        band("pageFooter", 8, {text(0, 2, w, 6, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), 8, "center")}),
    };
    return document(page, {}, bands);
}

QByteArray receiptTemplate(const QString &title, const QStringList &dataSets, double widthMm,
                           const QHash<QString, ReceiptSection> &sections)
{
    // The roll less its 2 mm side margins: 58 mm leaves 54 mm for the objects.
    const double w = widthMm - 4;
    // Only the 58 mm roll falls below the limit and gets the smaller size for the club's name; 75
    // mm and wider use 12.
    const double big = widthMm < 70 ? 10 : 12;
    const QJsonObject page{{QStringLiteral("paper"), QStringLiteral("roll")}, {QStringLiteral("width"), widthMm},
                           {QStringLiteral("margins"), QJsonArray{2, 3, 2, 6}},
                           {QStringLiteral("printDialog"), false}};
    QJsonArray bands{
        band("reportTitle", 18, {text(0, 0, w, 7, QStringLiteral("[公司名称]"), big, "center", true),
                                 text(0, 7, w, 6, title, 10, "center"),
                                 text(0, 13, w, 5, QStringLiteral("[Time|yyyy-MM-dd HH:mm:ss]"), 8, "center")}),
    };
    const QJsonObject wrap{{QStringLiteral("stretch"), true}};
    // Each data set adds a heading band and a data band, in the order of the list, so that order
    // is the order on paper.
    for (const QString &name : dataSets) {
        // The section's rows, one line per field; the window that prints designs its own
        // receipt from it.
        QJsonObject master = wrap;
        master[QStringLiteral("dataSet")] = name;
        bands.append(band("groupHeader", 7, {line(0, 0.5, w), text(0, 1, w, 6, name, 9, "left", true)}));
        // The lookup goes from data set to section, so entries in sections that this receipt has
        // no data set for are ignored. That lets one hash serve several receipts.
        const auto section = sections.constFind(name);
        // Without a section the band stays empty and "auto" has the engine lay out the row's
        // fields.
        if (section == sections.cend()) {
            master[QStringLiteral("auto")] = QStringLiteral("rows");
            bands.append(band("masterData", 1, {}, master));
            continue;
        }
        // Builds the field reference for a label. Labels containing "金额" or "会费" get two decimals:
        // "充值金额" of "会员充值" becomes "[会员充值.充值金额|0.00]", while "日期" becomes "[会员充值.日期]". A new
        // amount field whose label has neither word prints unformatted.
        const auto value = [&](const QString &label) -> QString {
            const bool amount = label.contains(QStringLiteral("金额")) || label.contains(QStringLiteral("会费"));
            return QStringLiteral("[") + name + u'.' + label + (amount ? QStringLiteral("|0.00]") : QStringLiteral("]"));
        };
        QJsonArray objects;
        if (section->inLine) {
            // Equal cells across the width: two labels on the 58 mm roll get 27 mm each, the first
            // aligned left and the others right. qMax keeps an empty label list from dividing by
            // zero.
            const double cell = w / qMax(1, int(section->labels.size()));
            for (int i = 0; i < section->labels.size(); ++i)
                objects.append(text(i * cell, 0, cell, 4.5, value(section->labels[i]), 8, i ? "right" : "left"));
            bands.append(band("masterData", 4.5, objects, master));
            continue;
        }
        double y = 0;
        for (const QString &label : section->labels) {
            objects.append(text(0, y, w, 4.5, label + QStringLiteral(": ") + value(label), 8));
            y += 4.5;
        }
        // After the loop y is the height of all lines together, so the band fits its labels: 11
        // labels give 49.5 mm.
        bands.append(band("masterData", y, objects, master));
    }
    bands.append(band("summary", 14, {line(0, 1, w), text(0, 2, w, 5, QStringLiteral("[公司地址]"), 8, "center"),
                                      text(0, 7, w, 5, QStringLiteral("[公司电话]"), 8, "center")}));
    return document(page, dataSets, bands);
}

// Uses the fixed code "01" and marks the row as default, so it is meant for a menu that has no
// template yet; applyListWindowTemplates checks for that before calling.
void insertDefaultListReport(const StepContext &ctx, const QString &menuId, const QString &menuName)
{
    ctx.insert(QStringLiteral("Sys_Report"),
               {QStringLiteral("MN_ID"), QStringLiteral("RptCode"), QStringLiteral("RptName"), QStringLiteral("RptFile"),
                QStringLiteral("isDefault"), QStringLiteral("RptMemo")},
               {menuId, QStringLiteral("01"), menuName, listReportTemplate(menuName), QStringLiteral("y"),
                QStringLiteral("")});
}

// Adds the menu row alone, without a template. The menu name is read as UTF-8 and may be Chinese,
// but formName and formStyle are read as Latin-1 and must stay ASCII.
void insertMenuRow(const StepContext &ctx, int menuId, const char *menuName, const char *formName, const char *formStyle)
{
    ctx.insert(QStringLiteral("Sys_Menu"),
               {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                QStringLiteral("isPOSPrint")},
               {QString::number(menuId), QString::fromUtf8(menuName), QString::fromLatin1(formName), QString::fromLatin1(formStyle),
                QStringLiteral("n")});
}

void insertListWindowMenu(const StepContext &ctx, int menuId, const char *menuName, const char *formName)
{
    insertMenuRow(ctx, menuId, menuName, formName, "0");
    insertDefaultListReport(ctx, QString::number(menuId), QString::fromUtf8(menuName));
}

void applyReceiptTemplates(const StepContext &ctx)
{
    struct Receipt { const char *menu, *name, *title; QStringList dataSets; };
    // The titles and data set names here end up in the template bytes. Those of 900140 and 900150
    // are repeated in applyCardOperationReceipts and must stay equal to them.
    const QList<Receipt> receipts{
        {"100100", "刷卡入场小票", "入场小票", {QStringLiteral("会员入场"), QStringLiteral("会员信息"), QStringLiteral("会员消费明细")}},
        {"900100", "结账单打印", "结账单", {QStringLiteral("开单信息"), QStringLiteral("下单明细"), QStringLiteral("结账明细"), QStringLiteral("结账方式")}},
        {"900110", "储值卡充值小票", "储值卡充值", {QStringLiteral("会员充值"), QStringLiteral("充值结账方式")}},
        {"900120", "计次卡充值小票", "计次卡充值", {QStringLiteral("钱包充值"), QStringLiteral("钱包充值结账方式"), QStringLiteral("次数充值"), QStringLiteral("次数充值结账方式")}},
        {"900130", "时段卡充值小票", "时段卡充值", {QStringLiteral("钱包充值"), QStringLiteral("钱包充值结账方式"), QStringLiteral("时段充值"), QStringLiteral("时段充值结账方式")}},
        {"900135", "课时卡充值小票", "课时卡充值", {QStringLiteral("钱包充值"), QStringLiteral("钱包充值结账方式"), QStringLiteral("次数充值"), QStringLiteral("次数充值结账方式")}},
        {"900140", "会员卡转账小票", "会员卡转账", {QStringLiteral("会员转账")}},
        {"900150", "会员卡退卡小票", "会员卡退卡", {QStringLiteral("会员退卡")}},
        {"900160", "快速结账小票", "快速结账", {QStringLiteral("会员消费明细")}},
    };
    // The top-up receipts print their rows' own fields (no other receipt has these data sets).
    const QStringList head{QStringLiteral("充值单号"), QStringLiteral("日期"), QStringLiteral("会员卡号"),
                           QStringLiteral("会员姓名"), QStringLiteral("卡类型")};
    const QStringList tail{QStringLiteral("登记用户"), QStringLiteral("登记时间")};
    const QStringList fees{QStringLiteral("原卡会费"), QStringLiteral("续费金额"), QStringLiteral("累计会费")};
    const ReceiptSection money{head + QStringList{QStringLiteral("原卡中金额"), QStringLiteral("充值金额"),
                                                  QStringLiteral("赠送金额"), QStringLiteral("现卡中金额")} + tail};
    const ReceiptSection counts{head + fees + QStringList{QStringLiteral("原卡中次数"), QStringLiteral("增加次数"),
                                                          QStringLiteral("现卡中次数")} + tail};
    const ReceiptSection period{head + fees + QStringList{QStringLiteral("原有效期"), QStringLiteral("充值天数"),
                                                          QStringLiteral("现有效期")} + tail};
    // The payment rows set inLine, so the method and its amount share one line.
    const ReceiptSection paid{{QStringLiteral("结账方式"), QStringLiteral("金额")}, true};
    const QHash<QString, ReceiptSection> topUpSections{
        {QStringLiteral("会员充值"), money},         {QStringLiteral("充值结账方式"), paid},
        {QStringLiteral("钱包充值"), money},         {QStringLiteral("钱包充值结账方式"), paid},
        {QStringLiteral("次数充值"), counts},        {QStringLiteral("次数充值结账方式"), paid},
        {QStringLiteral("时段充值"), period},        {QStringLiteral("时段充值结账方式"), paid}};
    // Each receipt gets one menu row, marked for receipt printing, and one template per width:
    // nine receipts by four widths make 36 report rows.
    for (const Receipt &r : receipts) {
        const QString menu = QString::fromUtf8(r.menu);
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("isPOSPrint")},
                   {menu, QString::fromUtf8(r.name), QStringLiteral("y")});
        // The "0" is put before the number as it is, so codes keep two digits only up to nine
        // widths.
        int code = 1;
        for (const ReceiptWidth &w : receiptWidths()) {
            ctx.insert(QStringLiteral("Sys_Report"),
                       {QStringLiteral("MN_ID"), QStringLiteral("RptCode"), QStringLiteral("RptName"),
                        QStringLiteral("RptFile"), QStringLiteral("isDefault"), QStringLiteral("RptMemo"),
                        QStringLiteral("PrintFormat")},
                       {menu, QString(QStringLiteral("0") + QString::number(code++)),
                        QString(QString::fromUtf8(r.title) + u' ' + QLatin1String(w.name)),
                        receiptTemplate(QString::fromUtf8(r.title), r.dataSets, w.mm, topUpSections),
                        QStringLiteral("n"),
                        QStringLiteral(""), QString::fromLatin1(w.code)});
        }
    }
}

// The list windows whose menus came without a list template, so that "打印" on each prints
// its list: the leave and settled-bill pages, the boards, the member query and dictionary,
// the checkout list of the member reports, and the coaching and sparring pages the classes
// hub opens under captions of their own ("消费明细" is the consumption list's entry there).
// A menu that has templates of its own by now keeps them.
void applyListWindowTemplates(const StepContext &ctx)
{
    const char *const menus[] = {"100220", "100240", "100250", "100260", "100270", "200270", "200280",
                                 "500350", "700145", "700161", "700163", "700164", "700165"};
    for (const char *menu : menus) {
        const QString id = QLatin1String(menu);
        // The query returns a row only if the menu exists and has no report at all. The title
        // comes from the stored MN_Name, so a list prints under the name its menu has in this
        // database.
        QSqlQuery q = ctx.db.run(QStringLiteral("SELECT m.MN_Name FROM Sys_Menu m WHERE m.MN_ID = ? AND NOT EXISTS "
                                                "(SELECT 1 FROM Sys_Report r WHERE r.MN_ID = m.MN_ID)"),
                                 {id});
        // No row means a missing menu or one with templates, and both are passed over without an
        // insert.
        if (q.next())
            insertDefaultListReport(ctx, id, value::text(q.value(0)));
    }
}

} // namespace db::schema
