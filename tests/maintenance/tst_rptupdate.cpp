/*
 * Runs the report template import twice over: directly, with a table of files and the rows and
 * messages they must give, and through the window with its file dialog. Each test and data row
 * gets a fresh database and folder. The clock is fixed before an import, because its milliseconds
 * become the code of a new report, and cleanup() gives the real clock back. Stored documents are
 * told apart by content, so a mix-up of two files shows.
 */
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/ServerClock.h"
#include "common/report/ReportTemplate.h"
#include "maintenance/ReportImport.h"
#include "maintenance/Startup.h"
#include "maintenance/Unt_RptUpdate.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace testsupport;
using maintenance::TRptUpdate_frm;
namespace rptimport = maintenance::rptimport;

// The report template import: the file list, and what importing stores and reports.
class tst_rptupdate : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<QTemporaryDir> folder;

    // A template document the report engine reads, told apart by its data set's name.
    static QByteArray templateDocument(const QString &name)
    {
        // The name goes into the document, so two files made under different paths differ in
        // content even when their file names are the same.
        common::report::ReportTemplate document;
        document.dataSets = {name};
        return document.toJson();
    }
    // Writes a file under the folder: a template document, another program's XML, or none.
    QString makeFile(const QString &relative, const QString &kind)
    {
        const QString path = QDir(folder->path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The folder exists by now but the file does not, which gives the import a path it cannot
        // open.
        if (kind == u"missing")
            return path;
        QFile f(path);
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string; qFatal ends the run instead.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write a test file");
        f.write(kind == u"xml" ? QByteArray("<?xml version=\"1.0\"?><TfrxReport/>") : templateDocument(relative));
        return path;
    }
    // Limited to menus that begin with 88, the ones these tests use, so templates that came with
    // the database stay out. The codes sort as text: 005 comes before 10, and 999 after it.
    QStringList storedRows() const
    {
        QStringList rows;
        QSqlQuery q = t->db().run(QStringLiteral("SELECT MN_ID, RptCode, RptName, isDefault FROM Sys_Report "
                                                 "WHERE MN_ID LIKE '88%' ORDER BY MN_ID, RptCode"));
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                        .join(u'|');
        return rows;
    }
    // Looks a document up by menu and report name, which works because the import keeps a name
    // unique within its menu.
    QByteArray storedFile(const QString &menu, const QString &name) const
    {
        return t->db().scalar(QStringLiteral("SELECT RptFile FROM Sys_Report WHERE MN_ID = ? AND RptName = ?"), {menu, name})
            .toByteArray();
    }
    // Only the milliseconds vary; date and time are fixed, so the code made from them can be
    // foretold.
    static void setMilliseconds(int msec)
    {
        common::clock::setLocalSource([msec] { return QDateTime(QDate(2024, 6, 1), QTime(10, 20, 30, msec)); });
    }
    // The open dialog's answer: these files of the folder (several typed at once).
    ModalScript::Step choose(const QStringList &names)
    {
        const QString dir = folder->path();
        // Folder and names are captured by value, as the step runs later, when the dialog opens. A
        // wrong filter or selection mode rejects the dialog, and the test then fails on the number
        // of rows listed.
        return [dir, names](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            if (files.nameFilters() != QStringList{QStringLiteral("*.fr3 (*.fr3)")} || files.fileMode() != QFileDialog::ExistingFiles)
                return int(QDialog::Rejected);
            files.setDirectory(dir);
            // QFileDialog takes several names in one field when each is in quotation marks and
            // blanks stand between them.
            QStringList quoted;
            for (const QString &n : names)
                quoted << u'"' + n + u'"';
            files.selectFile(quoted.join(u' '));
            // QFileDialog declares accept() protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own check of the chosen names still runs, and result()
            // tells whether it let them pass.
            static_cast<QDialog &>(files).accept();
            return files.result();
        };
    }
    // The form works on the test's database, so the caller's pointer must be gone before cleanup()
    // resets it; the tests keep it in a local variable.
    std::unique_ptr<TRptUpdate_frm> openForm()
    {
        auto w = std::make_unique<TRptUpdate_frm>(t->db());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        return w;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // QTest calls this before each data row as well, so no row sees what an earlier one stored.
    void init()
    {
        t = TestDatabase::create();
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // An empty source ends the fixed time; without this, later tests would run on the last
        // time set.
        common::clock::setLocalSource({});
        folder.reset();
        t.reset();
    }

    // The code is what stands before the first hyphen of the file name, and the name is the rest
    // without its extension, further hyphens included. With no hyphen both stay empty, and a
    // hyphen in the folder's name does not count.
    void fileNamesSplitAtTheFirstHyphen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("one hyphen") << "/r/100100-会员列表.fr3" << "100100" << "会员列表";
        QTest::newRow("two hyphens") << "/r/100100-会员-列表.fr3" << "100100" << "会员-列表";
        QTest::newRow("no hyphen") << "/r/会员列表.fr3" << "" << "";
        QTest::newRow("hyphen first") << "/r/-会员.fr3" << "" << "会员";
        QTest::newRow("a hyphen in the folder only") << "/r-x/会员.fr3" << "" << "";
    }
    void fileNamesSplitAtTheFirstHyphen()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const rptimport::TemplateFile f = rptimport::templateFile(file);
        QCOMPARE(f.code, code);
        QCOMPARE(f.name, name);
        QCOMPARE(f.path, file);
    }

    // The rows pin down the rules for a new report. The first of a menu gets code 10; later ones
    // get the clock's milliseconds as three digits, or the next free number. It becomes the
    // default only if its menu has none yet. A name already stored in the menu is left alone.
    void import_data()
    {
        QTest::addColumn<QStringList>("before"); // MN_ID|RptCode|RptName|isDefault, stored first
        QTest::addColumn<QStringList>("files");  // path under the folder|template, xml or missing
        QTest::addColumn<int>("msec");
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<QStringList>("after");  // the rows of menus 88xxxx after the import
        // Names on either side of the limit: 30 characters are stored, 31 are refused.
        const QString name30(30, QChar(u'名'));
        const QString name31(31, QChar(u'名'));

        QTest::newRow("two hyphens") << QStringList{} << QStringList{"880001-会员-列表.fr3|template"} << 0
                                     << QStringList{"会员-列表 -> 更新成功！"} << QStringList{"880001|10|会员-列表|y"};
        // Without a hyphen there is no report name to show, so the message gives the file name
        // instead.
        QTest::newRow("no hyphen") << QStringList{} << QStringList{"会员列表.fr3|template"} << 0
                                   << QStringList{"会员列表.fr3 -> 更新失败！"} << QStringList{};
        QTest::newRow("empty code") << QStringList{} << QStringList{"-会员.fr3|template"} << 0
                                    << QStringList{"会员 -> 更新失败！"} << QStringList{};
        QTest::newRow("code longer than 6") << QStringList{} << QStringList{"8800011-会员.fr3|template"} << 0
                                            << QStringList{"会员 -> 更新失败！"} << QStringList{};
        QTest::newRow("name of 30") << QStringList{} << QStringList{"880001-" + name30 + ".fr3|template"} << 0
                                    << QStringList{name30 + " -> 更新成功！"} << QStringList{"880001|10|" + name30 + "|y"};
        QTest::newRow("name longer than 30") << QStringList{} << QStringList{"880001-" + name31 + ".fr3|template"} << 0
                                             << QStringList{name31 + " -> 更新失败！"} << QStringList{};
        QTest::newRow("existing left unchanged") << QStringList{"880001|10|会员|y"} << QStringList{"880001-会员.fr3|template"}
                                                 << 0 << QStringList{"会员 -> 报表已存在！"} << QStringList{"880001|10|会员|y"};
        // Another menu's row has no influence: 880001 is still empty, so its report gets 10 and
        // not 077, and becomes the default although 880002 has one.
        QTest::newRow("first of its menu") << QStringList{"880002|10|其他|y"} << QStringList{"880001-会员.fr3|template"} << 77
                                           << QStringList{"会员 -> 更新成功！"}
                                           << QStringList{"880001|10|会员|y", "880002|10|其他|y"};
        QTest::newRow("second, the menu has a default") << QStringList{"880001|10|A|y"} << QStringList{"880001-B.fr3|template"}
                                                        << 123 << QStringList{"B -> 更新成功！"}
                                                        << QStringList{"880001|10|A|y", "880001|123|B|n"};
        QTest::newRow("second, no default") << QStringList{"880001|10|A|n"} << QStringList{"880001-B.fr3|template"} << 123
                                            << QStringList{"B -> 更新成功！"} << QStringList{"880001|10|A|n", "880001|123|B|y"};
        // The default stands in the second row, so an import that looked at the first row alone
        // would wrongly make B a default too.
        QTest::newRow("the default is not the first row") << QStringList{"880001|01|A|n", "880001|02|C|y"}
                                                          << QStringList{"880001-B.fr3|template"} << 123
                                                          << QStringList{"B -> 更新成功！"}
                                                          << QStringList{"880001|01|A|n", "880001|02|C|y", "880001|123|B|n"};
        // 123 and 124 are in use, so the search moves on to 125.
        QTest::newRow("milliseconds taken") << QStringList{"880001|10|A|y", "880001|123|X|n", "880001|124|Y|n"}
                                            << QStringList{"880001-B.fr3|template"} << 123 << QStringList{"B -> 更新成功！"}
                                            << QStringList{"880001|10|A|y", "880001|123|X|n", "880001|124|Y|n", "880001|125|B|n"};
        // After 999 the search goes round to 000. The zeros are kept, and as text 000 sorts before
        // 10.
        QTest::newRow("taken at 999") << QStringList{"880001|10|A|y", "880001|999|X|n"} << QStringList{"880001-B.fr3|template"}
                                      << 999 << QStringList{"B -> 更新成功！"}
                                      << QStringList{"880001|000|B|n", "880001|10|A|y", "880001|999|X|n"};
        // The second file has to find the row the first one has just stored, so each file must be
        // checked against the table in its turn and not once for the whole batch.
        QTest::newRow("two identical files in one batch")
            << QStringList{} << QStringList{"a/880001-A.fr3|template", "b/880001-A.fr3|template"} << 0
            << QStringList{"A -> 更新成功！", "A -> 报表已存在！"} << QStringList{"880001|10|A|y"};
        // A takes 10 as the first of its menu. B then finds a row and a default, so 5 milliseconds
        // give it code 005 and n.
        QTest::newRow("two of one menu in one batch")
            << QStringList{} << QStringList{"880001-A.fr3|template", "880001-B.fr3|template"} << 5
            << QStringList{"A -> 更新成功！", "B -> 更新成功！"} << QStringList{"880001|005|B|n", "880001|10|A|y"};
        QTest::newRow("unreadable file") << QStringList{} << QStringList{"880001-D.fr3|missing"} << 0
                                         << QStringList{"D -> 更新失败！"} << QStringList{};
        QTest::newRow("not a template document") << QStringList{} << QStringList{"880001-E.fr3|xml"} << 0
                                                 << QStringList{"E -> 更新失败！"} << QStringList{};
        QTest::newRow("a failure does not stop the batch")
            << QStringList{} << QStringList{"880001-E.fr3|xml", "880001-F.fr3|template"} << 0
            << QStringList{"E -> 更新失败！", "F -> 更新成功！"} << QStringList{"880001|10|F|y"};
    }
    void import()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, files);
        QFETCH(int, msec);
        QFETCH(QStringList, memo);
        QFETCH(QStringList, after);
        for (const QString &row : before) {
            const QStringList v = row.split(u'|');
            // The old document is a text made from the report's name, which no template file
            // contains, so an overwritten row can be recognised later.
            t->db().run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptCode, RptName, isDefault, RptFile) VALUES (?, ?, ?, ?, ?)"),
                        {v[0], v[1], v[2], v[3], QByteArray("old " + v[2].toUtf8())});
        }
        // Counts the whole table, not just the 88 menus: a refused file that left a row with an
        // empty code would not show in storedRows().
        const int othersBefore = db::value::integer(t->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_Report")));
        QList<rptimport::TemplateFile> list;
        QHash<QString, QString> firstPathOf; // report name -> the first file of that name
        for (const QString &entry : files) {
            const QStringList v = entry.split(u'|');
            list << rptimport::templateFile(makeFile(v[0], v[1]));
            // Keeps the path already stored for the name, if there is one. For a/880001-A.fr3 and
            // b/880001-A.fr3 it stays with a/, whose document is the one expected in the database.
            firstPathOf.insert(list.constLast().name, firstPathOf.value(list.constLast().name, v[0]));
        }
        setMilliseconds(msec);

        QCOMPARE(rptimport::importTemplates(t->db(), list), memo);
        QCOMPARE(storedRows(), after);
        const int added = db::value::integer(t->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_Report"))) - othersBefore;
        // The difference must be the number of new rows in the table of expectations; a refused
        // file adds 0.
        QCOMPARE(added, int(after.size() - before.size()));
        // Rows stored before keep their document; new ones hold their file's whole content.
        for (const QString &row : after) {
            const QStringList v = row.split(u'|');
            // The whole row is compared, default flag included, so a row counts as old only if the
            // import changed none of its columns.
            const bool old = std::any_of(before.cbegin(), before.cend(), [&](const QString &b) { return b == row; });
            QCOMPARE(storedFile(v[0], v[2]), old ? QByteArray("old " + v[2].toUtf8()) : templateDocument(firstPathOf.value(v[2])));
        }
    }

    // Follows one window through choosing, cancelling, importing twice and choosing again. The
    // order matters, as each step checks what the one before it left in the list or the database.
    void windowListsAndImportsTheChosenFiles()
    {
        makeFile(QStringLiteral("880001-会员-列表.fr3"), QStringLiteral("template"));
        makeFile(QStringLiteral("plain.fr3"), QStringLiteral("template"));
        BoxRecorder boxes;
        ModalScript dialogs;
        auto w = openForm();
        QCOMPARE(w->windowTitle(), QStringLiteral("报表升级"));
        QCOMPARE(w->lblHint->text(),
                 QStringLiteral("1.点击打开按钮,选择需要升级的报表文件夹 2.点击导入按钮, 程序自动更新报表文件至数据库"));
        QCOMPARE(w->btnOpen->text(), QStringLiteral("打开"));
        QCOMPARE(w->btnImport->text(), QStringLiteral("导入"));
        QVERIFY(w->mtFile->isActive());
        QCOMPARE(w->mtFile->rowCount(), 0);

        // The answer must be queued before the click, because the click returns only once the
        // dialog is closed.
        dialogs.then(choose({QStringLiteral("880001-会员-列表.fr3"), QStringLiteral("plain.fr3")}));
        QTest::mouseClick(w->btnOpen, Qt::LeftButton);
        QCOMPARE(w->mtFile->rowCount(), 2);
        QCOMPARE(w->mtFile->row(0).text(QStringLiteral("FileCode")), QStringLiteral("880001"));
        QCOMPARE(w->mtFile->row(0).text(QStringLiteral("FileName")), QStringLiteral("会员-列表"));
        QCOMPARE(w->mtFile->row(0).text(QStringLiteral("FilePath")), QDir(folder->path()).filePath(QStringLiteral("880001-会员-列表.fr3")));
        // A file without a hyphen is listed all the same, with empty columns; it is refused at the
        // import, where the memo names it by its file name.
        QCOMPARE(w->mtFile->row(1).text(QStringLiteral("FileCode")), QString());
        QCOMPARE(w->mtFile->row(1).text(QStringLiteral("FileName")), QString());
        QCOMPARE(w->cxgrdFile->footerText(QStringLiteral("FileCode")), QStringLiteral("行数：2"));
        QCOMPARE(w->cxgrdFile->model()->columnCount(), 2); // the path is not shown
        QCOMPARE(w->cxgrdFile->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("报表编码"));
        QCOMPARE(w->cxgrdFile->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("报表名称"));

        // Cancelled: the list stays.
        QTest::mouseClick(w->btnOpen, Qt::LeftButton);
        QCOMPARE(w->mtFile->rowCount(), 2);

        setMilliseconds(0);
        QTest::mouseClick(w->btnImport, Qt::LeftButton);
        // The failure of the second file does not take back the first. The memo has one line for
        // each file, in the order of the list.
        QCOMPARE(w->mmInfo->toPlainText(), QStringLiteral("会员-列表 -> 更新成功！\nplain.fr3 -> 更新失败！"));
        // Pressed again: the memo starts afresh and finds the row saved before.
        QTest::mouseClick(w->btnImport, Qt::LeftButton);
        QCOMPARE(w->mmInfo->toPlainText(), QStringLiteral("会员-列表 -> 报表已存在！\nplain.fr3 -> 更新失败！"));

        // Opening again replaces the list.
        dialogs.then(choose({QStringLiteral("plain.fr3")}));
        QTest::mouseClick(w->btnOpen, Qt::LeftButton);
        QCOMPARE(w->mtFile->rowCount(), 1);
        QCOMPARE(w->cxgrdFile->footerText(QStringLiteral("FileCode")), QStringLiteral("行数：1"));
        QCOMPARE(boxes.count(), 0); // the import reports in its memo only
        // Two imports of the same file leave one row. Its code is 10 although the clock stood at 0
        // milliseconds, as it is the first of its menu.
        QCOMPARE(storedRows(), QStringList{QStringLiteral("880001|10|会员-列表|y")});
    }

    // The tool's start-up gives Qt's own texts in Chinese, as the other programs do: the file
    // dialog's buttons read "打开" and "取消". Last, for the texts stay for the run.
    void theFileDialogSpeaksChinese()
    {
        maintenance::PrepareApplication(*qApp);
        auto w = openForm();
        QString open, cancel;
        ModalScript dialogs;
        // The step may refer to the local strings because it runs inside the click below, while
        // they still exist. If no button box is found they stay empty, and the comparisons fail
        // rather than the step crashing.
        dialogs.then([&](QDialog &d) {
            const auto *buttons = d.findChild<QDialogButtonBox *>();
            if (buttons) {
                open = buttons->button(QDialogButtonBox::Open)->text();
                cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            }
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->btnOpen, Qt::LeftButton);
        // Only the word is looked for, as Qt's translation may add a shortcut letter to the
        // button's text.
        QVERIFY2(open.contains(QStringLiteral("打开")), qPrintable(open));
        QCOMPARE(cancel, QStringLiteral("取消"));
    }
};

ZUR_TEST_MAIN(tst_rptupdate)
#include "tst_rptupdate.moc"
