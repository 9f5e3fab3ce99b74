/*
 * Checks a group of SY_ tables through the schema upgrade, the column listing, the module clearing
 * list and the declared code usages. The database tests build their own TestDatabase in t and
 * reach it through db(), while the module test reads static lists and needs none. kTables ties the
 * tests together: it is the set expected after an upgrade and in the clearing list, and the filter
 * that keeps usages declared on other tables out of the checks.
 */
#include "database/CodeUsage.h"
#include "database/ModuleTables.h"
#include "database/Schema.h"
#include "database/TableColumns.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;

namespace {

// Passed to createBefore(), which must stop at a schema without these tables; a number past the
// step that adds them fails the emptiness check in anUpgradeAddsEveryTable().
const int kFrontDeskStep = 50;

const QStringList kTables{"SY_OpenOrder", "SY_OrderDetail", "SY_OrderDeposita", "SY_OrderDepositaDetail",
                          "SY_ChuWu", "SY_CheckOrder", "SY_CheckDetail", "SY_ChangDiOrder"};

} // namespace

// The front desk's schema step: its tables on a new database and on an upgraded one, their
// module, and the conditions under which they keep a resource or code in use.
class tst_frontdesktables : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Dereferences t, so a test must assign its database before calling this or count().
    const db::Database &db() { return t->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }

    // Names come back in lower case, so the expected names in the tests must be written in lower
    // case too. A table that does not exist gives an empty list.
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        for (const db::TableColumn &c : db::tableColumns(db(), table))
            names << c.name.toLower();
        return names;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test runs this after each test function, so no rows carry over into the next one.
    void cleanup() { t.reset(); }

    void anUpgradeAddsEveryTable()
    {
        t = TestDatabase::createBefore(kFrontDeskStep);
        // Without this check the test would also pass if the starting database already had the
        // tables.
        QVERIFY(db::tableColumns(db(), QStringLiteral("SY_OpenOrder")).isEmpty());
        db::schema::upgrade(db());
        QCOMPARE(db::schema::currentVersion(db()), db::schema::latestVersion());
        for (const QString &table : kTables)
            QVERIFY2(!columnsOf(table).isEmpty(), qPrintable(table));
    }

    void billsCarryTheirLockOwnerAndDefaults()
    {
        t = TestDatabase::create();
        const QStringList bill = columnsOf(QStringLiteral("SY_OpenOrder"));
        for (const char *c : {"islock", "lockuser", "lockmc_nm", "lockdatetime", "mergevoucode", "subshoupaicode", "chuwuguicode",
                              "changdicode", "isrcfree", "rcfree", "hourcode", "coursecode", "itemcode", "checktimes"})
            QVERIFY2(bill.contains(QLatin1String(c)), c);
        for (const char *c : {"kvoucode", "moneytotal", "jicinumber", "shiduannumber", "pltcmoney", "editnumbermemo", "minstotal"})
            QVERIFY2(columnsOf(QStringLiteral("SY_OrderDetail")).contains(QLatin1String(c)), c);
        // A bill written with its key only is open and unlocked; a line is not cancelled.
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode) VALUES ('KD1')"));
        // All defaults are tested in one WHERE: a single column left NULL or holding another value
        // drops the row and the count becomes 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE isCancel = 'n' AND isCheckOut = 'n' AND isLC = 'n' "
                                      "AND Status = '0' AND isLock = 'n'")), 1);
        db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, price) VALUES ('XD1', 'KD1', 12.3456)"));
        // Four decimals must survive storage; a column rounding to two would not return 12.3456.
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT price FROM SY_OrderDetail"))), *db::Money::parse("12.3456"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail WHERE isCancel = 'n' AND isGive = 'n' AND Status = '0'")), 1);
        // A booking row is one venue of one booking.
        db().run(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode) VALUES ('CD1', 'V1'), ('CD1', 'V2')"));
        // CD1 was accepted with both V1 and V2, so the booking number alone may repeat; only the
        // repeated pair is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db().run(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode) VALUES ('CD1', 'V1')")));
    }

    void theFrontDeskModuleClearsLinesBeforeBills()
    {
        const QList<db::modules::Table> tables = db::modules::tablesToClear(QStringLiteral("JS"));
        QStringList names;
        for (const db::modules::Table &table : tables)
            names << table.name;
        // Must come before the order checks: indexOf() gives -1 for a missing name, which would
        // pass as "earlier" than a bill table.
        for (const QString &table : kTables)
            QVERIFY2(names.contains(table), qPrintable(table));
        QVERIFY(names.indexOf(QStringLiteral("SY_OrderDetail")) < names.indexOf(QStringLiteral("SY_OpenOrder")));
        QVERIFY(names.indexOf(QStringLiteral("SY_CheckDetail")) < names.indexOf(QStringLiteral("SY_CheckOrder")));
        QVERIFY(names.indexOf(QStringLiteral("SY_OrderDepositaDetail")) < names.indexOf(QStringLiteral("SY_OrderDeposita")));
    }

    // Every use these tables declare is a valid query on both engines, and a resource counts as
    // used only while an open bill, a running rental or an active booking names it.
    void resourcesAreInUseOnlyWhileHeld()
    {
        t = TestDatabase::create();
        // The tables are still empty and the counts are dropped; what matters is that each
        // declared field and condition runs as SQL.
        for (const char *kind : {"ShouPai", "ChuWuGui", "ChangDi", "Item", "Reason", "Shift", "CheckoutType"})
            for (const db::codeusage::Usage &u : db::codeusage::usagesOf(QString::fromLatin1(kind)))
                if (kTables.contains(u.table))
                    db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?%3")
                                    .arg(u.table, u.field, u.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + u.condition),
                                {QStringLiteral("x")});
        // True as soon as one declared usage in these tables finds a row with the code, so a
        // resource named in several tables needs only one holder.
        const auto used = [&](const char *kind, const QString &code) {
            for (const db::codeusage::Usage &u : db::codeusage::usagesOf(QString::fromLatin1(kind)))
                if (kTables.contains(u.table)
                    && count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?%3")
                                 .arg(u.table, u.field, u.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + u.condition),
                             {code}) > 0)
                    return true;
            return false;
        };
        // KD1 leaves its state columns to their defaults, which make it an open bill; KD2 differs
        // by being cancelled.
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, ShouPaiCode, ChangDiCode) VALUES ('KD1', 'S1', 'V1')"));
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, ShouPaiCode, isCancel) VALUES ('KD2', 'S2', 'y')"));
        db().run(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode, Status) VALUES ('CD1', 'V2', '2'), ('CD2', 'V3', '3')"));
        // CW1 has shUser filled and CW2 has it empty; only the empty one still holds its locker.
        db().run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, ChuWuGuiCode, shUser) VALUES ('CW1', 'L1', 'admin'), ('CW2', 'L2', '')"));
        QVERIFY(used("ShouPai", QStringLiteral("S1")));
        QVERIFY(!used("ShouPai", QStringLiteral("S2")));
        // V1 has no booking row, so the open bill KD1 alone keeps it in use.
        QVERIFY(used("ChangDi", QStringLiteral("V1")));
        // V2 and V3 appear only in bookings: status '2' leaves the venue free, status '3' holds
        // it.
        QVERIFY(!used("ChangDi", QStringLiteral("V2")));
        QVERIFY(used("ChangDi", QStringLiteral("V3")));
        QVERIFY(!used("ChuWuGui", QStringLiteral("L1")));
        QVERIFY(used("ChuWuGui", QStringLiteral("L2")));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_frontdesktables)
#include "tst_frontdesktables.moc"
