// The terminal's start and end: no window without a connection, the number keys of the main
// window, and a verified exit that ends the run once.
#include "terminal/Startup.h"
#include "terminal/UntEnter.h"
#include "terminal/UntMain.h"
#include "tests/support/TestMain.h"

#include "common/DbConnSettings.h"
#include "common/IniFile.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace testsupport;

// Both tests write a connection file, line up the dialog answers and then call RunTerminal, which
// returns when the run is over. Whatever has to happen during the run must therefore be scripted
// or queued beforehand.
class TstVelumo : public QObject {
    Q_OBJECT
    QTemporaryDir settings;

    static QString className(const QDialog &d)
    {
        return QString::fromLatin1(d.metaObject()->className()).section(QStringLiteral("::"), -1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        // Removes the connection file and the staff check's static state that an earlier test may
        // have left, so the order of the tests does not matter.
        QFile::remove(common::userSetPath());
        terminal::TEnter_frm::resetRun();
    }

    void cancelledConnectionEndsWithoutWindow()
    {
        // The folder "missing" is not created, so the database file cannot be opened and the start
        // has to ask.
        QVERIFY(common::writeDbConn({QString(), settings.filePath(QStringLiteral("missing/none.db")), QString(), QString()}));
        QStringList shown;
        ModalScript script;
        script.then([&](QDialog &d) {
            shown << className(d);
            return int(QDialog::Rejected);
        });
        QCOMPARE(terminal::RunTerminal(), 0);
        QCOMPARE(shown.size(), 1);
        // Looks through the top-level widgets for a main window, hidden ones included.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<terminal::TMain_frm *>(w));
    }

    void keysAndAVerifiedExit()
    {
        auto database = TestDatabase::create();
        db::ConnectionSettings conn = database->settings();
        // Without a server the database is a file whose path may be relative; it is made absolute
        // against the program directory, so the terminal opens the same file as the test.
        if (conn.server.isEmpty()) // the file, wherever the test program runs
            conn.database = QDir(database->programDir()).absoluteFilePath(conn.database);
        QVERIFY(common::writeDbConn(conn));
        QStringList shown;
        ModalScript script;
        script.then([&](QDialog &d) {
            shown << className(d);
            return int(QDialog::Rejected);
        });
        script.then([&](QDialog &d) {
            shown << className(d);
            auto &enter = static_cast<terminal::TEnter_frm &>(d);
            enter.cteEmpCode->setText(QStringLiteral("admin"));
            enter.ctePasswd->setText(QString::fromLatin1(adminPassword()));
            enter.btnOk->click();
            // Hands back the result that the dialog's own check set, so a refused password would
            // not end the run.
            return d.result();
        });
        // Queued now, run once the event loop turns. Key 9 follows after the member query has been
        // answered.
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<terminal::TMain_frm *>(w)) {
                    QTest::keyClick(main, Qt::Key_3);
                    QTest::keyClick(main, Qt::Key_9);
                }
        });
        QCOMPARE(terminal::RunTerminal(), 0);
        // The verified exit ended the run; the closing that followed asked nothing more.
        QCOMPARE(shown, (QStringList{"TSys_MemberQueryfrm", "TEnter_frm"}));
        // A second staff check during closing would have no answer left and be counted here.
        QCOMPARE(script.unscripted(), 0);
    }
};

ZUR_TEST_MAIN(TstVelumo)
#include "tst_velumo.moc"
