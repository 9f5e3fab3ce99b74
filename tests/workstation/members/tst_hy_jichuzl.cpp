/*
 * Drives the card-type window through its grids, toolbar actions and pick-lists, then checks the
 * message boxes, the editing state and the stored rows. The same seed of two item types, two items
 * and three card types is written before the window is built, because the lists load at opening.
 * Tests that need extra rows in those first lists add them by SQL and call reopen. The toolbar
 * works on the data set of the focused grid, so use must succeed before an action is triggered. In
 * the data-driven tests the expected text also decides whether the row counts as saved.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/UntHY_JiChuZL.h"
#include "workstation/shell/UntDoHelp.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;
using db::Money;

// The member dictionary: card types with their checks, defaults and delete refusals, the rule
// lists of each tab, their pick-lists and locking, and the points rule.
class tst_hy_jichuzl : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after s, so it is destroyed before it: the window must not outlive the session
    // whose database it uses. cleanup resets the two in that same order.
    std::unique_ptr<THY_JiChuZLfrm> w;

    // Goes through s, so it can be used between init and cleanup but not outside them.
    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    void addType(const QString &code, const QString &name, int order, const QString &tc = QStringLiteral("n"),
                 const QString &itemType = QStringLiteral("n"), const QString &price = QStringLiteral("n"))
    {
        // A null QString for tc is bound as an invalid QVariant and stored as NULL, which is a
        // different case from the default 'n'. T3 is seeded that way to test the filter of the
        // commission tab.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID, isTopUpTc, isItemTypeDiscount, "
                                "isItemPrice) VALUES (?, ?, ?, ?, ?, ?)"),
                 {code, name, order, tc.isNull() ? QVariant() : QVariant(tc), itemType, price});
    }
    // Builds the new window first and destroys the old one afterwards, as reset takes the finished
    // pointer. Pointers taken from the old window are dead after this, so grids and data sets must
    // be fetched again from w.
    void reopen()
    {
        w.reset(createForm<THY_JiChuZLfrm>());
        w->show();
        w->activateWindow();
        // Keyboard focus needs an active window, and use depends on focus. A QVERIFY in a helper
        // leaves just the helper: the test is marked failed, but its caller runs on.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Gives the focus to a grid so that the toolbar works on its data set.
    bool use(int tab, common::DataGrid *grid, common::DataSet *ds)
    {
        // The page is changed before the focus is asked for, so that the grid is on the visible
        // tab by then.
        w->pgc->setCurrentIndex(tab);
        grid->setFocus();
        // ActiveDataSet follows the focus through the event loop, so it is polled and not read
        // once. False comes back after the timeout, and the callers wrap the call in QVERIFY.
        return QTest::qWaitFor([&] { return w->ActiveDataSet == ds; });
    }
    bool goType(const QString &code)
    {
        // Moves the current row of the main list, which also changes what the lists below it show.
        // The result has to be checked, or a test would go on with whichever type was current
        // before.
        return w->MainData->locate({QStringLiteral("CardTypeCode")}, {code});
    }
    void set(common::DataSet *ds, const QVariantMap &values)
    {
        // A QVariantMap runs in key order, not in the order written: CardTypeCode is set before
        // CardTypeName, and DiscountRate before ItemCode. A case cannot rely on another order of
        // entry.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ds->setValue(it.key(), it.value());
    }
    // Gives the texts from the top row down, so that one comparison checks both which rows are
    // listed and how they are sorted.
    static QStringList column(common::DataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->row(r).text(field);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // The session comes first because db() and the seed below reach the database through it.
        s = std::make_unique<SignedIn>();
        // OrderID runs against the codes: 02 has 10 and 01 has 20. A list sorted by order
        // therefore reads 02, 01, and one sorted by code would fail the comparison.
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 20), "
                                "('02', '健身', 'n', 10)"));
        // The items are crossed in the same way, so the expected order is I2 (10) before I1 (20).
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop, OrderID) VALUES "
                                "('01', 'I1', '矿泉水', 3, 'n', 20), ('02', 'I2', '游泳', 50, 'n', 10)"));
        // The three flags decide on which tabs a type is offered. T1 has 'y' in each of them, T2
        // has 'x' for commission and 'n' for the other two, and T3 has NULL for commission and 'y'
        // for the item price.
        addType(QStringLiteral("T1"), QStringLiteral("金卡"), 20, QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("y"));
        addType(QStringLiteral("T2"), QStringLiteral("银卡"), 10, QStringLiteral("x"));
        addType(QStringLiteral("T3"), QStringLiteral("普通卡"), 30, QString(), QStringLiteral("n"), QStringLiteral("y"));
        // Comes after the seed, as the window reads its lists while it opens.
        reopen();
    }
    void cleanup()
    {
        // The window goes first, while the session it works on still exists.
        w.reset();
        s.reset();
    }

    void opening()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("会员基础资料"));
        QStringList tabs;
        for (int i = 0; i < w->pgc->count(); ++i)
            tabs << w->pgc->tabText(i);
        QCOMPARE(tabs, (QStringList{"卡类型", "充值销售提成", "项目类型折扣", "项目会员价", "积分规则"}));
        // Sorted by OrderID: T2 has 10, T1 has 20 and T3 has 30.
        QCOMPARE(column(w->MainData, QStringLiteral("CardTypeCode")), (QStringList{"T2", "T1", "T3"}));
        QCOMPARE(w->cxgrdCardType->footerText(QStringLiteral("CardTypeCode")), QStringLiteral("行数: 3"));
        QCOMPARE(w->MainData->field(QStringLiteral("CardTypeName")).label(), QStringLiteral("卡类型名称"));
        QVERIFY(!w->MainData->field(QStringLiteral("Memo")).isVisible());
        // These actions have no use in this window and are hidden, not just disabled; the export
        // below stays.
        for (QAction *a : {w->actQuery, w->actShenHe, w->actFanShen, w->actDesign, w->actPrint})
            QVERIFY(!a->isVisible());
        QVERIFY(w->actExport->isVisible());
        QVERIFY(w->qryCardType->isEmpty()); // until a tab is changed
        // The list under the first tab is open from the start, unlike the left-hand type list,
        // which waits for a change of tab.
        QVERIFY(w->qryTopUpGive->isActive());
        QCOMPARE(w->lblDiscountOrder->text(), QStringLiteral("卡类型折扣率优先级： 项目会员价 > 项目类型折扣 > 卡折扣"));
    }

    void aNewCardTypeStartsWithTheDefaults()
    {
        BoxRecorder boxes;
        // The first grid needs the focus, or the insert would go to another data set of this
        // window.
        QVERIFY(use(0, w->cxgrdCardType, w->MainData));
        w->actInset->trigger();
        const common::Record row = w->MainData->current();
        // The defaults are read straight after the insert, before a value is typed over them.
        QCOMPARE(row.money(QStringLiteral("DiscountRate")), Money::fromWhole(1));
        QCOMPARE(row.integer(QStringLiteral("ValidMonths")), 12);
        for (const char *f : {"isTopUpTc", "isItemTypeDiscount", "isItemPrice", "isStop"})
            QCOMPARE(row.text(QString::fromLatin1(f)), QStringLiteral("n"));
        QCOMPARE(row.integer(QStringLiteral("PrintNum")), 1);
        QCOMPARE(row.integer(QStringLiteral("OrderID")), 10);
        // The binding flag gets no default and stays null, unlike the four flags in the loop
        // above.
        QVERIFY(row.isNull(QStringLiteral("isBinding")));
        set(w->MainData, {{"CardTypeCode", " T9 "}, {"CardTypeName", "钻石卡"}, {"Memo", "一年有效"}});
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The code was typed as ' T9 ' and is looked up as 'T9', so the blanks must have been
        // removed before the row was written. The other conditions show that untouched defaults
        // reach the table too.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardType WHERE CardTypeCode = 'T9' AND DiscountRate = 1 "
                                      "AND ValidMonths = 12 AND PrintNum = 1 AND OrderID = 10 AND Memo = '一年有效'")),
                 1);
    }

    // insert chooses between adding a row and editing T2. Missing or out-of-range input is told
    // under the information title, while a clash with stored data, such as a duplicate or an
    // unknown item, comes under the error title.
    void savingACardType_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString info = QStringLiteral("提示信息"), error = QStringLiteral("操作错误");
        QTest::newRow("no code") << true << QVariantMap{{"CardTypeName", "卡"}} << info << "请输入卡类型编码!";
        QTest::newRow("no name") << true << QVariantMap{{"CardTypeCode", "T9"}} << info << "请输入卡类型名称!";
        // The invalid QVariant clears the rate. Leaving the key out would keep the default of 1,
        // and the row would be saved.
        QTest::newRow("no rate") << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"DiscountRate", QVariant()}}
                                 << info << "请输入卡类型折扣率!";
        // One hundredth below the range; the case after it lies one hundredth above, at 1.01.
        QTest::newRow("rate below 0")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"DiscountRate", "-0.01"}} << info
            << "请输入0-1之间的数值!";
        QTest::newRow("rate above 1")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"DiscountRate", "1.01"}} << info
            << "请输入0-1之间的数值!";
        // The lower limit belongs to the range. The upper one does too, since the default of 1 is
        // saved in the test of the defaults.
        QTest::newRow("rate 0") << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"DiscountRate", "0"}}
                                << info << "保存成功!";
        // With the binding flag set to 'y' an item code becomes required, and the next two cases
        // show that it must also exist.
        QTest::newRow("bound without item")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"isBinding", "y"}} << info << "请输入项目编码!";
        QTest::newRow("bound to no item")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"isBinding", "y"}, {"ItemCode", "ZZ"}}
            << error << "项目编码[ZZ]不存在,请查证!";
        QTest::newRow("bound to an item")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"isBinding", "y"}, {"ItemCode", "I1"}}
            << info << "保存成功!";
        // The same unknown code ZZ is accepted here: the item is looked up just for a bound type.
        QTest::newRow("not bound, unknown item")
            << true << QVariantMap{{"CardTypeCode", "T9"}, {"CardTypeName", "卡"}, {"isBinding", "n"}, {"ItemCode", "ZZ"}}
            << info << "保存成功!";
        QTest::newRow("new with a used code") << true << QVariantMap{{"CardTypeCode", "T1"}, {"CardTypeName", "卡"}} << error
                                              << "[T1]不能建立重复数据,请查证!";
        // The trailing blank shows that the code is trimmed before it is compared: 'T1 ' clashes
        // with T1, and the message shows it without the blank.
        QTest::newRow("renamed to another's code") << false << QVariantMap{{"CardTypeCode", "T1 "}} << error
                                                   << "[T1]不能建立重复数据,请查证!";
        // A row that keeps its code must not count as a duplicate of itself.
        QTest::newRow("own code kept") << false << QVariantMap{{"CardTypeName", "银卡二"}} << info << "保存成功!";
        // T2 may take a new code because no card or rule row names it here; the next test covers
        // the types in use.
        QTest::newRow("unused code renamed") << false << QVariantMap{{"CardTypeCode", "T8"}} << info << "保存成功!";
    }
    void savingACardType()
    {
        QFETCH(bool, insert);
        QFETCH(QVariantMap, values);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BoxRecorder boxes;
        QVERIFY(use(0, w->cxgrdCardType, w->MainData));
        // An edit works on the current row, so T2 is made current first. An insert does not depend
        // on the current row.
        if (!insert)
            QVERIFY(goType(QStringLiteral("T2")));
        (insert ? w->actInset : w->actEdit)->trigger();
        set(w->MainData, values);
        // The recorder has to exist before this, since the box opens while the action runs.
        w->actSave->trigger();
        // Exactly one box: the checks stop at the first failure and do not go on to the success
        // message.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        // A refused save leaves the row open for correction, and a good one ends the editing.
        QCOMPARE(w->MainData->isEditing(), !saved);
        // Three types are seeded. A saved insert makes four; a refused insert and a saved edit
        // both leave three.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardType")), saved && insert ? 4 : 3);
    }

    // A type that cards or rules name keeps its code; each list is named in its refusal.
    void aUsedTypeIsNeitherRenamedNorDeleted_data()
    {
        // sql stores a single row that names T2, and list is the name by which the refusal must
        // call that row's table.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("list");
        QTest::newRow("bonus") << "INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney) VALUES ('T2', 0)"
                               << "卡类型充值赠送资料";
        QTest::newRow("commission") << "INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney) VALUES ('T2', 0)"
                                    << "卡类型充值销售提成";
        QTest::newRow("member price") << "INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode, Price) VALUES ('T2', 'I1', 2)"
                                      << "卡类型项目特价";
        QTest::newRow("item-type rate")
            << "INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode, DiscountRate) VALUES ('T2', '01', 0.9)"
            << "卡类型项目类型折扣";
        QTest::newRow("member card") << "INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) "
                                        "VALUES ('C1', 'X1', '1', 'T2', '张三')"
                                     << "会员资料";
    }
    void aUsedTypeIsNeitherRenamedNorDeleted()
    {
        QFETCH(QString, sql);
        QFETCH(QString, list);
        // No reopen is needed: the refusals are expected to find this row although it was stored
        // after the window had opened.
        db().run(sql);
        // The first use in the order of the checks is named: a bonus row before a card.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) "
                                "VALUES ('C9', 'X9', '1', 'T2', '李四')"));
        const QString expected = QStringLiteral("[T2]在【") + list + QStringLiteral("】已使用,请查证!");
        BoxRecorder boxes;
        QVERIFY(use(0, w->cxgrdCardType, w->MainData));
        QVERIFY(goType(QStringLiteral("T2")));
        // Deleting asks for confirmation first. The answer is set beforehand because the question
        // comes up inside trigger.
        boxes.answer(true);
        w->actDelete->trigger();
        // The last box is the refusal that follows the confirmed question.
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), expected);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardType WHERE CardTypeCode = 'T2'")), 1);

        // The type was not deleted, so it is still there to be edited. Renaming it to the free
        // code T7 must meet the same refusal as the delete.
        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("CardTypeCode"), QStringLiteral("T7"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), expected);
        // The refused row is still being edited, so the cancel below is needed to put the old code
        // back.
        QVERIFY(w->MainData->isEditing());
        w->actCancel->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardType WHERE CardTypeCode = 'T2'")), 1);
    }

    void deductionItemsGoWithTheirType()
    {
        // T3 gets two items and T1 one. The row of T1 is there to show that deleting T3 leaves the
        // items of other types alone.
        db().run(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES ('T3', 'I1', 1), ('T3', 'I2', 2), "
                                "('T1', 'I1', 1)"));
        reopen();
        BoxRecorder boxes;
        QVERIFY(use(0, w->cxgrdCardType, w->MainData));
        QVERIFY(goType(QStringLiteral("T3")));
        QCOMPARE(column(w->qryKouCiItem, QStringLiteral("ItemCode")), (QStringList{"I2", "I1"})); // by the item's order
        QCOMPARE(w->qryKouCiItem->row(0).text(QStringLiteral("ItemName")), QStringLiteral("游泳"));
        // A deduction item alone keeps the code from changing.
        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("CardTypeCode"), QStringLiteral("T7"));
        // T7 is a free code, so the refusal comes from the deduction items and not from the
        // duplicate check.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[T3]在【计次卡抵扣项目】已使用,请查证!"));
        w->actCancel->trigger();
        // Answers the delete question with yes. Deduction items block a rename but not a delete,
        // which takes them along.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardType WHERE CardTypeCode = 'T3'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardTypeKouCiXF WHERE CardTypeCode = 'T3'")), 0);
        // Of the three rows stored above, the two of T3 are gone and that of T1 is left.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardTypeKouCiXF")), 1);
        QVERIFY(!column(w->MainData, QStringLiteral("CardTypeCode")).contains(QStringLiteral("T3")));
    }

    void theLowerListsFollowTheCurrentType()
    {
        // The bracket of 1000 is stored before the one of 0, so a list that reads 0.00, 1000.00
        // was sorted by amount and not left in the order of entry.
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney, GiveRate, GiveMoney) VALUES "
                                "('T1', 1000, 0.2, 0), ('T1', 0, 0, 0), ('T2', 500, 0.1, 20)"));
        reopen();
        QCOMPARE(column(w->qryTopUpGive, QStringLiteral("TopUpMoney")), (QStringList{"500.00"})); // T2 is first
        QVERIFY(goType(QStringLiteral("T1")));
        QCOMPARE(column(w->qryTopUpGive, QStringLiteral("TopUpMoney")), (QStringList{"0.00", "1000.00"}));
        // A new bracket belongs to the type shown; while the type is edited the lists stay.
        BoxRecorder boxes;
        // The focus moves to the lower grid, so that the insert adds a bracket and not a card
        // type. T1 stays the current type above it.
        QVERIFY(use(0, w->cxgrdTopUpGive, w->qryTopUpGive));
        w->actInset->trigger();
        QCOMPARE(w->qryTopUpGive->current().text(QStringLiteral("CardTypeCode")), QStringLiteral("T1"));
        // T2 already has a bracket of 500, and that must not stop T1 from getting one.
        w->qryTopUpGive->setText(QStringLiteral("TopUpMoney"), QStringLiteral("500"));
        w->qryTopUpGive->setText(QStringLiteral("GiveRate"), QStringLiteral("0.1"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // T1 had two brackets, 0 and 1000; with the new 500 it has three.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_CardTypeTopUpGive WHERE CardTypeCode = 'T1'")), 3);
        // With no card type the lower lists are locked.
        db().run(QStringLiteral("DELETE FROM HY_CardTypeTopUpGive"));
        db().run(QStringLiteral("DELETE FROM HY_CardType"));
        reopen();
        // A tag above 0 marks a data set as locked; 0 is the open state, as the test of the
        // left-hand lists shows.
        QVERIFY(w->qryTopUpGive->tag() > 0);
        QVERIFY(w->qryKouCiItem->tag() > 0);
    }

    void bracketsAndTiers_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("text");
        // The same four cases run on the bonus brackets (0), the commission brackets (1) and the
        // points tiers (4). They differ in the field and in the wording of the message for an
        // empty amount.
        for (int tab : {0, 1, 4}) {
            const QString field = tab == 4 ? QStringLiteral("XFMoney") : QStringLiteral("TopUpMoney");
            const char *name = tab == 0 ? "bonus" : tab == 1 ? "commission" : "tier";
            const QString empty = tab == 0 ? QStringLiteral("请输入充值金额区间!")
                                  : tab == 1 ? QStringLiteral("请输入充值金额!") : QStringLiteral("请输入消费金额!");
            // The empty string is a marker: the test then leaves the field as the insert made it.
            QTest::addRow("%s without bound", name) << tab << field << "" << empty;
            QTest::addRow("%s negative", name) << tab << field << "-1" << "请输入不小于0的数值!";
            // 500 is already stored, and the message shows the amount in its two-decimal form,
            // 500.00.
            QTest::addRow("%s repeated", name) << tab << field << "500" << "[500.00]不能建立重复数据,请查证!";
            // Zero is a valid lower bound. For the brackets T1 already has a 0 row, so saving one
            // under T2 shows that duplicates are looked for within one type.
            QTest::addRow("%s zero", name) << tab << field << "0" << "保存成功!";
        }
    }
    void bracketsAndTiers()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, bound);
        QFETCH(QString, text);
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney) VALUES ('T2', 500), ('T1', 0)"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney) VALUES ('T2', 500), ('T1', 0)"));
        db().run(QStringLiteral("INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (500, 5)"));
        // The rows above were stored behind the open window, so it is built again to load them.
        reopen();
        common::DataGrid *grid = tab == 0 ? w->cxgrdTopUpGive : tab == 1 ? w->cxgrdTopUpTc : w->cxgrdPointRule;
        common::DataSet *ds = tab == 0 ? w->qryTopUpGive : tab == 1 ? w->qryTopUpTc : w->qryPointRule;
        QVERIFY(use(tab, grid, ds));
        // The commission tab takes its type from the left-hand list, so T2 is chosen there. On tab
        // 0 the type comes from the main list, where T2 is first by order; the points tiers belong
        // to no type.
        if (tab == 1)
            QVERIFY(w->qryCardType->locate({QStringLiteral("CardTypeCode")}, {QStringLiteral("T2")}));
        BoxRecorder boxes;
        w->actInset->trigger();
        QVERIFY(ds->isEditing());
        // setText can refuse the text, so its result is checked: a lost value would look like the
        // empty case.
        if (!bound.isEmpty())
            QVERIFY(ds->setText(field, bound));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        QCOMPARE(ds->isEditing(), text != u"保存成功!");
    }

    void theLeftHandListsFilterByTab()
    {
        w->pgc->setCurrentIndex(1);
        // T2 with 'x' and T1 with 'y' are listed, in OrderID order. T3, whose mode is NULL, is
        // left out.
        QCOMPARE(column(w->qryCardType, QStringLiteral("CardTypeName")), (QStringList{"银卡", "金卡"})); // not the empty mode
        // This footer is written with a full-width colon and no blank, unlike the footer of the
        // main grid, so the two texts cannot be shared.
        QCOMPARE(w->cxgrdCardTypeTc->footerText(QStringLiteral("CardTypeName")), QStringLiteral("行数：2"));
        QCOMPARE(w->qryTopUpTc->tag(), 0);
        w->pgc->setCurrentIndex(2);
        // T1 alone has 'y' for the item-type discount.
        QCOMPARE(column(w->qryCardType, QStringLiteral("CardTypeName")), (QStringList{"金卡"}));
        w->pgc->setCurrentIndex(3);
        // T1 (20) and T3 (30) have 'y' for the item price.
        QCOMPARE(column(w->qryCardType, QStringLiteral("CardTypeName")), (QStringList{"金卡", "普通卡"}));
        // The left-hand list is for choosing a type and is itself locked; types are edited on the
        // first tab.
        QVERIFY(w->qryCardType->tag() > 0);
        w->pgc->setCurrentIndex(4);
        // The points tiers have no card type, so the list is emptied here, as it is on the first
        // tab below.
        QVERIFY(w->qryCardType->isEmpty());
        w->pgc->setCurrentIndex(0);
        QVERIFY(w->qryCardType->isEmpty());

        // A tab with no type to choose: its rule list is locked, insert and edit do nothing.
        db().run(QStringLiteral("UPDATE HY_CardType SET isItemTypeDiscount = 'n'"));
        BoxRecorder boxes;
        // Changing to the tab runs the type filter again, so the update shows without a reopen.
        QVERIFY(use(2, w->cxgrdItemTypeDiscount, w->qryItemTypeDiscount));
        QVERIFY(w->qryCardType->isEmpty());
        QVERIFY(w->qryItemTypeDiscount->tag() > 0);
        w->actInset->trigger();
        w->actEdit->trigger();
        // A locked list ignores both actions without a message, as the count of boxes below
        // confirms.
        QVERIFY(!w->qryItemTypeDiscount->isEditing());
        QCOMPARE(boxes.count(), 0);
    }

    void savingARuleRow_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString info = QStringLiteral("提示信息"), error = QStringLiteral("操作错误");
        // Item-type rates (tab 2).
        QTest::newRow("type: no code") << 2 << QVariantMap{{"DiscountRate", "0.9"}} << info << "请输入项目类型编码!";
        // The code is checked before the rate: no rate is given, yet the message is about the
        // unknown code 99.
        QTest::newRow("type: unknown") << 2 << QVariantMap{{"ItemTypeCode", "99"}} << error << "项目类型编码[99]不存在,请查证!";
        QTest::newRow("type: no rate") << 2 << QVariantMap{{"ItemTypeCode", "02"}} << info << "请输入项目类型折扣率!";
        QTest::newRow("type: rate above 1") << 2 << QVariantMap{{"ItemTypeCode", "02"}, {"DiscountRate", "1.5"}} << info
                                            << "请输入0-1之间的数值!";
        // T1 already has 01 at 0.9. Another rate makes no difference, as the type and the item
        // type form the key.
        QTest::newRow("type: twice") << 2 << QVariantMap{{"ItemTypeCode", "01"}, {"DiscountRate", "0.8"}} << error
                                     << "[01]不能建立重复数据,请查证!";
        // The upper limit of the range is accepted.
        QTest::newRow("type: saved") << 2 << QVariantMap{{"ItemTypeCode", "02"}, {"DiscountRate", "1"}} << info << "保存成功!";
        // Member prices (tab 3).
        QTest::newRow("price: no item") << 3 << QVariantMap{{"Price", "1"}} << info << "请输入项目编码!";
        QTest::newRow("price: unknown") << 3 << QVariantMap{{"ItemCode", "ZZ"}} << error << "项目编码[ZZ]不存在,请查证!";
        QTest::newRow("price: no price") << 3 << QVariantMap{{"ItemCode", "I2"}} << info << "请输入会员价!";
        QTest::newRow("price: negative") << 3 << QVariantMap{{"ItemCode", "I2"}, {"Price", "-1"}} << info
                                         << "请输入不小于0的数值!";
        QTest::newRow("price: twice") << 3 << QVariantMap{{"ItemCode", "I1"}, {"Price", "1"}} << error
                                      << "[I1]不能建立重复数据,请查证!";
        // A member price of 0 is allowed; the range check refuses just the negative one above.
        QTest::newRow("price: zero") << 3 << QVariantMap{{"ItemCode", "I2"}, {"Price", "0"}} << info << "保存成功!";
        // Deduction items (tab 0, lower right).
        QTest::newRow("count: no item") << 0 << QVariantMap{{"Number", 1}} << info << "请输入计次抵扣项目编码!";
        QTest::newRow("count: unknown") << 0 << QVariantMap{{"ItemCode", "ZZ"}, {"Number", 1}} << error
                                        << "项目编码[ZZ]不存在,请查证!";
        QTest::newRow("count: no number") << 0 << QVariantMap{{"ItemCode", "I2"}} << info << "请输入抵扣数量!";
        QTest::newRow("count: zero") << 0 << QVariantMap{{"ItemCode", "I2"}, {"Number", 0}} << info << "请输入不小于0的数值!";
        QTest::newRow("count: twice") << 0 << QVariantMap{{"ItemCode", "I1"}, {"Number", 1}} << error
                                      << "[I1]不能建立重复数据,请查证!";
        QTest::newRow("count: one") << 0 << QVariantMap{{"ItemCode", "I2"}, {"Number", 1}} << info << "保存成功!";
    }
    void savingARuleRow()
    {
        QFETCH(int, tab);
        QFETCH(QVariantMap, values);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // T1 holds one row of each; T2 (first in order) has the same item in its deductions,
        // which does not count for T1.
        db().run(QStringLiteral("INSERT INTO HY_CardTypeItemTypeDiscount (CardTypeCode, ItemTypeCode, DiscountRate) VALUES ('T1', '01', 0.9)"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode, Price) VALUES ('T1', 'I1', 2)"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeKouCiXF (CardTypeCode, ItemCode, Number) VALUES ('T1', 'I1', 1), ('T2', 'I2', 1)"));
        // The window is built again so that its lists hold the rows stored above.
        reopen();
        common::DataSet *ds = tab == 2 ? w->qryItemTypeDiscount : tab == 3 ? w->qryItemSalePrice : w->qryKouCiItem;
        common::DataGrid *grid = tab == 2 ? w->cxgrdItemTypeDiscount : tab == 3 ? w->cxgrdItemSalePrice : w->cxgrdKouCiItem;
        // The deduction items hang on the current row of the main list. T2 is current after
        // opening, so T1 has to be chosen.
        if (tab == 0)
            QVERIFY(goType(QStringLiteral("T1")));
        QVERIFY(use(tab, grid, ds));
        // Tabs 2 and 3 take the type from the left-hand list. This has to follow use, because the
        // change of tab is what fills that list.
        if (tab != 0)
            QVERIFY(w->qryCardType->locate({QStringLiteral("CardTypeCode")}, {QStringLiteral("T1")}));
        // One row, the one stored for T1, proves that the right type is current before the insert.
        QCOMPARE(ds->rowCount(), 1);
        BoxRecorder boxes;
        w->actInset->trigger();
        QCOMPARE(ds->current().text(QStringLiteral("CardTypeCode")), QStringLiteral("T1"));
        // The values go in as text, as if typed, so the number 1 becomes "1". A text that the
        // field does not take fails here and not at the save.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QVERIFY(ds->setText(it.key(), it.value().toString()));
        w->actSave->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(ds->isEditing(), !saved);
        // The item-type list has no ItemName field and is skipped. The saved cases on the other
        // two tabs both use I2, hence the one expected name.
        if (saved && ds->hasField(QStringLiteral("ItemName")))
            QCOMPARE(ds->current().text(QStringLiteral("ItemName")), QStringLiteral("游泳")); // named by the check
    }

    void thePickListsFillTheirRows()
    {
        ModalScript modals;
        QStringList offered;
        // Makes the handler that plays the user in the pick-list: it notes the codes offered,
        // selects a row and accepts. row is captured by value because it ends with this call,
        // while offered is shared and read after the dialog closes.
        const auto choose = [&](int row) {
            return [&, row](QDialog &d) {
                auto *help = qobject_cast<TDoHelp_frm *>(&d);
                // Cleared on each opening, so that offered holds the codes of the latest list
                // alone.
                offered.clear();
                for (int r = 0; r < help->MainSource->rowCount(); ++r)
                    offered << help->MainSource->row(r).text(0);
                help->MainSource->setCurrentRow(row);
                return int(QDialog::Accepted);
            };
        };
        // Only while a row is added or edited.
        w->cxgrdKouCiItemItemCodeButtonClick();
        QCOMPARE(modals.shown(), 0);

        BoxRecorder boxes;
        QVERIFY(use(0, w->cxgrdKouCiItem, w->qryKouCiItem));
        w->actInset->trigger();
        // The handler is queued before the click, because the call below does not return until the
        // dialog closes.
        modals.then(choose(0));
        w->cxgrdKouCiItemItemCodeButtonClick();
        QCOMPARE(offered, (QStringList{"I2", "I1"})); // by the items' order
        QCOMPARE(w->qryKouCiItem->current().text(QStringLiteral("ItemName")), QStringLiteral("游泳"));
        // The test sets no number itself; this default of 1 is what lets the row be saved below.
        QCOMPARE(w->qryKouCiItem->current().integer(QStringLiteral("Number")), 1);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));

        QVERIFY(use(3, w->cxgrdItemSalePrice, w->qryItemSalePrice));
        w->actInset->trigger();
        // The items are offered as I2, I1, so row 1 is I1.
        modals.then(choose(1));
        w->cxgrdItemSalePriceItemCodeButtonClick();
        QCOMPARE(w->qryItemSalePrice->current().text(QStringLiteral("ItemCode")), QStringLiteral("I1"));
        QCOMPARE(w->qryItemSalePrice->current().money(QStringLiteral("DiscountRate")), Money::fromWhole(1));
        // The row has no price and is dropped, which leaves the window free for the next tab.
        w->actCancel->trigger();

        QVERIFY(use(2, w->cxgrdItemTypeDiscount, w->qryItemTypeDiscount));
        w->actInset->trigger();
        // Row 0 is item type 02, whose OrderID of 10 puts it before 01.
        modals.then(choose(0));
        w->cxgrdItemTypeDiscountItemTypeCodeButtonClick();
        QCOMPARE(offered, (QStringList{"02", "01"}));
        QCOMPARE(w->qryItemTypeDiscount->current().text(QStringLiteral("ItemTypeName")), QStringLiteral("健身"));
        w->actCancel->trigger();

        QVERIFY(use(0, w->cxgrdCardType, w->MainData));
        // For the card type the picker is tried on an edited row, where the other lists used a new
        // one.
        w->actEdit->trigger();
        modals.then(choose(1));
        w->cxgrdCardTypeItemCodeButtonClick();
        QCOMPARE(w->MainData->current().text(QStringLiteral("ItemCode")), QStringLiteral("I1"));
        w->actCancel->trigger();
    }

    // The stored columns hold what the table must contain after the click. For a refused save
    // these are the starting values, rule 0 and rate 2.00.
    void thePointsRule_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("storedRule");
        QTest::addColumn<QString>("storedRate");
        QTest::newRow("rate rule") << 1 << "0.5" << "保存成功!" << "1" << "0.50";
        QTest::newRow("tiers") << 0 << "0" << "保存成功!" << "0" << "0.00";
        // The rate must be a number even when the tiers are chosen.
        QTest::newRow("empty rate, tiers chosen") << 0 << "" << "保存失败,请输入有效的值!" << "0" << "2.00";
        // Rule 1 is chosen here but 0 stays stored, so a bad rate holds back the rule as well.
        QTest::newRow("not a number") << 1 << "1.5x" << "保存失败,请输入有效的值!" << "0" << "2.00";
    }
    void thePointsRule()
    {
        QFETCH(int, choice);
        QFETCH(QString, rate);
        QFETCH(QString, text);
        QFETCH(QString, storedRule);
        QFETCH(QString, storedRate);
        db().run(QStringLiteral("UPDATE sys_Parameter SET JiFenRule = '0', JiFenRate = 2"));
        // The window reads its parameters from this shared data set, so it is refreshed after the
        // SQL and before the reopen.
        s->dm.qryParameter->refresh();
        reopen();
        // Confirms the starting state, rule 0 and rate 2; without it an unchanged value could pass
        // for a saved one.
        QVERIFY(w->rbJiFenRule0->isChecked());
        QCOMPARE(w->edtJiFenRate->text(), QStringLiteral("2"));
        w->pgc->setCurrentIndex(4);
        // The buttons are found by their group id, which equals the stored rule: 0 for the tiers,
        // 1 for the rate.
        w->grpJiFenRule->button(choice)->setChecked(true);
        w->edtJiFenRate->setText(rate);
        BoxRecorder boxes;
        w->btnSave->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), text);
        QCOMPARE(boxes.lastTitle(), text == u"保存成功!" ? QStringLiteral("提示信息") : QStringLiteral("操作提示"));
        // Read from the table and not from the window, to show what was really written.
        QSqlQuery q = db().run(QStringLiteral("SELECT JiFenRule, JiFenRate FROM sys_Parameter"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), storedRule);
        // Compared with two decimals, so an entry of 0.5 must read 0.50.
        QCOMPARE(db::value::money(q.value(1)).toString(2), storedRate);
        // The shared row holds what was saved: the checkout on this desk uses it at once.
        QCOMPARE(s->dm.qryParameter->current().text(QStringLiteral("JiFenRule")), storedRule);
        // Holds after a refused save as well: no half-done edit may stay behind in the shared row.
        QVERIFY(!s->dm.qryParameter->isEditing());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
ZUR_TEST_MAIN(tst_hy_jichuzl)
#include "tst_hy_jichuzl.moc"
