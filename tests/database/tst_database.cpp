/*
 * Exercises the database layer against a live engine, embedded SQLite or a PostgreSQL server
 * depending on the settings the test support supplies. Each test works through `t`, the database
 * that init() makes before it and cleanup() drops after it, so no test sees rows another one
 * wrote. The checks go from opening a connection and building the schema, through reading and
 * binding values, to transactions and statements kept across runs. Where the engines differ in
 * SQL, the text comes from the connection's dialect, so the same expectations hold for both.
 */
#include "database/Schema.h"
#include "database/RowList.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QSqlRecord>

using namespace testsupport;
using db::Money;

// Qt Test runs the private slots as tests, apart from the reserved names such as init and cleanup
// and those ending in _data, which supply rows. A helper such as count() must therefore stay
// outside that section.
class tst_database : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // The table name is joined into the SQL because a name cannot be bound as a parameter; pass
    // only fixed names from the tests.
    int count(const QString &table)
    {
        return db::value::integer(t->db().scalar(QStringLiteral("SELECT count(*) FROM ") + table));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before every test function and again before every data row. Several tests insert the
    // same keys, such as '01' into Sys_BanCi, and would collide if they shared a database.
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void refusesToOpenWhatIsNotThere()
    {
        db::ConnectionSettings s = t->settings();
        if (s.isEmbedded()) {
            s.database = QStringLiteral("missing.db");
            QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open(s, t->programDir(), QStringLiteral("x")));
            // SQLite normally creates a file that is missing when it opens it, so the exception
            // alone is not enough: the failed attempt must also leave no empty file behind.
            QVERIFY(!QFile::exists(t->programDir() + u"/missing.db"));
            // SQLite does not look at a file's content until the first statement needs it. For
            // this file to be refused as a ConnectError, open() has to read from the database
            // itself and not just get a handle.
            QFile junk(t->programDir() + u"/junk.db");
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("this is not a database, just some text that is long enough to have a header");
            junk.close();
            s.database = QStringLiteral("junk.db");
            QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open(s, t->programDir(), QStringLiteral("x")));
        } else {
            s.password = QStringLiteral("wrong");
            QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open(s, QString(), QStringLiteral("x")));
            // The settings are taken afresh before each case so that only one thing is wrong at a
            // time. With the wrong password still in place, the exception would say nothing about
            // the database name or the port.
            s = t->settings();
            s.database = QStringLiteral("no_such_database");
            QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open(s, QString(), QStringLiteral("x")));
            s = t->settings();
            s.server = QStringLiteral("127.0.0.1:notaport");
            QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open(s, QString(), QStringLiteral("x")));
        }
        // An empty database name is never the embedded default.
        QVERIFY_THROWS_EXCEPTION(db::ConnectError, db::Database::open({}, t->programDir(), QStringLiteral("x")));
    }

    void createsTheSchemaOnceAndUpgradesInPlace()
    {
        QCOMPARE(db::schema::currentVersion(t->db()), db::schema::latestVersion());
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::create(t->db(), {QStringLiteral("x")}));
        db::schema::upgrade(t->db()); // nothing to do
        QCOMPARE(db::schema::currentVersion(t->db()), db::schema::latestVersion());

        // An empty database reports version 0. create() refuses a null setting, and upgrade() then
        // still refuses the database, which also shows that the failed create() left nothing
        // behind that passes for a schema.
        auto empty = TestDatabase::createEmpty();
        QCOMPARE(db::schema::currentVersion(empty->db()), 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::create(empty->db(), {QString()}));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::upgrade(empty->db()));
    }

    // Subsystems ship their steps in either order: a step numbered below one the database
    // already has still runs at the next upgrade, once.
    void upgradeAppliesAStepNumberedBelowTheLatest()
    {
        const QList<db::schema::Step> &steps = db::schema::steps();
        QVERIFY(steps.size() >= 3);
        // With steps 1, 2 and 3 this picks 2: the database gets 1 and 3 by hand, and the upgrade
        // has to fill the gap. At least three steps are required so that the gap has a neighbour
        // on both sides.
        const db::schema::Step &late = steps.at(steps.size() - 2); // one that a later step follows
        auto d = TestDatabase::createEmpty();
        const db::Database &db = d->db();
        const db::schema::CreationSettings settings{QStringLiteral("not-a-real-hash")};
        // The version table is made by hand because create() would apply all the steps, the late
        // one included. AppliedAt may be null, so the inserts below can leave it out.
        db.run(QStringLiteral("CREATE TABLE Sys_SchemaVersion (Version INTEGER PRIMARY KEY, StepName VARCHAR(100) NOT NULL, "
                              "AppliedAt ") + db.dialect().dateTimeType() + u')');
        for (const db::schema::Step &step : steps) {
            if (step.version == late.version)
                continue;
            // A step and the row that records it commit together; a failure between them leaves
            // neither, so the table never names a step whose changes are absent.
            db::Transaction tx(db);
            step.apply(db::schema::StepContext{db, &settings});
            db.run(QStringLiteral("INSERT INTO Sys_SchemaVersion (Version, StepName) VALUES (?, ?)"),
                   {step.version, QString::fromUtf8(step.name)});
            tx.commit();
        }
        // The version already equals the latest although one step is missing. An upgrade that only
        // compared these two numbers would stop here, so it has to look at the recorded steps one
        // by one.
        QCOMPARE(db::schema::currentVersion(db), db::schema::latestVersion());
        db::schema::upgrade(db);
        db::schema::upgrade(db); // nothing more to do
        QCOMPARE(db::value::integer(db.scalar(QStringLiteral("SELECT count(*) FROM Sys_SchemaVersion WHERE Version = ?"),
                                              {late.version})),
                 1);
        QCOMPARE(db::value::integer(db.scalar(QStringLiteral("SELECT count(*) FROM Sys_SchemaVersion"))), steps.size());
    }

    void initialData()
    {
        QCOMPARE(count(QStringLiteral("Sys_MoKuai")), 7);
        QCOMPARE(db::value::text(t->db().scalar(QStringLiteral("SELECT MK_Name FROM Sys_MoKuai WHERE MK_ID='600'"))),
                 QStringLiteral("系统管理"));
        QCOMPARE(count(QStringLiteral("sys_Parameter")), 1);
        QCOMPARE(db::value::text(t->db().scalar(QStringLiteral("SELECT iniValue FROM Sys_iniSet WHERE iniCode='200110'"))),
                 QStringLiteral("1"));
        QSqlQuery admin = t->db().run(QStringLiteral("SELECT SU_PS, SU_ST, isDisabled FROM Sys_user WHERE SU_ID='admin'"));
        QVERIFY(admin.next());
        // Only the prefix naming the hash scheme is compared, since the rest of an Argon2id text
        // varies with its salt and cost settings.
        QVERIFY(admin.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(admin.value(1).toString(), QStringLiteral("y"));
        QCOMPARE(admin.value(2).toString(), QStringLiteral("n"));
    }

    // A new workstation row takes its start-up defaults from the table.
    void workstationDefaults()
    {
        t->db().run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM) VALUES ('DESK1')"));
        QSqlQuery q = t->db().run(QStringLiteral("SELECT * FROM Sys_LocalConfig WHERE MC_NM='DESK1'"));
        QVERIFY(q.next());
        // The row was read with SELECT *, so columns are looked up by name; their positions would
        // shift whenever a schema step changed the table.
        const QSqlRecord r = q.record();
        QCOMPARE(q.value(r.indexOf(QStringLiteral("MainForm"))).toString(), QStringLiteral("1"));
        QCOMPARE(db::value::integer(q.value(r.indexOf(QStringLiteral("SPKDRefreshRate")))), 3);
        QCOMPARE(q.value(r.indexOf(QStringLiteral("isRCSRSP"))).toString(), QStringLiteral("y"));
        QCOMPARE(q.value(r.indexOf(QStringLiteral("isCashBox"))).toString(), QStringLiteral("n"));
        QVERIFY(q.value(r.indexOf(QStringLiteral("RptPrintFormat"))).isNull());
    }

    // Field names come back lower-cased from the server; lookups ignore case.
    void fieldsAreFoundWithoutRegardToCase()
    {
        QSqlQuery q = t->db().run(QStringLiteral("SELECT MK_ID, MK_Name FROM Sys_MoKuai WHERE MK_ID = ?"), {QStringLiteral("100")});
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        // Two names that are both unknown would give -1 and compare equal too, which is why the
        // next check asks for a real position.
        QCOMPARE(r.indexOf(QStringLiteral("mk_name")), r.indexOf(QStringLiteral("MK_Name")));
        QVERIFY(r.indexOf(QStringLiteral("MK_NAME")) >= 0);
    }

    // Dates and times kept as text read the same by the quick path for the canonical forms
    // and by the general one for the others; what is no date reads as none.
    void dateTexts_data()
    {
        // Qt Test calls this once to build the table, then runs dateTexts() for each row, where
        // QFETCH picks the values by these column names. The names and types must match on both
        // sides.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dateTime");   // "" when none
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("date") << "2024-03-09" << "2024-03-09 00:00:00" << "2024-03-09" << "00:00:00";
        QTest::newRow("date and time") << "2024-03-09 07:05:03" << "2024-03-09 07:05:03" << "2024-03-09" << "07:05:03";
        QTest::newRow("T between") << "2024-03-09T07:05:03" << "2024-03-09 07:05:03" << "2024-03-09" << "07:05:03";
        QTest::newRow("spaces around") << " 2024-03-09 " << "2024-03-09 00:00:00" << "2024-03-09" << "00:00:00";
        // The fraction is dropped, not rounded, and the seconds stay at 03.
        QTest::newRow("milliseconds") << "2024-03-09 07:05:03.250" << "2024-03-09 07:05:03" << "2024-03-09" << "07:05:03";
        QTest::newRow("minutes only") << "2024-03-09 07:05" << "2024-03-09 07:05:00" << "2024-03-09" << "07:05:00";
        // February 2024 has 29 days, so this text has the canonical shape but names no day. It
        // must read as none and not roll over to 1 March.
        QTest::newRow("no such day") << "2024-02-30" << "" << "" << "";
        QTest::newRow("no such hour") << "2024-03-09 25:05:03" << "" << "" << "";
        QTest::newRow("no such day, a time") << "2024-02-30 07:05:03" << "" << "" << "";
        QTest::newRow("letters") << "abcd-03-09" << "" << "" << "";
        // "+3" is as wide as "03" and many number parsers accept a sign, so checking the length
        // and the dashes is not enough; each place has to hold a digit.
        QTest::newRow("signs") << "2024-+3-09" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dateTime);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QCOMPARE(db::value::dateTimeText(text), dateTime);
        QCOMPARE(db::value::dateText(text), date);
        // This local `t` hides the test database of the same name. A missing time becomes a null
        // QString, which compares equal to the "" in the table.
        const std::optional<QTime> t = db::value::timeOfDay(text);
        QCOMPARE(t ? t->toString(QStringLiteral("HH:mm:ss")) : QString(), time);
    }

    void valuesRoundTrip()
    {
        // The column types differ between engines, so they are filled in from the dialect.
        // Replacing "{DATE}" first leaves "{DATETIME}" alone, because the closing brace is part of
        // the pattern.
        t->db().run(QStringLiteral("CREATE TABLE t_values (id INTEGER PRIMARY KEY, m NUMERIC(19,4), d {DATE}, dt {DATETIME}, s VARCHAR(20))")
                        .replace(u"{DATE}"_qs, t->db().dialect().dateType())
                        .replace(u"{DATETIME}"_qs, t->db().dialect().dateTimeType()));
        const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 3));
        t->db().run(QStringLiteral("INSERT INTO t_values VALUES (1, ?, ?, ?, ?)"),
                    {QVariant::fromValue(*Money::parse("12.50")), QDate(2024, 3, 9), when, QStringLiteral("张三'; DROP TABLE x;--")});
        // The second row leaves every column but the id null; the checks after the second next()
        // show that a null reads as no date, no time and an empty text.
        t->db().run(QStringLiteral("INSERT INTO t_values (id) VALUES (2)"));
        QSqlQuery q = t->db().run(QStringLiteral("SELECT m, d, dt, s FROM t_values ORDER BY id"));
        QVERIFY(q.next());
        QCOMPARE(db::value::money(q.value(0)).toString(4), QStringLiteral("12.5000"));
        QCOMPARE(db::value::dateText(q.value(1)), QStringLiteral("2024-03-09"));
        QCOMPARE(db::value::dateTimeText(q.value(2)), QStringLiteral("2024-03-09 07:05:03"));
        QCOMPARE(db::value::timeOfDay(q.value(2)), std::optional(QTime(7, 5, 3)));
        QCOMPARE(q.value(3).toString(), QStringLiteral("张三'; DROP TABLE x;--"));
        QVERIFY(q.next());
        QVERIFY(!db::value::dateTime(q.value(2)).has_value());
        QVERIFY(!db::value::timeOfDay(q.value(2)).has_value());
        QCOMPARE(db::value::text(q.value(3)), QString());
        // Money compares numerically on both engines.
        QVERIFY(t->db().hasRows(QStringLiteral("SELECT 1 FROM t_values WHERE m > ?"), {QVariant::fromValue(*Money::parse("9.99"))}));
        // These two limits tell numbers from texts. Compared as text, "12.5000" would sort below
        // "9.9900" and above "100.0000", so both answers would be the reverse of the ones expected
        // here.
        QVERIFY(!t->db().hasRows(QStringLiteral("SELECT 1 FROM t_values WHERE m > ?"), {QVariant::fromValue(*Money::parse("100"))}));
    }

    // Rows bound together as one parameter are stored exactly as each would be bound on its
    // own: texts that need quoting or look like numbers stay texts, an empty text stays empty
    // and a null one null, money keeps its cents, and "ord" gives each row's place.
    void rowListsStoreWhatOneBoundRowWould()
    {
        const db::Database &d = t->db();
        d.run(QStringLiteral("CREATE TABLE t_rows (id INTEGER PRIMARY KEY, s VARCHAR(20), m NUMERIC(19,4), n BIGINT)"));
        // The rows pick values that a shared encoding could alter: 2 to the 40th does not fit in
        // 32 bits, "007" would lose its zeros and "1E3" become 1000 if taken for numbers, and the
        // last two rows keep an empty text apart from a null one.
        const QList<db::Params> rows{
            {QStringLiteral("张三'; DROP TABLE x;--"), QVariant::fromValue(*Money::parse("12.50")), 7},
            {QStringLiteral("a\\b\"c\\"), QVariant::fromValue(*Money::parse("-99979.99")), qlonglong(1) << 40},
            {QStringLiteral("007"), QVariant::fromValue(*Money::parse("0.1")), QVariant(QMetaType::fromType<qlonglong>())},
            {QStringLiteral("1E3"), QVariant::fromValue(Money::fromWhole(3)), -1},
            {QString(QStringLiteral("")), QVariant::fromValue(Money()), 0},
            {QString(), QVariant(), QVariant()},
        };
        using Type = db::RowColumn::Type;
        // The values in each added row follow the order of these columns. Number and Integer mark
        // the columns that must not arrive as text; s takes the default type.
        db::RowList list(d, {{QStringLiteral("s")}, {QStringLiteral("m"), Type::Number}, {QStringLiteral("n"), Type::Integer}});
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Rows bound singly get the ids 1 to 6 and serve as the reference for the list, which
            // receives the same values.
            d.run(QStringLiteral("INSERT INTO t_rows (id, s, m, n) VALUES (?, ?, ?, ?)"), db::Params{int(i) + 1} + rows[i]);
            list.add(rows[i]);
        }
        // Written in reverse, so that the ids come from the rows' places, not their order of arrival.
        d.run(QStringLiteral("INSERT INTO t_rows (id, s, m, n) SELECT 100 + v.ord, v.s, v.m, v.n FROM %1 v ORDER BY v.ord DESC").arg(list.table()),
              {list.param()});
        // Reads one of the two sets: read(0) covers the ids 1 to 99 and read(100) those from 101
        // to 199, so v.ord has to count from 1. Type names are part of each line because a text 7
        // and an integer 7 print alike, and null is spelled out to differ from an empty text.
        const auto read = [&](int from) {
            QStringList out;
            QSqlQuery q = d.run(QStringLiteral("SELECT s, m, n FROM t_rows WHERE id > ? AND id < ? ORDER BY id"), {from, from + 100});
            while (q.next())
                out << QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(q.value(0).isNull() ? u"null"_qs : q.value(0).toString(),
                                q.value(1).isNull() ? u"null"_qs : db::value::money(q.value(1)).toString(4),
                                q.value(2).isNull() ? u"null"_qs : q.value(2).toString(), QString::fromLatin1(q.value(0).typeName()),
                                QString::fromLatin1(q.value(2).typeName()));
            return out;
        };
        const QStringList single = read(0);
        QCOMPARE(single.size(), rows.size());
        QCOMPARE(read(100), single);
        // Both ways of writing could agree on the same wrong value, so some single rows are also
        // checked against the known input.
        QCOMPARE(single[1].section(u'|', 0, 0), QStringLiteral("a\\b\"c\\"));
        QCOMPARE(single[4].section(u'|', 0, 0), QString());
        QCOMPARE(single[5].section(u'|', 0, 0), QStringLiteral("null"));

        // No rows select nothing.
        const db::RowList none(d, {{QStringLiteral("s")}});
        QCOMPARE(db::value::integer(d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 v").arg(none.table()), {none.param()})), 0);
    }

    // 2,000 charges of 0.01, each computed with Money from the balance read under lock and
    // written whole: the stored balance is exact, so comparing it in SQL with zero or a limit
    // is right (money changed by SQL arithmetic ended at 99980.0000000105 on SQLite).
    void chargesLeaveTheBalanceExact()
    {
        t->db().run(QStringLiteral("CREATE TABLE t_card (CardCode VARCHAR(20) PRIMARY KEY, Balance NUMERIC(19,4) NOT NULL)"));
        t->db().run(QStringLiteral("INSERT INTO t_card VALUES ('C1', ?), ('C2', ?)"),
                    {QVariant::fromValue(Money::fromWhole(100000)), QVariant::fromValue(*Money::parse("0.07"))});
        const Money cent = *Money::parse("0.01");
        // C1 goes from 100000 to 99980 in 2,000 steps, and C2 from 0.07 to exactly 0 in seven.
        // Neither 0.07 nor 0.01 has an exact binary form, so floating-point arithmetic could miss
        // zero.
        for (const auto &[card, charges] : {std::pair{"C1", 2000}, std::pair{"C2", 7}}) {
            for (int i = 0; i < charges; ++i) {
                // Reading, subtracting and writing share one transaction, so a row lock taken by
                // the read lasts until the commit. Committing every charge makes the next one
                // start from the stored balance, where any error would build up.
                db::Transaction tx(t->db());
                const Money balance = db::value::money(t->db().scalar(
                    QStringLiteral("SELECT Balance FROM t_card WHERE CardCode = ?") + t->db().dialect().forUpdate(),
                    {QString::fromLatin1(card)}));
                t->db().run(QStringLiteral("UPDATE t_card SET Balance = ? WHERE CardCode = ?"),
                            {QVariant::fromValue(balance - cent), QString::fromLatin1(card)});
                tx.commit();
            }
        }
        const auto balance = [&](const char *card) {
            return db::value::money(t->db().scalar(QStringLiteral("SELECT Balance FROM t_card WHERE CardCode = ?"),
                                                   {QString::fromLatin1(card)}));
        };
        QCOMPARE(balance("C1").toString(4), QStringLiteral("99980.0000"));
        QCOMPARE(balance("C2"), Money());
        // Exact in the database itself: equal to the literal, zero is zero, a limit holds.
        QVERIFY(t->db().hasRows(QStringLiteral("SELECT 1 FROM t_card WHERE CardCode = 'C1' AND Balance = 99980")));
        // The engine does the comparing here. A tiny remainder that might be rounded away on
        // conversion to Money would still make these conditions fail.
        QVERIFY(t->db().hasRows(QStringLiteral("SELECT 1 FROM t_card WHERE CardCode = 'C2' AND Balance = 0")));
        QVERIFY(!t->db().hasRows(QStringLiteral("SELECT 1 FROM t_card WHERE Balance < 0")));
        QVERIFY(t->db().hasRows(QStringLiteral("SELECT 1 FROM t_card WHERE CardCode = 'C1' AND Balance >= ?"),
                                {QVariant::fromValue(Money::fromWhole(99980))}));
        // Together with the check before it this pins the value from both sides: an excess of
        // 0.0000000105 would pass ">=" but be caught by ">".
        QVERIFY(!t->db().hasRows(QStringLiteral("SELECT 1 FROM t_card WHERE CardCode = 'C1' AND Balance > ?"),
                                 {QVariant::fromValue(Money::fromWhole(99980))}));
        QCOMPARE(db::value::money(t->db().scalar(QStringLiteral("SELECT sum(Balance) FROM t_card"))), Money::fromWhole(99980));
    }

    // Money is bound as its exact decimal text on both engines.
    void moneyIsBoundAsExactText()
    {
        // The text has four decimals, like the NUMERIC(19,4) columns, so 0.1 goes out as "0.1000"
        // and does not pass through a double.
        QCOMPARE(t->db().toBindable(QVariant::fromValue(*Money::parse("0.1"))), QVariant(QStringLiteral("0.1000")));
        QCOMPARE(t->db().toBindable(QVariant::fromValue(*Money::parse("-99979.99"))), QVariant(QStringLiteral("-99979.9900")));
    }

    // A text with NUL or another control character is refused before it reaches SQL (NUL cut
    // a search pattern short on SQLite and was a syntax error on the server); tab and line
    // breaks of multi-line texts pass.
    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("NUL") << (QStringLiteral("张") + QChar(0) + QStringLiteral("%")) << true;
        QTest::newRow("escape") << QStringLiteral("a\x1b[2J") << true;
        QTest::newRow("bell") << QStringLiteral("a\x07") << true;
        // Delete is 0x7F, above the printable ASCII characters, so a test for codes below 0x20
        // alone would let it through.
        QTest::newRow("delete") << QStringLiteral("a\x7f") << true;
        QTest::newRow("line breaks and tab") << QStringLiteral("第一行\r\n第二行\t完") << false;
        QTest::newRow("plain") << QStringLiteral("张三%") << false;
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const QString search = QStringLiteral("SELECT count(*) FROM Sys_MoKuai WHERE MK_Name LIKE ?");
        if (refused) {
            // Positional and named parameters are both tried, since the refusal has to hold
            // whichever way a value is bound.
            QVERIFY_THROWS_EXCEPTION(db::ControlCharacterError, t->db().run(search, {text}));
            QVERIFY_THROWS_EXCEPTION(db::ControlCharacterError,
                                     t->db().run(QStringLiteral("SELECT count(*) FROM Sys_MoKuai WHERE MK_Name = :n"),
                                                 db::NamedParams{{QStringLiteral("n"), text}}));
        } else {
            // No module has such a name, so 0 is expected; what counts is that the statement runs
            // without an exception.
            QCOMPARE(db::value::integer(t->db().scalar(search, {text})), 0);
        }
        QCOMPARE(db::hasControlCharacter(text), refused);
        // With false as the second argument a line break counts as a control character too, which
        // suits texts of a single line.
        QVERIFY(db::hasControlCharacter(QStringLiteral("a\nb"), false));
    }

    void serverClockAndDateArithmetic()
    {
        const db::Dialect &d = t->db().dialect();
        const QDateTime now = t->db().serverNow();
        // The clock of a server may differ from that of the machine running the tests, so two
        // minutes of difference are allowed.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
        const QString base = QStringLiteral("'2024-02-28 10:00:00'");
        // PostgreSQL needs the cast to know that the quoted text is a timestamp; SQLite has no
        // such type and works on the text itself.
        const QString cast = t->db().engine() == db::Engine::PostgreSQL ? QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(base) : base;
        // 2024 is a leap year: two days after 28 February pass through the 29th and end on 1
        // March. The amount is given as SQL text, not as a number.
        QCOMPARE(db::value::dateTimeText(t->db().scalar(u"SELECT " + d.addDays(cast, QStringLiteral("2")))),
                 QStringLiteral("2024-03-01 10:00:00"));
        QCOMPARE(db::value::dateTimeText(t->db().scalar(u"SELECT " + d.addMinutes(cast, QStringLiteral("-90")))),
                 QStringLiteral("2024-02-28 08:30:00"));
        QCOMPARE(db::value::integer(t->db().scalar(u"SELECT " + d.daysBetween(cast, d.addDays(cast, QStringLiteral("30"))))), 30);
        QCOMPARE(db::value::dateText(t->db().scalar(u"SELECT " + d.dateOf(cast))), QStringLiteral("2024-02-28"));
        // SYS_LOG.DoDate is filled by the database.
        t->db().run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES ('admin', '用户登录', '1', '')"));
        const auto logged = db::value::dateTime(t->db().scalar(QStringLiteral("SELECT DoDate FROM SYS_LOG")));
        QVERIFY(logged.has_value());
        QVERIFY(qAbs(logged->secsTo(now)) < 120);
    }

    void transactionsCommitRollBackAndJoin()
    {
        const QString insert = QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES (?, ?)");
        {
            // Leaving the block without commit() rolls back in the destructor. The next block
            // relies on that, as it inserts the key '01' again.
            db::Transaction tx(t->db());
            t->db().run(insert, {QStringLiteral("01"), QStringLiteral("早班")});
        } // not committed
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 0);
        {
            db::Transaction tx(t->db());
            QVERIFY(tx.isOutermost());
            t->db().run(insert, {QStringLiteral("01"), QStringLiteral("早班")});
            {
                // A transaction opened inside another joins it. Its commit() does not end the
                // unit; the rows become permanent with the outer commit.
                db::Transaction inner(t->db());
                QVERIFY(!inner.isOutermost());
                t->db().run(insert, {QStringLiteral("02"), QStringLiteral("晚班")});
                inner.commit();
            }
            tx.commit();
        }
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 2);
        QVERIFY(!db::Transaction::isActive(t->db()));
        // A duplicate key fails the statement; the whole unit rolls back.
        try {
            db::Transaction tx(t->db());
            // This insert succeeds and the next one fails. The exception skips commit() and
            // unwinds tx, so '03' must vanish as well and the count stays at 2.
            t->db().run(insert, {QStringLiteral("03"), QStringLiteral("中班")});
            t->db().run(insert, {QStringLiteral("01"), QStringLiteral("重复")});
            tx.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const db::QueryError &) {
        }
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 2);
        QVERIFY(!db::Transaction::isActive(t->db()));
    }

    // A kept statement runs prepared again and again, each run with its own values and reading
    // what is there now. A failed run, another connection, or one closed and opened again:
    // the next run prepares it where it runs.
    void keptStatementsFollowTheirConnection()
    {
        const QString insert = QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES (?, ?)");
        t->db().run(insert, {QStringLiteral("01"), QStringLiteral("早班")});
        t->db().run(insert, {QStringLiteral("02"), QStringLiteral("晚班")});
        db::KeptStatement name(QStringLiteral("SELECT BanCiName FROM Sys_BanCi WHERE BanCiCode = ?"));
        // run() hands back a reference to the query the kept statement owns, so the name is copied
        // out before next() moves on. Reading to the end then finishes the statement, as an
        // unfinished one can hold a read open on SQLite and block a writer.
        const auto nameOf = [&](const db::Database &db, const QString &code) {
            QSqlQuery &q = name.run(db, {code});
            const QString found = q.next() ? db::value::text(q.value(0)) : QStringLiteral("(none)");
            while (q.next()) {
            }
            return found;
        };
        QCOMPARE(nameOf(t->db(), QStringLiteral("01")), QStringLiteral("早班"));
        QCOMPARE(nameOf(t->db(), QStringLiteral("02")), QStringLiteral("晚班"));
        QCOMPARE(nameOf(t->db(), QStringLiteral("03")), QStringLiteral("(none)"));
        t->db().run(QStringLiteral("UPDATE Sys_BanCi SET BanCiName = '白班' WHERE BanCiCode = '01'"));
        QCOMPARE(nameOf(t->db(), QStringLiteral("01")), QStringLiteral("白班"));

        // The refused value must not leave the kept statement unusable: the next run has to work
        // with an ordinary one.
        QVERIFY_THROWS_EXCEPTION(db::ControlCharacterError, name.run(t->db(), {QStringLiteral("0\x01")}));
        QCOMPARE(nameOf(t->db(), QStringLiteral("02")), QStringLiteral("晚班"));

        db::Database other = t->connect(QStringLiteral("kept_other"));
        other.run(insert, {QStringLiteral("03"), QStringLiteral("中班")});
        // The statement was last run on the first connection. It has to be prepared anew here and
        // once more on the way back, because a prepared statement belongs to a single connection.
        QCOMPARE(nameOf(other, QStringLiteral("03")), QStringLiteral("中班"));
        QCOMPARE(nameOf(t->db(), QStringLiteral("03")), QStringLiteral("中班"));
        other.close();
        // The name is the same but the connection is new, so matching by name alone would pick up
        // a statement whose connection is gone.
        db::Database again = t->connect(QStringLiteral("kept_other"));
        QCOMPARE(nameOf(again, QStringLiteral("02")), QStringLiteral("晚班"));
        // (the kept statement is back on the first connection before the second is closed)
        QCOMPARE(nameOf(t->db(), QStringLiteral("01")), QStringLiteral("白班"));
        again.close();

        // Without parameters: the first run is plain, the later ones prepared; each reads what
        // is there at its run, on each connection anew.
        db::KeptStatement names(QStringLiteral("SELECT BanCiName FROM Sys_BanCi ORDER BY BanCiCode"));
        // The loop runs until next() returns false, so each call reads its result to the end
        // before the statement is used again.
        const auto allNames = [&](const db::Database &db) {
            QStringList found;
            for (QSqlQuery &q = names.run(db); q.next();)
                found << db::value::text(q.value(0));
            return found.join(u',');
        };
        QCOMPARE(allNames(t->db()), QStringLiteral("白班,晚班,中班"));
        t->db().run(QStringLiteral("UPDATE Sys_BanCi SET BanCiName = '夜班' WHERE BanCiCode = '03'"));
        QCOMPARE(allNames(t->db()), QStringLiteral("白班,晚班,夜班"));
        t->db().run(insert, {QStringLiteral("04"), QStringLiteral("早班")});
        QCOMPARE(allNames(t->db()), QStringLiteral("白班,晚班,夜班,早班"));
        db::Database third = t->connect(QStringLiteral("kept_third"));
        third.run(QStringLiteral("DELETE FROM Sys_BanCi WHERE BanCiCode = '04'"));
        // Two runs on this connection cover both the first one after the switch and the repeat;
        // the run on the first connection then moves the statement off `third` before it is
        // closed.
        QCOMPARE(allNames(third), QStringLiteral("白班,晚班,夜班"));
        QCOMPARE(allNames(third), QStringLiteral("白班,晚班,夜班"));
        QCOMPARE(allNames(t->db()), QStringLiteral("白班,晚班,夜班"));
        third.close();
    }
};

ZUR_TEST_GUILESS_MAIN(tst_database)
#include "tst_database.moc"
