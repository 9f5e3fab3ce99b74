/*
 * Checks how a workstation's card reader settings come out of the database and reach the drivers.
 * init creates a database with a row for one workstation; the tests change that row or
 * sys_Parameter and read through DatabaseCardReaderSettings or through drivers bound by
 * bindWorkstationCardReaders. Settings are fetched at each use, so an update counts without
 * binding again. The binding is global, so cleanup clears it before dropping the database the
 * settings read from.
 */
#include "CardReaderFixture.h"
#include "tests/support/TestMain.h"

#include "tests/support/TestDatabase.h"
#include "devices/ContactCardDriver.h"
#include "devices/ContactlessCardDriver.h"
#include "devices/StripeCardDriver.h"

using namespace testsupport;
using namespace devices;

class tst_cardreadersettings : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    const QString mc = QStringLiteral("DESK-1");

    // To be called before bindWorkstationCardReaders, which chooses the libraries by this mode.
    void setMode(const QString &mode)
    {
        t->db().run(QStringLiteral("UPDATE Sys_LocalConfig SET CardReaderMode = ? WHERE MC_NM = ?"), {mode, mc});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        // A new workstation's row is one INSERT of its name.
        t->db().run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM) VALUES (?)"), {mc});
    }
    void cleanup()
    {
        bindCardReaderLibraries({}, nullptr);
        t.reset();
    }

    void newWorkstationDefaults()
    {
        // init gave just the name, so both values come from the schema.
        QSqlQuery row = t->db().run(QStringLiteral("SELECT CardReaderMode, M1SectorKey FROM Sys_LocalConfig WHERE MC_NM = ?"), {mc});
        QVERIFY(row.next());
        QCOMPARE(db::value::text(row.value(0)), u"0"_qs);
        QCOMPARE(db::value::text(row.value(1)), u"3c9a07d51e8b"_qs);
        // The club's contact-card code is never built in.
        QVERIFY(t->db().scalar(QStringLiteral("SELECT IcCardCode FROM sys_Parameter")).isNull());
    }

    void settingsAreReadAtEachUse()
    {
        DatabaseCardReaderSettings settings(t->db(), mc);
        QCOMPARE(settings.contactlessSectorKey(), u"3c9a07d51e8b"_qs);
        QCOMPARE(settings.contactSecurityCode(), QString());
        // The key belongs to one workstation, while the contact-card code below is kept once for
        // all. The same settings object has to return both new values.
        t->db().run(QStringLiteral("UPDATE Sys_LocalConfig SET M1SectorKey = ? WHERE MC_NM = ?"), {u"0123456789ab"_qs, mc});
        t->db().run(QStringLiteral("UPDATE sys_Parameter SET IcCardCode = ?"), {u"a1b2c3"_qs});
        QCOMPARE(settings.contactlessSectorKey(), u"0123456789ab"_qs);
        QCOMPARE(settings.contactSecurityCode(), u"a1b2c3"_qs);
        // A workstation without a row gets an empty key, not an error.
        QCOMPARE(DatabaseCardReaderSettings(t->db(), u"OTHER"_qs).contactlessSectorKey(), QString());
    }

    // Mode "1" binds the simulated readers, which then read with the database's settings.
    void simulatedReadersUseTheStoredSettings()
    {
        CardReaderFixture f;
        // Points the simulated readers at the fixture's folder, so that they see the cards
        // presented by f.sim. The variable is needed just during binding and is removed right
        // after it.
        qputenv("ZUR_CARDSIM_DIR", f.dir.path().toLocal8Bit());
        setMode(u"1"_qs);
        bindWorkstationCardReaders(t->db(), mc);
        qunsetenv("ZUR_CARDSIM_DIR");

        f.sim({"contactless", "present", "--serial", "80000001", "--key", "3c9a07d51e8b"});
        QVERIFY(MwrfInit());
        // 80000001 read as a signed 32-bit number is -2147483647.
        QCOMPARE(MwrfReadSerial().cardNumber(), u"-2147483647"_qs);
        t->db().run(QStringLiteral("UPDATE Sys_LocalConfig SET M1SectorKey = ? WHERE MC_NM = ?"), {u"ffffffffffff"_qs, mc});
        // The reader was not opened again: the changed key alone makes this read fail.
        QCOMPARE(MwrfReadSerial().status, MwrfReadStatus::AuthenticationFailed);
        MwrfExit();

        f.sim({"contact", "present", "--number", "1", "--code", "A1B2C3"});
        QVERIFY(MwrdInit() && MwrdCheckCard());
        // No code is stored yet, so the write is refused with the one message expected below. Once
        // the code is stored, the same examined card can be written.
        QVERIFY(!MwrdWriteField(u"CardCode"_qs, u"2"_qs));
        t->db().run(QStringLiteral("UPDATE sys_Parameter SET IcCardCode = ?"), {u"A1B2C3"_qs});
        QVERIFY(MwrdWriteField(u"CardCode"_qs, u"2"_qs));
        QCOMPARE(MwrdReadField(u"CardCode"_qs), u"2"_qs);
        QCOMPARE(f.messages(), QStringList({"系统未设置正确的IC卡密码,不能写卡!"}));
    }

    // Otherwise the workstation's devices: there is no stripe or contact device library.
    void devicesOtherwise()
    {
        CardReaderFixture f;
        // The mode is still the default 0, so this replaces the fixture's simulated readers.
        bindWorkstationCardReaders(t->db(), mc);
        QVERIFY(!boundCardReaderLibraries().stripe);
        QVERIFY(!boundCardReaderLibraries().contact);
        // The cast also gives null when no contactless library is bound, so this rules out the
        // simulated reader without requiring a real one.
        QVERIFY(!dynamic_cast<SimulatedContactlessReader *>(boundCardReaderLibraries().contactless.get()));
        QVERIFY(!JinCardInit(stripeReaderPortSettings()));
        QCOMPARE(f.messages(), QStringList({"刷卡器初始化失败!"}));
    }
};

ZUR_TEST_MAIN(tst_cardreadersettings)
#include "tst_cardreadersettings.moc"
