/*
 * Drives the export and print paths of a list form with two grids, and checks the outcome by
 * reading back the files written. A scratch form is bound to live queries, and its actions and
 * slots are triggered directly while scripted dialogs and replaced file and print handlers give
 * the answers a user would give. Qt Test runs init() before each test function and each data row,
 * so sign-in, folder and form are new every time. Which grid a menu slot works on depends on the
 * form's ActiveGrid, so the tests move the focus before calling one.
 */
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/export/TablePrint.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/ListExportDlg.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QXmlStreamReader>

using namespace testsupport;
using namespace workstation;
using common::exporting::Format;

namespace {

// A shift list: its grid shows the shifts; a second grid the document rules.
class ShiftList : public TBase_WorkFrm {
public:
    ShiftList()
    {
        setWindowTitle(QStringLiteral("班次资料"));
        grid = new common::DataGrid(pnlMain);
        grid->setObjectName(QStringLiteral("cxgrdMain"));
        detailGrid = new common::DataGrid(pnlMain);
        detailGrid->setObjectName(QStringLiteral("cxgrdDetail"));
        auto *l = new QVBoxLayout(pnlMain);
        l->addWidget(grid);
        l->addWidget(detailGrid);
        // Parented to the form, so it is deleted with it.
        Detail = new common::DataSet(this);
    }
    // Separate from the constructor because it needs the database: init() signs in, creates the
    // form and only then calls this.
    void open()
    {
        const db::Database &db = common::PubDM->AdoConn;
        // The ORDER BY fixes the row order that the export tests compare literally, 01 before 02.
        MainData->setQuery(db, QStringLiteral("SELECT BanCiCode, BanCiName FROM Sys_BanCi ORDER BY BanCiCode"));
        MainData->open();
        // These labels are the column titles the print test looks for in the PDF text.
        MainData->field(QStringLiteral("BanCiCode")).setLabel(QStringLiteral("班次编码"));
        MainData->field(QStringLiteral("BanCiName")).setLabel(QStringLiteral("班次名称"));
        Detail->setQuery(db, QStringLiteral("SELECT bill_no, bill_nm FROM Sys_bill ORDER BY OrderID"));
        Detail->open();
        (new common::FieldBinder(MainData, this))->bind(grid);
        (new common::FieldBinder(Detail, this))->bind(detailGrid);
    }
    common::DataGrid *grid, *detailGrid;
    common::DataSet *Detail;
};

// Answers every save dialog with a path and records what it was asked.
struct SaveAnswer {
    QList<common::FileRequest> asked;
    QString answer;
    // Installed on construction, with the handler it replaces kept here for the destructor to put
    // back. It is declared after asked and answer so that both exist before a request can arrive.
    // The lambda holds this, so the object must stay where it was created.
    common::FileHandler previous = common::setFileHandler([this](const common::FileRequest &r) {
        asked << r;
        // An empty answer stands for a cancelled save dialog.
        return answer;
    });
    ~SaveAnswer() { common::setFileHandler(previous); }
};

// The grid rows of an XML export, each row's cells.
QList<QStringList> xmlRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        // A row element starts a new list and each cell is added to the last one, so a cell must
        // lie inside a row. A row with the cells 01 and 早班 becomes {"01", "早班"}. readElementText
        // also moves the reader past the cell's end tag.
        if (xml.isStartElement() && xml.name() == u"row")
            rows.append(QStringList());
        else if (xml.isStartElement() && xml.name() == u"cell")
            rows.last() << xml.readElementText();
    }
    // Rows read before an XML error are dropped, so a file cut off halfway cannot pass as a
    // shorter list.
    return xml.hasError() ? QList<QStringList>{} : rows;
}

} // namespace

class tst_listexport : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<ShiftList> w;
    std::unique_ptr<QTemporaryDir> dir;

    // The form has already run its query in init(), so the inserted rows need a refresh to reach
    // the grid. A test that does not call this works on the list as open() found it.
    void addShifts()
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班'), ('02', '晚班')"));
        w->MainData->refresh();
    }
    // Texts come in menu order. A plain separator would appear as an empty string, so the exact
    // comparisons in theMenus() also fail if one is added.
    QStringList texts(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << a->text();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Assigning the new folder removes the one from the test before, so each run starts with
        // an empty directory; gridExports() counts files in it.
        dir = std::make_unique<QTemporaryDir>();
        w.reset(createForm<ShiftList>());
        w->open();
        w->show();
        // Keyboard focus needs a window that is really shown, and several tests rely on focus
        // changes to set ActiveGrid.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        // The form goes before the sign-in, because its data sets were opened on that database.
        w.reset();
        s.reset();
    }

    void theMenus()
    {
        QCOMPARE(w->RibbonRadialMenu->objectName(), QStringLiteral("RibbonRadialMenu"));
        QCOMPARE(texts(w->RibbonRadialMenu), (QStringList{"导出EXCEL", "导出TXT", "导出HTML", "导出XML", "预览表格", "打印表格"}));
        QCOMPARE(w->pm1->title(), QStringLiteral("导出到文件"));
        QCOMPARE(texts(w->pm1), (QStringList{"导出到 Html...", "导出到 Excle...", "导出到 Xml...", "导出到 Txt..."}));
        // A right click on a grid opens the radial menu for that grid.
        w->detailGrid->setFocus();
        // Starting from the detail grid makes the later check meaningful: ActiveGrid can only
        // equal the main grid if the right click changed it.
        QTRY_COMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->detailGrid));
        QVERIFY(!w->RibbonRadialMenu->isVisible());
        // The signal is emitted by name, without a real mouse event, so the test depends neither
        // on the pointer nor on the platform's context menu handling.
        QMetaObject::invokeMethod(w->grid, "customContextMenuRequested", Q_ARG(QPoint, QPoint(5, 5)));
        QTRY_VERIFY(w->RibbonRadialMenu->isVisible());
        QCOMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->grid));
        w->RibbonRadialMenu->hide();
        // The same request on the panel outside the grids opens the other menu, pm1.
        QMetaObject::invokeMethod(w->pnlMain, "customContextMenuRequested", Q_ARG(QPoint, QPoint(1, 1)));
        QTRY_VERIFY(w->pm1->isVisible());
        w->pm1->hide();
    }

    // Covers two states: first an open list without rows, since addShifts() is not called, then a
    // closed one. Neither may show a dialog or a message.
    void exportOnAnEmptyOrClosedListDoesNothing()
    {
        ModalScript modals;
        BoxRecorder boxes;
        w->actExport->trigger();
        w->MainData->close();
        w->actExport->trigger();
        QCOMPARE(modals.shown(), 0);
        QCOMPARE(boxes.count(), 0);
    }

    void exportProposesTheCaptionInTheProgramFolder()
    {
        addShifts();
        ModalScript modals;
        BoxRecorder boxes;
        const QString file = dir->filePath(QStringLiteral("shifts.xml"));
        // The step runs while the export dialog is open, inside the trigger() call below, so the
        // locals it captures by reference are still alive.
        modals.then([&](QDialog &d) {
            auto &dlg = dynamic_cast<TListExportDlg &>(d);
            // QCOMPARE and QVERIFY leave the enclosing function with a bare return, which does not
            // fit a step that returns a result. Inside this inner void lambda a failed check ends
            // only the checks, and the dialog is still filled in and closed.
            [&] {
                QCOMPARE(dlg.objectName(), QStringLiteral("QExport4Dlg"));
                QCOMPARE(dlg.FileName(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("班次资料.xlsx")));
                QCOMPARE(dlg.SelectedFormat(), Format::Excel);
                // Picking a format puts its extension on the name.
                dlg.SelectFormat(Format::Pdf);
                QVERIFY(dlg.FileName().endsWith(QStringLiteral("/班次资料.pdf")));
            }();
            // The format comes before the name because picking one rewrites the extension of the
            // name. XML is used as xmlRows() can read its cells back.
            dlg.SelectFormat(Format::Xml);
            dlg.edtFileName->setText(file);
            dlg.btnOK->click();
            return dlg.result();
        });
        w->actExport->trigger();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(xmlRows(file), (QList<QStringList>{{"01", "早班"}, {"02", "晚班"}}));
    }

    void theDialogAsksForAFileAndSkipsItForTheClipboard()
    {
        TListExportDlg dlg;
        BoxRecorder boxes;
        SaveAnswer save;
        // Shown with show() and not exec(), so the test keeps control and can press the buttons
        // itself.
        dlg.show();
        dlg.SetFileName(QString());
        dlg.btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入文件名!"));
        // Rejected is also the result a QDialog starts with, so this shows that OK with an empty
        // name did not accept the dialog.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // The "..." button asks with the format's filter; the answer takes the extension.
        dlg.SelectFormat(Format::Csv);
        // Given without an extension, so shifts must come back as shifts.csv.
        save.answer = dir->filePath(QStringLiteral("shifts"));
        dlg.btnFileName->click();
        QCOMPARE(save.asked.size(), 1);
        QCOMPARE(save.asked.first().filter, QStringLiteral("文本 CSV (*.csv)"));
        QCOMPARE(dlg.FileName(), dir->filePath(QStringLiteral("shifts.csv")));
        dlg.SelectFormat(Format::Clipboard);
        QVERIFY(!dlg.edtFileName->isEnabled());
        // The same empty name that was refused above is accepted here, because the clipboard needs
        // no file.
        dlg.SetFileName(QString());
        dlg.btnOK->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void aFailedExportIsReported()
    {
        addShifts();
        ModalScript modals;
        BoxRecorder boxes;
        modals.then([&](QDialog &d) {
            auto &dlg = dynamic_cast<TListExportDlg &>(d);
            // The folder does not exist, so the file cannot be created and the export has to fail.
            dlg.edtFileName->setText(dir->filePath(QStringLiteral("no-such-folder/班次资料.xlsx")));
            dlg.btnOK->click();
            return dlg.result();
        });
        w->actExport->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("导出失败!"));
        // Cancelling the dialog writes nothing and says nothing.
        boxes.clear();
        w->actExport->trigger(); // no step left: rejected
        QCOMPARE(boxes.count(), 0);
    }

    // The handler column holds slot names, called through the meta-object. The first five rows
    // expect the form's caption as the proposed name, the last three expect an empty one.
    void gridExports_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("extension");
        QTest::newRow("导出EXCEL") << "dxBtnExporttoExcleClick" << "Microsoft Excel File(*.XLSX)" << "班次资料" << ".xlsx";
        QTest::newRow("导出HTML") << "dxBtnExportToHtmlClick" << "WEB Page File(*.HTML)" << "班次资料" << ".html";
        QTest::newRow("导出XML") << "dxBtnExportToXmlClick" << "XML Document(*.XML)" << "班次资料" << ".xml";
        QTest::newRow("导出TXT") << "dxBtnExportToTxtClick" << "Text Document(*.TXT)" << "班次资料" << ".txt";
        QTest::newRow("导出到 Html...") << "ExporttoHtml1Click" << "WEB Page File(*.HTML)" << "班次资料" << ".html";
        QTest::newRow("导出到 Excle...") << "ExporttoExcle1Click" << "Microsoft Excel File(*.XLSX)" << "" << ".xlsx";
        QTest::newRow("导出到 Xml...") << "ExporttoXML1Click" << "XML Document(*.XML)" << "" << ".xml";
        QTest::newRow("导出到 Txt...") << "ExporttoTextFile1Click" << "Text Document(*.TXT)" << "" << ".txt";
    }
    void gridExports()
    {
        QFETCH(QString, handler);
        QFETCH(QString, filter);
        QFETCH(QString, proposed);
        QFETCH(QString, extension);
        addShifts();
        SaveAnswer save;
        BoxRecorder boxes;
        // No grid has had the focus: nothing to export.
        w->ActiveGrid = nullptr;
        // invokeMethod returns false when the form has no slot of that name, so a renamed handler
        // fails here and is not mistaken for one that did nothing.
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        QCOMPARE(save.asked.size(), 0);

        // ActiveGrid was cleared by hand, and setFocus() on a widget that already has the focus
        // sends no focus event. Going to the detail grid first guarantees a real change when the
        // main grid is focused next.
        w->detailGrid->setFocus();
        QTRY_COMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->detailGrid));
        w->grid->setFocus();
        QTRY_COMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->grid));
        save.answer = QString(); // cancelled
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        // Still one request in total: the call without an active grid asked for nothing, and this
        // one asked once.
        QCOMPARE(save.asked.size(), 1);
        QCOMPARE(save.asked.first().filter, filter);
        QCOMPARE(save.asked.first().proposedName, proposed);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 0);

        save.answer = dir->filePath(QStringLiteral("shifts"));
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        // The slot has to add the extension itself: the answer shifts becomes shifts.html in the
        // HTML rows.
        const QString file = save.answer + extension;
        QVERIFY(QFile::exists(file));
        QCOMPARE(boxes.count(), 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The check follows the format: XML is compared cell by cell, HTML and text must contain a
        // shift name in UTF-8, and an xlsx file, being a ZIP archive, must start with PK.
        if (extension == u".xml")
            QCOMPARE(xmlRows(file), (QList<QStringList>{{"01", "早班"}, {"02", "晚班"}}));
        else if (extension != u".xlsx")
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("晚班")));
        else
            QVERIFY(bytes.startsWith("PK"));

        // A file that cannot be written is reported.
        save.answer = dir->filePath(QStringLiteral("no-such-folder/shifts"));
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        QCOMPARE(boxes.lastText(), QStringLiteral("导出失败!"));
    }

    void gridPrintAndPreview_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("mode");
        QTest::newRow("打印表格") << "dxBtnGridPrintClick" << int(common::exporting::PrintMode::Print);
        QTest::newRow("预览表格") << "dxbtnPreviewClick" << int(common::exporting::PrintMode::Preview);
    }
    void gridPrintAndPreview()
    {
        QFETCH(QString, handler);
        QFETCH(int, mode);
        addShifts();
        const QString file = dir->filePath(QStringLiteral("grid.pdf"));
        QList<int> modes;
        // Takes the place of the real printer or preview: it notes the mode asked for and lets the
        // form's own paint step draw into a PDF.
        const auto previous = common::exporting::setPrintHandler(
            [&](QPrinter &printer, common::exporting::PrintMode m, const common::exporting::PaintStep &paint) {
                modes << int(m);
                // Format and file name are set before paint(), since a QPrinter takes them only
                // while no painting is under way.
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                paint(printer);
                return true;
            });
        w->detailGrid->setFocus();
        QTRY_COMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->detailGrid));
        w->grid->setFocus(); // the grid that last had the focus is printed
        QTRY_COMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->grid));
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        common::exporting::setPrintHandler(previous);
        // Comparing the whole list also proves that the handler ran exactly once.
        QCOMPARE(modes, QList<int>{mode});
        const QString text = pdfText(file);
        // Looks for the caption, both column labels and both shift names, so title, header and
        // rows must all have been drawn.
        for (const char *s : {"班次资料", "班次编码", "班次名称", "早班", "晚班"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(text));
    }
};

ZUR_TEST_MAIN(tst_listexport)
#include "tst_listexport.moc"
