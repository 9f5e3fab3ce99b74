/*
 * Tests the tables behind the member cards in the two ways they come about: by upgrading an older
 * database that already holds cards, and by building a new one. Each test makes its own database,
 * and cleanup drops it. The other tests check what rests on those tables: the constraints, the
 * view that turns codes into names, the list of columns that a card replacement has to carry
 * along, the clearing of the module's data, and the menu rows. The column list is compared with
 * the live schema in both directions.
 */
#include "database/CardNumberColumns.h"
#include "database/ModuleTables.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

using namespace testsupport;
using db::Money;

namespace {

// The version of the step under test. createBeforeMembers stops short of it, so that upgrade still
// has this step to run.
const int kMembersStep = 40;

// HY_Member and HY_Cardio are not listed because earlier steps already make them; the clearing
// test adds them by hand. A table added here also needs a row in that test's inserts, or its count
// of 0 would prove nothing, and it has to be empty straight after an upgrade.
const QStringList kNewTables{
    "HY_CardType", "HY_CardTypeTopUpGive", "HY_CardTypeTopUpTc", "HY_CardTypeItemTypeDiscount",
    "HY_CardTypeItemSalePrice", "HY_CardTypeKouCiXF", "HY_PointRule", "HY_CardioDetail", "HY_AiHao", "HY_Photo",
    "HY_PreFaCard", "HY_CardWeiHu", "HY_Points", "HY_PointRedemption", "HY_PointRedemptionDetail", "HY_Cardleave"};

} // namespace

// The members' schema step: on a new database and on one made by the steps before it, with
// cards and journal rows in it; the card view; module clearing.
class tst_membertables : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    // For queries that yield a single number. Callers put table names into the SQL text
    // themselves, because a bound parameter can stand for a value but not for an identifier.
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }

    // A database as the steps before the members' step made it.
    void createBeforeMembers()
    {
        // This database starts without the version table, so that table has to be made by hand
        // before the first step can be recorded.
        t = TestDatabase::createEmpty();
        const db::schema::CreationSettings settings{QStringLiteral("not-a-real-hash")};
        // The inserts below leave AppliedAt out, so it stays NULL in these rows.
        db().run(QStringLiteral("CREATE TABLE Sys_SchemaVersion (Version INTEGER PRIMARY KEY, StepName VARCHAR(100) NOT NULL, "
                                "AppliedAt ") + db().dialect().dateTimeType() + u')');
        for (const db::schema::Step &step : db::schema::steps()) {
            // Stopping at the first version of 40 or more relies on steps() being in ascending
            // order.
            if (step.version >= kMembersStep)
                break;
            // The step and its version row are committed together, so the recorded version does
            // not run ahead of the tables.
            db::Transaction tx(db());
            step.apply(db::schema::StepContext{db(), &settings});
            db().run(QStringLiteral("INSERT INTO Sys_SchemaVersion (Version, StepName) VALUES (?, ?)"),
                     {step.version, QString::fromUtf8(step.name)});
            tx.commit();
        }
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void cleanup() { t.reset(); }

    void anUpgradeKeepsCardsAndJournal()
    {
        createBeforeMembers();
        // Guards the test itself: on a database already at version 40 the upgrade below would
        // prove nothing.
        QVERIFY(db::schema::currentVersion(db()) < kMembersStep);
        // Neither card gets a chip code or a name here. These rows and the journal row must go in
        // before the upgrade, since they are what it has to carry over.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, MemberType, CardTypeCode, CardYuE, CardTime, CardJiFen) "
                                "VALUES ('C001', '1', 'T1', 120.5, 3, 40), ('C002', '2', 'T2', 0, 10, 0)"));
        db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, bill_no, CardCode, lCardYuE, AddMoney, CardYuE, Memo) "
                                "VALUES ('CZ0001', 'CZ', 'C001', 20.5, 100, 120.5, '充值')"));
        // This runs on to the latest version and not just through step 40, so later steps have to
        // keep these rows as well.
        db::schema::upgrade(db());
        QCOMPARE(db::schema::currentVersion(db()), db::schema::latestVersion());

        // Read by position below: 0 is the chip code, 1 to 3 are values carried over, 4 to 6 are
        // totals, 7 is the status and 8 the name. A column put in the middle shifts each check
        // after it.
        QSqlQuery q = db().run(QStringLiteral("SELECT ChipCode, CardYuE, CardTime, CardJiFen, CZMoneyTotal, ShipFreeTotal, "
                                              "Overdraft, CardStatus, MemberName FROM HY_Member WHERE CardCode = 'C001'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("C001")); // the chip code of an upgraded card is its number
        QCOMPARE(db::value::money(q.value(1)), *Money::parse("120.5"));
        QCOMPARE(db::value::money(q.value(2)), Money::fromWhole(3));
        QCOMPARE(db::value::money(q.value(3)), Money::fromWhole(40));
        for (int i : {4, 5, 6}) {
            QVERIFY(!q.value(i).isNull()); // totals start at zero, never NULL
            QCOMPARE(db::value::money(q.value(i)), Money());
        }
        // An upgraded card gets status 1, the one that the view names 使用.
        QCOMPARE(q.value(7).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(8).toString(), QString());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio WHERE vouCode = 'CZ0001' AND Memo = '充值'")), 1);
        // HY_CardType is still empty here, so the codes T1 and T2 name nothing, and both cards
        // must show all the same. An inner join on the card type would give 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_MemberView")), 2);
        // The journal keeps memos of 2000 characters.
        const QString memo(2000, u'备');
        // The character used takes 3 bytes in UTF-8, so a limit of 2000 counted in bytes would not
        // hold this text.
        db().run(QStringLiteral("UPDATE HY_Cardio SET Memo = ? WHERE vouCode = 'CZ0001'"), {memo});
        QCOMPARE(db().scalar(QStringLiteral("SELECT Memo FROM HY_Cardio WHERE vouCode = 'CZ0001'")).toString(), memo);
        // The upgrade creates these tables but puts no rows in them.
        for (const QString &table : kNewTables)
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
    }

    void aNewDatabaseHasEveryTable()
    {
        t = TestDatabase::create();
        QCOMPARE(db::schema::currentVersion(db()), db::schema::latestVersion());
        // record() gives an empty record for a table that does not exist, so having columns is the
        // proof of existence and no row is needed.
        for (const QString &table : kNewTables)
            QVERIFY2(!db().handle().record(table.toLower()).isEmpty(), qPrintable(table));
        // A new card starts at zero, in use.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) "
                                "VALUES ('C1', 'X1', '1', 'T1', '张三')"));
        // The insert names five other columns, so all fifteen values read here are defaults.
        // Positions 0 to 8 are amounts, which sets the bound of the loop below, and 9 to 14 are
        // codes.
        QSqlQuery q = db().run(QStringLiteral("SELECT CardYuE, CZMoneyTotal, XFMoneyTotal, CZTimeTotal, XFTimeTotal, JiFenTotal, "
                                              "CardShipFree, ShipFreeTotal, Overdraft, CardStatus, isOverdraft, Certificate_ID, "
                                              "MZ_Code, Country_ID, XJCountry_ID FROM HY_Member"));
        QVERIFY(q.next());
        for (int i = 0; i < 9; ++i)
            QCOMPARE(db::value::money(q.value(i)), Money());
        QCOMPARE(q.value(9).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("n"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("01"));
        QCOMPARE(q.value(13).toString(), QStringLiteral("CN"));
        QCOMPARE(q.value(14).toString(), QStringLiteral("CN"));
    }

    // Every column of the schema that holds a member card number is carried along by a card
    // replacement: a new table's card column left out of the registry fails here. The columns
    // named like one that hold another kind of number are listed with what they hold.
    void everyCardNumberColumnIsCarriedByAReplacement()
    {
        t = TestDatabase::create();
        // Entries are table.column in lower case, the form in which the declared and the found
        // names are compared. A new column that matches the pattern below belongs either in the
        // registry or, if it holds some other number, in this set with a note of what it holds.
        const QSet<QString> notMemberCards{
            QStringLiteral("hy_member.cardcode"),          // the card row itself, re-keyed by the replacement
            QStringLiteral("hy_member.healthcardnumber"),  // the holder's health certificate
            QStringLiteral("hy_member.kqcardnumber"),      // an attendance card
            QStringLiteral("hr_personnel.healthcardnumber"),
            QStringLiteral("hr_personnel.kqcardnumber"),
            QStringLiteral("hr_personnel.bankcardcode"),    // a bank account
            QStringLiteral("sp_supplier.bankcardcode"),
            QStringLiteral("sys_parameter.iccardcode"),    // the IC cards' site code
            QStringLiteral("sys_user.su_cardno"),          // a user's own login card
        };
        QSet<QString> declared;
        for (const db::cardnumbers::Column &c : db::cardnumbers::columns())
            declared.insert((c.table + u'.' + c.column).toLower());
        QSet<QString> found;
        QStringList missing;
        // Not anchored, so it matches anywhere in a name: healthcardnumber matches through its
        // ending and needs its entry above. It is in lower case because the field names are
        // lowered before the match.
        const QRegularExpression cardNumber(QStringLiteral("card(code|number|no)"));
        // QSql::Tables leaves views out, so the card columns of HY_MemberView are not asked for.
        for (const QString &table : db().handle().tables(QSql::Tables)) {
            const QSqlRecord r = db().handle().record(table);
            for (int i = 0; i < r.count(); ++i) {
                const QString name = (table + u'.' + r.fieldName(i)).toLower();
                // Every column is noted, not just those with a card-like name, because a declared
                // column may be called something else and is looked up in this set later.
                found.insert(name);
                if (r.fieldName(i).toLower().contains(cardNumber) && !declared.contains(name) && !notMemberCards.contains(name))
                    missing << name;
            }
        }
        // The names are gathered before the check so that one run reports all the columns left
        // out, not just the first.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        for (const QString &name : std::as_const(declared))
            QVERIFY2(found.contains(name), qPrintable(name)); // a declared column the schema does not have
        // Named outright because an entry in notMemberCards would silence the search above. Moving
        // one of these columns from the registry to that set still fails here.
        for (const char *name : {"sy_privateteach.cardcode", "sy_privateteachxf.cardcode", "sy_courseorder.cardcode",
                                 "hy_member.jsrcardnumber"})
            QVERIFY2(declared.contains(QString::fromLatin1(name)), name);
    }

    void codesAndRulesAreUnique_data()
    {
        // Each statement breaks one rule and is otherwise acceptable, so the refusal has a single
        // cause: C2 with X1 repeats only the chip code, and C1 with X2 only the card number.
        QTest::addColumn<QString>("second");
        QTest::newRow("chip code twice") << "INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C2', 'X1', 'b')";
        QTest::newRow("card code twice") << "INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C1', 'X2', 'b')";
        QTest::newRow("bonus bound twice") << "INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney) VALUES ('T1', 500)";
        QTest::newRow("commission bound twice") << "INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney) VALUES ('T1', 500)";
        QTest::newRow("item type twice") << "INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode) VALUES ('T1', '01')";
        QTest::newRow("member price twice") << "INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode) VALUES ('T1', 'I1')";
        QTest::newRow("deduction twice") << "INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode) VALUES ('T1', 'I1')";
        QTest::newRow("tier twice") << "INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (100, 2)";
        // No card type T9 exists and no other rule uses I2, so the missing type is the only ground
        // for refusal.
        QTest::newRow("rule of no type") << "INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode) VALUES ('T9', 'I2')";
        // Card and time both equal the row of the setup, down to the second.
        QTest::newRow("leave twice") << "INSERT INTO HY_Cardleave (lvDate, CardCode) VALUES ('2024-05-01 00:00:00', 'C1')";
        // C3 is a new number, so it is the NULL that is refused.
        QTest::newRow("chip code missing") << "INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C3', NULL, 'b')";
    }
    void codesAndRulesAreUnique()
    {
        QFETCH(QString, second);
        t = TestDatabase::create();
        // T1 and T2 share the same bounds and items, so a unique constraint that left out the card
        // type would already fail here. The types go in before the rules that refer to them. These
        // inserts stand outside the expected exception, so a broken setup cannot pass for the
        // refusal being tested.
        for (const char *sql : {
                 "INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C1', 'X1', 'a')",
                 "INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡'), ('T2', '银卡')",
                 "INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney) VALUES ('T1', 500), ('T2', 500)",
                 "INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney) VALUES ('T1', 500), ('T2', 500)",
                 "INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode) VALUES ('T1', '01'), ('T2', '01')",
                 "INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode) VALUES ('T1', 'I1'), ('T2', 'I1')",
                 "INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode) VALUES ('T1', 'I1'), ('T2', 'I1')",
                 "INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (100, 1)",
                 "INSERT INTO HY_Cardleave (lvDate, CardCode) VALUES ('2024-05-01 00:00:00', 'C1')"})
            db().run(QString::fromUtf8(sql));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db().run(second));
    }

    // The card with the names of its codes; a card whose codes name nothing is still listed.
    void theCardView()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡')"));
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isConsultant, isTrainer, isSale) VALUES "
                                "('HR000001', '王丽', 'y', 'n', 'y'), ('HR000002', '李强', 'n', 'y', 'n')"));
        db().run(QStringLiteral("INSERT INTO sys_ShengFen (SF_Code, SF_Name) VALUES ('11', '北京')"));
        // Certificate_ID and Country_ID are left to their defaults, 1 and CN, which is where the
        // expected 身份证 and 中国 come from. XJSF_Code 99 matches no row: its name must be empty while
        // the other names are still filled.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, Sex, "
                                "Mobile, SF_Code, XJSF_Code, ConsultantPnl, TrainerPnl, SalePnl) VALUES "
                                "('C1', 'X1', '2', 'T1', '3', '张三', '2', '13800000000', '11', '99', 'HR000001', 'HR000002', "
                                "'HR000001')"));
        // The second card has codes that match nothing, such as type 9 and status 7, and leaves
        // others unset, such as the salesperson.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "Certificate_ID, MZ_Code, Country_ID) VALUES ('C2', 'X2', '9', 'NOPE', '7', '李四', 'Z', 'ZZ', 'ZZ')"));
        // Gives the card's row keyed by lower-case column name, so lookups have to lower their
        // names too. Card numbers are unique, so one row is enough; a card that is not in the view
        // gives an empty map.
        const auto view = [&](const QString &card) {
            QSqlQuery q = db().run(QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ?"), {card});
            QVariantMap row;
            if (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    row.insert(q.record().fieldName(i).toLower(), q.value(i));
            return row;
        };
        const QVariantMap c1 = view(QStringLiteral("C1"));
        const QList<std::pair<const char *, const char *>> expected{
            {"CardTypeName", "金卡"}, {"CardStatusName", "挂失"}, {"MemberTypeName", "计次卡"}, {"SexName", "女"},
            {"Certificate_Nm", "身份证"}, {"Country_Nm", "中国"}, {"SF_Name", "北京"}, {"XJSF_Name", ""},
            {"ConsultantPame", "王丽"}, {"TrainerPname", "李强"}, {"SalePname", "王丽"}, {"mobile", "13800000000"},
        };
        for (const auto &[field, text] : expected)
            QVERIFY2(db::value::text(c1.value(QString::fromLatin1(field).toLower())) == QString::fromUtf8(text), field);
        // value() on an absent key gives an invalid QVariant, which could pass for an empty name.
        // contains() tells a missing column from an empty one.
        QVERIFY(c1.contains(QStringLiteral("mz_name")));
        const QVariantMap c2 = view(QStringLiteral("C2"));
        // Has to come before the loop: with an empty map, a card that the view had dropped could
        // pass each of the empty-name checks.
        QVERIFY(!c2.isEmpty());
        for (const char *field : {"CardTypeName", "CardStatusName", "MemberTypeName", "SexName", "Certificate_Nm", "MZ_Name",
                                  "Country_Nm", "SalePname"})
            QVERIFY2(db::value::text(c2.value(QString::fromLatin1(field).toLower())).isEmpty(), field);
        // The position in the list is the mapping: status is the index plus 1, so 3 gives 挂失. C2
        // is used again and its row is updated in place.
        const QStringList states{"使用", "冻结", "挂失", "预发", "退卡"};
        for (int i = 0; i < states.size(); ++i) {
            db().run(QStringLiteral("UPDATE HY_Member SET CardStatus = ? WHERE CardCode = 'C2'"), {QString::number(i + 1)});
            QCOMPARE(db::value::text(view(QStringLiteral("C2")).value(QStringLiteral("cardstatusname"))), states[i]);
        }
        // The same scheme for the card kinds, with codes 1 to 4, so 2 gives 计次卡.
        const QStringList kinds{"储值卡", "计次卡", "时段卡", "课时卡"};
        for (int i = 0; i < kinds.size(); ++i) {
            db().run(QStringLiteral("UPDATE HY_Member SET MemberType = ? WHERE CardCode = 'C2'"), {QString::number(i + 1)});
            QCOMPARE(db::value::text(view(QStringLiteral("C2")).value(QStringLiteral("membertypename"))), kinds[i]);
        }
    }

    void clearingMembersClearsEveryMemberTable()
    {
        t = TestDatabase::create();
        // One row for each table checked at the end, so that a count of 0 there has to come from
        // the clearing. The card type precedes its rules because a rule for a type that does not
        // exist can be refused, as HY_CardTypeKouCiXF does.
        for (const char *sql : {
                 "INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C1', 'X1', 'a')",
                 "INSERT INTO HY_Cardio (vouCode, CardCode) VALUES ('CZ1', 'C1')",
                 "INSERT INTO HY_CardioDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('CZ1', 'Cash', 10)",
                 "INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡')",
                 "INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney) VALUES ('T1', 0)",
                 "INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney) VALUES ('T1', 0)",
                 "INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode) VALUES ('T1', '01')",
                 "INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode) VALUES ('T1', 'I1')",
                 "INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode) VALUES ('T1', 'I1')",
                 "INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (100, 1)",
                 "INSERT INTO HY_AiHao (CardCode, AiHaoCode) VALUES ('C1', '001')",
                 "INSERT INTO HY_Photo (CardCode) VALUES ('C1')",
                 "INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode) VALUES ('P1', 'PC1', '', '')",
                 "INSERT INTO HY_CardWeiHu (vouCode, CardCode) VALUES ('WH1', 'C1')",
                 "INSERT INTO HY_Points (ItemCode, ItemName, UnitCode) VALUES ('G1', '毛巾', '01')",
                 "INSERT INTO HY_PointRedemption (vouCode, CardCode) VALUES ('DH1', 'C1')",
                 "INSERT INTO HY_PointRedemptionDetail (vouCode, ItemCode) VALUES ('DH1', 'G1')",
                 "INSERT INTO HY_Cardleave (lvDate, CardCode) VALUES ('2024-05-01 00:00:00', 'C1')"})
            db().run(QString::fromUtf8(sql));
        // Sys_Menu is outside the module. Its count is taken before the clearing and must be the
        // same afterwards, or the clearing reached too far.
        const int menus = count(QStringLiteral("SELECT count(*) FROM Sys_Menu"));
        db::proc::call(db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("HY")});
        // The list of tables to clear is checked beside the tables themselves: the list shows
        // whether a table was registered, the count whether its rows are really gone.
        QStringList cleared;
        for (const db::modules::Table &table : db::modules::tablesToClear(QStringLiteral("HY")))
            cleared << table.name;
        for (const QString &table : kNewTables + QStringList{"HY_Member", "HY_Cardio"}) {
            QVERIFY2(cleared.contains(table), qPrintable(table));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Menu")), menus);
    }

    // The hub's 17 entries and the two designed captions, each with its form; every page has
    // its list report.
    void theHubsMenuRows()
    {
        t = TestDatabase::create();
        // The ids are compared as text, which orders them like numbers as long as they all have
        // six digits. The upper bound is not part of the range.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Menu WHERE MN_ID >= '200100' AND MN_ID < '200300'")), 19);
        QCOMPARE(db().scalar(QStringLiteral("SELECT MN_ID FROM Sys_Menu WHERE MN_Name = '储值卡会员'")).toString(),
                 QStringLiteral("200100"));
        // This caption and the next open the same form.
        QCOMPARE(db().scalar(QStringLiteral("SELECT FormName FROM Sys_Menu WHERE MN_Name = '会员字典'")).toString(),
                 QStringLiteral("HY_JiChuZLfrm"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT FormName FROM Sys_Menu WHERE MN_Name = '会员基础资料'")).toString(),
                 QStringLiteral("HY_JiChuZLfrm"));
        // The modal warnings are one of the two rows without a default list report, which is why
        // 19 menu rows go with 17 reports below.
        QCOMPARE(db().scalar(QStringLiteral("SELECT FormStyle FROM Sys_Menu WHERE MN_Name = '预警信息'")).toString(),
                 QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
                                      "WHERE m.MN_ID >= '200100' AND m.MN_ID < '200300' AND r.isDefault = 'y'")),
                 17); // every page of the hub and the two designed captions' list windows; not the
                      // empty entry nor the modal warnings
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
                                      "WHERE m.MN_Name = '会员字典'")),
                 1);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_membertables)
#include "tst_membertables.moc"
