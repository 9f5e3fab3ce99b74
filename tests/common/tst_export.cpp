/*
 * Tests the export, print and preview code by writing one small member list in each format and
 * reading the result back with an independent reader: Qt's own parsers, SQLite, Python,
 * command-line PDF and zip tools, or an office suite. Before each test the data set is filled
 * again, turned into an export table, written to a temporary folder that the tests share, and
 * compared with one common list of expected texts or with the stored values. Printing tests swap
 * the print handler so that pages land in a PDF, and must put the former handler back afterwards.
 * Layout tests use larger generated lists and check both the laid-out pages and the text found in
 * the PDF.
 */
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/export/TableExport.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/export/TablePages.h"
#include "common/export/TablePreview.h"
#include "common/export/TablePrint.h"
#include "common/report/ReportPreview.h"
#include "tests/support/Recorders.h"

#include <QDir>
#include <QStringDecoder>
#include <QUrl>
#include "tests/support/ExternalTools.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

using common::DataSet;
using common::FieldKind;
using db::Money;
using namespace common::exporting;
using testsupport::toolOutput;

// A member list in small: Chinese text, money, whole numbers, dates, times, flags and NULLs,
// and texts that every format must escape.
class tst_export : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<DataSet> ds;
    
    // The folder lives as long as the test object, so files of earlier tests are still there. A
    // test that expects a file to be absent, as the preview test does with preview.pdf, needs a
    // name that no other test writes.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Values are given in field order and may stop early. An invalid QVariant, written {} in the
    // lists, is skipped, so that field stays unset and counts as NULL, while "" is a valid value
    // and is stored as an empty text. QVERIFY returns only from this helper: when a post fails the
    // test is marked failed, but the calling function runs on.
    void add(const QVariantList &values)
    {
        DataSet &mt = *ds;
        mt.append();
        for (int i = 0; i < values.size(); ++i)
            if (values.at(i).isValid())
                mt.setValue(mt.field(i).name(), values.at(i));
        QVERIFY(mt.post());
    }
    // The parse result is dereferenced at once, so the text must be a number that Money::parse
    // accepts. Passing text rather than a double keeps literals such as -3.045 exact.
    static QVariant money(const char *text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

    // Takes the rows, order and values as they stand at the call. Sorting, filtering and edits
    // have to be done before it.
    ExportTable table() const { return fromDataSet(*ds, QStringLiteral("会员资料")); }

    // The fields of one line of comma-separated text, quotes undone.
    static QStringList csvFields(const QString &line)
    {
        // Starting with one empty field means that even an empty line gives one field, and each
        // comma outside quotes opens the next.
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // The doubled quote has to be tested before the single one, or it would close and
            // reopen the quoting and lose the character. For "x""y",z the first quote opens, x is
            // added, the pair adds one quote and ++i skips its second half, y is added, the next
            // quote closes and the comma splits: x"y and z.
            if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"')
                fields.last() += line.at(++i);
            else if (c == u'"')
                quoted = !quoted;
            else if (c == u',' && !quoted)
                fields << QString();
            else
                fields.last() += c;
        }
        return fields;
    }

    // The rows as text: the expected cells of every text-like export.
    static QList<QStringList> expectedTexts()
    {
        // The first row holds the labels and the others the three members, in the field order of
        // init(), without Photo and Memo. The cells are shown texts, not stored values: -3.045
        // becomes -¥3.05, 09:05:07 loses its seconds, and both NULL and the empty name of M003
        // come out as "". A zero stays "0", so it can be told from NULL.
        return {
            {"会员编号", "会员姓名", "卡内余额", "积分", "生日", "入会时间", "营业时间", "是否停用"},
            {"M001", "张三", "¥1,234,567.50", "1,200", "1990/05/01", "2026/12/15 09:05", "08:30", "false"},
            {"M002", "李\"四\", <&>", "-¥3.05", "0", "", "", "", "true"},
            {"M003", "", "", "", "", "", "", ""},
        };
    }

    // A printed member list of n rows in eight columns as a grid gives them (widths in screen
    // pixels, a row count and a sum in the footer); a tall row holds a remark of numbered
    // words that takes several pages in its column.
    static ExportTable printedList(int n, int tallRow = -1, int tallWords = 400)
    {
        // Rows are numbered from 1, so the default tallRow of -1 matches none. With n = 0 the loop
        // does not run and the table has headings and footers only.
        ExportTable t;
        t.title = QStringLiteral("会员资料");
        const QList<std::pair<const char *, FieldKind>> columns{
            {"会员编号", FieldKind::Text}, {"会员姓名", FieldKind::Text}, {"卡内余额", FieldKind::Money},
            {"积分", FieldKind::Integer}, {"备注", FieldKind::Text}, {"电话", FieldKind::Text},
            {"生日", FieldKind::Date}, {"是否停用", FieldKind::Boolean}};
        for (const auto &[label, kind] : columns)
            t.columns.append({QString::fromUtf8(label), QString::fromUtf8(label), kind, 90, {}});
        // The footers are plain texts made here, not sums taken from the rows. They agree with the
        // data because each row holds the amount 1: for n = 120 the count is 120 and the sum reads
        // 120.00.
        t.columns[0].footer = QStringLiteral("行数：%1").arg(n);
        t.columns[2].footer = QStringLiteral("合计%1.00").arg(n);
        for (int i = 1; i <= n; ++i) {
            QString remark = QStringLiteral("备注%1").arg(i);
            if (i == tallRow) {
                QStringList words;
                // The words are padded to four digits so that none is part of another: T0001 does
                // not occur in T0010, while T1 would occur in T10. The tests that count each word
                // in the PDF text rely on this, as they do on the padded member codes M0001, M0002
                // and so on.
                for (int w = 1; w <= tallWords; ++w)
                    words << QStringLiteral("T%1").arg(w, 4, 10, QChar(u'0'));
                remark = words.join(u' ');
            }
            // The cells must follow the order of the columns above. They hold typed values, not
            // texts, so the export formats money, dates and flags itself.
            t.rows.append({QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i),
                           QVariant::fromValue(Money::fromWhole(1)), qlonglong(i), remark, QStringLiteral("13800000000"),
                           QDate(1990, 1, 1).addDays(i), i % 2 == 0});
        }
        return t;
    }

    // Prints through the grid printing path onto a PDF file.
    QString printToPdf(const ExportTable &t, const QString &name)
    {
        const QString file = path(name);
        // The handler stands in for the print dialog: it points the printer at a file before
        // paint() draws, since the output target has to be set before painting begins. The lambda
        // holds references to this function's locals, so it must not stay installed after the
        // return.
        const PrintHandler previous = setPrintHandler([&](QPrinter &printer, PrintMode, const PaintStep &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            paint(printer);
            return true;
        });
        const bool printed = printTable(t, PrintMode::Print);
        // The former handler is put back whether printing worked or not; only then is the result
        // turned into the file name, or into an empty string that callers test for failure.
        setPrintHandler(previous);
        return printed ? file : QString();
    }

    // Every word of a PDF with its box in millimetres, page by page (pdftotext -bbox).
    struct Word {
        // Counted from 0, going up at each page element of the tool's output.
        int page;
        QRectF box;
        QString text;
    };
    static QList<Word> pdfWords(const QString &file)
    {
        // The "-" as output name sends the XHTML to standard output, where toolOutput picks it up.
        const QString xhtml = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        QList<Word> words;
        QXmlStreamReader xml(xhtml);
        int page = -1;
        // The boxes come in points, 72 to the inch, and an inch is 25.4 mm. An A4 width of 595
        // points thus gives about 209.9 mm, close to the 210 mm the layout uses, so both can be
        // compared with the same limits.
        constexpr double mm = 25.4 / 72;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("page"))
                ++page;
            if (xml.name() != QLatin1String("word"))
                continue;
            // The attributes must be read before readElementText(), which moves the reader on to
            // the end of the word element.
            const auto a = xml.attributes();
            const QRectF box(QPointF(a.value("xMin").toDouble() * mm, a.value("yMin").toDouble() * mm),
                             QPointF(a.value("xMax").toDouble() * mm, a.value("yMax").toDouble() * mm));
            words.append({page, box, xml.readElementText()});
        }
        return words;
    }

private Q_SLOTS:
    // QtTest calls this before each test function and before each of its data rows, so a test may
    // filter, edit or add to the set without touching the next one. The order of the fields is
    // what add(), expectedTexts() and the column numbers in the tests depend on. The two fields
    // that are not exported come last, so rows can leave them out and exported columns keep the
    // field numbers 0 to 7.
    void init()
    {
        ds = std::make_unique<DataSet>();
        DataSet &mt = *ds;
        mt.addField(QStringLiteral("MemberCode"), FieldKind::Text).setLabel(QStringLiteral("会员编号"));
        mt.addField(QStringLiteral("MemberName"), FieldKind::Text).setLabel(QStringLiteral("会员姓名"));
        mt.addField(QStringLiteral("CardYuE"), FieldKind::Money).setLabel(QStringLiteral("卡内余额"));
        mt.addField(QStringLiteral("JiFen"), FieldKind::Integer).setLabel(QStringLiteral("积分"));
        mt.addField(QStringLiteral("Birthday"), FieldKind::Date).setLabel(QStringLiteral("生日"));
        mt.addField(QStringLiteral("JoinDate"), FieldKind::DateTime).setLabel(QStringLiteral("入会时间"));
        mt.addField(QStringLiteral("OpenTime"), FieldKind::Time).setLabel(QStringLiteral("营业时间"));
        mt.addField(QStringLiteral("isStop"), FieldKind::Boolean).setLabel(QStringLiteral("是否停用"));
        mt.addField(QStringLiteral("Photo"), FieldKind::Blob); // never exported
        mt.addField(QStringLiteral("Memo"), FieldKind::Text).setVisible(false);
        mt.open();
        // The seconds in the joining time tell the formats apart: Excel and SQL keep 09:05:07,
        // whereas the shown text ends at 09:05.
        add({"M001", "张三", money("1234567.5"), 1200, QDate(1990, 5, 1), QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)),
             QTime(8, 30), false, QByteArray("\x89PNG"), "hidden"});
        // The amount has three decimals on purpose: shown texts round it to 3.05, while Excel, SQL
        // and DBF must hand back 3.045. The name holds quotes, a comma, a space and markup
        // characters, so a format that fails to escape any of them breaks the comparison.
        add({"M002", "李\"四\", <&>", money("-3.045"), 0, {}, {}, {}, true});
        // The name is an empty text and the six fields after it are NULL, which lets the tests
        // check where a format keeps the two apart.
        add({"M003", "", {}, {}, {}, {}, {}, {}});
    }

    void displayTexts_data()
    {
        // The kind travels as an int and is cast back to FieldKind in the test function.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("money") << money("1234567.5") << int(FieldKind::Money) << "¥1,234,567.50";
        QTest::newRow("money rounds half away") << money("0.005") << int(FieldKind::Money) << "¥0.01";
        QTest::newRow("negative money") << money("-1000") << int(FieldKind::Money) << "-¥1,000.00";
        QTest::newRow("integer") << QVariant(qlonglong(-1234567)) << int(FieldKind::Integer) << "-1,234,567";
        QTest::newRow("zero") << QVariant(qlonglong(0)) << int(FieldKind::Integer) << "0";
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << int(FieldKind::Date) << "2026/01/02";
        // Seconds are cut, not rounded: 23:59:59 rounded to the minute would show the next day.
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59))) << int(FieldKind::DateTime)
                                   << "2026/01/02 23:59";
        QTest::newRow("time") << QVariant(QTime(7, 3)) << int(FieldKind::Time) << "07:03";
        QTest::newRow("true") << QVariant(true) << int(FieldKind::Boolean) << "true";
        QTest::newRow("NULL") << QVariant() << int(FieldKind::Money) << "";
        QTest::newRow("text") << QVariant(QStringLiteral("早班")) << int(FieldKind::Text) << "早班";
    }
    void displayTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(displayText(value, FieldKind(kind)), text);
    }

    // The money mask only on amounts: quantities, rates and points are plain decimals.
    void moneyMaskOnlyOnMoney()
    {
        // With false as the last argument only the currency sign goes; grouping, two decimals and
        // rounding half away from zero stay, so -0.005 gives -0.01.
        QCOMPARE(displayText(money("1234567.5"), FieldKind::Money, false), QStringLiteral("1,234,567.50"));
        QCOMPARE(displayText(money("-0.005"), FieldKind::Money, false), QStringLiteral("-0.01"));
        // This local set hides the member of the same name, so the fields and rows from init()
        // play no part here.
        DataSet ds;
        ds.addField(QStringLiteral("CardYuE"), FieldKind::Money);
        // The field keeps the kind Money, and with it the exact decimal value; only the flag that
        // asks for the currency sign is cleared. The flag has to reach the export column, which is
        // checked before the file is.
        ds.addField(QStringLiteral("DiscountRate"), FieldKind::Money).setMoney(false);
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("CardYuE"), money("1200"));
        ds.setValue(QStringLiteral("DiscountRate"), money("0.85"));
        QVERIFY(ds.post());
        const ExportTable t = fromDataSet(ds, QStringLiteral("会员"));
        QVERIFY(t.columns.at(0).money);
        QVERIFY(!t.columns.at(1).money);
        const QString path = dir.filePath(QStringLiteral("masks.csv"));
        QVERIFY(write(t, Format::Csv, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        QVERIFY2(csv.contains(QStringLiteral("¥1,200.00")), qPrintable(csv));
        // Finding 0.85 alone would prove nothing, since ¥0.85 contains it too. The second
        // condition rules the sign out.
        QVERIFY2(csv.contains(QStringLiteral("0.85")) && !csv.contains(QStringLiteral("¥0.85")), qPrintable(csv));
    }

    void theTableHoldsTheShownRowsAndVisibleFields()
    {
        DataSet &mt = *ds;
        // Descending order and the filter together leave M003 and then M001, so the row count
        // shows that the filter was used and the first cell that the sort was.
        mt.setSort(QStringLiteral("MemberCode DESC"));
        mt.setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("MemberCode")) != QStringLiteral("M002"); });
        const ExportTable t = table();
        QCOMPARE(t.columns.size(), 8); // no blob, no hidden field
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows.at(0).at(0).toString(), QStringLiteral("M003"));
        // A grid's model gives the same table; any other model its texts.
        QCOMPARE(fromModel(*mt.model(), t.title).rows, t.rows);
        // A standard item model has no fields or kinds to offer, so only the header text and the
        // cell text can be checked.
        QStandardItemModel plain(1, 1);
        plain.setHorizontalHeaderLabels({QStringLiteral("名称")});
        plain.setItem(0, 0, new QStandardItem(QStringLiteral("早班")));
        const ExportTable p = fromModel(plain, t.title);
        QCOMPARE(p.columns.at(0).label, QStringLiteral("名称"));
        QCOMPARE(p.rows.at(0).at(0).toString(), QStringLiteral("早班"));
    }

    void excelReadBack()
    {
        const QString file = path(QStringLiteral("members.xlsx"));
        QString error;
        QVERIFY2(write(table(), Format::Excel, file, &error), qPrintable(error));
        // openpyxl reads the workbook and prints it as JSON, each cell as a pair of value and
        // number format. Dates and times are turned into ISO texts first because JSON has no type
        // for them. The raw string ends at the first closing parenthesis followed by a double
        // quote, so the script must not contain that pair.
        const QString script = QStringLiteral(R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
def cell(c):
    v = c.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        v = v.isoformat()
    return [v, c.number_format]
print(json.dumps({"sheets": book.sheetnames, "footer": sheet.oddFooter.center.text,
                  "rows": [[cell(c) for c in row] for row in sheet.iter_rows()]}, ensure_ascii=False))
)");
        const QJsonObject out = QJsonDocument::fromJson(
            toolOutput(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).toUtf8()).object();
        QCOMPARE(out[u"sheets"].toArray().first().toString(), QStringLiteral("Sheet 1"));
        QCOMPARE(out[u"footer"].toString(), QStringLiteral("Page &P of &N"));
        const QJsonArray rows = out[u"rows"].toArray();
        QCOMPARE(rows.size(), 4);
        // Row 0 holds the labels, so the members start at row 1. In the pair that comes back,
        // index 0 is the value and index 1 the number format.
        auto at = [&](int r, int c) { return rows.at(r).toArray().at(c).toArray(); };
        QCOMPARE(at(0, 1).at(0).toString(), QStringLiteral("会员姓名"));
        QCOMPARE(at(1, 1).at(0).toString(), QStringLiteral("张三"));
        QCOMPARE(at(1, 2).at(0).toDouble(), 1234567.5);
        QCOMPARE(at(1, 2).at(1).toString(), QStringLiteral("¥#,###,##0.00"));
        // The stored number is not rounded; two decimals are a matter of the cell's format alone.
        // A workbook that held -3.05 would look the same but fail here.
        QCOMPARE(at(2, 2).at(0).toDouble(), -3.045);
        QCOMPARE(at(1, 3).at(0).toDouble(), 1200.0);
        QCOMPARE(at(1, 3).at(1).toString(), QStringLiteral("#,###,##0"));
        // A date comes back as a date-time at midnight. The format in the next check is what shows
        // it as a plain day.
        QCOMPARE(at(1, 4).at(0).toString(), QStringLiteral("1990-05-01T00:00:00"));
        QCOMPARE(at(1, 4).at(1).toString(), QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(at(1, 5).at(0).toString(), QStringLiteral("2026-12-15T09:05:07"));
        QCOMPARE(at(1, 7).at(0).toBool(), false);
        QCOMPARE(at(2, 7).at(0).toBool(), true);
        QCOMPARE(at(2, 1).at(0).toString(), QStringLiteral("李\"四\", <&>"));
        // The check starts at column 2 because column 1 of M003 is an empty text, not NULL.
        for (int c = 2; c < 8; ++c)
            QVERIFY2(at(3, c).at(0).isNull(), qPrintable(QString::number(c))); // NULL stays an empty cell
    }

    void openDocumentReadBack()
    {
        const QString file = path(QStringLiteral("members.odt"));
        QVERIFY(write(table(), Format::OpenDocument, file));
        // An ODT file is a zip archive, and its text sits in content.xml; -p writes that member to
        // standard output without unpacking it to disk.
        const QString content = toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")});
        QXmlStreamReader xml(content);
        QList<QStringList> rows;
        QString cell;
        bool inCell = false;
        // A start tag of a row opens a new list, and a cell is added to it at its end tag, since
        // the text of one cell can arrive in several pieces. Repeat attributes are not read, so
        // blank cells have to be written out one by one for the columns to match.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.qualifiedName() == u"table:table-row")
                rows.append(QStringList());
            else if (xml.isStartElement() && xml.qualifiedName() == u"table:table-cell")
                inCell = true, cell.clear();
            else if (xml.isEndElement() && xml.qualifiedName() == u"table:table-cell")
                inCell = false, rows.last().append(cell.trimmed());
            else if (xml.isCharacters() && inCell)
                cell += xml.text();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(rows, expectedTexts());
    }

    void pdfReadBack()
    {
        const QString file = path(QStringLiteral("members.pdf"));
        QVERIFY(write(table(), Format::Pdf, file));
        const QString text = testsupport::pdfText(file);
        for (const char *expected : {"会员资料", "会员姓名", "张三", "¥1,234,567.50", "1990/05/01", "2026/12/15 09:05"}) {
            const QString shown = QString::fromUtf8(expected);
            QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" missing in:\n") + text));
        }
        // Spaces are taken out of a copy because the text drawn as "1 / 1" may be extracted with
        // or without them. Four lines fit on one page, hence page 1 of 1.
        QVERIFY(QString(text).remove(u' ').contains(QStringLiteral("1/1"))); // the footer
    }

    void xmlReadBack()
    {
        const QString file = path(QStringLiteral("members.xml"));
        QVERIFY(write(table(), Format::Xml, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList labels;
        QList<QStringList> rows;
        int nulls = 0;
        QString tableName;
        while (!xml.atEnd()) {
            if (!xml.readNext() || !xml.isStartElement())
                continue;
            if (xml.name() == u"table")
                tableName = xml.attributes().value(QLatin1StringView("name")).toString();
            else if (xml.name() == u"column")
                labels << xml.attributes().value(QLatin1StringView("label")).toString();
            else if (xml.name() == u"row")
                rows.append(QStringList());
            else if (xml.name() == u"cell") {
                // The null attribute is read first, as readElementText() leaves the start tag
                // behind. The comparison gives 0 or 1, so adding it counts the marked cells.
                nulls += xml.attributes().value(QLatin1StringView("null")) == u"true";
                rows.last() << xml.readElementText();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(tableName, QStringLiteral("EXPORT_TABLE"));
        QCOMPARE(QList<QStringList>{labels} + rows, expectedTexts());
        // M002 has no birthday, joining time or opening time, which makes three; M003 has six
        // NULLs from the balance on. Its empty name must not be marked, or the count would be ten.
        QCOMPARE(nulls, 3 + 6);
    }

    void htmlReadBack()
    {
        const QString file = path(QStringLiteral("members.html"));
        QVERIFY(write(table(), Format::Html, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        QTextTable *t = nullptr;
        // The assignment in the condition leaves t set at the first table, and null when no child
        // frame is one, which the check after the loop catches.
        for (QTextFrame *frame : doc.rootFrame()->childFrames())
            if ((t = qobject_cast<QTextTable *>(frame)))
                break;
        QVERIFY(t);
        QList<QStringList> rows;
        for (int r = 0; r < t->rows(); ++r) {
            rows.append(QStringList());
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // Selecting from the first to the last position of the cell gives its text with
                // markup and entities already resolved, so the comparison shows that <&> was
                // escaped and came back whole.
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                rows.last() << cursor.selectedText();
            }
        }
        QCOMPARE(rows, expectedTexts());
        QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("会员资料"));
    }

    void csvReadBack()
    {
        const QString file = path(QStringLiteral("members.csv"));
        QVERIFY(write(table(), Format::Csv, file));
        // The encoding utf-8-sig drops a byte order mark if there is one, which would otherwise
        // stick to the first label. With newline='' Python leaves the line ends to the csv reader,
        // as that module asks.
        const QString script = QStringLiteral(
            "import csv, json, sys\n"
            "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
            "    print(json.dumps(list(csv.reader(f, delimiter=',')), ensure_ascii=False))\n");
        const QJsonArray rows = QJsonDocument::fromJson(
            toolOutput(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).toUtf8()).array();
        QList<QStringList> read;
        for (const QJsonValue &row : rows)
            read << row.toVariant().toStringList();
        QCOMPARE(read, expectedTexts());
    }

    void textIsAlignedWithoutSeparators()
    {
        const QString file = path(QStringLiteral("members.txt"));
        QVERIFY(write(table(), Format::Text, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark is three bytes, so the text proper starts at offset 3.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(!lines.join(QString()).contains(u'\t'));
        // Two quotes in a row would mean that the quotes in the name of M002 had been doubled as
        // in CSV.
        QVERIFY(!lines.at(2).contains(QStringLiteral("\"\"")));  // no quoting
        QVERIFY(lines.at(2).contains(QStringLiteral("李\"四\", <&>")));
        // Money is right-aligned: the amounts end in the same column (Chinese characters take two).
        auto width = [](const QString &text) {
            // Characters from U+2E80 up count as two columns and the rest as one, so ¥ (U+00A5)
            // takes one. The name 张三 is 4 wide and the name of M002 is 11: two Chinese characters
            // and seven narrow ones.
            int w = 0;
            for (const QChar c : text)
                w += c.unicode() >= 0x2E80 ? 2 : 1;
            return w;
        };
        // Measures the line up to and including the cell. The two amounts are 13 and 6 columns
        // wide, so equal ends mean that the shorter one has seven more blanks before it.
        auto endOf = [&](const QString &line, const QString &cell) { return width(line.left(line.indexOf(cell) + cell.size())); };
        QCOMPARE(endOf(lines.at(1), QStringLiteral("¥1,234,567.50")), endOf(lines.at(2), QStringLiteral("-¥3.05")));
        // Texts are left-aligned: the names start in the same column.
        QCOMPARE(width(lines.at(1).left(lines.at(1).indexOf(u'张'))), width(lines.at(2).left(lines.at(2).indexOf(u'李'))));
    }

    void sqlRunsOnADatabase()
    {
        const QString file = path(QStringLiteral("members.sql"));
        QVERIFY(write(table(), Format::Sql, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(f.readAll());
        {
            // The inner block ends the life of the query and the connection object before
            // removeDatabase() runs; Qt warns that a connection is still in use if either is left.
            // The database is in memory and leaves no file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqlexport"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The driver runs one statement per exec(), so the script is split where a semicolon
            // ends a line. This holds as long as no exported text itself contains a semicolon
            // followed by a line break.
            for (const QString &statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + u'\n' + statement));
            // The order by member code makes the three next() calls below land on M001, M002 and
            // M003 in turn.
            QVERIFY(q.exec(QStringLiteral("SELECT MemberName, CardYuE, JiFen, Birthday, JoinDate, isStop FROM EXPORT_TABLE "
                                          "ORDER BY MemberCode")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("张三"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("1234567.5"));
            QCOMPARE(q.value(2).toInt(), 1200);
            QCOMPARE(q.value(3).toString(), QStringLiteral("1990-05-01"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("2026-12-15 09:05:07"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("李\"四\", <&>"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("-3.045"));
            QVERIFY(q.value(3).isNull());
            QCOMPARE(q.value(5).toInt(), 1);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString(""));
            QVERIFY(q.value(1).isNull());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("sqlexport"));
    }

    void dbfLayout()
    {
        const QString file = path(QStringLiteral("members.dbf"));
        QVERIFY(write(table(), Format::Dbf, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // Reads two bytes with the low one first. The casts to uchar matter: a char of 0x80 or
        // more may be negative and would spoil the sum when widened to int.
        auto u16 = [&](int at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; };
        QCOMPARE(uchar(b[0]), uchar(0x03));
        QCOMPARE(u16(4), 3); // records
        const int headerSize = u16(8), recordSize = u16(10);
        // The header is 32 bytes, then 32 for each field and one closing byte, so its size is 33 +
        // 32 × fields. Eight fields give 289 bytes, and (289 - 33) / 32 = 8 again.
        const int fields = (headerSize - 33) / 32;
        QCOMPARE(fields, 8);
        QCOMPARE(uchar(b[headerSize - 1]), uchar(0x0D));
        // The file is the header, the three records and one end byte, with nothing between them.
        QCOMPARE(b.size(), headerSize + 3 * recordSize + 1);
        QCOMPARE(uchar(b.back()), uchar(0x1A));
        struct F { QByteArray name; char type; int width; };
        QList<F> fs;
        // Starts at 1 for the flag byte that comes before the fields of each record. The field
        // widths 4, 11, 20, 19, 8, 16, 5 and 1 add up to 84, which makes a record of 85 bytes.
        int sum = 1;
        for (int i = 0; i < fields; ++i) {
            const QByteArray d = b.mid(32 + 32 * i, 32);
            // The name takes 11 bytes, filled up with zeros. Building the byte array from
            // constData() ends it at the first zero, so the padding does not take part in the
            // comparison.
            fs.append({QByteArray(d.left(11).constData()), d[11], uchar(d[16])});
            sum += uchar(d[16]);
        }
        QCOMPARE(sum, recordSize);
        QCOMPARE(fs.at(0).name, QByteArray("MEMBERCODE"));
        QCOMPARE(fs.at(2).type, 'N');
        QCOMPARE(fs.at(4).type, 'D');
        QCOMPARE(fs.at(7).type, 'L');
        // Finds a field by skipping the header, whole records, the flag byte and the fields before
        // it. For record 0, field 1 that is 289 + 0 + 1 + 4 = 294. The blanks that fill the field
        // to its width are trimmed, so a NULL amount reads as an empty text.
        auto value = [&](int record, int field) {
            int at = headerSize + record * recordSize + 1;
            for (int i = 0; i < field; ++i)
                at += fs.at(i).width;
            QStringDecoder gbk("GB18030");
            return QString(gbk(b.mid(at, fs.at(field).width))).trimmed();
        };
        // The language driver byte names code page 936, in which the texts are written.
        QCOMPARE(uchar(b[29]), uchar(0x7A));
        QCOMPARE(value(0, 1), QStringLiteral("张三"));
        QCOMPARE(value(0, 2), QStringLiteral("1234567.5000"));
        QCOMPARE(value(0, 4), QStringLiteral("19900501"));
        QCOMPARE(value(0, 7), QStringLiteral("F"));
        QCOMPARE(value(1, 1), QStringLiteral("李\"四\", <&>"));
        QCOMPARE(value(2, 2), QString());
        QCOMPARE(value(2, 7), QStringLiteral("?"));

        // A text longer than a character field holds is cut at a whole character: "a" and 130
        // of 张 are 261 bytes; 254 hold "a" and 126 of them, and a space.
        ExportTable longText;
        longText.columns.append({QStringLiteral("Memo"), QStringLiteral("备注"), FieldKind::Memo});
        longText.rows.append({QString(u'a' + QString(130, QChar(0x5F20)))});
        QVERIFY(write(longText, Format::Dbf, path(QStringLiteral("long.dbf"))));
        QFile l(path(QStringLiteral("long.dbf")));
        QVERIFY(l.open(QIODevice::ReadOnly));
        const QByteArray lb = l.readAll();
        // With a single field the header is 32 + 32 + 1 = 65 bytes. The width is byte 16 of the
        // descriptor that starts at 32, and the field's text starts at 65 + 1, behind the flag
        // byte.
        QCOMPARE(uchar(lb[32 + 16]), uchar(254));
        QByteArray zhang126;
        for (int i = 0; i < 126; ++i)
            zhang126 += "\xD5\xC5"; // 张 in GBK
        // 126 characters of two bytes and the leading "a" make 253 bytes. One more character would
        // need 255, so the last byte is a blank rather than half of a character.
        QCOMPARE(lb.mid(65 + 1, 254), "a" + zhang126 + " ");
    }

    // An office suite opens the exports: LibreOffice, headless, turns each into text, and the
    // rows come back as written (the DBF's Chinese texts by the code page its header names).
    void officeSuiteReadsTheExports_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("import");
        QTest::addColumn<QString>("convertTo");
        QTest::addColumn<QList<QStringList>>("expected");
        // Comma-separated, quoted, UTF-8, cells as shown.
        const QString csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true");
        const QList<QStringList> shown = expectedTexts();
        // The spreadsheet shows its logical cells in its own words.
        QList<QStringList> sheet = shown;
        // Only the two stored flags change. The flag of M003 is NULL and stays an empty cell here,
        // unlike in the DBF row below.
        sheet[1][7] = QStringLiteral("FALSE");
        sheet[2][7] = QStringLiteral("TRUE");
        QTest::newRow("xlsx") << int(Format::Excel) << QStringList() << csv << sheet;
        // Writer's text puts each cell of the table on a line of its own.
        QList<QStringList> cells;
        // The four rows of eight cells become 32 rows of one cell each. The empty ones among them
        // are taken out in the test, where blank lines are skipped as well.
        for (const QStringList &row : shown)
            for (const QString &cell : row)
                cells << QStringList{cell};
        QTest::newRow("odt") << int(Format::OpenDocument) << QStringList() << QStringLiteral("txt:Text (encoded):UTF8") << cells;
        // dBASE keeps numbers as numbers, dates as dates and logicals as logicals. Calc's import
        // takes the character set as its option (a person picks it in the import dialog) and
        // reads no mark: it is given the one the header names, code page 936 (LibreOffice's
        // encoding 67).
        QTest::newRow("dbf") << int(Format::Dbf) << QStringList{"--infilter=dBase:67"} << csv
                             << QList<QStringList>{
                                    {"MEMBERCODE,C,4", "MEMBERNAME,C,11", "CARDYUE,N,20,4", "JIFEN,N,19,0", "BIRTHDAY,D",
                                     "JOINDATE,C,16", "OPENTIME,C,5", "ISSTOP,L"},
                                    {"M001", "张三", "1234567.5000", "1200", "05/01/90", "2026/12/15 09:05", "08:30", "FALSE"},
                                    {"M002", "李\"四\", <&>", "-3.0450", "0", "", "", "", "TRUE"},
                                    {"M003", "", "", "", "", "", "", "FALSE"}}; // an unknown logical ("?") is false to Calc
    }
    void officeSuiteReadsTheExports()
    {
        QFETCH(int, format);
        QFETCH(QStringList, import);
        QFETCH(QString, convertTo);
        QFETCH(QList<QStringList>, expected);
        const QString office = qEnvironmentVariable("ZUR_TEST_SOFFICE");
        // Without the variable the test is skipped, not failed, so the suite also runs on a
        // machine that has no office suite.
        if (office.isEmpty())
            QSKIP("no office suite named (scripts/test.sh names LibreOffice)");
        const QString file = path(QStringLiteral("会员资料") + extension(Format(format)));
        QVERIFY(write(table(), Format(format), file));
        if (format == int(Format::Dbf)) {
            QFile dbf(file);
            QVERIFY(dbf.open(QIODevice::ReadOnly));
            QCOMPARE(uchar(dbf.read(30).at(29)), uchar(0x7A)); // the mark of code page 936
        }
        // Each data row gets a folder of its own, named by its tag. The check for exactly one
        // converted file would fail if two formats shared a folder.
        const QString out = path(QStringLiteral("converted-") + QString::fromLatin1(QTest::currentDataTag()));
        // A profile inside the temporary folder keeps the run apart from the user's own settings
        // and from an office instance that is already open.
        const QString profile = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(path(QStringLiteral("profile"))).toString();
        toolOutput(office, QStringList{profile, QStringLiteral("--headless")} + import
                               + QStringList{QStringLiteral("--convert-to"), convertTo, QStringLiteral("--outdir"), out, file});
        const QStringList converted = QDir(out).entryList(QDir::Files);
        QCOMPARE(converted.size(), 1);
        QFile f(QDir(out).filePath(converted.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        // A byte order mark would stick to the first cell, and a carriage return would stay at the
        // end of each last cell, because the text is split at line feeds only.
        text.remove(QChar(0xFEFF)).remove(u'\r');
        QList<QStringList> rows;
        for (const QString &line : text.split(u'\n')) {
            // Writer's text has one cell to a line and is taken whole: split at commas, the name
            // of M002 would fall into two fields.
            if (!line.isEmpty())
                rows << (format == int(Format::OpenDocument) ? QStringList{line} : csvFields(line));
        }
        // Takes out the ten empty cells, three of M002 and seven of M003, since the loop above has
        // skipped their lines. That leaves 22 of the 32.
        if (format == int(Format::OpenDocument))
            expected.removeAll(QStringList{QString()}); // an empty cell is an empty line
        QCOMPARE(rows, expected);
    }

    void rtfAndLatexEscape()
    {
        DataSet &mt = *ds;
        // The filter leaves M001 as the one row, and the edit below is meant for it. The new code
        // no longer passes the filter, yet the checks need the row in the table, so they count on
        // the filter not being applied again after the post.
        mt.setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("MemberCode")) == QStringLiteral("M001"); });
        mt.edit();
        mt.setValue(QStringLiteral("MemberCode"), QStringLiteral("{a}\\b_50%&#$"));
        QVERIFY(mt.post());
        QVERIFY(write(table(), Format::Rtf, path(QStringLiteral("m.rtf"))));
        QVERIFY(write(table(), Format::LaTeX, path(QStringLiteral("m.tex"))));
        // A file that cannot be opened reads as an empty text, which then fails the first check
        // made on it.
        auto read = [&](const char *name) {
            QFile f(path(QString::fromLatin1(name)));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString rtf = read("m.rtf");
        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1")));
        // RTF gives a meaning only to braces and the backslash, so the other special characters
        // must pass unchanged. LaTeX needs each of them escaped, as the check further down shows.
        QVERIFY(rtf.contains(QStringLiteral("\\{a\\}\\\\b_50%&#$")));
        // RTF writes a character outside ASCII as its decimal code: 张 is U+5F20, which is 24352,
        // and 三 is U+4E09, which is 19977. The ? after each is what a reader without Unicode
        // support shows instead.
        QVERIFY(rtf.contains(QStringLiteral("\\u24352?\\u19977?"))); // 张三
        // Escaped braces are text, so they are taken off both counts. What remains are the group
        // braces, which must balance or the document cannot be read to its end.
        QCOMPARE(rtf.count(u'{') - rtf.count(QStringLiteral("\\{")), rtf.count(u'}') - rtf.count(QStringLiteral("\\}")));
        QVERIFY(rtf.contains(QStringLiteral("\\u165?1,234,567.50"))); // ¥ is U+00A5
        const QString tex = read("m.tex");
        // The empty braces after \textbackslash end the command; without them the b that follows
        // would become part of its name.
        QVERIFY(tex.contains(QStringLiteral("\\{a\\}\\textbackslash{}b\\_50\\%\\&\\#\\$ & 张三 & ¥1,234,567.50")));
        // One letter per column: the money and integer columns are set to the right, the other six
        // to the left.
        QVERIFY(tex.contains(QStringLiteral("\\begin{longtable}{|l|l|r|r|l|l|l|l|}")));
    }

    void clipboard()
    {
        QVERIFY(write(table(), Format::Clipboard, QString()));
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(1).split(u'\t').mid(0, 3), (QStringList{"M001", "张三", "¥1,234,567.50"}));
    }

    void anUnwritableFileFails_data()
    {
        QTest::addColumn<int>("format");
        // The clipboard is left out because it writes no file. The extension serves as the name of
        // the data row.
        for (Format f : {Format::Excel, Format::Rtf, Format::OpenDocument, Format::Pdf, Format::Html, Format::Xml, Format::Dbf,
                         Format::Sql, Format::Csv, Format::Text, Format::LaTeX})
            QTest::newRow(qPrintable(extension(f))) << int(f);
    }
    void anUnwritableFileFails()
    {
        QFETCH(int, format);
        // A missing folder makes opening fail for any user, whereas a write-protected one would
        // not stop an administrator. The export must neither create the folder nor stay silent
        // about the failure.
        const QString file = path(QStringLiteral("no-such-folder/x") + extension(Format(format)));
        QString error;
        QVERIFY(!write(table(), Format(format), file, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(file));
    }

    // Printing goes to whatever printer the seam hands out; a test points it at a PDF.
    void printAndPreviewPaintEveryPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("print") << int(PrintMode::Print);
        QTest::newRow("preview") << int(PrintMode::Preview);
    }
    void printAndPreviewPaintEveryPage()
    {
        QFETCH(int, mode);
        // Together with the three members from init() this makes 90 rows, enough for more than one
        // page. The numbers are padded to three digits so that 会员090 can only be the last row.
        for (int i = 4; i <= 90; ++i)
            add({QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("会员%1").arg(i, 3, 10, QChar(u'0')), money("1"), i, {}, {}, {}, false});
        const QString file = path(QStringLiteral("print%1.pdf").arg(mode));
        int asked = 0;
        QPageLayout layout;
        const PrintHandler previous = setPrintHandler([&](QPrinter &printer, PrintMode m, const PaintStep &paint) {
            ++asked;
            // QCOMPARE contains a bare return, which does not compile in a lambda that returns
            // bool, so it sits in a void lambda of its own. A mismatch marks the test failed, but
            // the handler goes on and paints.
            [&] { QCOMPARE(int(m), mode); }();
            // Copied before the printer is switched to PDF, so the checks see the page set up by
            // the printing code itself, not one changed by the output format.
            layout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            paint(printer);
            return true;
        });
        QVERIFY(printTable(table(), PrintMode(mode)));
        setPrintHandler(previous);
        QCOMPARE(asked, 1);
        QCOMPARE(layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));
        const QString text = testsupport::pdfText(file);
        // pdftotext ends each page with a form feed; the empty part after the last one is dropped
        // so that it does not count as a page.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages.at(p).contains(QStringLiteral("会员资料")));  // the header
            QVERIFY(pages.at(p).contains(QStringLiteral("会员姓名")));  // headings on every page
            QVERIFY(QString(pages.at(p)).remove(u' ').contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages.size())));
        }
        QVERIFY(text.contains(QStringLiteral("会员090")));
    }

    // Every row once, the footer once at the end, and on every page the title, the headings
    // and "page / pages": for an empty list, one row, many pages and a row taller than a page.
    void printedPagesHoldEveryRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tallRow");
        QTest::addColumn<int>("minPages");
        // An empty list still has to print one page with the title, the headings and the footers,
        // here a count of 0 and a sum of 0.00.
        QTest::newRow("no rows") << 0 << -1 << 1;
        QTest::newRow("one row") << 1 << -1 << 1;
        QTest::newRow("300 rows") << 300 << -1 << 5;
        // Row 2 of 3 is the tall one, so the page breaks fall inside a row that has an ordinary
        // row before and after it.
        QTest::newRow("a row taller than a page") << 3 << 2 << 3;
    }
    void printedPagesHoldEveryRow()
    {
        QFETCH(int, rows);
        QFETCH(int, tallRow);
        QFETCH(int, minPages);
        const QString file = printToPdf(printedList(rows, tallRow), QStringLiteral("rows.pdf"));
        QVERIFY(!file.isEmpty());
        const QStringList pages = testsupport::pdfText(file).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= minPages, qPrintable(QString::number(pages.size())));
        const QString all = pages.join(u'\n');
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages.at(p).contains(QStringLiteral("会员资料")));
            for (const char *heading : {"会员编号", "会员姓名", "卡内余额", "备注", "是否停用"})
                QVERIFY2(pages.at(p).contains(QString::fromUtf8(heading)), qPrintable(QString::number(p)));
            QVERIFY(QString(pages.at(p)).remove(u' ').contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages.size())));
        }
        // The codes are counted over all pages together: 0 would mean a row lost at a page break,
        // and 2 a row printed on both sides of it.
        for (int i = 1; i <= rows; ++i)
            QCOMPARE(all.count(QStringLiteral("M%1").arg(i, 4, 10, QChar(u'0'))), 1);
        // The 400 here is the default of tallWords in printedList(); both have to change together.
        // Each word must appear once, so no line of the tall row may be lost or repeated where it
        // goes on to the next page.
        if (tallRow > 0)
            for (int w = 1; w <= 400; ++w) {
                const QString word = QStringLiteral("T%1").arg(w, 4, 10, QChar(u'0'));
                QVERIFY2(all.count(word) == 1, qPrintable(word));
            }
        QCOMPARE(all.count(QStringLiteral("行数：%1").arg(rows)), 1);
        QVERIFY(pages.last().contains(QStringLiteral("行数：%1").arg(rows)));
        QVERIFY(pages.last().contains(QStringLiteral("合计%1.00").arg(rows)));
    }

    // The printable area is A4 less 12.7 mm on every side; the title and the page number
    // stand 6.35 mm from the paper's edge: on the laid-out pages and in the PDF's text.
    void printedPagesKeepTheMargins()
    {
        // The tall row stands in the middle of the list, so there are page breaks both between
        // ordinary rows and inside a row.
        const ExportTable t = printedList(120, 60);
        const common::report::PreparedReport laidOut = layoutPages(t);
        QVERIFY(laidOut.pages.size() >= 3);
        constexpr double eps = 1e-6;
        // The check relies on the order of the items: the title comes first, the page number last,
        // and the table with its lines in between. Sizes are in millimetres.
        for (const auto &pg : laidOut.pages) {
            QCOMPARE(pg.size, QSizeF(210, 297));
            QCOMPARE(pg.items.first().text, QStringLiteral("会员资料"));
            QCOMPARE(pg.items.first().rect.top(), 6.35);
            QCOMPARE(pg.items.last().rect.bottom(), 297 - 6.35);
            QVERIFY(pg.items.last().rect.top() >= 297 - 12.7 - eps);
            for (qsizetype i = 1; i + 1 < pg.items.size(); ++i) {
                // A rectangle with negative width or height would have its left and right or top
                // and bottom swapped; normalising puts them in order before they are held against
                // the margins.
                const QRectF r = pg.items.at(i).rect.normalized();
                QVERIFY2(r.left() >= 12.7 - eps && r.right() <= 210 - 12.7 + eps && r.top() >= 12.7 - eps
                             && r.bottom() <= 297 - 12.7 + eps,
                         qPrintable(pg.items.at(i).text));
            }
        }
        const QList<Word> words = pdfWords(printToPdf(t, QStringLiteral("margins.pdf")));
        QVERIFY(!words.isEmpty());
        constexpr double tolerance = 0.3; // the PDF font's ascent and descent against Qt's
        int titles = 0, numbers = 0;
        for (const Word &w : words) {
            const QRectF &b = w.box;
            QVERIFY2(b.left() >= 12.7 - tolerance && b.right() <= 210 - 12.7 + tolerance, qPrintable(w.text));
            // The position is part of the test because the same text would be no title if it stood
            // below the margin. The top may be off by up to 1 mm, as the PDF box follows the font
            // and not the layout's rectangle.
            if (w.text == QStringLiteral("会员资料") && b.top() < 12.7) {
                ++titles;
                QVERIFY2(std::abs(b.top() - 6.35) < 1.0, qPrintable(QString::number(b.top())));
            } else if (b.bottom() > 297 - 12.7) {
                ++numbers; // "1", "/" and "5": the page number, nothing else
                QVERIFY2(b.bottom() <= 297 - 6.35 + tolerance && std::abs(b.bottom() - (297 - 6.35)) < 1.0,
                         qPrintable(w.text + QString::number(b.bottom())));
            } else {
                QVERIFY2(b.top() >= 12.7 - tolerance, qPrintable(w.text + QString::number(b.top())));
            }
        }
        QCOMPARE(titles, int(laidOut.pages.size()));
        // The page number is drawn with blanks around the slash, so it comes back as three words.
        // Five pages would give 5 titles and 15 such words.
        QCOMPARE(numbers, 3 * int(laidOut.pages.size()));
    }

    // A list wider than A4 (the stored-value register's 21 columns, and more): the pages lie
    // on their side, narrower columns wrap their texts, but every card number, amount and date
    // stands whole on one line, the font made smaller where nothing else fits.
    void wideListsKeepTheirNumbersWhole_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("smallerFont");
        QTest::newRow("21 columns") << 21 << false;
        QTest::newRow("24 columns") << 24 << true;
    }
    void wideListsKeepTheirNumbersWhole()
    {
        QFETCH(int, columns);
        QFETCH(bool, smallerFont);
        ExportTable t;
        t.title = QStringLiteral("储值卡会员");
        // The kinds repeat every seven columns. Where c % 7 is 0 the text column holds a card
        // number that must stay whole; the other text columns hold a remark that may wrap.
        const QList<FieldKind> kinds{FieldKind::Text, FieldKind::Text, FieldKind::Money, FieldKind::Date, FieldKind::Integer,
                                     FieldKind::Text, FieldKind::Money};
        for (int c = 0; c < columns; ++c)
            t.columns.append({QStringLiteral("F%1").arg(c), QStringLiteral("栏目%1").arg(c), kinds.at(c % kinds.size()), 90});
        for (int r = 0; r < 3; ++r) {
            QVariantList row;
            for (int c = 0; c < columns; ++c) {
                switch (kinds.at(c % kinds.size())) {
                case FieldKind::Money: row << QVariant::fromValue(*Money::parse(QStringLiteral("674.8"))); break;
                case FieldKind::Date: row << QDate(2026, 3, 7 + r); break;
                case FieldKind::Integer: row << qlonglong(1234567); break;
                default: row << (c % kinds.size() == 0 ? QStringLiteral("1000000%1").arg(r + 1) : QStringLiteral("张三丰的会员卡备注"));
                }
            }
            t.rows << row;
        }
        const common::report::PreparedReport laidOut = layoutPages(t);
        QCOMPARE(laidOut.pages.first().size, QSizeF(297, 210));
        QStringList texts;
        // Stays 0 if no amount is found on the first page, and then the lower limit of 5 fails.
        // The size is taken from the last item that starts with ¥.
        double fontSize = 0;
        for (const auto &item : laidOut.pages.first().items) {
            texts << item.text;
            if (item.text.startsWith(u"¥"))
                fontSize = item.font.size;
        }
        if (smallerFont)
            QVERIFY(fontSize < 9);
        QVERIFY(fontSize >= 5);
        // The list of item texts is searched for an exact match, so a value broken over two lines
        // would not be found. Remarks are left out, since they are allowed to wrap.
        for (int r = 0; r < t.rows.size(); ++r)
            for (int c = 0; c < columns; ++c)
                if (t.columns.at(c).kind != FieldKind::Text || c % kinds.size() == 0)
                    QVERIFY2(texts.contains(cellText(t, r, c)), qPrintable(cellText(t, r, c)));
        // And so in the PDF.
        QVERIFY(write(t, Format::Pdf, path(QStringLiteral("wide.pdf"))));
        const QString pdf = testsupport::pdfText(path(QStringLiteral("wide.pdf")));
        // Each group of seven columns has two amounts: 21 columns give 6 and 24 give 7, so the
        // three rows hold 18 or 21 of them.
        const int moneyColumns = int(std::count_if(t.columns.begin(), t.columns.end(), [](const auto &col) { return col.kind == FieldKind::Money; }));
        QCOMPARE(int(pdf.count(QStringLiteral("¥674.80"))), 3 * moneyColumns);
        // The number 10000002 belongs to the second row and stands in each card column. Their
        // count is the columns divided by seven, rounded up: (21 + 6) / 7 = 3 and (24 + 6) / 7 =
        // 4.
        QCOMPARE(int(pdf.count(QStringLiteral("10000002"))), (columns + int(kinds.size()) - 1) / int(kinds.size()));
        // A4 on its side is about 842 by 595 points; the pattern leaves room for rounding in the
        // width and for decimals in both numbers.
        QVERIFY(toolOutput(QStringLiteral("pdfinfo"), {path(QStringLiteral("wide.pdf"))}).contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"))));
    }

    // Long texts wrap in the column's width when the grid wraps, else they are cut to a line.
    void longTextsWrapOrAreCut_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wrapped") << true;
        QTest::newRow("cut") << false;
    }
    void longTextsWrapOrAreCut()
    {
        QFETCH(bool, wrap);
        // The only row is the tall one, with the words T0001 to T0030, far more than a line of its
        // column holds.
        ExportTable t = printedList(1, 1, 30);
        t.wordWrap = wrap;
        const auto &items = layoutPages(t).pages.first().items;
        const auto remark = std::find_if(items.begin(), items.end(), [](const auto &i) { return i.text.startsWith(u"T0001"); });
        QVERIFY(remark != items.end());
        const auto last = std::find_if(items.begin(), items.end(), [](const auto &i) { return i.text.contains(u"T0030"); });
        // The last word is on the page only when the text wraps; a cut text ends in an ellipsis
        // instead. The iterator is used further down only in the wrapped case, where this check
        // has shown it to be valid.
        QCOMPARE(last != items.end(), wrap);
        QCOMPARE(remark->text.endsWith(u'…'), !wrap);
        if (wrap)
            QVERIFY(last->rect.top() > remark->rect.bottom() - 1); // lines one under another
    }

    // The grid's columns as it shows them: widths, hidden columns left out, footer summaries.
    void fromGridTakesWidthsFooterAndHiddenColumns()
    {
        QWidget window;
        auto *grid = new common::DataGrid(&window);
        common::FieldBinder binder(ds.get(), &window);
        // The columns come with the binding, so widths and hidden columns can be set only after
        // it.
        binder.bind(grid);
        grid->addSummary(QStringLiteral("MemberCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        grid->setColumnWidth(1, 222);
        // Hiding column 3 moves the later ones up: the birthday, column 4 in the grid, is column 3
        // of the export, in the labels and in the rows alike.
        grid->setColumnHidden(3, true); // 积分
        grid->setWordWrap(false);
        const ExportTable t = fromGrid(*grid, QStringLiteral("会员资料"));
        QCOMPARE(t.columns.size(), 7);
        QCOMPARE(t.rows.size(), 3);
        QCOMPARE(t.rows.at(0).size(), 7);
        QCOMPARE(t.columns.at(1).width, 222.0);
        QCOMPARE(t.columns.at(3).label, QStringLiteral("生日"));
        QCOMPARE(t.rows.at(0).at(3).toDate(), QDate(1990, 5, 1));
        // The ### in the summary text has been replaced by the number of rows.
        QCOMPARE(t.columns.at(0).footer, QStringLiteral("行数：3"));
        QVERIFY(t.columns.at(1).footer.isEmpty());
        QVERIFY(!t.wordWrap);
    }

    // The preview lays the pages out once and paints the page it shows; its "打印" asks for
    // the printer and prints the same pages.
    void previewShowsAndPrintsThePages()
    {
        const ExportTable t = printedList(300);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        const QString file = path(QStringLiteral("preview.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // The printer is set up before the preview gets it, since the preview prints to the same
        // printer later.
        TablePreview preview(t, printer);
        QCOMPARE(preview.pageCount(), int(layoutPages(t).pages.size()));
        QVERIFY(preview.pageCount() >= 5);
        auto *label = preview.findChild<QLabel *>(QStringLiteral("lblPage"));
        QVERIFY(label);
        QCOMPARE(label->text().simplified(), QStringLiteral("第 1 / %1 页 100%").arg(preview.pageCount()));
        preview.findChild<QAction *>(QStringLiteral("actLast"))->trigger();
        QCOMPARE(preview.pageIndex(), preview.pageCount() - 1);
        // Going on from the last page must leave the index where it is.
        preview.findChild<QAction *>(QStringLiteral("actNext"))->trigger();
        QCOMPARE(preview.pageIndex(), preview.pageCount() - 1);
        const QImage shown = preview.pageView()->grab().toImage();
        QVERIFY(shown.width() > 500);
        // The paper, not the desk: halfway down its left margin (the table's lines may cross
        // its middle).
        const double pxPerMm = shown.width() / 210.0;
        QVERIFY(shown.pixelColor(int(6 * pxPerMm), shown.height() / 2) == Qt::white);

        testsupport::ModalScript modal;
        int asked = 0;
        // The two steps answer the next two modal dialogs in turn, the first with Rejected and the
        // second with Accepted. The count goes up only if the dialog really is a print dialog, so
        // 2 proves that both ways of printing ask first.
        modal.then([&](QDialog &d) { asked += qobject_cast<QPrintDialog *>(&d) != nullptr; return int(QDialog::Rejected); });
        modal.then([&](QDialog &d) { asked += qobject_cast<QPrintDialog *>(&d) != nullptr; return int(QDialog::Accepted); });
        // The dialog blocks until the script answers it, so once trigger() returns the cancelled
        // attempt is over and must have left no file.
        preview.findChild<QAction *>(QStringLiteral("actPrint"))->trigger(); // cancelled
        QVERIFY(!QFile::exists(file));
        QVERIFY(preview.print());
        QCOMPARE(asked, 2);
        const QStringList pages = testsupport::pdfText(file).split(u'\f', Qt::SkipEmptyParts);
        // The printed file must have as many pages as the preview showed, and the last member must
        // be on the last of them.
        QCOMPARE(pages.size(), preview.pageCount());
        QVERIFY(pages.last().contains(QStringLiteral("M0300")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it; without that the signals and slots code is missing at link time.
ZUR_TEST_MAIN(tst_export)
#include "tst_export.moc"
