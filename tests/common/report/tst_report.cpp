/*
 * Checks the report engine from template to output. The tests build templates from small helpers,
 * give a Report in-memory tables as data sets, prepare it and compare the resulting items: their
 * texts, places and font sizes. The first part covers the stored format, expressions, groups, page
 * breaks and stretching; the second part checks that figures such as amounts and card numbers are
 * never broken or cut on paper, in the PDF or in a spreadsheet. Printing and file questions go to
 * handlers the tests install and put back. The tables must outlive the reports, which read their
 * rows through them.
 */
#include "common/DataSet.h"
#include "common/Seams.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "common/report/ReportPreview.h"
#include "common/report/TextFit.h"
#include "database/Money.h"
#include "tests/common/report/MemoryTable.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace common::report;
using common::FieldKind;
using db::Money;
using testsupport::MemoryTable;
using testsupport::pdfText;

namespace {

// Dereferences the parsed value without a check, so it must be given valid amounts.
QVariant money(const char *text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

// Places are in millimetres from the band's upper left corner, which itself starts at the left
// margin. Apart from the rectangle, the object keeps its default font, alignment and no wrapping
// unless the caller changes them.
ReportObject textObject(const QString &text, double x = 0, double y = 0, double w = 60, double h = 5)
{
    ReportObject o;
    o.text = text;
    o.rect = QRectF(x, y, w, h);
    return o;
}

// An empty data set name leaves the band unbound. With one data set in the report, as in most
// tests here, a master band still finds its rows.
Band band(Band::Type type, double height, const QList<ReportObject> &objects, const QString &dataSet = QString())
{
    Band b;
    b.type = type;
    b.height = height;
    b.objects = objects;
    b.dataSet = dataSet;
    return b;
}

// The sales lines the tests print: two groups of items.
MemoryTable sales()
{
    // The expected texts below are worked out from these rows. 饮料 has 3.5 + 5 = 8.5 in two rows
    // that stand together, 服务 has 1200.25 in one, and all three make 1208.75. Changing a row means
    // changing those texts.
    return MemoryTable({{QStringLiteral("TypeName"), FieldKind::Text, QStringLiteral("类别")},
                  {QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")},
                  {QStringLiteral("MoneyTotal"), FieldKind::Money, QStringLiteral("金额")},
                  {QStringLiteral("vouDate"), FieldKind::Date, QStringLiteral("日期")}},
                 {{QStringLiteral("饮料"), QStringLiteral("矿泉水"), money("3.5"), QDate(2024, 3, 9)},
                  {QStringLiteral("饮料"), QStringLiteral("可乐"), money("5"), QDate(2024, 3, 9)},
                  {QStringLiteral("服务"), QStringLiteral("游泳"), money("1200.25"), QDate(2024, 3, 10)}});
}

// The widest row a club prints: a 12-digit amount, a 10-digit card number, an 11-digit
// phone number, a long item name, a count and a time.
MemoryTable widestRow()
{
    // The second row is the counterpart: short values, a card and a phone number with leading
    // zeros, and small amounts. The ItemMoney column adds up to 9876543210.98 + 3.5 =
    // 9876543214.48, which the PDF test looks for.
    return MemoryTable({{QStringLiteral("CardCode"), FieldKind::Text, QStringLiteral("会员卡号")},
                        {QStringLiteral("Mobile"), FieldKind::Text, QStringLiteral("手机")},
                        {QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目名称")},
                        {QStringLiteral("Number"), FieldKind::Integer, QStringLiteral("次数")},
                        {QStringLiteral("ItemMoney"), FieldKind::Money, QStringLiteral("金额")},
                        {QStringLiteral("CardYuE"), FieldKind::Money, QStringLiteral("余额")},
                        {QStringLiteral("CreateDateTime"), FieldKind::DateTime, QStringLiteral("登记时间")}},
                       {{QStringLiteral("0012345678"), QStringLiteral("13800138000"),
                         QStringLiteral("私人教练一对一体能训练课程（高级）"), 987654, money("9876543210.98"),
                         money("-9876543210.98"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
                        {QStringLiteral("0000000001"), QStringLiteral("02088886666"), QStringLiteral("水"), 1, money("3.5"),
                         money("0"), QDateTime(QDate(2026, 1, 2), QTime(8, 0))}});
}

// Headings and values of automatic columns, growing with their wrapped texts, as the list
// templates print them.
QList<Band> autoColumnBands()
{
    // Neither band has objects of its own; the engine makes one cell per field. Headings and
    // values both use columns, so that a heading stands above its values.
    Band headings = band(Band::Type::GroupHeader, 7, {});
    Band values = band(Band::Type::MasterData, 6, {});
    for (Band *b : {&headings, &values}) {
        b->autoFields = Band::AutoFields::Columns;
        b->stretch = true;
    }
    return {headings, values};
}

// A text item is painted whole when its text (a figure unbroken) fits between the painter's
// pads at the item's own font.
bool fitsWhole(const PreparedItem &item, bool wholeText)
{
    // The text has the cell's width less one pad on each side. With wholeText the full text is
    // measured as one piece; without it just the parts that may not be broken count, so a wrapped
    // name passes while a wrapped number does not. The 1e-6 absorbs rounding in the layout.
    return TextMeasure(item.font).unbroken(item.text, wholeText) <= item.rect.width() - 2 * TextPad + 1e-6;
}

// Needs the pdfinfo program on the machine that runs the tests.
QString pdfInfo(const QString &pdf)
{
    return testsupport::toolOutput(QStringLiteral("pdfinfo"), {pdf});
}

} // namespace

// The slots are independent tests, each with a report of its own. evaluate is the shared way to
// try a single expression.
class tst_report : public QObject {
    Q_OBJECT

    // A report over the sales table, its one text evaluated in a master band (first row)
    // or a summary band.
    static bool evaluate(const QString &text, Band::Type where, QString &out, QString *error = nullptr)
    {
        // Built on the first call and kept for the later ones. Being static, it outlives each
        // local report that reads from it.
        static MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet1"), QStringLiteral("销售明细")));
        // The value has square brackets of its own, so a test can show that a variable's value is
        // printed as it is and not evaluated again.
        r.addVariable(QStringLiteral("自定义变量"), QStringLiteral("公司名称"), QStringLiteral("健身会所 [总店]"));
        r.addFunction({QStringLiteral("function Echo(S: string): Variant;"), QStringLiteral("UserFunction"), QString()});
        // Returning false means the name is not known here, which makes the expression faulty. The
        // declared name is Echo while the tests call echo, so the comparison ignores case.
        r.setFunctionHandler([](const QString &name, const QVariantList &args, QVariant &result) {
            if (name.compare(QLatin1String("echo"), Qt::CaseInsensitive) != 0)
                return false;
            result = QString(args.value(0).toString() + QStringLiteral("!"));
            return true;
        });
        // The band is bound to the data set even when it is a summary. In a master band the text
        // is printed once for each of the three rows.
        Band b = band(where, 5, {textObject(text)}, QStringLiteral("销售明细"));
        r.document().bands = {b};
        if (!r.prepare()) {
            if (error)
                *error = r.errorText();
            return false;
        }
        // Takes the first printed text, which for a master band is that of the first row, 矿泉水.
        // With no text at all it gives an empty string instead of failing.
        out = r.prepared().texts().value(0);
        return true;
    }

private Q_SLOTS:
    void templateRoundTrip()
    {
        ReportTemplate t;
        t.page.paper = PageSettings::Paper::Roll;
        // Unlike the default page in size and margin, so that a value lost on the way cannot be
        // hidden by a default.
        t.page.rollWidth = 58;
        t.page.marginLeft = 2;
        t.page.showPrintDialog = true;
        t.dataSets = {QStringLiteral("结账明细")};
        ReportObject text = textObject(QStringLiteral("[结账明细.金额|0.00]"), 1, 2, 30, 5);
        text.font = {QStringLiteral("WenQuanYi Micro Hei"), 12, true, false};
        text.align = Qt::AlignRight | Qt::AlignVCenter;
        text.wordWrap = true;
        text.frame = true;
        ReportObject line;
        line.type = ReportObject::Type::Line;
        // A flat line has no height, and reading it back must not raise that to some smallest
        // size.
        line.rect = QRectF(0, 1, 54, 0);
        line.lineWidth = 0.5;
        ReportObject picture;
        picture.type = ReportObject::Type::Picture;
        picture.rect = QRectF(0, 0, 10, 10);
        // The length is given because these are raw bytes and not a text: one byte above 127,
        // three letters, a carriage return and a line feed. JSON cannot hold them as they are, so
        // they test the encoding.
        picture.picture = QByteArray("\x89PNG\r\n", 6);
        Band master = band(Band::Type::MasterData, 6, {text, line, picture}, QStringLiteral("结账明细"));
        master.stretch = true;
        Band header = band(Band::Type::GroupHeader, 5, {});
        header.condition = QStringLiteral("结账明细.类别");
        header.autoFields = Band::AutoFields::Columns;
        // One band of each kind used here, seven in all. They are in no printing order, and the
        // stored list must keep the order it was given, which leaves the master band at index 2.
        t.bands = {band(Band::Type::ReportTitle, 10, {}), header, master, band(Band::Type::GroupFooter, 5, {}),
                   band(Band::Type::Summary, 5, {}), band(Band::Type::PageHeader, 5, {}), band(Band::Type::PageFooter, 5, {})};

        ReportTemplate back;
        QString error;
        QVERIFY2(ReportTemplate::fromJson(t.toJson(), back, &error), qPrintable(error));
        // Comparing the two JSON forms covers whatever is written. A property that was never
        // written would be missing on both sides, so some values are also compared directly below.
        QCOMPARE(back.toJson(), t.toJson());
        QCOMPARE(back.bands.size(), 7);
        QCOMPARE(back.bands[2].objects[0].align, Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(back.bands[2].objects[2].picture, picture.picture);
        // The page's width is that of the roll, not of A4.
        QCOMPARE(back.page.width(), 58.0);
    }

    void badDocumentsAreRefused_data()
    {
        // The rows go from bytes that are no JSON at all, through JSON without the format mark, to
        // marked documents with an unknown band, an unknown object or a roll of 5 mm.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no JSON") << QByteArray("<report><band/></report>");
        QTest::newRow("another JSON") << QByteArray(R"({"bands": []})");
        QTest::newRow("unknown band") << QByteArray(R"({"format": "zreport", "bands": [{"type": "child"}]})");
        QTest::newRow("unknown object") << QByteArray(R"({"format": "zreport", "bands": [{"type": "summary", "objects": [{"type": "chart"}]}]})");
        QTest::newRow("tiny roll") << QByteArray(R"({"format": "zreport", "page": {"paper": "roll", "width": 5}})");
    }
    void badDocumentsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        Report r;
        // Gives the report something to lose: a refused document must leave an empty template and
        // a message, not the template that was there before.
        r.document().bands.append(band(Band::Type::Summary, 5, {}));
        QString error;
        QVERIFY(!r.loadFromBytes(bytes, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(r.document().bands.isEmpty()); // nothing of the old template is kept
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("expected");
        // The band type travels through the table as an int and is cast back in the test. Rows
        // marked master see the first sales line, rows marked summary see totals over all lines.
        const int master = int(Band::Type::MasterData), summary = int(Band::Type::Summary);
        QTest::newRow("field by label") << "[销售明细.项目]" << master << "矿泉水";
        // A field is also found by its column name, and without regard to case: itemname finds
        // ItemName.
        QTest::newRow("field by name") << "[销售明细.itemname]" << master << "矿泉水";
        QTest::newRow("quoted label") << "[销售明细.\"金额\"]" << master << "3.50";
        // The part before the dot may be the internal name as well as the user name.
        QTest::newRow("by internal name") << "[frxDataSet1.项目]" << master << "矿泉水";
        // Without a data set name the field is looked up in the one the band is bound to. Text
        // outside the brackets is printed as it stands.
        QTest::newRow("band's own field") << "[项目] x1" << master << "矿泉水 x1";
        QTest::newRow("money shown with 2 decimals") << "[销售明细.金额]" << master << "3.50";
        QTest::newRow("date shown canonically") << "[销售明细.日期]" << master << "2024-03-09";
        // What follows the bar is the format. For a date it is a date pattern, for a number a
        // digit pattern.
        QTest::newRow("date format") << "[销售明细.日期|yyyy年MM月dd日]" << master << "2024年03月09日";
        // 3.5 + 5 + 1200.25 = 1208.75, shown with a thousands separator.
        QTest::newRow("number format") << "[SUM(销售明细.金额)|#,##0.00]" << summary << "1,208.75";
        // A pattern without decimals rounds and does not cut off: 1208.75 becomes 1209.
        QTest::newRow("whole number format") << "[SUM(销售明细.金额)|0]" << summary << "1209";
        QTest::newRow("sum over all rows") << "合计:[SUM(销售明细.金额)]" << summary << "合计:1208.75";
        // COUNT takes the name of the data set alone, while SUM needs a field.
        QTest::newRow("count of a data set") << "[COUNT(销售明细)]条" << summary << "3条";
        QTest::newRow("variable as a value") << "[公司名称]" << summary << "健身会所 [总店]";
        // The number of pages is known just after the whole layout, so texts with TotalPages
        // depend on the finished count.
        QTest::newRow("page and count") << "[Page]/[TotalPages]" << summary << "1/1";
        // Two single quotes inside a literal stand for one, so the function receives a'b and adds
        // its exclamation mark.
        QTest::newRow("registered function") << "[echo('a''b')]" << summary << "a'b!";
        // A doubled opening bracket prints one and starts no expression, so the closing one after
        // x is plain text. The second part is an expression made of a string literal.
        QTest::newRow("literal and escaped bracket") << "[[x] ['文本']" << summary << "[x] 文本";
        QTest::newRow("line number") << "[Line]." << master << "1.";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(int, where);
        QFETCH(QString, expected);
        QString out, error;
        QVERIFY2(evaluate(text, Band::Type(where), out, &error), qPrintable(error));
        QCOMPARE(out, expected);
    }

    void faultyExpressionsStopThePreparation_data()
    {
        // Each text fails at a different point: looking up a field, a data set, a plain name or a
        // function, finding the closing bracket, summing without a field, and words left over
        // after a complete expression.
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown field") << "[销售明细.姓名]";
        QTest::newRow("unknown data set") << "[会员资料.姓名]";
        QTest::newRow("unknown name") << "[不存在]";
        QTest::newRow("unregistered function") << "[GetControlValue('x')]";
        QTest::newRow("unterminated") << "[销售明细.项目";
        QTest::newRow("sum without field") << "[SUM(销售明细)]";
        QTest::newRow("trailing text") << "[销售明细.项目 项目]";
    }
    void faultyExpressionsStopThePreparation()
    {
        QFETCH(QString, text);
        QString out, error;
        QVERIFY(!evaluate(text, Band::Type::MasterData, out, &error));
        // The message starts with the expression in its bracket, so whoever edits the template can
        // find the place.
        QVERIFY2(error.startsWith(u'['), qPrintable(error));
    }

    void groupsSumTheirOwnRows()
    {
        MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售明细")));
        Band header = band(Band::Type::GroupHeader, 5, {textObject(QStringLiteral("类别:[销售明细.类别]"))});
        // The group's value comes from this field. Rows with an equal value belong to one group,
        // and a new value closes the old group and opens the next.
        header.condition = QStringLiteral("销售明细.类别");
        r.document().bands = {
            band(Band::Type::ReportTitle, 5, {textObject(QStringLiteral("标题"))}),
            header,
            band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[Line] [项目] [金额]"))}, QStringLiteral("销售明细")),
            band(Band::Type::GroupFooter, 5, {textObject(QStringLiteral("小计:[SUM(销售明细.金额)] [COUNT()]项"))}),
            band(Band::Type::Summary, 5, {textObject(QStringLiteral("总计:[SUM(销售明细.金额)]"))}),
        };
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // SUM gives 8.50 and 1200.25 in the footers but 1208.75 in the summary, from the same
        // expression, because the rows it covers depend on the band. COUNT without a name counts
        // the group's rows, and Line starts again at 1 in the second group.
        QCOMPARE(r.prepared().texts(),
                 QStringList({QStringLiteral("标题"), QStringLiteral("类别:饮料"), QStringLiteral("1 矿泉水 3.50"),
                              QStringLiteral("2 可乐 5.00"), QStringLiteral("小计:8.50 2项"), QStringLiteral("类别:服务"),
                              QStringLiteral("1 游泳 1200.25"), QStringLiteral("小计:1200.25 1项"),
                              QStringLiteral("总计:1208.75")}));
        // The bands follow one another down the page.
        const auto &items = r.prepared().pages[0].items;
        // Each band here is 5 mm high and prints one text at its top, so neighbouring items are
        // exactly 5 mm apart when no band leaves a gap.
        for (int i = 1; i < items.size(); ++i)
            QCOMPARE(items[i].rect.top(), items[i - 1].rect.top() + 5);
    }

    void emptyDataPrintsNoSection()
    {
        MemoryTable empty({{QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")}}, {});
        Report r;
        r.addDataSet(empty.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("下单明细")));
        r.document().bands = {band(Band::Type::GroupHeader, 5, {textObject(QStringLiteral("明细"))}),
                              band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[项目]"))}, QStringLiteral("下单明细")),
                              band(Band::Type::Summary, 5, {textObject(QStringLiteral("共[COUNT(下单明细)]项"))})};
        // Having no rows is no error. The group header is left out with the master band, since it
        // has no group to open, while the summary prints and counts 0.
        QVERIFY(r.prepare());
        QCOMPARE(r.prepared().texts(), QStringList{QStringLiteral("共0项")});
    }

    void twoDataSetsWithOneUserName()
    {
        MemoryTable first({{QStringLiteral("MemberName"), FieldKind::Text, QStringLiteral("姓名")}}, {{QStringLiteral("张三")}});
        MemoryTable second({{QStringLiteral("MemberName"), FieldKind::Text, QStringLiteral("姓名")}}, {{QStringLiteral("李四")}});
        Report r;
        r.addDataSet(first.exposed(QStringLiteral("frxDataSet2"), QStringLiteral("会员资料")));
        r.addDataSet(second.exposed(QStringLiteral("frxDataSet5"), QStringLiteral("会员资料")));
        // The user name finds the first; the name reaches either.
        QCOMPARE(r.findDataSet(QStringLiteral("会员资料"))->name, QStringLiteral("frxDataSet2"));
        // The data set refers to the table's own set and makes no copy, so the addresses can be
        // compared.
        QCOMPARE(r.findDataSet(QStringLiteral("frxDataSet5"))->source.data(), &second.set);
        r.document().bands = {
            band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[会员资料.姓名]"))}, QStringLiteral("会员资料")),
            band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[姓名] [frxDataSet2.姓名]"))}, QStringLiteral("frxDataSet5")),
        };
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // The first band reads through the user name and gets 张三. In the second band the plain
        // field comes from the band's own set, 李四, while the qualified one still reaches the first
        // set and gives 张三.
        QCOMPARE(r.prepared().texts(), QStringList({QStringLiteral("张三"), QStringLiteral("李四 张三")}));
    }

    void unmatchedTemplateDataSetsAreRemoved()
    {
        MemoryTable t({{QStringLiteral("a"), FieldKind::Text, QStringLiteral("A")}}, {});
        Report r;
        r.addDataSet(t.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("结账明细")));
        // One entry matches by user name, one matches nothing, and one matches by internal name.
        // Only the middle one goes, and the other two keep their order.
        r.document().dataSets = {QStringLiteral("结账明细"), QStringLiteral("开单信息"), QStringLiteral("frxDataSet0")};
        r.removeUnmatchedDataSets();
        QCOMPARE(r.document().dataSets, QStringList({QStringLiteral("结账明细"), QStringLiteral("frxDataSet0")}));
    }

    void a4ListBreaksIntoPages()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 100; ++i)
            rows.append({QStringLiteral("项目%1").arg(i)});
        // The single data set is not named by the master band below, which reads it all the same.
        MemoryTable t({{QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")}}, rows);
        Report r;
        r.addDataSet(t.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("商品")));
        // 297 - 20 margins - 10 header - 10 footer = 257 mm: 42 rows of 6 mm a page.
        r.document().bands = {
            band(Band::Type::PageHeader, 10, {textObject(QStringLiteral("表头"))}),
            band(Band::Type::MasterData, 6, {textObject(QStringLiteral("[项目]"))}),
            band(Band::Type::PageFooter, 10, {textObject(QStringLiteral("第[Page]页/共[TotalPages]页"))}),
        };
        QVERIFY(r.prepare());
        const auto &pages = r.prepared().pages;
        // 257 / 6 gives 42 whole rows a page, so 100 rows make 42 + 42 + 16 on three pages.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].size, QSizeF(210, 297));
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(pages[p].items.first().text, QStringLiteral("表头"));
            // The first page already shows the total of 3, so the page count must be filled in
            // after all pages are laid out.
            QCOMPARE(pages[p].items.last().text, QStringLiteral("第%1页/共3页").arg(p + 1));
            // The footer's top is 297 - 10 margin - 10 height = 277, on the last page too,
            // although its 16 rows end far above.
            QCOMPARE(pages[p].items.last().rect.top(), 297.0 - 10 - 10); // footer at the bottom
            for (const PreparedItem &i : pages[p].items)
                QVERIFY(i.rect.bottom() <= 297 - 10 + 1e-6);
        }
        QCOMPARE(pages[0].items.size(), 42 + 2);
        // Item 0 is the repeated page header, so item 1 is the page's first row, number 42 + 1 =
        // 43. The item counts include the header and the footer, hence the 2 added to the rows.
        QCOMPARE(pages[1].items[1].text, QStringLiteral("项目43"));
        QCOMPARE(pages[2].items.size(), 16 + 2);
        QVERIFY(r.preparedComplete());

        // A quick look stops after its pages, each whole; a limit beyond the end changes nothing.
        QVERIFY(r.prepare(2));
        // With a limit of 2 the third page is not made, and the report says that it is not
        // complete. The second page is still full and has its footer.
        QVERIFY(!r.preparedComplete());
        QCOMPARE(r.prepared().pages.size(), 2);
        QCOMPARE(r.prepared().pages[1].items.size(), 42 + 2);
        // The limit equals the real number of pages. Reaching it exactly must count as complete,
        // because no row is left over.
        QVERIFY(r.prepare(3));
        QVERIFY(r.preparedComplete());
        QCOMPARE(r.prepared().pages.size(), 3);

        // A roll never breaks into pages: it stops after as many A4 lengths, its end whole.
        r.document().page.paper = PageSettings::Paper::Roll;
        // 100 rows of 6 mm need 600 mm, more than one A4 length of 297, so the limit cuts the
        // list. No page break is made for it.
        QVERIFY(r.prepare(1));
        QVERIFY(!r.preparedComplete());
        QCOMPARE(r.prepared().pages.size(), 1);
        const PreparedPage &roll = r.prepared().pages.first();
        // The roll ends soon after 297 mm: there is room in the bounds for the row that passes the
        // limit, the footer and the lower margin, but not for many more rows.
        QVERIFY(roll.size.height() > 297 && roll.size.height() < 297 + 30);
        QCOMPARE(roll.items.last().text, QStringLiteral("第1页/共1页")); // its footer closes it
        // Without a limit the same roll runs to its end and is complete.
        QVERIFY(r.prepare());
        QVERIFY(r.preparedComplete());
    }

    void receiptOnARollIsOnePage()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 40; ++i)
            rows.append({QStringLiteral("项目%1").arg(i), money("1")});
        MemoryTable t({{QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")},
                 {QStringLiteral("MoneyTotal"), FieldKind::Money, QStringLiteral("金额")}},
                rows);
        Report r;
        r.addDataSet(t.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("下单明细")));
        r.document().page.paper = PageSettings::Paper::Roll;
        r.document().page.rollWidth = 80;
        // Top and bottom margins of 3 mm enter into the expected length below.
        r.document().page.marginTop = r.document().page.marginBottom = 3;
        r.document().bands = {
            band(Band::Type::ReportTitle, 8, {textObject(QStringLiteral("结账单"))}),
            band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[项目]")), textObject(QStringLiteral("[金额]"), 50, 0, 20)}),
            band(Band::Type::Summary, 6, {textObject(QStringLiteral("合计:[SUM(下单明细.金额)]"))}),
            band(Band::Type::PageFooter, 5, {textObject(QStringLiteral("谢谢"))}),
        };
        QVERIFY(r.prepare());
        QCOMPARE(r.prepared().pages.size(), 1);
        const PreparedPage &page = r.prepared().pages[0];
        QCOMPARE(page.size.width(), 80.0);
        // A roll is as long as its contents: 3 + 8 + 200 + 6 + 5 + 3 = 225 mm. The footer follows
        // the summary directly, as there is no lower edge for it to be pushed to.
        QCOMPARE(page.size.height(), 3 + 8 + 40 * 5 + 6 + 5 + 3.0);
        // Forty rows with two texts each give 80, and title, total and footer add one each.
        QCOMPARE(page.items.size(), 1 + 80 + 1 + 1);
        QCOMPARE(page.items.last().text, QStringLiteral("谢谢"));
        // Text 0 is the title and 1 to 80 are the rows, so the total is at 81. Forty times 1 makes
        // 40.00.
        QCOMPARE(r.prepared().texts().at(81), QStringLiteral("合计:40.00"));
    }

    void stretchedBandsGrowWithWrappedText()
    {
        MemoryTable t({{QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")}},
                {{QStringLiteral("短")}, {QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长很长的项目名称")}});
        Report r;
        r.addDataSet(t.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("下单明细")));
        // The cell is 20 mm wide, enough for the short name but not for the long one. Both the
        // wrapping of the object and the stretching of the band are needed for the row to grow.
        ReportObject name = textObject(QStringLiteral("[项目]"), 0, 0, 20, 5);
        name.wordWrap = true;
        Band master = band(Band::Type::MasterData, 5, {name});
        master.stretch = true;
        r.document().bands = {master, band(Band::Type::Summary, 5, {textObject(QStringLiteral("end"))})};
        QVERIFY(r.prepare());
        const auto &items = r.prepared().pages[0].items;
        // A row whose text fits keeps the height of the template; stretching enlarges and never
        // shrinks here.
        QCOMPARE(items[0].rect.height(), 5.0);
        QVERIFY(items[1].rect.height() > 10);
        // The next band starts at the grown lower edge. Placed by the height in the template, it
        // would be printed over the wrapped lines.
        QCOMPARE(items[2].rect.top(), items[1].rect.bottom());
    }

    void automaticFields()
    {
        MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售明细")));
        Band headings = band(Band::Type::GroupHeader, 6, {});
        headings.autoFields = Band::AutoFields::Columns;
        Band values = band(Band::Type::MasterData, 6, {});
        values.autoFields = Band::AutoFields::Columns;
        Band lines = band(Band::Type::MasterData, 1, {});
        // Two master bands follow one another over the same data: the first prints a table, the
        // second one line per field with its label in front.
        lines.autoFields = Band::AutoFields::Rows;
        r.document().bands = {headings, values, lines};
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const QStringList texts = r.prepared().texts();
        // Four headings come first and then the first row's four values, in the order of the
        // fields.
        QCOMPARE(texts.mid(0, 8), QStringList({QStringLiteral("类别"), QStringLiteral("项目"), QStringLiteral("金额"),
                                                QStringLiteral("日期"), QStringLiteral("饮料"), QStringLiteral("矿泉水"),
                                                QStringLiteral("3.50"), QStringLiteral("2024-03-09")}));
        // Before the second band there are 4 headings and 3 * 4 = 12 values, so its first text is
        // number 16 and the date of the first row is number 19.
        QCOMPARE(texts.at(4 + 12), QStringLiteral("类别: 饮料"));
        QCOMPARE(texts.at(4 + 12 + 3), QStringLiteral("日期: 2024-03-09"));
        // Columns share the width between the margins.
        const auto &items = r.prepared().pages[0].items;
        // The four short columns share 190 mm equally, 47.5 each, so the second one starts at 10 +
        // 47.5 = 57.5.
        QCOMPARE(items[1].rect.left(), 10 + 190 / 4.0);
    }

    void pdfHoldsTheTextAndPageSize()
    {
        MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售明细")));
        r.document().page.paper = PageSettings::Paper::Roll;
        r.document().page.rollWidth = 80;
        // The texts are later read back out of the PDF, so they have to be written as text; a page
        // drawn as a picture would give nothing to find.
        r.document().bands = {band(Band::Type::ReportTitle, 8, {textObject(QStringLiteral("健身会所结账单"), 0, 0, 60, 6)}),
                              band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[项目] [金额]"))})};
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        QVERIFY(writePdf(r.prepared(), pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("健身会所结账单")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("游泳 1200.25")));
        // 80 mm = 226.77 points (pdfinfo may round).
        QVERIFY2(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size:\\s+22[67](\\.\\d+)? x"))), qPrintable(pdfInfo(pdf)));
    }

    void excelExport()
    {
        MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售明细")));
        // The two texts stand at different places across the band, which is what puts them in
        // different columns of the sheet.
        r.document().bands = {band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[项目]")),
                                                                textObject(QStringLiteral("[金额]"), 70, 0, 30)})};
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
        QVERIFY(exportExcel(r.prepared(), xlsx));
        QFile f(xlsx);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, and those start with the letters PK.
        QCOMPARE(f.read(2), QByteArray("PK")); // a zipped workbook
        // The folder does not exist, so the file cannot be written, and the export must say so
        // through its result.
        QVERIFY(!exportExcel(r.prepared(), dir.filePath(QStringLiteral("no/such/folder/list.xlsx"))));
    }

    // ---- figures stay whole ----

    // A value wider than its cell is drawn smaller, down to the smallest size; free text wraps
    // at its own size; only what does not fit even at the smallest size widens its cell, on
    // the side away from its alignment.
    void aFigureIsNeverCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("change"); // "none", "smaller", "wider"
        // The alignment travels as an int and is turned back into Qt::Alignment in the test.
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter), right = int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("12-digit amount") << "[金额]" << 20.0 << false << right << "9876543210.98" << "smaller";
        // In a cell that wraps, the minus sign must stay with its digits, and the digits must not
        // go on in a second line, so this one is made smaller like the unwrapped amount.
        QTest::newRow("negative amount, wrapped cell") << "[余额]" << 20.0 << true << right << "-9876543210.98" << "smaller";
        QTest::newRow("card number, wrapped cell") << "[会员卡号]" << 15.0 << true << left << "0012345678" << "smaller";
        QTest::newRow("phone number") << "[手机]" << 15.0 << false << left << "13800138000" << "smaller";
        // Date and time hold a space, where a text may normally break. They still count as one
        // figure and stay on one line.
        QTest::newRow("date and time, wrapped cell") << "[登记时间]" << 22.0 << true << left << "2026-12-31 23:59:59" << "smaller";
        // The label is part of the same text, so the font shrinks for both together.
        QTest::newRow("amount with a label") << "合计:[金额|#,##0.00]" << 30.0 << false << left << "合计:9,876,543,210.98" << "smaller";
        // Free text in a wrapping cell takes more lines at its own size. It must not be treated
        // like a figure and shrunk.
        QTest::newRow("long name wraps as it is") << "[项目名称]" << 20.0 << true << left << "私人教练一对一体能训练课程（高级）" << "none";
        QTest::newRow("a figure that fits") << "[次数]" << 20.0 << false << right << "987654" << "none";
        // With 6 mm for 13 characters not even the smallest font is enough, which leaves widening
        // as the last resort.
        QTest::newRow("too wide at any size") << "[金额]" << 6.0 << false << right << "9876543210.98" << "wider";
    }
    void aFigureIsNeverCut()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, wrap);
        QFETCH(int, align);
        QFETCH(QString, expected);
        QFETCH(QString, change);
        MemoryTable table = widestRow();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料")));
        // The cell starts 100 mm from the left margin, which leaves free space on both sides of it
        // for a cell that has to widen.
        ReportObject cell = textObject(text, 100, 0, width, 5);
        cell.wordWrap = wrap;
        cell.align = Qt::Alignment(align);
        Band master = band(Band::Type::MasterData, 5, {cell});
        // Stretching goes with wrapping, so that the long name has the height for its extra lines.
        master.stretch = wrap;
        r.document().bands = {master};
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const PreparedItem &item = r.prepared().pages.first().items.first();
        QCOMPARE(item.text, expected);
        QVERIFY(item.font.size >= MinFontSize);
        // The item name in a wrapping cell is the one text that may break. The others must fit as
        // a whole, even in a cell that wraps.
        const bool wholeText = !wrap || !text.contains(QStringLiteral("名称"));
        QVERIFY2(fitsWhole(item, wholeText), qPrintable(QString::number(item.font.size)));
        if (change == u"none") {
            // 9 is the size an object has when the template says nothing else, so this case shows
            // that nothing was changed.
            QCOMPARE(item.font.size, 9.0);
            QCOMPARE(item.rect.width(), width);
        } else if (change == u"smaller") {
            QVERIFY(item.font.size < 9);
            QCOMPARE(item.rect.width(), width);
        } else {
            // Widening comes after shrinking, so a widened cell must already be at the smallest
            // size.
            QCOMPARE(item.font.size, MinFontSize);
            QVERIFY(item.rect.width() > width);
            // The right edge stays at 10 margin + 100 + 6 = 116 mm. Growing to the right instead
            // would move the last digits out of line with the amounts above and below.
            QCOMPARE(item.rect.right(), 10 + 100 + width); // right-aligned: it grows to the left
        }
    }

    // Automatic columns: where the figures do not fit the equal shares, each column takes the
    // width its texts need and the rest share what is left; where they do not fit across even
    // then, the font is made smaller; where not even the smallest font fits them, the fields
    // go on as many lines as they need. Every figure is whole, and no two cells overlap.
    void automaticColumnsKeepFiguresWhole_data()
    {
        QTest::addColumn<int>("copies"); // how many times the widest row's fields stand side by side
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<int>("lines");
        // Seven fields have 190 / 7, about 27 mm each, on average; fourteen have about 13.5 and
        // twenty-eight under 7. That leads from a full-size font to a smaller one, and then to a
        // smaller one on two lines.
        QTest::newRow("seven fields") << 1 << false << 1;
        QTest::newRow("fourteen fields") << 2 << true << 1;
        QTest::newRow("twenty-eight fields") << 4 << true << 2;
    }
    void automaticColumnsKeepFiguresWhole()
    {
        QFETCH(int, copies);
        QFETCH(bool, smaller);
        QFETCH(int, lines);
        MemoryTable table = widestRow();
        ReportDataSet exposed = table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料"));
        // A copy taken before the loop, so that each round adds the original seven fields.
        // Appending the growing list to itself would double it: three rounds would give 56 fields
        // instead of 28.
        const auto fields = exposed.aliases;
        for (int i = 1; i < copies; ++i)
            exposed.aliases.append(fields);
        Report r;
        r.addDataSet(exposed);
        r.document().bands = autoColumnBands();
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const QList<PreparedItem> &items = r.prepared().pages.first().items;
        // One row of headings and two rows of data, each with every field: 21, 42 or 84 items.
        QCOMPARE(items.size(), 3 * fields.size() * copies);
        QSet<double> tops;
        for (int i = 0; i < items.size(); ++i) {
            const PreparedItem &item = items.at(i);
            // Headings are printed first, so the first items, as many as there are fields, are the
            // headings.
            const bool heading = i < fields.size() * copies;
            // Headings and the long item name may wrap, so they are measured by their unbreakable
            // parts. The other values must fit on one line.
            QVERIFY2(fitsWhole(item, !heading && item.text != QStringLiteral("私人教练一对一体能训练课程（高级）")),
                     qPrintable(item.text));
            QVERIFY(item.font.size >= MinFontSize);
            // Compared for each item, headings included: the font is reduced for the whole table
            // or not at all.
            QCOMPARE(item.font.size < 8, smaller);
            // The margins of the A4 page are at 10 and 200 mm, and automatic columns may not pass
            // them.
            QVERIFY(item.rect.left() >= 10 - 1e-6 && item.rect.right() <= 200 + 1e-6);
            for (int j = 0; j < i; ++j) {
                // Each item is compared with those before it, so each pair is seen once. Cells may
                // share an edge; an overlap needs both a width and a height above the rounding
                // tolerance.
                const QRectF both = item.rect.intersected(items.at(j).rect);
                QVERIFY2(both.width() < 1e-6 || both.height() < 1e-6, qPrintable(item.text + u'|' + items.at(j).text));
            }
            if (!heading)
                tops.insert(item.rect.top());
        }
        // Cells on one line have the same top, so the different tops are the lines used: 2 rows of
        // 1 line each give 2, and 2 rows of 2 lines give 4.
        QCOMPARE(tops.size(), 2 * lines);
    }

    // The printed PDF holds every figure whole, as the laid-out cells promise.
    void printedFiguresReadWhole()
    {
        MemoryTable table = widestRow();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料")));
        // The total has 13 characters and a cell of 20 mm, so it must be made smaller to stay
        // whole, like the amounts it adds up.
        ReportObject total = textObject(QStringLiteral("[SUM(会员资料.金额)]"), 170, 0, 20, 6);
        total.align = Qt::AlignRight | Qt::AlignVCenter;
        r.document().bands = autoColumnBands() << band(Band::Type::Summary, 6, {total});
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("members.pdf"));
        QVERIFY(writePdf(r.prepared(), pdf));
        const QString text = pdfText(pdf);
        // The last figure is the total, 9876543210.98 + 3.50. A number broken over two lines or
        // cut at its cell would not be found as one piece.
        for (const char *figure : {"0012345678", "13800138000", "987654", "9876543210.98", "-9876543210.98",
                                   "2026-12-31 23:59:59", "9876543214.48"})
            QVERIFY2(text.contains(QLatin1String(figure)), qPrintable(QLatin1String(figure) + u'\n' + text));
    }

    // The preview's spreadsheet keeps codes and phone numbers as the texts they are (leading
    // zeros and all) and figures as numbers.
    void excelKeepsCodesAsText()
    {
        MemoryTable table = widestRow();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料")));
        // Beside the plain fields there is a code with a label in front and a literal 0012 that
        // comes from no field, so digits alone must not be enough to turn a cell into a number.
        r.document().bands = {band(Band::Type::MasterData, 5,
                                   {textObject(QStringLiteral("[会员卡号]"), 0, 0, 25), textObject(QStringLiteral("[手机]"), 30, 0, 25),
                                    textObject(QStringLiteral("[金额]"), 60, 0, 30), textObject(QStringLiteral("[次数]"), 95, 0, 20),
                                    textObject(QStringLiteral("No.[会员卡号]"), 120, 0, 30), textObject(QStringLiteral("0012"), 155, 0, 20)})};
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("members.xlsx"));
        QVERIFY(exportExcel(r.prepared(), xlsx));
        // Reads the workbook back with openpyxl, independently of the code that wrote it, and
        // prints for each cell the type, the value and the number format as JSON.
        const QString script = QStringLiteral(R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[[type(c.value).__name__, str(c.value), c.number_format] for c in row] for row in sheet.iter_rows()], ensure_ascii=False))
)");
        // The script is passed with -c, so the workbook's path arrives as its first argument.
        const QJsonArray rows = QJsonDocument::fromJson(
            testsupport::toolOutput(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xlsx}).toUtf8()).array();
        // One sheet row per printed row; this template has no headings.
        QCOMPARE(rows.size(), 2);
        // Joins type, value and number format into one string, so a single comparison covers all
        // three.
        auto cell = [&](int row, int column) -> QString {
            const QJsonArray c = rows.at(row).toArray().at(column).toArray();
            return c.at(0).toString() + u' ' + c.at(1).toString() + u' ' + c.at(2).toString();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("str 0012345678 General"));
        QCOMPARE(cell(0, 1), QStringLiteral("str 13800138000 General"));
        // Money is a real number in the sheet, so it can be summed there, and the format 0.00
        // keeps its two decimals visible.
        QCOMPARE(cell(0, 2), QStringLiteral("float 9876543210.98 0.00"));
        QCOMPARE(cell(0, 3), QStringLiteral("int 987654 General"));
        QCOMPARE(cell(0, 4), QStringLiteral("str No.0012345678 General"));
        QCOMPARE(cell(0, 5), QStringLiteral("str 0012 General"));
        QCOMPARE(cell(1, 0), QStringLiteral("str 0000000001 General"));
        QCOMPARE(cell(1, 1), QStringLiteral("str 02088886666 General"));
        // The stored value is 3.5; the second decimal comes from the number format alone.
        QCOMPARE(cell(1, 2), QStringLiteral("float 3.5 0.00"));
    }

    // "label: value" rows stand one below the other: a long value that wraps pushes the rows
    // after it down, on a narrow roll as on the page.
    void automaticRowsPushTheRowsBelow()
    {
        MemoryTable table = widestRow();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("开单信息")));
        r.document().page.paper = PageSettings::Paper::Roll;
        // A 58 mm roll less its two 10 mm margins leaves 38 mm for a label and its value.
        r.document().page.rollWidth = 58;
        Band rows = band(Band::Type::MasterData, 1, {});
        rows.autoFields = Band::AutoFields::Rows;
        rows.stretch = true;
        r.document().bands = {rows};
        QVERIFY(r.prepare());
        const QList<PreparedItem> &items = r.prepared().pages.first().items;
        QCOMPARE(items.size(), 2 * 7);
        // The third field of the first record is the long item name. A single line is 4.5 mm high,
        // so more than 5.5 means that the text has wrapped.
        QVERIFY(items.at(2).rect.height() > 4.5 + 1); // the long name took two lines
        // Runs over both records, so the second one also has to start below the grown rows of the
        // first.
        for (int i = 1; i < items.size(); ++i)
            QVERIFY2(items.at(i).rect.top() >= items.at(i - 1).rect.bottom() - 1e-6, qPrintable(items.at(i).text));
    }

    void printGoesThroughTheSeam()
    {
        MemoryTable table = sales();
        Report r;
        r.addDataSet(table.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售明细")));
        // Set in the template so that the handler can show that the page settings reach it along
        // with the report.
        r.document().page.showPrintDialog = true;
        r.document().bands = {band(Band::Type::MasterData, 5, {textObject(QStringLiteral("[项目]"))})};
        QVERIFY(r.prepare());
        QStringList printed;
        bool dialog = false;
        // Stands in for a printer. Its result, false here, is what print gives back, as if the
        // user had cancelled the printing.
        const PrintHandler previous = setPrintHandler([&](const PreparedReport &report, const PageSettings &page) {
            printed = report.texts();
            dialog = page.showPrintDialog;
            return false;
        });
        QVERIFY(!r.print());
        // The handler refers to local variables of this test, so it has to be replaced before they
        // go out of scope.
        setPrintHandler(previous);
        QCOMPARE(printed, QStringList({QStringLiteral("矿泉水"), QStringLiteral("可乐"), QStringLiteral("游泳")}));
        QVERIFY(dialog);
    }

    void previewPagesZoomsAndSaves()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 60; ++i)
            rows.append({QStringLiteral("会员%1").arg(i)});
        MemoryTable t({{QStringLiteral("MemberName"), FieldKind::Text, QStringLiteral("姓名")}}, rows);
        Report r;
        r.addDataSet(t.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料")));
        r.document().bands = {band(Band::Type::MasterData, 10, {textObject(QStringLiteral("[姓名]"))})};
        QVERIFY(r.prepare());
        // 297 - 20 margins = 277 mm hold 27 rows of 10 mm, so 60 rows make 27 + 27 + 6 on three
        // pages.
        QCOMPARE(r.prepared().pages.size(), 3);
        ReportPreview preview(r);
        auto *label = preview.findChild<QLabel *>(QStringLiteral("lblPage"));
        // The label counts pages from 1, while pageIndex counts from 0.
        QVERIFY(label->text().contains(QStringLiteral("第 1 / 3 页")));
        preview.findChild<QAction *>(QStringLiteral("actLast"))->trigger();
        QCOMPARE(preview.pageIndex(), 2);
        // Already on the last page, so the index stays at 2. A number below the first page is
        // likewise brought back to 0.
        preview.findChild<QAction *>(QStringLiteral("actNext"))->trigger();
        QCOMPARE(preview.pageIndex(), 2);
        preview.showPage(-5);
        QCOMPARE(preview.pageIndex(), 0);
        // More steps than needed to reach the largest zoom, 4.0, where further steps have no
        // effect.
        for (int i = 0; i < 20; ++i)
            preview.zoomIn();
        QCOMPARE(preview.zoom(), 4.0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
        // Both questions come to this one handler, which tells them apart by the file filter. PDF
        // gets a path and the spreadsheet an empty one, which counts as cancelled.
        const auto previous = common::setFileHandler([&](const common::FileRequest &r) {
            return r.filter.contains(QStringLiteral("pdf")) ? pdf : QString();
        });
        preview.findChild<QAction *>(QStringLiteral("actSavePdf"))->trigger();
        preview.findChild<QAction *>(QStringLiteral("actExportExcel"))->trigger(); // cancelled: nothing
        common::setFileHandler(previous);
        // The preview stands on its first page when saving, and 会员60 is on the third, so the file
        // must hold the whole report and not just the page shown.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("会员60")));
    }
};

ZUR_TEST_MAIN(tst_report)
#include "tst_report.moc"
