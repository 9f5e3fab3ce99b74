#include "common/FileDialog.h"
#include "common/Seams.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Where the export and backup dialogs start: the user's documents folder as the desktop names
// it, then the folder a file was last chosen in; never the program's own folder.
class tst_filedialog : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString documents;

    // The dialog the programs show for a save, answered by choosing `chosen` ("" cancels);
    // gives the folder it started in and the file it proposed.
    static QPair<QString, QString> ask(const QString &proposed, const QString &chosen = QString())
    {
        testsupport::ModalScript dialogs;
        QPair<QString, QString> seen;
        dialogs.then([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            seen = {QDir(dialog.directory()).absolutePath(), dialog.selectedFiles().value(0)};
            if (chosen.isEmpty())
                return int(QDialog::Rejected);
            dialog.selectFile(chosen);
            d.accept();
            return d.result();
        });
        const QString answer = common::askSaveFileName({QStringLiteral("导出"), proposed, QStringLiteral("Excel (*.xlsx)")});
        if (!chosen.isEmpty() && answer != chosen)
            qWarning("the dialog answered %s", qPrintable(answer));
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desktop's folders as XDG names them: documents under a name of its own.
        documents = home.filePath(QStringLiteral("我的文档"));
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".config"))));
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/我的文档\"\n");
        dirs.close();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    }

    // Before any file was chosen: a name alone, a file beside the program and the program's
    // folder all start in the documents folder; another folder proposed is kept.
    void startsInTheDocumentsFolder_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        const QString program = QCoreApplication::applicationDirPath();
        QTest::newRow("a name alone") << "储值卡会员.xlsx" << "documents" << "储值卡会员.xlsx";
        QTest::newRow("beside the program") << program + "/储值卡会员.xlsx" << "documents" << "储值卡会员.xlsx";
        QTest::newRow("the program's folder") << program << "documents" << "";
        QTest::newRow("nothing") << "" << "documents" << "";
        QTest::newRow("another folder") << "HOME/backups/zur.dat" << "HOME/backups" << "zur.dat";
    }
    void startsInTheDocumentsFolder()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("backups"))));
        proposed.replace(QStringLiteral("HOME"), home.path());
        folder = folder == u"documents" ? documents : folder.replace(QStringLiteral("HOME"), home.path());
        const auto [started, selected] = ask(proposed);
        QCOMPARE(started, folder);
        if (!file.isEmpty())
            QCOMPARE(selected, QDir(folder).filePath(file));
    }

    // A file chosen in a folder makes it the next dialog's start, for every dialog; a
    // cancelled dialog changes nothing.
    void remembersTheLastFolder()
    {
        const QString elsewhere = home.filePath(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(elsewhere));
        QCOMPARE(ask(QStringLiteral("a.xlsx"), elsewhere + QStringLiteral("/a.xlsx")).first, documents);
        QCOMPARE(ask(QStringLiteral("b.xlsx")).first, elsewhere);
        QCOMPARE(ask(QStringLiteral("c.xlsx")), qMakePair(elsewhere, QString(elsewhere + QStringLiteral("/c.xlsx"))));
        QCOMPARE(common::FileDialog::startFolder(), elsewhere);
        // The folder gone: the documents folder again.
        QVERIFY(QDir(elsewhere).removeRecursively());
        QCOMPARE(ask(QStringLiteral("d.xlsx")).first, documents);
    }
};

ZUR_TEST_MAIN(tst_filedialog)
#include "tst_filedialog.moc"
