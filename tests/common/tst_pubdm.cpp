#include "common/DbConnSettings.h"
#include "common/IniFile.h"
#include "common/ProtectedSecret.h"
#include "common/PubDM.h"
#include "common/UntDBconfig.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;
using common::TFrmPub_UntDBconfig;

class tst_pubdm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<QTemporaryDir> settingsDir;

    // What a person types into the connection dialog to reach the test database.
    db::ConnectionSettings good() const
    {
        db::ConnectionSettings s = t->settings();
        if (s.isEmbedded())
            s.database = t->programDir() + u"/" + s.database;
        return s;
    }
    static TFrmPub_UntDBconfig &dialog(QDialog &d) { return dynamic_cast<TFrmPub_UntDBconfig &>(d); }
    static QStringList boxes(QDialog &d)
    {
        auto &c = dialog(d);
        return {c.EdtSvrName->text(), c.EdtDBName->text(), c.EdtUserName->text(), c.EdtPassWord->text()};
    }
    static int type(QDialog &d, const db::ConnectionSettings &s, const QString &pad = QString())
    {
        auto &c = dialog(d);
        c.EdtSvrName->setText(pad + s.server + pad);
        c.EdtDBName->setText(pad + s.database + pad);
        c.EdtUserName->setText(pad + s.user + pad);
        c.EdtPassWord->setText(s.password);
        c.btnapply->click();
        return d.result();
    }
    QByteArray settingsFile() const
    {
        QFile f(common::userSetPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        settingsDir = std::make_unique<QTemporaryDir>();
        qputenv("ZUR_SETTINGS_DIR", settingsDir->path().toUtf8());
    }
    void cleanup()
    {
        qunsetenv("ZUR_SETTINGS_DIR");
        settingsDir.reset();
        t.reset();
    }

    void dialogLooksAsItShould()
    {
        TFrmPub_UntDBconfig d;
        QCOMPARE(d.windowTitle(), QStringLiteral("连接到服务器  "));
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("btnapply"))->text(), QStringLiteral("保存"));
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("关闭"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("EdtPassWord"))->echoMode(), QLineEdit::Password);
        for (const char *name : {"EdtSvrName", "EdtDBName", "EdtUserName"})
            QVERIFY(d.findChild<QLineEdit *>(QString::fromLatin1(name)));
    }

    // No settings file: the first attempt fails, the dialog comes with empty boxes, saving
    // creates the file (values trimmed, the password protected) and the next attempt opens.
    void firstStartWithoutSettingsFile()
    {
        ModalScript script;
        QStringList shownFirst;
        script.then([&](QDialog &d) {
            shownFirst = boxes(d);
            return type(d, good(), QStringLiteral("  "));
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(dm.Connected);
        QVERIFY(dm.AdoConn.isOpen());
        QCOMPARE(script.shown(), 1);
        QCOMPARE(shownFirst, QStringList(4, QString()));
        const db::ConnectionSettings saved = common::readDbConn();
        QCOMPARE(saved.server, good().server);
        QCOMPARE(saved.database, good().database);
        QCOMPARE(saved.user, good().user);
        QCOMPARE(saved.password, good().password);
        QVERIFY(settingsFile().contains("[DBConn]"));
        if (!good().password.isEmpty()) {
            QVERIFY(!settingsFile().contains(good().password.toUtf8()));
            QVERIFY(common::secret::isProtected(common::readUserSetValue(QStringLiteral("DBConn"), QStringLiteral("Password"))));
        }
    }

    // Wrong values come back filled in; Cancel then ends without a connection.
    void wrongValuesThenCancel()
    {
        db::ConnectionSettings wrong = good();
        wrong.database += QStringLiteral("_missing");
        ModalScript script;
        QStringList shownSecond;
        script.then([&](QDialog &d) { return type(d, wrong); });
        script.then([&](QDialog &d) {
            shownSecond = boxes(d);
            dialog(d).btnCancel->click();
            return d.result();
        });
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(!dm.Connected);
        QCOMPARE(script.shown(), 2);
        QCOMPARE(shownSecond, (QStringList{wrong.server, wrong.database, wrong.user, wrong.password}));
        QVERIFY(!dm.AdoConn.isOpen());
    }

    // Hand-written files: lower-case key names, and a clear password from an older
    // installation, which still connects and is protected at the next save.
    void handWrittenSettings()
    {
        const db::ConnectionSettings s = good();
        QFile f(common::userSetPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[dbconn]\r\nserver=%1\r\ndatabase=%2\r\nuser=%3\r\npassword=%4\r\n")
                    .arg(s.server, s.database, s.user, s.password).toUtf8());
        f.close();
        ModalScript script;
        common::TPubDM dm;
        dm.DataModuleCreate();
        QVERIFY(dm.Connected);
        QCOMPARE(script.shown(), 0);

        TFrmPub_UntDBconfig d;
        QStringList shown;
        script.then([&](QDialog &dlg) {
            shown = boxes(dlg);
            dialog(dlg).btnapply->click();
            return dlg.result();
        });
        QCOMPARE(common::execModal(d), int(QDialog::Accepted));
        QCOMPARE(shown, (QStringList{s.server, s.database, s.user, s.password}));
        if (!s.password.isEmpty())
            QVERIFY(!settingsFile().contains(("=" + s.password + "\r").toUtf8()));
        QCOMPARE(common::readDbConn().password, s.password);
    }

    void secretsAreBoundToTheMachine()
    {
        const QString stored = common::secret::protect(QStringLiteral("s3cret-密码"));
        QVERIFY(common::secret::isProtected(stored));
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        QVERIFY(stored != common::secret::protect(QStringLiteral("s3cret-密码"))); // fresh nonce
        QCOMPARE(common::secret::unprotect(stored), QStringLiteral("s3cret-密码"));
        QCOMPARE(common::secret::unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(common::secret::unprotect(QStringLiteral("enc1:broken")), QString());

        QTemporaryDir other;
        QFile id(other.filePath(QStringLiteral("machine-id")));
        QVERIFY(id.open(QIODevice::WriteOnly));
        id.write("0123456789abcdef0123456789abcdef\n");
        id.close();
        qputenv("ZUR_MACHINE_ID_FILE", id.fileName().toUtf8());
        QCOMPARE(common::secret::unprotect(stored), QString()); // another machine cannot open it
        qunsetenv("ZUR_MACHINE_ID_FILE");
    }

    // A first start creates the workstation's row with its defaults; the next finds it.
    void workstationRow()
    {
        common::TPubDM dm;
        dm.AdoConn = t->connect(QStringLiteral("AdoConn"));
        dm.OpenLocalConfig(QStringLiteral("DESK-1"));
        const common::Record row = dm.qrySys_LocalConfig->current();
        QCOMPARE(row.text(QStringLiteral("MC_NM")), QStringLiteral("DESK-1"));
        const QStringList flags{"isDYYJD=y", "isDefaultCheckMoney=y", "MainForm=1", "isOpenEarlyWarning=n",
                                "SPKDRefreshRate=3", "CDKDRefreshRate=3", "CWGRefreshRate=3", "isRCDYXP=n", "isRCSRSP=y",
                                "isCheckOutLC=1", "isChuWuGuiSetKX=1", "isCZDYXP=y", "isSuccessVoice=n", "isFaileVoice=n",
                                "isCardInterFace=n", "isCashBox=n", "isCustomerDisplay=n", "RptPrintFormat=", "ItemCode=",
                                "isJZCWGKX="};
        for (const QString &f : flags) {
            const QString name = f.section(u'=', 0, 0);
            QCOMPARE(name + u'=' + row.text(name), f);
        }
        dm.OpenLocalConfig(QStringLiteral("DESK-1"));
        dm.OpenLocalConfig(QStringLiteral("DESK-2"));
        QCOMPARE(db::value::integer(dm.AdoConn.scalar(QStringLiteral("SELECT count(*) FROM Sys_LocalConfig"))), 2);
        // Edited in place, as the workstation-settings editor does.
        dm.qrySys_LocalConfig->edit();
        dm.qrySys_LocalConfig->setValue(QStringLiteral("MainForm"), QStringLiteral("3"));
        QVERIFY(dm.qrySys_LocalConfig->post());
        QCOMPARE(db::value::text(dm.AdoConn.scalar(QStringLiteral("SELECT MainForm FROM Sys_LocalConfig WHERE MC_NM = 'DESK-2'"))),
                 QStringLiteral("3"));
    }

    void signedInUserWithoutPassword()
    {
        common::TPubDM dm;
        dm.AdoConn = t->connect(QStringLiteral("AdoConn"));
        dm.OpenLogin(QStringLiteral("admin"));
        QCOMPARE(dm.LoginUserId(), QStringLiteral("admin"));
        QCOMPARE(dm.qryLogin->current().text(QStringLiteral("SU_ST")), QStringLiteral("y"));
        QVERIFY(!dm.qryLogin->hasField(QStringLiteral("SU_PS")));
        QVERIFY(dm.qryLogin->hasField(QStringLiteral("isCheckOut")));
        dm.OpenLogin(QStringLiteral("nobody"));
        QCOMPARE(dm.LoginUserId(), QString());
    }

    void machineNameIsTheUpperCaseHostName()
    {
        const QString name = common::GetMachineName();
        QVERIFY(name.size() <= 16);
        QCOMPARE(name, name.toUpper());
        QCOMPARE(name, name.trimmed());
    }
};

QTEST_MAIN(tst_pubdm)
#include "tst_pubdm.moc"
