#include "common/report/Output.h"
#include "common/report/ReportDesigner.h"
#include "database/Money.h"
#include "tests/common/report/MemoryTable.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace common::report;
using common::FieldKind;
using testsupport::BoxRecorder;
using testsupport::MemoryTable;

namespace {

using BT = Band::Type;

QList<BT> typesOf(const ReportTemplate &t)
{
    QList<BT> out;
    for (const Band &b : t.bands)
        out.append(b.type);
    return out;
}

// Presses, drags and releases the left button in a widget, as a person does.
void drag(QWidget *w, QPoint from, QPoint to)
{
    // The events are sent synchronously, so the widget has handled the whole gesture when drag
    // returns. As Qt does for real mice, the moves carry no causing button but report the left one
    // as held, while the release names the left button and reports none held.
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // A stop halfway gives the widget two moves, so a drag that added up its steps wrongly would
    // miss the target. From (10, 2) to (30, 12) the moves go to (20, 7) and then (30, 12).
    const QPoint mid = (from + to) / 2;
    QMouseEvent move1(QEvent::MouseMove, mid, w->mapToGlobal(mid), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move1);
    QMouseEvent move2(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move2);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A click is a drag of no length. The two moves in between are still sent, at the pressed point,
// so the widget must not take a move without displacement for an edit.
void click(QWidget *w, QPoint at)
{
    drag(w, at, at);
}

// Answers the open-file question with a path.
struct OpenAnswer {
    // Read when the question is asked, not when the handler is set, so a test can change it
    // between two actions. While it is empty the question counts as cancelled.
    QString path;
    // Installing the handler hands back the one it replaces. The lambda holds this object's
    // address, so the object must stay where it was built for as long as the handler is installed.
    common::FileHandler previous = common::setFileHandler([this](const common::FileRequest &) { return path; });
    ~OpenAnswer() { common::setFileHandler(previous); }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table whose rows
// the slot of the same name fetches one by one. The member table is shared by the tests, which
// read it but leave its rows alone.
class tst_designer : public QObject {
    Q_OBJECT

    // Members with their balance, as an owner window would offer them.
    MemoryTable members{{{QStringLiteral("MemName"), FieldKind::Text, QStringLiteral("姓名")},
                         {QStringLiteral("Balance"), FieldKind::Money, QStringLiteral("余额")},
                         {QStringLiteral("Card"), FieldKind::Text, QStringLiteral("卡号 (No.)")}},
                        {{QStringLiteral("张三"), QVariant::fromValue(*db::Money::parse(QStringLiteral("12.5"))), QStringLiteral("A01")},
                         {QStringLiteral("李四"), QVariant::fromValue(*db::Money::parse(QStringLiteral("7"))), QStringLiteral("A02")}}};

    // Builds a new report for each caller, so a template designed in one test does not reach the
    // next. The data set has an internal name, frxDataSet2, and a user name, 会员资料; templates may
    // use either. The report reads its rows from the shared member table, which therefore has to
    // outlive it.
    std::unique_ptr<Report> makeReport()
    {
        auto r = std::make_unique<Report>();
        r->addDataSet(members.exposed(QStringLiteral("frxDataSet2"), QStringLiteral("会员资料")));
        r->addVariable(QStringLiteral("自定义变量"), QStringLiteral("公司名称"), QStringLiteral("健身会所"));
        return r;
    }
    // Gives null when no action has that name, and the callers dereference the result directly, so
    // renaming an action in the designer means renaming it here.
    static QAction *action(ReportDesigner &d, const char *name) { return d.findChild<QAction *>(QLatin1String(name)); }
    static QWidget *view(ReportDesigner &d) { return d.findChild<QWidget *>(QStringLiteral("pgvDesign")); }
    // Picks the data tree's entry with that text.
    static void pickData(ReportDesigner &d, const QString &text)
    {
        // Fields sit below the entry of their data set, hence the recursive search. With several
        // equal labels the first match is taken, which is why the test with two data sets of one
        // name picks its entries by position instead.
        auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("tvData"));
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // A failed check here leaves just this helper. The failure is recorded, but the calling
        // test runs on with the old current item.
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        tree->setCurrentItem(found.first());
    }

private Q_SLOTS:
    void bandsGoWhereTheLayoutReadsThem_data()
    {
        QTest::addColumn<QList<BT>>("inserted");
        QTest::addColumn<QList<BT>>("expected");
        // The bands are inserted in a scrambled order, each after the one before it, and must
        // still end up as title, page header, data, summary and page footer.
        QTest::newRow("page bands around the data") << QList<BT>{BT::MasterData, BT::PageFooter, BT::Summary, BT::PageHeader, BT::ReportTitle}
                                                   << QList<BT>{BT::ReportTitle, BT::PageHeader, BT::MasterData, BT::Summary, BT::PageFooter};
        // The second title and the second summary add nothing, so four insertions leave two bands.
        QTest::newRow("once-only bands are not doubled") << QList<BT>{BT::ReportTitle, BT::Summary, BT::ReportTitle, BT::Summary}
                                                        << QList<BT>{BT::ReportTitle, BT::Summary};
        // The summary is there first, yet the master band goes above it. The group header then
        // goes above the master band and the group footer directly below it, not below the
        // summary.
        QTest::newRow("groups wrap the master band") << QList<BT>{BT::Summary, BT::MasterData, BT::GroupHeader, BT::GroupFooter}
                                                    << QList<BT>{BT::GroupHeader, BT::MasterData, BT::GroupFooter, BT::Summary};
        // After two insertions the template is master, footer. The header that comes third brings
        // a footer of its own, so the result has one header and two footers. The footer already
        // there is not taken over by the new header.
        QTest::newRow("a header after a footer brings its own")
            << QList<BT>{BT::MasterData, BT::GroupFooter, BT::GroupHeader}
            << QList<BT>{BT::GroupHeader, BT::MasterData, BT::GroupFooter, BT::GroupFooter};
        // The last inserted band is the page footer, but the second master band goes neither after
        // it nor between the first master band and its group footer. It starts a new section right
        // behind that footer.
        QTest::newRow("a second master band follows the first section")
            << QList<BT>{BT::MasterData, BT::GroupFooter, BT::PageFooter, BT::MasterData}
            << QList<BT>{BT::MasterData, BT::GroupFooter, BT::MasterData, BT::PageFooter};
    }
    void bandsGoWhereTheLayoutReadsThem()
    {
        QFETCH(QList<BT>, inserted);
        QFETCH(QList<BT>, expected);
        ReportTemplate t;
        TemplateEditor e(t);
        // -1 stands for no band. After that each insertion gets the index the previous one
        // returned, just as the designer would pass on the band that is selected.
        int last = -1;
        for (BT type : inserted)
            last = e.insertBand(type, last);
        QCOMPARE(typesOf(t), expected);
    }

    // Footers close groups from the innermost outward, so inserting and removing group bands
    // must keep each footer with its header: checked by printing sales grouped by kind, then
    // by item.
    void groupsKeepTheirFooters_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        // The inner footer is there but empty and prints no text. 饮料 has the two rows 水 and 可乐, so
        // its footer counts 2; 服务 has just 游泳 and counts 1. If the footers were paired with the
        // wrong headers, the counts would follow each item instead.
        const QStringList twoLevels{"类:饮料", "项:水", "水", "项:可乐", "可乐", "类计2", "类:服务", "项:游泳", "游泳", "类计1"};
        QTest::newRow("an inner group added") << "" << twoLevels;
        // The band stays as an empty one, so the outer footer still closes the outer group and the
        // printed texts do not change.
        QTest::newRow("the inner footer deleted: emptied") << "inner footer" << twoLevels;
        // Both 类 lines go, heading and count, while the inner header goes on printing once per
        // item.
        QTest::newRow("the outer header deleted with its footer")
            << "outer header" << QStringList{"项:水", "水", "项:可乐", "可乐", "项:游泳", "游泳"};
        // The empty inner footer has to go with its header. If it stayed, the 类计 footer would no
        // longer be the one that closes the remaining group, and the counts 2 and 1 would be lost
        // or misplaced.
        QTest::newRow("the inner header deleted")
            << "inner header" << QStringList{"类:饮料", "水", "可乐", "类计2", "类:服务", "游泳", "类计1"};
        // With the master band go its headers and footers, so nothing is left to print, and
        // preparing the empty template still succeeds.
        QTest::newRow("the master band deleted with its section") << "master" << QStringList{};
        // No further band is added; the empty inner footer receives the text. It then prints after
        // every item with a count of 1, before the outer count.
        QTest::newRow("a footer for the inner group fills its empty one")
            << "inner footer added"
            << QStringList{"类:饮料", "项:水", "水", "项计1", "项:可乐", "可乐", "项计1", "类计2", "类:服务", "项:游泳", "游泳", "项计1", "类计1"};
    }
    void groupsKeepTheirFooters()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        // Declared before the report, which reads its rows from this table, so that the table is
        // destroyed after it.
        MemoryTable sales{{{QStringLiteral("Kind"), FieldKind::Text, QStringLiteral("类别")},
                           {QStringLiteral("Item"), FieldKind::Text, QStringLiteral("项目")}},
                          {{QStringLiteral("饮料"), QStringLiteral("水")},
                           {QStringLiteral("饮料"), QStringLiteral("可乐")},
                           {QStringLiteral("服务"), QStringLiteral("游泳")}}};
        Report report;
        report.addDataSet(sales.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("销售")));
        ReportTemplate &t = report.document();
        TemplateEditor e(t);
        // Adds a text to a band and sets the band's condition, which becomes empty for callers
        // that pass none. The argument is usually the index insertBand has just returned, so the
        // text lands in the new band wherever it was placed.
        auto withText = [&](int band, const QString &text, const QString &condition = QString()) {
            e.document().bands[band].objects[e.insertObject(band, ReportObject::Type::Text)].text = text;
            e.document().bands[band].condition = condition;
        };
        // The second arguments are indices at the time of each call. The master band starts at 0;
        // the outer header takes 0 and pushes it to 1; the outer footer becomes 2. The last call
        // passes 1, the master band, so the new header goes in directly above it, inside the outer
        // one, and brings its empty footer to index 3. The outer footer ends at 4.
        withText(e.insertBand(BT::MasterData), QStringLiteral("[项目]"));
        withText(e.insertBand(BT::GroupHeader, 0), QStringLiteral("类:[类别]"), QStringLiteral("类别"));
        withText(e.insertBand(BT::GroupFooter, 0), QStringLiteral("类计[COUNT()]"));
        withText(e.insertBand(BT::GroupHeader, 1), QStringLiteral("项:[项目]"), QStringLiteral("项目"));
        QCOMPARE(typesOf(t), (QList<BT>{BT::GroupHeader, BT::GroupHeader, BT::MasterData, BT::GroupFooter, BT::GroupFooter}));
        // Indices into the five bands checked just above: outer header, inner header, master,
        // inner footer, outer footer.
        const QMap<QString, int> bands{{QStringLiteral("outer header"), 0}, {QStringLiteral("inner header"), 1},
                                       {QStringLiteral("master"), 2}, {QStringLiteral("inner footer"), 3}};
        if (operation == QLatin1String("inner footer added")) {
            // Inserted with the master band at index 2 selected. The result is the index of the
            // empty footer already at 3, and the band count stays at five.
            const int footer = e.insertBand(BT::GroupFooter, 2);
            QCOMPARE(footer, 3);
            withText(footer, QStringLiteral("项计[COUNT()]"));
            QCOMPARE(t.bands.size(), 5);
        } else if (!operation.isEmpty()) {
            // An object index of -1 means the band itself. How many bands go with it depends on
            // its kind: a header takes its footer, the master band its whole section.
            e.remove({bands.value(operation), -1});
        }
        QVERIFY(report.prepare());
        QCOMPARE(report.prepared().texts(), expected);
    }

    void groupBandsNeedAMasterBand()
    {
        ReportTemplate t;
        TemplateEditor e(t);
        // A group has nothing to enclose without a master band, so the insertion returns -1 and
        // leaves the template untouched.
        QCOMPARE(e.insertBand(BT::GroupHeader), -1);
        QCOMPARE(e.insertBand(BT::GroupFooter), -1);
        QVERIFY(t.bands.isEmpty());
    }

    void objectsStayInsideTheirBand()
    {
        ReportTemplate t; // A4 with 10 mm margins: 190 mm to lay out in
        TemplateEditor e(t);
        const int band = e.insertBand(BT::MasterData);
        e.setBandHeight(band, 10);
        // The text is 30 by 5 mm in a band of 190 by 10 mm, so the farthest place for its corner
        // is 190 - 30 = 160 across and 10 - 5 = 5 down.
        const int text = e.insertObject(band, ReportObject::Type::Text, QPointF(500, 500));
        QCOMPARE(t.bands[band].objects[text].rect, QRectF(160, 5, 30, 5)); // pushed back into the corner
        // The left edge stops at 0. The top goes from 5 to 5 - 3.33 = 1.67 and is kept as 1.7, in
        // tenths of a millimetre.
        e.moveObjectBy(band, text, -1000, -3.33);
        QCOMPARE(t.bands[band].objects[text].rect.topLeft(), QPointF(0, 1.7));
        // A negative width is raised to the smallest size. The height of 100 is cut to what the
        // band has below the text's top: 10 - 1.7 = 8.3.
        e.resizeObjectTo(band, text, QSizeF(-4, 100));
        QCOMPARE(t.bands[band].objects[text].rect.size(), QSizeF(TemplateEditor::kMinSize, 8.3));
        // A line may be flat; the band cannot shrink under its lowest object.
        const int line = e.insertObject(band, ReportObject::Type::Line);
        QCOMPARE(t.bands[band].objects[line].rect.height(), 0.0);
        // The text reaches down to 1.7 + 8.3 = 10, so the requested 2 mm are not taken and the
        // band keeps its 10.
        e.setBandHeight(band, 2);
        QCOMPARE(t.bands[band].height, 10.0);
        // Growing a new object's band to fit it: a picture beside the text and line is taller
        // than the band.
        const int picture = e.insertObject(band, ReportObject::Type::Picture);
        // The picture is placed level with the text at 1.7 and is 20 high, so the band grows to
        // 1.7 + 20 = 21.7. A new object enlarges its band, whereas moving or sizing one is held
        // inside it.
        QCOMPARE(t.bands[band].objects[picture].rect, QRectF(31, 1.7, 20, 20));
        QCOMPARE(t.bands[band].height, 21.7);
        // New objects line up beside each other, then start a row below.
        const int row = e.insertBand(BT::Summary);
        // Texts are 30 mm wide and 190 / 30 leaves room for six in a row. Number 5 therefore
        // starts at 5 * 30 = 150, number 6 at the left of the second row, and number 9 at 3 * 30 =
        // 90. Two rows of 5 mm make the band 10 high.
        for (int i = 0; i < 10; ++i)
            e.insertObject(row, ReportObject::Type::Text);
        QCOMPARE(t.bands[row].objects[5].rect.topLeft(), QPointF(150, 0));
        QCOMPARE(t.bands[row].objects[6].rect.topLeft(), QPointF(0, 5));
        QCOMPARE(t.bands[row].objects[9].rect.topLeft(), QPointF(90, 5));
        QCOMPARE(t.bands[row].height, 10.0);
        // Removed straight from the list, so that the checks below find one band again. The
        // summary stands after the master band, whose index stays valid.
        t.bands.removeAt(row);

        // Removing returns what to select next: the band after its object is gone, nothing after
        // the band itself is gone. The line and the picture remain in between.
        QCOMPARE(e.remove({band, text}), (DesignSelection{band, -1}));
        QCOMPARE(t.bands[band].objects.size(), 2);
        QCOMPARE(e.remove({band, -1}), DesignSelection{});
        QVERIFY(t.bands.isEmpty());
    }

    // A template is built from nothing with the tools a person uses, and the preview shows
    // the owner's rows as the design changes.
    void designingWithTheDataOfTheOwner()
    {
        auto report = makeReport();
        ReportDesigner d(*report);
        d.show();
        // The owner offers a single data set, so the new master band is bound to it without being
        // asked, and the name is entered in the template's own list of data sets.
        action(d, "actBandMasterData")->trigger();
        QCOMPARE(report->document().bands.size(), 1);
        QCOMPARE(report->document().bands[0].dataSet, QStringLiteral("会员资料"));
        QVERIFY(report->document().dataSets.contains(QStringLiteral("会员资料")));

        // The band is selected after its insertion and no text is, so the expression becomes a new
        // text object in that band.
        pickData(d, QStringLiteral("姓名"));
        d.findChild<QPushButton *>(QStringLiteral("btnInsertExpression"))->click();
        QCOMPARE(report->document().bands[0].objects.size(), 1);
        QCOMPARE(report->document().bands[0].objects[0].text, QStringLiteral("[会员资料.姓名]"));
        // A selected text takes the next expression at its cursor; a label that is no plain
        // name is quoted.
        auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memText"));
        // The next expression goes in at the cursor, so the cursor is put behind the first
        // expression before the words between the two are typed.
        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QStringLiteral(" 卡:"));
        // This label has a space, brackets and a full stop, which would break up a plain name, so
        // the inserted expression puts it in double quotes.
        pickData(d, QStringLiteral("卡号 (No.)"));
        d.findChild<QPushButton *>(QStringLiteral("btnInsertExpression"))->click();
        QCOMPARE(report->document().bands[0].objects[0].text, QStringLiteral("[会员资料.姓名] 卡:[会员资料.\"卡号 (No.)\"]"));

        // Brings the preview up to date at once instead of waiting for the pause after an edit.
        // The text in the master band appears once per member.
        d.refreshPreview();
        QCOMPARE(d.previewed().texts(), (QStringList{QStringLiteral("张三 卡:A01"), QStringLiteral("李四 卡:A02")}));
        QCOMPARE(d.previewStatus(), QStringLiteral("共 1 页"));

        // A summary band with the club's name and a total typed by hand.
        action(d, "actBandSummary")->trigger();
        pickData(d, QStringLiteral("公司名称"));
        d.findChild<QPushButton *>(QStringLiteral("btnInsertExpression"))->click();
        action(d, "actInsertText")->trigger();
        // The editor now belongs to the text inserted on the line above, so this replaces that
        // object's text and not the club name. The first two printed texts are the members and are
        // skipped; the total is 12.5 + 7 = 19.50.
        text->setPlainText(QStringLiteral("合计:[SUM(会员资料.余额)|0.00]"));
        d.refreshPreview();
        QCOMPARE(d.previewed().texts().mid(2), (QStringList{QStringLiteral("健身会所"), QStringLiteral("合计:19.50")}));

        // The full preview window shows the whole report.
        {
            // Triggering the preview blocks in a modal dialog until something closes it, so the
            // script is set up first. It copies the label's text out, because the dialog cannot be
            // asked afterwards, and closes it with the value it returns.
            testsupport::ModalScript script;
            QString page;
            script.then([&page](QDialog &preview) {
                page = preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
                return int(QDialog::Rejected);
            });
            action(d, "actPreview")->trigger();
            QVERIFY2(page.contains(QStringLiteral("第 1 / 1 页")), qPrintable(page));
        }

        // The preview follows on its own after a pause; a faulty expression is reported there,
        // never in a box.
        BoxRecorder boxes;
        // No refresh is asked for here. QTRY_COMPARE keeps the event loop running, which lets the
        // designer's own delay pass and the preview report the unknown field in its status.
        text->setPlainText(QStringLiteral("[会员资料.没有]"));
        QTRY_COMPARE(d.previewStatus(), QStringLiteral("表达式有误: [会员资料.没有]"));
        QCOMPARE(boxes.count(), 0);
    }

    // Two queries of one window with the same report name: the second is reached by its
    // unique name, so a template can read either.
    void twoDataSetsOfOneName()
    {
        MemoryTable others{{{QStringLiteral("MemName"), FieldKind::Text, QStringLiteral("姓名")}}, {{QStringLiteral("王五")}}};
        auto report = makeReport();
        report->addDataSet(others.exposed(QStringLiteral("frxDataSet5"), QStringLiteral("会员资料")));
        ReportDesigner d(*report);
        d.show();
        action(d, "actBandSummary")->trigger();
        auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("tvData"));
        // Top-level entries are the data sets in the order they were added, and their children the
        // fields. Both sets have a field 姓名, so a search by text could not reach the second one.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        d.findChild<QPushButton *>(QStringLiteral("btnInsertExpression"))->click();
        // Selects the band again. Otherwise the next expression would go into the text just
        // inserted instead of making a second object.
        d.select({0, -1});
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        d.findChild<QPushButton *>(QStringLiteral("btnInsertExpression"))->click();
        d.refreshPreview();
        // The texts come in the order they were inserted, the second data set's first. In a
        // summary band a plain field shows one row, here 张三, the first of the two members.
        QCOMPARE(d.previewed().texts(), (QStringList{QStringLiteral("王五"), QStringLiteral("张三")}));
        // The user name 会员资料 would find the first data set, so the expression is written with the
        // internal name.
        QCOMPARE(report->document().bands[0].objects[0].text, QStringLiteral("[frxDataSet5.姓名]"));

        action(d, "actBandMasterData")->trigger();
        auto *dataSet = d.findChild<QComboBox *>(QStringLiteral("cbxBandDataSet"));
        // Entry 0 of the box stands for no data set and the others follow in order, so index 2 is
        // the second one. Its internal name in brackets tells it from the first. The master band
        // goes above the summary, hence bands[0] below.
        QCOMPARE(dataSet->itemText(2), QStringLiteral("会员资料 (frxDataSet5)"));
        dataSet->setCurrentIndex(2);
        QCOMPARE(report->document().bands[0].dataSet, QStringLiteral("frxDataSet5"));
    }

    void placingObjectsWithMouseAndKeys()
    {
        auto report = makeReport();
        ReportDesigner d(*report);
        d.show();
        action(d, "actBandReportTitle")->trigger();
        // Gives the band 30 mm, so that the drags below have room and are not held back by its
        // lower edge.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtBandHeight"))->setValue(30);
        action(d, "actInsertText")->trigger();
        QWidget *v = view(d);
        // Read afresh each time: the designer's preview shares the document until it changes.
        auto rect = [&] { return report->document().bands[0].objects[0].rect; };
        QCOMPARE(rect(), QRectF(0, 0, 30, 5));

        // Dragging the body moves it; dragging its lower right corner sizes it.
        drag(v, d.viewPoint(0, {10, 2}), d.viewPoint(0, {30, 12}));
        // Screen positions are whole pixels, so a dragged distance is exact just to a fraction of
        // a millimetre. The text starts at (0, 0) and moves by (20, 10).
        QVERIFY2(qAbs(rect().x() - 20) < 0.3 && qAbs(rect().y() - 10) < 0.3, qPrintable(QStringLiteral("%1,%2").arg(rect().x()).arg(rect().y())));
        // Pressing at (10, 2) hits the body, away from the corner that sizes, so the size must
        // stay exactly as it was.
        QCOMPARE(rect().size(), QSizeF(30, 5));
        const QPointF corner = rect().bottomRight();
        // Adds 10 and 5 mm to the 30 by 5 mm text, which makes it 40 by 10 while its upper left
        // corner stays.
        drag(v, d.viewPoint(0, corner), d.viewPoint(0, corner + QPointF(10, 5)));
        QVERIFY2(qAbs(rect().width() - 40) < 0.3 && qAbs(rect().height() - 10) < 0.3, qPrintable(QStringLiteral("%1x%2").arg(rect().width()).arg(rect().height())));
        // The property panel shows where it went.
        QCOMPARE(d.findChild<QDoubleSpinBox *>(QStringLiteral("edtLeft"))->value(), rect().x());

        // Arrows move by a millimetre, Ctrl by a tenth, Shift sizes.
        const QRectF before = rect();
        QTest::keyClick(v, Qt::Key_Right);
        QTest::keyClick(v, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(v, Qt::Key_Left, Qt::ShiftModifier);
        // Right adds 1 mm to the left edge and Ctrl with Down adds 0.1 to the top. Shift with Left
        // takes 1 mm off the width and must not move the object, so both checks are exact.
        QCOMPARE(rect().topLeft(), before.topLeft() + QPointF(1, 0.1));
        QCOMPARE(rect().width(), before.width() - 1);

        // Dragging a band's lower edge sets its height; clicking empty band area selects the band.
        const double bandHeight = report->document().bands[0].height;
        // At 150 mm across there is no object, as the text ends near 60, so the press can hit
        // nothing but the band's edge.
        drag(v, d.viewPoint(0, {150, bandHeight}), d.viewPoint(0, {150, bandHeight + 10}));
        QVERIFY(qAbs(report->document().bands[0].height - (bandHeight + 10)) < 0.3);
        click(v, d.viewPoint(0, {150, 3}));
        QCOMPARE(d.selection(), (DesignSelection{0, -1}));
        // One millimetre inside the upper left corner is on the object and far from its sizing
        // corner.
        click(v, d.viewPoint(0, {rect().x() + 1, rect().y() + 1}));
        QCOMPARE(d.selection(), (DesignSelection{0, 0}));

        // Delete removes the object at once; a band with objects only after Yes.
        QTest::keyClick(v, Qt::Key_Delete);
        QVERIFY(report->document().bands[0].objects.isEmpty());
        action(d, "actInsertLine")->trigger();
        d.select({0, -1});
        BoxRecorder boxes;
        // The answer is given before the key press, because the question is asked and answered
        // within it. No leaves the band and its line in place.
        boxes.answer(false);
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除此区域及其中的对象吗？"));
        QCOMPARE(report->document().bands.size(), 1);
        boxes.answer(true);
        action(d, "actDelete")->trigger();
        QVERIFY(report->document().bands.isEmpty());
        QCOMPARE(d.selection(), DesignSelection{});
        // An editor of the object's panel that reports late has nothing to write to.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtLeft"))->setValue(77);
        // With nothing selected, these editors still send their change signals when set. The
        // designer must drop them rather than index into a list of bands that is now empty.
        d.findChild<QPlainTextEdit *>(QStringLiteral("memText"))->setPlainText(QStringLiteral("迟到"));
        QVERIFY(report->document().bands.isEmpty());
    }

    void propertiesEditTheSelection()
    {
        auto report = makeReport();
        ReportDesigner d(*report);
        d.show();
        auto *panels = d.findChild<QStackedWidget *>(QStringLiteral("stkProperties"));
        // Nothing is selected in a new designer, and the panel shown then is the one for the page.
        QCOMPARE(panels->currentWidget()->objectName(), QStringLiteral("pnlPageProperties"));
        d.findChild<QComboBox *>(QStringLiteral("cbxPaper"))->setCurrentIndex(1);
        auto *rollWidth = d.findChild<QDoubleSpinBox *>(QStringLiteral("edtRollWidth"));
        QVERIFY(rollWidth->isVisibleTo(&d));
        rollWidth->setValue(58);
        QCOMPARE(report->document().page.paper, PageSettings::Paper::Roll);
        QCOMPARE(report->document().page.rollWidth, 58.0);

        action(d, "actInsertText")->trigger(); // no band yet: a report title is made for it
        QCOMPARE(typesOf(report->document()), QList<BT>{BT::ReportTitle});
        QCOMPARE(panels->currentWidget()->objectName(), QStringLiteral("pnlObjectProperties"));
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtFontSize"))->setValue(14);
        d.findChild<QCheckBox *>(QStringLiteral("chkBold"))->setChecked(true);
        report->document().bands[0].objects[0].align = Qt::AlignLeft | Qt::AlignTop; // kept: only the side changes
        // Index 1 centres the text. The vertical half of the alignment was set to the top just
        // before, so losing it would show in the comparison below.
        d.findChild<QComboBox *>(QStringLiteral("cbxAlign"))->setCurrentIndex(1);
        // The editor itself must also fall back to the accepted 38, or it would show a width the
        // object does not have.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtWidth"))->setValue(500); // kept on the roll
        const ReportObject o = report->document().bands[0].objects[0];
        QCOMPARE(o.font.size, 14.0);
        QVERIFY(o.font.bold);
        QVERIFY(o.align & Qt::AlignHCenter);
        QCOMPARE(o.rect.width(), 58.0 - 20); // the roll less its two 10 mm margins
        QCOMPARE(d.findChild<QDoubleSpinBox *>(QStringLiteral("edtWidth"))->value(), 38.0); // as it was taken
        QCOMPARE(o.align, Qt::AlignHCenter | Qt::AlignTop);

        // A number typed and not confirmed still belongs to its object when a command follows.
        d.activateWindow();
        // Leaves 38 - 20 = 18 mm of free width. At the full 38 the object could not move right,
        // and the 5 typed below would be held at 0.
        d.findChild<QDoubleSpinBox *>(QStringLiteral("edtWidth"))->setValue(20);
        auto *left = d.findChild<QDoubleSpinBox *>(QStringLiteral("edtLeft"));
        left->setFocus();
        // Key presses must reach the editor and its focus must be real, so the test waits until
        // the window system has granted it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(left));
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("5"));
        // The command has to take the typed 5 for object 0 before it selects the new text. Taken
        // afterwards, the value would move the new text instead.
        action(d, "actInsertText")->trigger();
        QCOMPARE(report->document().bands[0].objects[0].rect.x(), 5.0);
        QCOMPARE(d.selection(), (DesignSelection{0, 1}));
        d.select({0, 1});
        action(d, "actDelete")->trigger();

        // A narrower roll takes its objects along.
        d.select({});
        // Selecting nothing brings back the page. The roll now offers 40 - 20 = 20 mm, just the
        // width of the object, so its left edge can be nowhere but 0.
        rollWidth->setValue(40);
        QCOMPARE(report->document().bands[0].objects[0].rect, QRectF(0, 0, 20, 5)); // moved back from 5 mm
        // Its size is kept: a roll narrowed by mistake and widened again has its layout back.
        rollWidth->setValue(25);
        // At 25 mm just 5 are left between the margins, less than the object's 20, and still its
        // width is not cut.
        rollWidth->setValue(58);
        QCOMPARE(report->document().bands[0].objects[0].rect, QRectF(0, 0, 20, 5));

        // A group header's condition and a master band's data set.
        action(d, "actBandMasterData")->trigger();
        // The title made earlier is band 0 and the header goes above the master band, so the
        // header is band 1 and the master band 2.
        action(d, "actBandGroupHeader")->trigger();
        QCOMPARE(panels->currentWidget()->objectName(), QStringLiteral("pnlBandProperties"));
        auto *condition = d.findChild<QLineEdit *>(QStringLiteral("edtCondition"));
        QVERIFY(condition->isVisibleTo(&d));
        condition->setText(QStringLiteral("[会员资料.姓名]")); // written as texts write fields
        QCOMPARE(report->document().bands[1].condition, QStringLiteral("会员资料.姓名"));
        pickData(d, QStringLiteral("余额"));
        // Takes the field that is current in the data tree and writes it as a condition, without
        // the brackets a text would need.
        d.findChild<QPushButton *>(QStringLiteral("btnConditionField"))->click();
        QCOMPARE(report->document().bands[1].condition, QStringLiteral("会员资料.余额"));
        d.select({2, -1});
        auto *dataSet = d.findChild<QComboBox *>(QStringLiteral("cbxBandDataSet"));
        QCOMPARE(dataSet->currentText(), QStringLiteral("会员资料"));
        // Entry 0 unbinds the band and leaves an empty name.
        dataSet->setCurrentIndex(0);
        QCOMPARE(report->document().bands[2].dataSet, QString());
    }

    // A footer that outer footers follow keeps its place: deleting it deletes what it holds.
    void deletingAnInnerFooterEmptiesIt()
    {
        auto report = makeReport();
        ReportDesigner d(*report);
        d.show();
        action(d, "actBandMasterData")->trigger();
        action(d, "actBandGroupFooter")->trigger();
        action(d, "actBandGroupHeader")->trigger(); // brings an empty inner footer
        // Band 3 is the outer footer. Adding a footer from there fills the empty one at index 2
        // and selects it, so there are still four bands.
        d.select({3, -1});
        action(d, "actBandGroupFooter")->trigger(); // fills it
        QCOMPARE(d.selection(), (DesignSelection{2, -1}));
        action(d, "actInsertText")->trigger();
        d.select({2, -1});
        BoxRecorder boxes;
        boxes.answer(true);
        // The question speaks of the objects, not of the band. After Yes the footer stays at index
        // 2 without its text; if it went, the outer footer would move up and close the inner
        // group.
        action(d, "actDelete")->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除此区域中的对象吗？"));
        QCOMPARE(typesOf(report->document()), (QList<BT>{BT::GroupHeader, BT::MasterData, BT::GroupFooter, BT::GroupFooter}));
        QVERIFY(report->document().bands[2].objects.isEmpty());
    }

    void picturesAreCheckedFiles()
    {
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.png"));
        // The temporary file object creates the file and closes it at the end of the statement,
        // leaving an empty file. Its name ends in .png, so it can be refused for its content but
        // not for its name.
        QFile(junk).open(QIODevice::WriteOnly);
        const QString png = dir.filePath(QStringLiteral("logo.png"));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png));

        auto report = makeReport();
        ReportDesigner d(*report);
        d.show();
        BoxRecorder boxes;
        OpenAnswer answer;
        action(d, "actInsertPicture")->trigger(); // cancelled: nothing
        QVERIFY(report->document().bands.isEmpty());
        answer.path = junk;
        action(d, "actInsertPicture")->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("图片无法读取!"));
        // Inserting an object without a band normally makes a report title first. A picture that
        // cannot be read must not leave such a band behind.
        QVERIFY(report->document().bands.isEmpty());
        answer.path = png;
        action(d, "actInsertPicture")->trigger();
        auto picture = [&] { return report->document().bands[0].objects[0]; };
        QCOMPARE(picture().type, ReportObject::Type::Picture);
        // The template holds the picture's encoded bytes, not a path. Decoding them must give the
        // 20 by 10 pixels of the saved image.
        QCOMPARE(QImage::fromData(picture().picture).size(), QSize(20, 10));
        // Replacing it by a file that is no image keeps the picture it had.
        QVERIFY(!d.loadPicture(junk));
        QCOMPARE(QImage::fromData(picture().picture).size(), QSize(20, 10));
    }

    // What the designer leaves is what is stored, read back and printed.
    void aDesignedTemplateRoundTrips()
    {
        auto report = makeReport();
        testsupport::ModalScript script;
        // Runs while design below is blocked in the dialog, which is the designer itself, hence
        // the cast. Triggering actClose ends the dialog, and the result it has set is handed back.
        script.then([](QDialog &dialog) {
            auto &d = static_cast<ReportDesigner &>(dialog);
            d.findChild<QAction *>(QStringLiteral("actBandPageHeader"))->trigger();
            d.insertExpression(QStringLiteral("会员名单 [公司名称]"));
            d.findChild<QAction *>(QStringLiteral("actBandMasterData"))->trigger();
            d.insertExpression(QStringLiteral("[会员资料.姓名]"));
            d.select({d.selection().band, -1}); // the next text beside it, not inside it
            d.insertExpression(QStringLiteral("[会员资料.余额]"));
            d.findChild<QAction *>(QStringLiteral("actInsertRect"))->trigger();
            d.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
            return d.result();
        });
        // Returns after the script has closed the designer, so the bytes saved next hold the
        // finished template.
        report->design(nullptr);
        QCOMPARE(script.shown(), 1);
        const QByteArray stored = report->saveToBytes();

        // The template comes from the stored bytes, but data sets and variables are not part of
        // it, so a report from makeReport supplies them again.
        Report reloaded = *makeReport();
        QVERIFY(reloaded.loadFromBytes(stored));
        // Saving what was loaded must give the same bytes, so a detail that loading dropped or
        // altered would show here.
        QCOMPARE(reloaded.saveToBytes(), stored);
        QVERIFY(reloaded.prepare());
        // The page header comes once and then the two texts of each member. The rectangle adds no
        // text, and money shows two decimals: 12.5 as 12.50 and 7 as 7.00.
        const QStringList expected{QStringLiteral("会员名单 健身会所"), QStringLiteral("张三"), QStringLiteral("12.50"),
                                   QStringLiteral("李四"), QStringLiteral("7.00")};
        QCOMPARE(reloaded.prepared().texts(), expected);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("designed.pdf"));
        QVERIFY(writePdf(reloaded.prepared(), pdf));
        const QString text = testsupport::pdfText(pdf);
        // Each text is looked for on its own, so the order and spacing in which the PDF gives them
        // back do not matter.
        for (const QString &t : expected)
            QVERIFY2(text.contains(t), qPrintable(t));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included here, below the class.
ZUR_TEST_MAIN(tst_designer)
#include "tst_designer.moc"
