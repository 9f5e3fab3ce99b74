#include "common/PasswordScheme.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/Enter.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

using namespace testsupport;
using namespace workstation;

// The lock screen on a desk of two screens and no window manager (the offscreen platform with
// two screens side by side): every screen is covered by a window of its size, the form itself
// on the main window's screen, until the password is given.
class tst_lockscreen : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

public:
    // Before the application starts: the offscreen platform, as the tests run, with two
    // screens (another platform asked for, as xcb under Xvfb, is left as it is).
    static void initMain()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
            return;
        static QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800},)"
                       R"( {"name": "right", "x": 1280, "y": 0, "width": 1024, "height": 768}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>(QString());
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled, isCheckOut) VALUES ('01', '前台', 'n', 'y')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_CardNo, SU_PS, SR_ID, SU_ST, isDisabled) VALUES "
                                   "('0001', '', ?, '01', 'n', 'n')"),
                    {common::password::hash(QStringLiteral("p1"))});
    }
    void cleanup() { s.reset(); }

    void everyScreenIsCovered_data()
    {
        QTest::addColumn<int>("home"); // the screen of the main window
        QTest::newRow("main window on the first screen") << 0;
        QTest::newRow("main window on the second screen") << 1;
    }
    void everyScreenIsCovered()
    {
        QFETCH(int, home);
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (home >= screens.size())
            QSKIP("one screen only");
        QWidget desk;
        desk.setGeometry(screens.at(home)->geometry().adjusted(40, 40, -300, -200));
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        QCOMPARE(desk.screen(), screens.at(home));

        TLockScreen_frm lock(&desk);
        lock.UserID = QStringLiteral("0001");
        lock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lock));
        QCOMPARE(lock.screen(), screens.at(home));
        QCOMPARE(lock.geometry(), screens.at(home)->geometry());
        QCOMPARE(lock.frameGeometry(), screens.at(home)->geometry()); // no frame beside it
        const QList<QWidget *> covers = lock.findChildren<QWidget *>(QStringLiteral("pnlCover"));
        QCOMPARE(covers.size(), screens.size() - 1);
        for (QWidget *cover : covers) {
            QVERIFY(cover->isVisible());
            QCOMPARE(cover->geometry(), screens.at(1 - home)->geometry());
            QVERIFY(cover->autoFillBackground());
            QVERIFY(cover->windowFlags() & Qt::WindowStaysOnTopHint);
        }
        QCOMPARE(QApplication::focusWidget(), lock.edtPassword); // the cover takes no keys

        // The password opens the desk again: the covers go with the form.
        lock.edtPassword->setText(QStringLiteral("p1"));
        lock.btnMainClick();
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!lock.isVisible());
        QTRY_VERIFY(lock.findChildren<QWidget *>(QStringLiteral("pnlCover")).isEmpty());
    }
};

ZUR_TEST_MAIN(tst_lockscreen)
#include "tst_lockscreen.moc"
