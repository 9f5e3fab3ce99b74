/*
 * Drives a list window through its toolbar actions to show that a row and the extra rows its hooks
 * write are kept or undone together. ShiftWithRule supplies the hooks, and its hook field,
 * switched by the tests, picks a good write, a database error or a refusal. The window is created
 * and signed in by init before a test and torn down by cleanup, and outcomes are checked by
 * counting rows in Sys_BanCi and Sys_bill. The last test compares the SQL and in-memory sides of
 * the text search over one list of values.
 */
#include "common/FieldBinder.h"
#include "database/TextSearch.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace testsupport;
using namespace workstation;

namespace {

// A shift list whose save also writes a document rule, and whose delete first removes one:
// the pair must land together or not at all.
class ShiftWithRule : public TBase_WorkFrm {
public:
    ShiftWithRule()
    {
        setWindowTitle(QStringLiteral("班次资料"));
        grid = new QTableView(pnlMain);
        auto *l = new QVBoxLayout(pnlMain);
        l->addWidget(grid);
    }
    // Both counters go up after the base handler has returned, so an exception in the base leaves
    // them unchanged.
    int firstShows = 0;
    int shows = 0;
    // What the hooks do: write the rule, fail on a duplicate rule, or refuse.
    enum class Hook { Write, FailSecondWrite, Refuse } hook = Hook::Write;
    // Owned by pnlMain through its Qt parent, so there is no delete here.
    QTableView *grid;

    void FormShow() override
    {
        TBase_WorkFrm::FormShow();
        ++shows;
    }
    // The query is opened and bound here and not in the constructor, so a test has to show the
    // window before it appends or edits rows.
    void FormFirstShow() override
    {
        TBase_WorkFrm::FormFirstShow();
        ++firstShows;
        MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT * FROM Sys_BanCi ORDER BY BanCiCode"));
        MainData->setUpdateTable(QStringLiteral("Sys_BanCi"), {QStringLiteral("BanCiCode")});
        MainData->open();
        (new common::FieldBinder(MainData, this))->bind(grid);
    }

protected:
    // Adds the rule whose key is "Z" plus the shift code, so shift 9 gets rule Z9. There are two
    // ways to fail: returning false refuses without a database error, while an error from
    // insertRule leaves through the base class. The tests expect the shift row to be absent after
    // both.
    bool SaveInTransaction(common::DataSet &ds) override
    {
        if (hook == Hook::Refuse)
            return false;
        const QString code = QStringLiteral("Z") + ds.current().text(QStringLiteral("BanCiCode"));
        // Written through the data set's own database, so that it falls into the transaction that
        // holds the shift row; a write on another connection would not be undone with it.
        insertRule(ds.database(), code);
        // The first insert has succeeded by now, so this mode shows that a finished write is taken
        // back, not just that a failing one leaves nothing.
        if (hook == Hook::FailSecondWrite)
            insertRule(ds.database(), code); // the key refuses it
        return true;
    }
    // Removes the rule before the fault or the refusal comes up. Unlike in the save hook, a
    // refusal here follows a completed write, so finding the rule again proves that returning
    // false rolls back.
    bool DeleteInTransaction(common::DataSet &ds) override
    {
        ds.database().execute(QStringLiteral("DELETE FROM Sys_bill WHERE bill_no = ?"),
                              {QString(QStringLiteral("Z") + ds.current().text(QStringLiteral("BanCiCode")))});
        // The missing table makes the database raise an error after the rule was deleted.
        if (hook == Hook::FailSecondWrite)
            ds.database().execute(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        return hook != Hook::Refuse;
    }

private:
    // The key on bill_no makes a second call with the same code fail; FailSecondWrite relies on
    // that.
    static void insertRule(const db::Database &db, const QString &code)
    {
        db.execute(QStringLiteral("INSERT INTO Sys_bill (bill_no, bill_nm, bill_r, bill_l, OrderID) VALUES (?, ?, '1', 4, 99)"),
                   {code, QStringLiteral("测试单据")});
    }
};

} // namespace

class tst_basehooks : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after s so that it is destroyed first; cleanup resets the two in the same order,
    // window before session.
    std::unique_ptr<ShiftWithRule> w;

    int count(const QString &sql, const db::Params &params = {})
    {
        return int(db::value::integer(s->db().scalar(sql, params)));
    }
    int shifts(const QString &code) { return count(QStringLiteral("SELECT count(*) FROM Sys_BanCi WHERE BanCiCode = ?"), {code}); }
    int rules(const QString &code) { return count(QStringLiteral("SELECT count(*) FROM Sys_bill WHERE bill_no = ?"), {code}); }

    // Types a new shift through the insert action and leaves it unposted; the caller triggers
    // actSave. The window must have been shown, since its data set is opened on the first show.
    void addShift(const QString &code, const QString &name)
    {
        w->actInset->trigger();
        w->MainData->setValue(QStringLiteral("BanCiCode"), code);
        w->MainData->setValue(QStringLiteral("BanCiName"), name);
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        w.reset(createForm<ShiftWithRule>());
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void firstShowRunsOnceAcrossHideShowAndTabs()
    {
        QTabWidget tabs;
        auto *other = new QWidget;
        // The tab widget takes ownership of the page, so w gives it up. If a check below fails and
        // returns early, tabs deletes the page and w is empty, which rules out a second delete.
        tabs.addTab(w.release(), QStringLiteral("班次资料"));
        tabs.addTab(other, QStringLiteral("其他"));
        auto *page = static_cast<ShiftWithRule *>(tabs.widget(0));
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        for (int i = 0; i < 3; ++i) {
            tabs.setCurrentIndex(1);
            tabs.setCurrentIndex(0);
        }
        page->hide();
        page->show();
        QCOMPARE(page->firstShows, 1);
        // The page can be shown five times: once with the tabs, three times on returning to its
        // tab and once by the explicit show. The check asks for at least four.
        QVERIFY(page->shows >= 4);
        QVERIFY(page->MainData->isActive());
        // Hands the page back to w before tabs is destroyed. The pointer is fetched while the page
        // is still at index 0, and since removeTab does not delete or detach the page from its
        // parent, setParent(nullptr) is needed to keep tabs from deleting it too.
        w.reset(static_cast<ShiftWithRule *>(tabs.widget(0)));
        tabs.removeTab(0);
        w->setParent(nullptr);
    }

    // The hook mode travels as an int and is cast back in the test. A database error is expected
    // to show the failure text, while a refusal expects no text.
    void saveWritesTheRowAndTheWindowsRowsTogether_data()
    {
        QTest::addColumn<int>("hook");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("box");
        QTest::newRow("both writes") << int(ShiftWithRule::Hook::Write) << true << QStringLiteral("保存成功!");
        QTest::newRow("second write fails") << int(ShiftWithRule::Hook::FailSecondWrite) << false << QStringLiteral("保存失败!");
        QTest::newRow("the window refuses") << int(ShiftWithRule::Hook::Refuse) << false << QString();
    }
    void saveWritesTheRowAndTheWindowsRowsTogether()
    {
        QFETCH(int, hook);
        QFETCH(bool, saved);
        QFETCH(QString, box);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->hook = ShiftWithRule::Hook(hook);
        BoxRecorder boxes;
        addShift(QStringLiteral("9"), QStringLiteral("夜班"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), box);
        QCOMPARE(shifts(QStringLiteral("9")), saved ? 1 : 0);
        QCOMPARE(rules(QStringLiteral("Z9")), saved ? 1 : 0);
        // After a failed save the row stays in edit mode and the save action stays enabled, so the
        // user can try again; after a good save both are off.
        QCOMPARE(w->MainData->isEditing(), !saved);
        QCOMPARE(w->actSave->isEnabled(), !saved);
        if (saved)
            return;
        // What was typed is kept, and saving again once the fault is gone writes it.
        QCOMPARE(w->MainData->current().text(QStringLiteral("BanCiName")), QStringLiteral("夜班"));
        // The retry inserts Z9 again. Had the failed attempt left its rule behind, the key would
        // refuse this one and the save would fail a second time.
        w->hook = ShiftWithRule::Hook::Write;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(shifts(QStringLiteral("9")), 1);
        QCOMPARE(rules(QStringLiteral("Z9")), 1);
    }

    void deleteRemovesTheRowAndTheWindowsRowsTogether_data()
    {
        QTest::addColumn<int>("hook");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("both deletes") << int(ShiftWithRule::Hook::Write) << true;
        QTest::newRow("second write fails") << int(ShiftWithRule::Hook::FailSecondWrite) << false;
        QTest::newRow("the window refuses") << int(ShiftWithRule::Hook::Refuse) << false;
    }
    // Shift 8 is first saved with the hook still at its default, Write, so that the pair exists;
    // the mode under test is set only after that.
    void deleteRemovesTheRowAndTheWindowsRowsTogether()
    {
        QFETCH(int, hook);
        QFETCH(bool, deleted);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        BoxRecorder boxes;
        addShift(QStringLiteral("8"), QStringLiteral("晚班"));
        w->actSave->trigger();
        QCOMPARE(rules(QStringLiteral("Z8")), 1);
        const int rows = w->MainData->rowCount();
        w->hook = ShiftWithRule::Hook(hook);
        // The delete action works on the current row, so the cursor is put on shift 8 first.
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("8")}));
        // The answer has to be set before the trigger, because the confirmation comes up while the
        // action runs.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(shifts(QStringLiteral("8")), deleted ? 0 : 1);
        QCOMPARE(rules(QStringLiteral("Z8")), deleted ? 0 : 1);
        // The list on screen must agree with the table: one row fewer after a delete, the same
        // number after a failure.
        QCOMPARE(w->MainData->rowCount(), deleted ? rows - 1 : rows);
    }

    // A post inside a caller's run joins it: a row the check refused lets the run go on.
    void postJoinsTheCallersTransaction()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->MainData->setBeforePost([](common::DataSet &ds) { return ds.current().text(QStringLiteral("BanCiCode")) != u"7"; });
        // The rows below are appended directly and not through the insert action, so the data set
        // is made writable here.
        w->MainData->setReadOnly(false);
        {
            // Code 6 is posted together with its rule Z6, then code 7 is refused and cancelled.
            // The commit still keeps 6, which would be lost if the refusal rolled back the whole
            // run.
            db::Transaction run(s->db());
            for (const QString &code : {QStringLiteral("6"), QStringLiteral("7")}) {
                w->MainData->append();
                w->MainData->setValue(QStringLiteral("BanCiCode"), code);
                // A refused row would stay pending in the data set, so it is dropped before the
                // run goes on.
                if (!w->postInTransaction(*w->MainData))
                    w->MainData->cancel();
            }
            run.commit();
        }
        QCOMPARE(shifts(QStringLiteral("6")), 1);
        QCOMPARE(rules(QStringLiteral("Z6")), 1);
        QCOMPARE(shifts(QStringLiteral("7")), 0);
    }

    // Typed search text matches literally, without regard to case, in SQL as in memory.
    void searchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("match");
        QTest::addColumn<QStringList>("found");
        const int begins = int(db::search::Match::BeginsWith), contains = int(db::search::Match::Contains);
        // As a wildcard the typed percent sign would also let "500 off" through.
        QTest::newRow("percent") << "50%" << begins << QStringList{"50% off"};
        // An unescaped underscore stands for one character, so "xaab" would be found as well.
        QTest::newRow("underscore") << "a_b" << contains << QStringList{"xa_b"};
        // Taken as an escape sign, the backslash would vanish from the pattern and "C:temp" would
        // match instead of "C:\temp".
        QTest::newRow("backslash") << "C:\\t" << begins << QStringList{"C:\\temp"};
        QTest::newRow("quote") << "O'Br" << begins << QStringList{"O'Brien"};
        QTest::newRow("case") << "abc" << begins << QStringList{"ABC", "abcd"};
        QTest::newRow("chinese begins") << "张" << begins << QStringList{"张三"};
        QTest::newRow("chinese contains") << "三" << contains << QStringList{"张三", "李三丰"};
        QTest::newRow("nothing typed") << "" << contains
                                       << QStringList{"50% off", "500 off", "xa_b", "xaab", "C:\\temp", "C:temp", "O'Brien",
                                                      "ABC", "abcd", "张三", "李三丰"};
    }
    void searchText()
    {
        QFETCH(QString, typed);
        QFETCH(int, match);
        QFETCH(QStringList, found);
        const QStringList values{"50% off", "500 off", "xa_b", "xaab", "C:\\temp", "C:temp", "O'Brien", "ABC", "abcd", "张三", "李三丰"};
        const db::Database &db = s->db();
        // The table is not dropped afterwards: init runs before each data row and supplies a new
        // session, so the name is free again.
        db.execute(QStringLiteral("CREATE TABLE search_probe (id INTEGER NOT NULL PRIMARY KEY, v VARCHAR(20))"));
        // The ids follow the order of the list, so ORDER BY id returns rows in the order of the
        // in-memory loop and the two results can be compared as lists.
        for (int i = 0; i < values.size(); ++i)
            db.execute(QStringLiteral("INSERT INTO search_probe (id, v) VALUES (?, ?)"), {i, values[i]});
        // The condition is built from the column name alone; the typed text goes in as a bound
        // value, so the quote in "O'Br" cannot end a string in the SQL.
        QSqlQuery q = db.run(QStringLiteral("SELECT v FROM search_probe WHERE ") + db::search::condition(QStringLiteral("v"))
                                 + QStringLiteral(" ORDER BY id"),
                             {db::search::pattern(typed, db::search::Match(match))});
        QStringList inSql, inMemory;
        while (q.next())
            inSql << q.value(0).toString();
        for (const QString &v : values)
            if (db::search::matches(v, typed, db::search::Match(match)))
                inMemory << v;
        QCOMPARE(inSql, found);
        QCOMPARE(inMemory, found);
    }
};

ZUR_TEST_MAIN(tst_basehooks)
#include "tst_basehooks.moc"
