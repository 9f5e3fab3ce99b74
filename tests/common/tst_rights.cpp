/*
 * Checks who may open which window, use which function and log in at which hour, mainly by running
 * the rights functions and menu procedures against a small set of menus, one role and three users.
 * That set is written anew before each test function and each data row, so a test may add or
 * delete rows freely. The users stand for the three cases the rules tell apart: a role with some
 * privileges, no role, and a super user. The tests of rights text positions and of the login hours
 * codec work on plain values and do not read these rows.
 */
#include "common/Pub_Function.h"
#include "common/Rights.h"
#include "database/procedures/Procedures.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
namespace rights = common::rights;
namespace hours = common::rights::loginhours;

class tst_rights : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    void exec(const QString &sql, const db::Params &p = {}) { t->db().run(sql, p); }
    QString popedom(const QString &user, const QString &caption) { return GetPopedomFor(t->db(), user, caption); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // Qt Test calls this before every test function and every row of a data table, so nothing
        // a test writes reaches the next one.
        t = TestDatabase::create();
        // Two goods windows, one administration window, one hidden from quick menus; the
        // goods and administration modules' own menu rows make way for them.
        exec(QStringLiteral("DELETE FROM Sys_Menu WHERE MN_ID LIKE '400%' OR MN_ID LIKE '600%'"));
        // The first three digits of a menu number name its module, as in 400100 of module 400.
        // FormStyle '2' marks the window that quick menus must not offer.
        exec(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormName, FormStyle) VALUES "
                            "('400100', '商品资料', 'Sp_ItemDetailfrm', '0'), ('400110', '仓库资料', 'Sp_Storefrm', '0'), "
                            "('600100', '用户管理', 'Sys_Userfrm', '1'), ('600900', '系统设置', 'Sys_Setfrm', '2')"));
        // The four flags hold the four stored forms to tell apart: 'y', empty, NULL and upper-case
        // 'Y'. functionRightsOnlyFromY reads one of them per row.
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM, isDisabled, isCheckOut, isItemGive, isDiscount, isEditPrice) "
                            "VALUES ('01', '收银', 'n', 'y', '', NULL, 'Y')"));
        // 0002 has an empty role, and boss has one too but carries SU_ST 'y', so whatever boss is
        // granted comes from that flag and not from a role.
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST, isDisabled) VALUES "
                            "('0001', '张三', '01', 'n', 'n'), ('0002', '李四', '', 'n', 'n'), ('boss', '老板', '', 'y', 'n')"));
        // The cashier may open the goods list and add and print in it, nothing else.
        exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add, Pri_Print) "
                            "VALUES ('01', '400', '400100', '1', '1', '1'), ('01', '600', '600100', '0', '1', '1')"));
    }
    void cleanup() { t.reset(); }

    void rightsTextPerUser()
    {
        // One character per right, counted from 1: Pri_Open is position 1, Pri_Add 2 and Pri_Print
        // 12. The privilege columns left out of the insert read as 0.
        QCOMPARE(popedom(QStringLiteral("0001"), QStringLiteral("商品资料")), QStringLiteral("110000000001"));
        // A known window without a privilege row of the role grants nothing.
        QCOMPARE(popedom(QStringLiteral("0001"), QStringLiteral("仓库资料")), QStringLiteral("000000000000"));
        // A user without a role and a user who does not exist both get twelve zeros for a known
        // window, not an empty text.
        QCOMPARE(popedom(QStringLiteral("0002"), QStringLiteral("商品资料")), QStringLiteral("000000000000"));
        QCOMPARE(popedom(QStringLiteral("nobody"), QStringLiteral("商品资料")), QStringLiteral("000000000000"));
        // A caption of two menus: the first, by menu number, with a privilege row of the role.
        exec(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormName, FormStyle) VALUES ('400190', '仓库资料', 'Sp_Storefrm', '0')"));
        // The older menu 400110 has the same caption but no privilege row, so it must be passed
        // over. Pri_Query is position 7, hence 100000100000 below.
        exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Query) VALUES ('01', '400', '400190', '1', '1')"));
        QCOMPARE(popedom(QStringLiteral("0001"), QStringLiteral("仓库资料")), QStringLiteral("100000100000"));
        // A super user gets everything on every known window.
        QCOMPARE(popedom(QStringLiteral("boss"), QStringLiteral("仓库资料")), QStringLiteral("111111111111"));
        // A caption the database does not know: no row, and the reader grants everything.
        QVERIFY(db::proc::Pro_GetPopedom(t->db(), QStringLiteral("0001"), QStringLiteral("无此窗口")).isEmpty());
        QCOMPARE(popedom(QStringLiteral("0001"), QStringLiteral("无此窗口")), QStringLiteral("111111111111"));
    }

    void positionsOfTheRightsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // which of positions 1..12 are granted
        // A text shorter than twelve characters is valid input: positions past its end count as
        // not granted, and reading them must not fail.
        QTest::newRow("only open: all eleven actions hidden") << "1" << "100000000000";
        QTest::newRow("ten characters: export and print hidden") << "1111111111" << "111111111100";
        QTest::newRow("full") << "111111111111" << "111111111111";
        QTest::newRow("mixed") << "101010101010" << "101010101010";
        QTest::newRow("empty") << "" << "000000000000";
    }
    void positionsOfTheRightsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString actual;
        // Asks for every position, also those past the end of the text, so the result has twelve
        // characters whatever the input's length.
        for (int k = rights::Open; k <= rights::Print; ++k)
            actual += rights::granted(text, k) ? u'1' : u'0';
        QCOMPARE(actual, shown);
    }

    void functionRightsOnlyFromY_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("granted");
        QTest::newRow("y grants") << "0001" << "isCheckOut" << true;
        QTest::newRow("empty grants nothing") << "0001" << "isItemGive" << false;
        QTest::newRow("NULL grants nothing") << "0001" << "isDiscount" << false;
        QTest::newRow("upper-case Y grants nothing") << "0001" << "isEditPrice" << false;
        QTest::newRow("no role row") << "0002" << "isCheckOut" << false;
        // boss has no role row to read this column from, so the grant has to come before any role
        // lookup.
        QTest::newRow("super user") << "boss" << "isTheCheckOut" << true;
        QTest::newRow("unknown user") << "nobody" << "isCheckOut" << false;
        // Case is ignored in the column's name but not in its value, where 'Y' is refused above.
        QTest::newRow("column case") << "0001" << "ISCHECKOUT" << true;
    }
    void functionRightsOnlyFromY()
    {
        QFETCH(QString, user);
        QFETCH(QString, column);
        QFETCH(bool, granted);
        QCOMPARE(rights::userHasFunctionRight(t->db(), user, column), granted);
    }

    void refusesColumnsThatAreNoFunctionRight()
    {
        // SR_NM is a real column of Sys_Roles and 0001 has a role row, so the refusal must come
        // from the name not being a function right, not from a failed query.
        QVERIFY_THROWS_EXCEPTION(db::DbError, rights::userHasFunctionRight(t->db(), QStringLiteral("0001"), QStringLiteral("SR_NM")));
        // The text begins with a valid column name, so the whole name has to match, not just its
        // start.
        QVERIFY_THROWS_EXCEPTION(db::DbError, rights::userHasFunctionRight(t->db(), QStringLiteral("0001"),
                                                                           QStringLiteral("isCheckOut FROM Sys_user --")));
    }

    void moduleButtons()
    {
        const QStringList modules{"100", "200", "300", "400", "500", "600", "700"};
        QStringList cashier, superUser, noRole;
        // Each list is filled in the order of modules, so the comparisons below check order as
        // well as content.
        for (const QString &m : modules) {
            if (rights::canOpenModule(t->db(), QStringLiteral("0001"), m))
                cashier << m;
            if (rights::canOpenModule(t->db(), QStringLiteral("boss"), m))
                superUser << m;
            if (rights::canOpenModule(t->db(), QStringLiteral("0002"), m))
                noRole << m;
        }
        QCOMPARE(cashier, QStringList{"400"}); // the 600 row has Pri_Open "0"
        QCOMPARE(superUser, modules);
        QCOMPARE(noRole, QStringList());
    }

    void quickMenus()
    {
        // The rows to be left out carry low OrderIDs: without the filters 400110 (10) would lead
        // the cashier's list, and 600900 (1) and the stopped 400100 (5) would lead that of boss.
        // What remains for boss is 400110 (10) before 600100 (30).
        exec(QStringLiteral("INSERT INTO Sys_userMenu (SU_ID, MN_ID, ShortcutKey, isStop, OrderID) VALUES "
                            "('0001', '400100', 'F2', 'n', 20), ('0001', '400110', 'F3', 'n', 10), "
                            "('boss', '600100', 'Ctrl+U', 'n', 30), ('boss', '400110', NULL, 'n', 10), "
                            "('boss', '400100', 'F4', 'y', 5), ('boss', '600900', 'F5', 'n', 1)"));
        // The cashier lost the right to the store list: it is no longer offered.
        auto rs = db::proc::call(t->db(), QStringLiteral("pro_GetUserMenuPopedom"), {QStringLiteral("0001")});
        // The size is compared first because a failed QCOMPARE returns, which keeps rows[0] below
        // from being read in an empty result.
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.rows[0][1].toString(), QStringLiteral("商品资料"));
        QCOMPARE(rs.rows[0][4].toString(), QStringLiteral("F2"));
        // Stopped entries and menus never offered in quick menus are left out; display order.
        rs = db::proc::pro_GetUserMenuPopedom(t->db(), QStringLiteral("boss"));
        QStringList names;
        for (const auto &row : rs.rows)
            names << row[1].toString();
        QCOMPARE(names, (QStringList{"仓库资料", "用户管理"}));

        // Menus of a module still to be added: those the role may open, not yet in the menu.
        rs = db::proc::pro_GetMenuPopedom(t->db(), QStringLiteral("0001"), QStringLiteral("400"));
        // Nothing is left to add: 400100 is already in the cashier's menu and 400110 has no
        // privilege row.
        QCOMPARE(rs.rows.size(), 0);
        // With the cashier's entries gone, 400100 becomes available again, which shows that the
        // empty result came from those entries.
        exec(QStringLiteral("DELETE FROM Sys_userMenu WHERE SU_ID = '0001'"));
        rs = db::proc::pro_GetMenuPopedom(t->db(), QStringLiteral("0001"), QStringLiteral("400"));
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.rows[0][0].toString(), QStringLiteral("400100"));
        rs = db::proc::pro_GetMenuPopedom(t->db(), QStringLiteral("boss"), QStringLiteral("600"));
        QCOMPARE(rs.rows.size(), 0); // 600100 already there, 600900 never offered
    }

    void loginHoursCodec()
    {
        // One bit per hour of the week, Monday first: slot(6, 23) is 6 * 24 + 23 = 167, the last
        // of 7 * 24 = 168.
        QBitArray sundayLate(hours::Slots);
        sundayLate.setBit(hours::slot(6, 23));
        QCOMPARE(hours::slot(6, 23), 167);
        const QString text = hours::encode(sundayLate);
        QCOMPARE(text.size(), 28);
        // Six hours go into a character, so 168 hours take 28. Slot 167 = 27 * 6 + 5 is bit 5 of
        // character 27, worth 32. The mask drops what the encoder adds above the six bits to keep
        // the character printable.
        QCOMPARE(text[27].unicode() & 63, 32);
        for (const QChar c : text)
            QVERIFY(c.isPrint());
        for (int c = 0; c < 27; ++c)
            QCOMPARE(text[c].unicode() & 63, 0);
        QCOMPARE(hours::decode(text), sundayLate);

        // 63 has all six low bits set and is already printable as a question mark, so a full week
        // is 28 of them.
        QCOMPARE(hours::allAllowed(), QString(28, QChar(63)));
        QCOMPARE(hours::decode(QString(28, QChar(63))), QBitArray(hours::Slots, true));
        // Monday 0:00 to 5:59 in the first character only; a short text forbids the rest.
        const QBitArray early = hours::decode(QString(1, QChar(63)));
        // Only slots 0 to 5 come from the single character; the other 162 stay false although the
        // text ends there.
        QCOMPARE(early.count(true), 6);
        QVERIFY(early.testBit(hours::slot(0, 5)));
        QVERIFY(!early.testBit(hours::slot(0, 6)));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_rights)
#include "tst_rights.moc"
