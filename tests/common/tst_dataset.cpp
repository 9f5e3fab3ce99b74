/*
 * Checks a data set against a real test database: reading, editing, posting, sorting, filtering,
 * refreshing and reading by pages. init() builds a new database with two card types, three members
 * and an empty log before each test and each data row, and cleanup() lets it go. members() opens
 * the joined member list whole and writable, while paged() opens it a page at a time. Tests change
 * rows through the data set and then read the tables directly with stored() and count(), so that a
 * value held only in memory is not mistaken for a written one. Another desk is played by
 * statements sent past the data set or by a second connection.
 */
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>

using namespace testsupport;
using common::DataSet;
using common::DataSetError;
using common::FieldKind;
using db::Money;

// A member list joined to its card types, as the member windows show it.
class tst_dataset : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // The reference is into the current test's database, so it is good only between init() and
    // cleanup().
    const db::Database &db() const { return t->db(); }

    // Ends without WHERE or ORDER BY so that callers can add their own. TypeName comes from the
    // joined table, which makes it the one field that cannot be written to tt_Member.
    QString memberSql() const
    {
        return QStringLiteral("SELECT m.CardCode, m.MemberName, m.TypeCode, t.TypeName, m.CardYuE, m.isStop, m.OrderID, m.BirthDay"
                              " FROM tt_Member m LEFT JOIN tt_Type t ON t.TypeCode = m.TypeCode");
    }

    // A member query with the members table as its update table, open.
    std::unique_ptr<DataSet> members(const QString &order = QStringLiteral(" ORDER BY m.CardCode"))
    {
        auto ds = std::make_unique<DataSet>();
        ds->setObjectName(QStringLiteral("qryMember"));
        ds->setQuery(db(), memberSql() + order);
        // Names the table that posts write to and the key that picks the row; without this the
        // data set can only be displayed.
        ds->setUpdateTable(QStringLiteral("tt_Member"), {QStringLiteral("CardCode")});
        ds->open();
        return ds;
    }

    // Reads one value past the data set and gives it as text, so that a test compares what is
    // stored and not what the data set holds.
    QString stored(const QString &sql, const db::Params &params = {})
    {
        return db::value::text(db().scalar(sql, params));
    }

    // The table name goes into the statement as it is, since a name cannot be a bound value;
    // callers pass the fixture's own tables.
    int count(const QString &table)
    {
        return db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM ") + table));
    }

    // Leaves out isStop and OrderID, so they take the column defaults "n" and 10 that several
    // tests count on. The money text must be valid, because its parse result is used unchecked.
    void addMember(const QString &code, const QString &name, const QString &type, const QString &money)
    {
        db().execute(QStringLiteral("INSERT INTO tt_Member (CardCode, MemberName, TypeCode, CardYuE, BirthDay) VALUES (?, ?, ?, ?, ?)"),
                     {code, name, type, QVariant::fromValue(*Money::parse(money)), QDate(1990, 1, 2)});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void init()
    {
        t = TestDatabase::createEmpty();
        const db::Dialect &d = db().dialect();
        db().run(QStringLiteral("CREATE TABLE tt_Type (TypeCode VARCHAR(10) NOT NULL PRIMARY KEY, TypeName VARCHAR(40))"));
        // The words in braces are replaced by the engine's own column types, so that one text
        // creates the table on either engine.
        db().run(d.expand(QStringLiteral(
            "CREATE TABLE tt_Member (CardCode VARCHAR(20) NOT NULL PRIMARY KEY, MemberName VARCHAR(40) NOT NULL,"
            " TypeCode VARCHAR(10), CardYuE {MONEY}, isStop VARCHAR(1) DEFAULT 'n', OrderID INTEGER DEFAULT 10,"
            " BirthDay {DATE})")));
        db().run(d.expand(QStringLiteral("CREATE TABLE tt_Log (ID {IDENTITY}, Memo VARCHAR(100) NOT NULL, Amount {MONEY})")));
        db().run(QStringLiteral("INSERT INTO tt_Type VALUES ('01', '储值卡'), ('02', '计次卡')"));
        // Entered in the order C003, C001, C002, so that a list in key order cannot come about
        // merely from the order of insertion. The balances add up to 312.55, the figure
        // addMembers() starts from.
        addMember(QStringLiteral("C003"), QStringLiteral("王五"), QStringLiteral("01"), QStringLiteral("12.5"));
        addMember(QStringLiteral("C001"), QStringLiteral("张三"), QStringLiteral("02"), QStringLiteral("300"));
        addMember(QStringLiteral("C002"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("0.05"));
    }

    void cleanup() { t.reset(); }

    void opensWithFieldsRowsAndDisplayTexts()
    {
        auto ds = members();
        QCOMPARE(ds->state(), DataSet::State::Browse);
        QCOMPARE(ds->rowCount(), 3);
        QCOMPARE(ds->currentRow(), 0);
        QCOMPARE(ds->fieldCount(), 8);
        QCOMPARE(ds->field(QStringLiteral("CardYuE")).kind(), FieldKind::Money);
        QCOMPARE(ds->field(QStringLiteral("OrderID")).kind(), FieldKind::Integer);
        const auto first = ds->current();
        QCOMPARE(first.text(QStringLiteral("CardCode")), QStringLiteral("C001"));
        QCOMPARE(first.text(QStringLiteral("TypeName")), QStringLiteral("计次卡"));
        QCOMPARE(first.text(QStringLiteral("CardYuE")), QStringLiteral("300.00"));
        QCOMPARE(first.money(QStringLiteral("CardYuE")), Money::fromWhole(300));
        QCOMPARE(first.text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(first.integer(QStringLiteral("OrderID")), 10);
        // The date reads the same on both engines (text on one, a date on the other).
        QCOMPARE(first.text(QStringLiteral("BirthDay")), QStringLiteral("1990-01-02"));
        QCOMPARE(first.date(QStringLiteral("BirthDay")), QDate(1990, 1, 2));
        // Row 1 is C002 by the ORDER BY of members(); its 0.05 keeps the leading zero.
        QCOMPARE(ds->row(1).text(QStringLiteral("CardYuE")), QStringLiteral("0.05"));
    }

    // PostgreSQL hands names back in lower case; a window writes them as the table does.
    void fieldNamesMatchWithoutRegardToCase()
    {
        auto ds = members();
        // Compares addresses: both spellings must lead to the same field object, not to two equal
        // ones.
        QCOMPARE(&ds->field(QStringLiteral("cardcode")), &ds->field(QStringLiteral("CardCode")));
        QCOMPARE(ds->current().text(QStringLiteral("CARDCODE")), ds->current().text(QStringLiteral("CardCode")));
        ds->edit();
        ds->setValue(QStringLiteral("membername"), QStringLiteral("张三丰"));
        QVERIFY(ds->post());
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张三丰"));
        QVERIFY(ds->locate({QStringLiteral("cardCODE")}, {QStringLiteral("C002")}));
        QCOMPARE(ds->currentRow(), 1);
        // A name one letter short is refused rather than matched to the nearest field, and reading
        // a value by an unknown name throws as well.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->field(QStringLiteral("CardCod")));
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->current().text(QStringLiteral("NoSuchField")));
    }

    void appendAndPostInsertsOneRow()
    {
        auto ds = members();
        QSignalSpy states(ds.get(), &DataSet::stateChanged);
        // The handler runs inside append(), so its 20 is in the row before anything is typed. It
        // differs from the column default of 10, which shows at the end that the handler's value
        // was the one written.
        ds->setOnNewRow([](DataSet &d) { d.setValue(QStringLiteral("OrderID"), 20); });
        ds->append();
        QCOMPARE(ds->state(), DataSet::State::Insert);
        QCOMPARE(ds->rowCount(), 4);
        QCOMPARE(ds->currentRow(), 3);
        QCOMPARE(ds->current().integer(QStringLiteral("OrderID")), 20);
        ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C004"));
        // The quote, semicolon and dashes have to arrive as one plain value; the row read back
        // below must hold the text unchanged.
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("O'Brien; DROP TABLE tt_Member --"));
        QVERIFY(ds->setText(QStringLiteral("CardYuE"), QStringLiteral("88.5")));
        // The joined field accepts a value in memory but must be left out of the INSERT, as
        // tt_Member has no such column and the statement would fail.
        ds->setValue(QStringLiteral("TypeName"), QStringLiteral("not a column of tt_Member"));
        QVERIFY(ds->post());
        QCOMPARE(ds->state(), DataSet::State::Browse);
        // Two changes in all: from browse to insert at append, and back to browse at post.
        QCOMPARE(states.count(), 2);
        QCOMPARE(count(QStringLiteral("tt_Member")), 4);
        QSqlQuery q = db().run(QStringLiteral("SELECT MemberName, CardYuE, isStop, OrderID FROM tt_Member WHERE CardCode = ?"),
                               {QStringLiteral("C004")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("O'Brien; DROP TABLE tt_Member --"));
        QCOMPARE(db::value::money(q.value(1)), *Money::parse(QStringLiteral("88.5")));
        // The column default came back into the row.
        QCOMPARE(q.value(2).toString(), QStringLiteral("n"));
        // Nothing was typed into isStop, so the "n" in the data set can only have been read back
        // after the insert.
        QCOMPARE(ds->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(db::value::integer(q.value(3)), 20);
    }

    void anIdentityKeyComesBackAfterAppend()
    {
        DataSet ds;
        ds.setQuery(db(), QStringLiteral("SELECT ID, Memo, Amount FROM tt_Log"));
        ds.setUpdateTable(QStringLiteral("tt_Log"), {QStringLiteral("ID")});
        ds.open();
        // An open query without rows is a normal state: the current row is -1 and the current
        // record is invalid, with no exception.
        QVERIFY(ds.isEmpty());
        QCOMPARE(ds.currentRow(), -1);
        QVERIFY(!ds.current().isValid());
        for (const char *memo : {"first", "second"}) {
            ds.append();
            ds.setValue(QStringLiteral("Memo"), QString::fromLatin1(memo));
            QVERIFY(ds.post());
        }
        // The data set never set ID itself; the engine gave the number and the post brought it
        // back. The second row must get a larger one than the first.
        QVERIFY(ds.row(0).integer(QStringLiteral("ID")) > 0);
        QVERIFY(ds.row(1).integer(QStringLiteral("ID")) > ds.row(0).integer(QStringLiteral("ID")));
        // The key is known, so the new row can be edited and written at once.
        ds.edit();
        ds.setValue(QStringLiteral("Amount"), QVariant::fromValue(Money::fromUnits(12345)));
        QVERIFY(ds.post());
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT Amount FROM tt_Log WHERE Memo='second'"))), Money::fromUnits(12345));
    }

    void editAndPostOnAJoinUpdatesOnlyTheUpdateTable()
    {
        auto ds = members();
        QVERIFY(ds->locate({QStringLiteral("CardCode")}, {QStringLiteral("C002")}));
        ds->edit();
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("李四四"));
        // The two changed fields belong to different tables. Only MemberName reaches the database,
        // while the type name stays as typed in this row of the data set.
        ds->setValue(QStringLiteral("TypeName"), QStringLiteral("改了名字的卡")); // a joined field
        QVERIFY(ds->post());
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C002'")), QStringLiteral("李四四"));
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C003'")), QStringLiteral("王五"));
        QCOMPARE(stored(QStringLiteral("SELECT TypeName FROM tt_Type WHERE TypeCode='01'")), QStringLiteral("储值卡"));
        QCOMPARE(ds->current().text(QStringLiteral("TypeName")), QStringLiteral("改了名字的卡"));
    }

    // Only the changed columns are written: a column another desk changed meanwhile stays.
    void anEditWritesOnlyWhatChanged()
    {
        auto ds = members();
        // Done after the list was read, so the data set still holds 300 for this member. A post
        // that wrote each column would put that 300 back over the 999.
        db().execute(QStringLiteral("UPDATE tt_Member SET CardYuE = 999 WHERE CardCode = 'C001'"));
        ds->edit();
        ds->setValue(QStringLiteral("isStop"), QStringLiteral("y"));
        QVERIFY(ds->post());
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT CardYuE FROM tt_Member WHERE CardCode='C001'"))), Money::fromWhole(999));
        QCOMPARE(stored(QStringLiteral("SELECT isStop FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("y"));
    }

    void cancelRestoresTheRow()
    {
        auto ds = members();
        ds->edit();
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("不要了"));
        QCOMPARE(ds->current().text(QStringLiteral("MemberName")), QStringLiteral("不要了"));
        ds->cancel();
        QCOMPARE(ds->state(), DataSet::State::Browse);
        QCOMPARE(ds->current().text(QStringLiteral("MemberName")), QStringLiteral("张三"));

        ds->setCurrentRow(1);
        ds->append();
        ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C009"));
        ds->cancel();
        QCOMPARE(ds->rowCount(), 3);
        // The append started from row 1 and added a fourth row at index 3. Cancelling drops it,
        // and the last remaining row becomes current, not the row it started from.
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(count(QStringLiteral("tt_Member")), 3);
    }

    void aRefusedPostKeepsTheRowInEdit()
    {
        auto ds = members();
        int asked = 0;
        // Returning false stops the post before anything is written; the counter shows that the
        // handler is asked once for each post.
        ds->setBeforePost([&](DataSet &d) {
            ++asked;
            return !d.current().text(QStringLiteral("MemberName")).trimmed().isEmpty();
        });
        ds->edit();
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("  "));
        // Changed along with the bad name to show that a refusal loses no other field: this 5 is
        // still there afterwards and is written by the later post.
        ds->setValue(QStringLiteral("OrderID"), 5);
        QVERIFY(!ds->post());
        QCOMPARE(asked, 1);
        QCOMPARE(ds->state(), DataSet::State::Edit);
        QCOMPARE(ds->current().integer(QStringLiteral("OrderID")), 5);
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张三"));
        // A refused row cannot be left by moving either.
        QVERIFY(!ds->setCurrentRow(2));
        QCOMPARE(ds->currentRow(), 0);
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("张三"));
        QVERIFY(ds->post());
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT OrderID FROM tt_Member WHERE CardCode='C001'"))), 5);
    }

    // The database refusing a row (a duplicate key) keeps what was typed, in edit.
    void aFailedWriteKeepsTheRowInEdit()
    {
        auto ds = members();
        ds->append();
        ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C001"));
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("重复"));
        // C001 is already there, so the primary key refuses the insert and the error reaches the
        // caller as an exception, not as a false result.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->post());
        // The state must still be insert and not edit: the corrected row is posted next and has to
        // be written as a new one.
        QCOMPARE(ds->state(), DataSet::State::Insert);
        QCOMPARE(ds->current().text(QStringLiteral("MemberName")), QStringLiteral("重复"));
        ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C005"));
        QVERIFY(ds->post());
        QCOMPARE(count(QStringLiteral("tt_Member")), 4);
    }

    // Another desk removed the row being edited: the post fails instead of claiming success.
    void anEditOfARowRemovedElsewhereFails()
    {
        auto ds = members();
        ds->edit();
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新名字"));
        // Removed after the edit began, so the UPDATE finds no row with this key. That is no error
        // to the database itself; the data set has to notice it.
        db().execute(QStringLiteral("DELETE FROM tt_Member WHERE CardCode = 'C001'"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ds->post());
        QCOMPARE(ds->state(), DataSet::State::Edit);
        QCOMPARE(count(QStringLiteral("tt_Member")), 2);
    }

    // Two desks edit one member: the later post that would write over the other desk's change
    // is refused, nothing of the earlier one is lost, and the data set holds the row as it is
    // stored now. A change of another column is no conflict.
    void aRowChangedByAnotherDeskIsNotWrittenOver()
    {
        // A connection of its own to the same database, so the two data sets share nothing but the
        // stored tables.
        const db::Database desk = t->connect(QStringLiteral("desk2"));
        auto mine = members();
        DataSet theirs;
        // The same statement and order as in members(), so both data sets open with C001 as the
        // current row.
        theirs.setQuery(desk, memberSql() + QStringLiteral(" ORDER BY m.CardCode"));
        theirs.setUpdateTable(QStringLiteral("tt_Member"), {QStringLiteral("CardCode")});
        theirs.open();
        QCOMPARE(mine->current().text(QStringLiteral("CardCode")), QStringLiteral("C001"));

        theirs.edit();
        theirs.setValue(QStringLiteral("MemberName"), QStringLiteral("张三丰"));
        QVERIFY(theirs.post());

        mine->edit();
        mine->setValue(QStringLiteral("MemberName"), QStringLiteral("张小三"));
        try {
            mine->post();
            // Reached only if the post did not throw; it fails the test and returns. The handler
            // below takes this one type, so any other exception also fails the test.
            QFAIL("the post over another desk's change went through");
        } catch (const common::RowChangedError &e) {
            QVERIFY(!e.removed());
        }
        QCOMPARE(mine->state(), DataSet::State::Edit); // what was typed stays until cancelled
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张三丰"));
        mine->cancel();
        // Cancelling does not go back to the name read at first. The refused post took in the row
        // as stored, and that becomes the state to return to.
        QCOMPARE(mine->current().text(QStringLiteral("MemberName")), QStringLiteral("张三丰"));

        // Now read as stored: the next edit goes through; a change of another column by the
        // other desk meanwhile stays as well.
        theirs.edit();
        theirs.setValue(QStringLiteral("isStop"), QStringLiteral("y"));
        // Only isStop changes here, so the copy in the other data set is out of date in a column
        // it does not write. Its post must pass and leave the "y" alone.
        QVERIFY(theirs.post());
        mine->edit();
        mine->setValue(QStringLiteral("MemberName"), QStringLiteral("张小三"));
        QVERIFY(mine->post());
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张小三"));
        QCOMPARE(stored(QStringLiteral("SELECT isStop FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("y"));

        // A row deleted by the other desk: refused as removed.
        desk.execute(QStringLiteral("DELETE FROM tt_Member WHERE CardCode = 'C001'"));
        // Starting the edit succeeds although the row is already gone from the table; it is the
        // post that finds out.
        mine->edit();
        mine->setValue(QStringLiteral("MemberName"), QStringLiteral("又改"));
        try {
            mine->post();
            QFAIL("the post of a deleted row went through");
        } catch (const common::RowChangedError &e) {
            QVERIFY(e.removed());
        }
        QCOMPARE(count(QStringLiteral("tt_Member")), 2);
    }

    // The update table's text widths and identity columns, read once on either engine: a
    // text longer than its column is refused with a message and nothing is written.
    void columnWidthsAndIdentityColumns()
    {
        BoxRecorder boxes;
        auto ds = members();
        QCOMPARE(ds->field(QStringLiteral("CardCode")).maxLength(), 20);
        QCOMPARE(ds->field(QStringLiteral("MemberName")).maxLength(), 40);
        // TypeName is 40 wide in its own table, yet 0 is given, which stands for no limit to
        // check. The money column has no text width and gives 0 too.
        QCOMPARE(ds->field(QStringLiteral("TypeName")).maxLength(), 0); // a joined column is not written
        QCOMPARE(ds->field(QStringLiteral("CardYuE")).maxLength(), 0);
        QVERIFY(!ds->field(QStringLiteral("CardCode")).isAutoIncrement());

        ds->field(QStringLiteral("MemberName")).setLabel(QStringLiteral("会员姓名"));
        ds->edit();
        // One character over the limit. Characters are counted, not bytes: in UTF-8 this one takes
        // three, so the 40 accepted below come to 120 bytes.
        ds->setValue(QStringLiteral("MemberName"), QString(41, u'张'));
        QVERIFY(!ds->post());
        // The message names the field by its label, which is why the label is set first, and the
        // limit by the column's width.
        QCOMPARE(boxes.lastText(), QStringLiteral("会员姓名不能超过40个字符!"));
        QCOMPARE(ds->state(), DataSet::State::Edit);
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张三"));
        ds->setValue(QStringLiteral("MemberName"), QString(40, u'张'));
        QVERIFY(ds->post());
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QString(40, u'张'));
        ds->append();
        // A new row is checked like an edited one: 21 characters against the 20 of CardCode, and
        // the table still has three rows.
        ds->setValue(QStringLiteral("CardCode"), QString(21, u'C'));
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新"));
        QVERIFY(!ds->post());
        QCOMPARE(count(QStringLiteral("tt_Member")), 3);
        ds->cancel();

        DataSet log;
        log.setQuery(db(), QStringLiteral("SELECT ID, Memo FROM tt_Log"));
        log.setUpdateTable(QStringLiteral("tt_Log"), {QStringLiteral("ID")});
        log.open();
        QVERIFY(log.field(QStringLiteral("ID")).isAutoIncrement());
        QVERIFY(!log.field(QStringLiteral("Memo")).isAutoIncrement());
        QCOMPARE(log.field(QStringLiteral("Memo")).maxLength(), 100);
    }

    void removeDeletesByKey()
    {
        auto ds = members();
        bool allow = false;
        // The flag is captured by reference, so the test changes the answer later without setting
        // the handler again.
        ds->setBeforeDelete([&](DataSet &) { return allow; });
        ds->setCurrentRow(1);
        QVERIFY(!ds->remove());
        QCOMPARE(count(QStringLiteral("tt_Member")), 3);
        allow = true;
        QVERIFY(ds->remove());
        QCOMPARE(count(QStringLiteral("tt_Member")), 2);
        QVERIFY(!db().hasRows(QStringLiteral("SELECT 1 FROM tt_Member WHERE CardCode='C002'")));
        QCOMPARE(ds->rowCount(), 2);
        // The row after the removed one moves up into its place: C002 was at index 1, and C003 is
        // there now.
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C003"));
        QVERIFY(ds->remove());
        // C003 was the last row, so nothing could move up and the cursor went back to the row
        // before.
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C001"));
        QVERIFY(ds->remove());
        QVERIFY(ds->isEmpty());
        QCOMPARE(ds->currentRow(), -1);
        // Removing with no current row is misuse and throws, unlike a refusal by the handler,
        // which returns false.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->remove());
    }

    void writesJoinTheCallersTransaction()
    {
        auto ds = members();
        {
            // Never committed, so the end of the block rolls it back. The post inside must not
            // open and commit a transaction of its own, or the new name would stay.
            db::Transaction tx(db());
            ds->edit();
            ds->setValue(QStringLiteral("MemberName"), QStringLiteral("回滚"));
            QVERIFY(ds->post());
        } // rolled back
        QCOMPARE(stored(QStringLiteral("SELECT MemberName FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("张三"));
        // The rollback undoes the table but not the data set's memory; reading again brings back
        // the stored name.
        ds->refresh();
        QCOMPARE(ds->current().text(QStringLiteral("MemberName")), QStringLiteral("张三"));
    }

    void refreshKeepsTheCurrentRow()
    {
        auto ds = members();
        QVERIFY(ds->locate({QStringLiteral("CardCode")}, {QStringLiteral("C002")}));
        // Another desk adds a row before it and changes it.
        addMember(QStringLiteral("C000"), QStringLiteral("赵六"), QStringLiteral("02"), QStringLiteral("1"));
        db().execute(QStringLiteral("UPDATE tt_Member SET CardYuE = 7 WHERE CardCode = 'C002'"));
        QSignalSpy moved(ds.get(), &DataSet::currentRowChanged);
        ds->refresh();
        QCOMPARE(ds->rowCount(), 4);
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C002"));
        QCOMPARE(ds->current().text(QStringLiteral("CardYuE")), QStringLiteral("7.00"));
        // The record is the same but its row number changed, so whatever follows the current row
        // has to be told.
        QVERIFY(moved.count() >= 1);
        // Gone elsewhere: the same position stays current.
        db().execute(QStringLiteral("DELETE FROM tt_Member WHERE CardCode = 'C002'"));
        ds->refresh();
        // With C002 deleted, the position is the fallback: index 2 is kept and now holds C003.
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C003"));
        // Refreshing keeps a local sort.
        ds->setSort(QStringLiteral("CardYuE DESC"));
        ds->refresh();
        QCOMPARE(ds->row(0).text(QStringLiteral("CardCode")), QStringLiteral("C001"));
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C003"));
        // Not while a row is in edit.
        ds->edit();
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->refresh());
    }

    void localSort_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("normalised");
        // An empty sort leaves the order of the query, which the test makes C003, C001, C002,
        // C004.
        QTest::newRow("none") << QString() << "C003,C001,C002,C004" << "";
        QTest::newRow("code") << " cardcode " << "C001,C002,C003,C004" << "cardcode";
        // C004 has no balance. NULL sorts below any amount, so it is first here and last when
        // descending.
        QTest::newRow("money ascending, NULL first") << "CardYuE" << "C004,C002,C003,C001" << "CardYuE";
        // The text kept is tidied: extra blanks and the closing semicolon go and the direction is
        // written DESC, while the field name stays as the caller spelled it.
        QTest::newRow("money descending") << "CardYuE  desc;" << "C001,C003,C002,C004" << "CardYuE DESC";
        // Type 00 gives C004, type 01 gives C003 with 12.5 before C002 with 0.05, and type 02
        // gives C001. The direction applies to its own field only.
        QTest::newRow("two fields, stable") << "TypeCode;CardYuE DESC" << "C004,C003,C002,C001" << "TypeCode;CardYuE DESC";
        // Three members share one birthday, so the code decides among them; C004, born in 1980, is
        // before them.
        QTest::newRow("date then code") << "BirthDay;CardCode" << "C004,C001,C002,C003" << "BirthDay;CardCode";
    }

    void localSort()
    {
        QFETCH(QString, fields);
        QFETCH(QString, order);
        QFETCH(QString, normalised);
        db().execute(QStringLiteral("INSERT INTO tt_Member (CardCode, MemberName, TypeCode, BirthDay) VALUES ('C004', 'x', '00', '1980-05-06')"));
        // The CASE sets a fixed starting order that is neither ascending nor descending by code,
        // so a sort that did nothing would be noticed.
        auto ds = members(QStringLiteral(" ORDER BY CASE m.CardCode WHEN 'C003' THEN 1 WHEN 'C001' THEN 2 WHEN 'C002' THEN 3 ELSE 4 END"));
        ds->setCurrentRow(1); // C001 stays current whatever the order
        ds->setSort(fields);
        QCOMPARE(ds->sort(), normalised);
        QStringList codes;
        for (int i = 0; i < ds->rowCount(); ++i)
            codes.append(ds->row(i).text(QStringLiteral("CardCode")));
        QCOMPARE(codes.join(u','), order);
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C001"));
        QCOMPARE(count(QStringLiteral("tt_Member")), 4); // nothing asked of the database
    }

    void sortRefusesWhatCannotBeSorted()
    {
        DataSet ds;
        ds.setQuery(db(), memberSql());
        // Declaring the kind before open overrides what the query reports: a memo cannot be
        // sorted, though the column is an ordinary short text.
        ds.addField(QStringLiteral("MemberName"), FieldKind::Memo);
        ds.open();
        QVERIFY(!ds.field(QStringLiteral("MemberName")).isSortable());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setSort(QStringLiteral("MemberName")));
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setSort(QStringLiteral("NoSuchField")));
        // After a field name only a direction may follow; an unknown word is refused instead of
        // being ignored.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setSort(QStringLiteral("CardCode upward")));
    }

    void localRowFilter()
    {
        auto ds = members();
        ds->setCurrentRow(2); // C003
        ds->setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("TypeCode")) == u"01"; });
        QCOMPARE(ds->rowCount(), 2);
        // The filter leaves C002 and C003. The current member passes it and stays current,
        // although its index goes from 2 to 1.
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C003"));
        ds->setSort(QStringLiteral("CardCode DESC"));
        // Sort and filter hold together: of the two rows left, descending order puts C003 first
        // and C002 second.
        QCOMPARE(ds->row(1).text(QStringLiteral("CardCode")), QStringLiteral("C002"));
        // The current row filtered away: the first shown row becomes current.
        ds->setRowFilter([](const common::Record &r) { return r.money(QStringLiteral("CardYuE")) < Money::fromWhole(1); });
        QCOMPARE(ds->rowCount(), 1);
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C002"));
        // An empty function takes the filter off; the hidden rows were kept and come back without
        // a new open.
        ds->setRowFilter({});
        QCOMPARE(ds->rowCount(), 3);
    }

    // The Filter text of a query only names it for report templates.
    void reportNameNeverFilters()
    {
        auto ds = members();
        ds->setReportName(QStringLiteral("会员资料"));
        ds->refresh();
        QCOMPARE(ds->rowCount(), 3);
        QCOMPARE(ds->reportName(), QStringLiteral("会员资料"));
    }

    void marksAndMisuse()
    {
        auto ds = members();
        ds->setTag(1);
        QCOMPARE(ds->tag(), 1);
        // Read-only blocks each way of changing the set, and by an exception rather than a false
        // result, as it counts as misuse by the calling code.
        ds->setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->edit());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->append());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->remove());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->setValue(QStringLiteral("MemberName"), QStringLiteral("x")));
        ds->setReadOnly(false);
        ds->edit();
        // Neither a new row nor a sort may start while a row is in edit; the caller has to post or
        // cancel first.
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->append());
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds->setSort(QStringLiteral("CardCode")));
        ds->cancel();

        DataSet display;
        display.setQuery(db(), memberSql());
        display.open();
        QVERIFY_THROWS_EXCEPTION(DataSetError, display.edit()); // no update table: display-only
        // A table name cannot be bound as a value and becomes part of the statement, so a text
        // that is more than a name is refused at this call.
        QVERIFY_THROWS_EXCEPTION(DataSetError, display.setUpdateTable(QStringLiteral("tt_Member; DROP"), {QStringLiteral("CardCode")}));

        DataSet typo;
        typo.setQuery(db(), memberSql());
        typo.addField(QStringLiteral("CardYuan"), FieldKind::Money);
        // A declared field that the query does not return fails the open and leaves the data set
        // closed, so the wrong name shows at once and not at the first read.
        QVERIFY_THROWS_EXCEPTION(DataSetError, typo.open());
        QVERIFY(!typo.isActive());

        DataSet broken;
        broken.setQuery(db(), QStringLiteral("SELECT nothing FROM nowhere"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, broken.open());
        QVERIFY(!broken.isActive());
    }

    void namedParametersAndReopen()
    {
        DataSet ds;
        ds.setQuery(db(), memberSql() + QStringLiteral(" WHERE m.TypeCode = :type ORDER BY m.CardCode"),
                    db::NamedParams{{QStringLiteral("type"), QStringLiteral("01")}});
        ds.open();
        ds.field(QStringLiteral("MemberName")).setLabel(QStringLiteral("姓名"));
        QCOMPARE(ds.rowCount(), 2);
        // Setting another query closes the data set; its rows are available again only after the
        // next open. The values may be named or positional.
        ds.setQuery(db(), memberSql() + QStringLiteral(" WHERE m.TypeCode = ?"), {QStringLiteral("02")});
        QVERIFY(!ds.isActive());
        ds.open();
        QCOMPARE(ds.rowCount(), 1);
        // A label set once stays with the field's name.
        QCOMPARE(ds.field(QStringLiteral("MemberName")).label(), QStringLiteral("姓名"));
    }

    // A whole sum reads as an integer on SQLite; a declared kind makes it money everywhere.
    void aDeclaredKindWins()
    {
        DataSet ds;
        ds.setQuery(db(), QStringLiteral("SELECT TypeCode, sum(OrderID) AS Total FROM tt_Member GROUP BY TypeCode ORDER BY TypeCode"));
        ds.addField(QStringLiteral("Total"), FieldKind::Money).setLabel(QStringLiteral("合计"));
        ds.open();
        QCOMPARE(ds.field(QStringLiteral("total")).kind(), FieldKind::Money);
        // Type 01 comes first and has two members with the default OrderID of 10, so the total is
        // 20, shown with the two decimals of money.
        QCOMPARE(ds.current().text(QStringLiteral("Total")), QStringLiteral("20.00"));
        QCOMPARE(ds.field(QStringLiteral("Total")).label(), QStringLiteral("合计"));
    }

    // ---- a long list read a page at a time ----

    // Members C004 to C0nn beside the fixture's three, with amounts a floating-point sum
    // would not keep exact; returns the exact total of every member's balance.
    Money addMembers(int upTo)
    {
        // The balances of the three members from init(): 12.5 + 300 + 0.05.
        Money total = *Money::parse(QStringLiteral("312.55"));
        for (int i = 4; i <= upTo; ++i) {
            // Spreads the amounts and gives them four decimals. For i = 4, 4000012 modulo 99991 is
            // 372 and the decimals are 0004, so the amount is 372.0004.
            const QString amount = QStringLiteral("%1.%2").arg(i * 1000003 % 99991).arg(i % 10000, 4, 10, QLatin1Char('0'));
            // The number is padded to three digits so that the order of the texts matches the
            // order of the numbers: C010 comes after C009. This holds up to C999.
            addMember(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("会员"), QStringLiteral("01"), amount);
            total += *Money::parse(amount);
        }
        return total;
    }
    // Written back to tt_Member when writable.
    std::unique_ptr<DataSet> paged(int pageSize, bool named = false, bool writable = false)
    {
        auto ds = std::make_unique<DataSet>();
        ds->setObjectName(QStringLiteral("qryMember"));
        if (named)
            ds->setQuery(db(), memberSql() + QStringLiteral(" WHERE m.MemberName <> :name"),
                         db::NamedParams{{QStringLiteral("name"), QStringLiteral("无")}});
        else
            ds->setQuery(db(), memberSql() + QStringLiteral(" WHERE m.MemberName <> ?"), {QStringLiteral("无")});
        if (writable)
            ds->setUpdateTable(QStringLiteral("tt_Member"), {QStringLiteral("CardCode")});
        else
            ds->setKeyFields({QStringLiteral("CardCode")});
        // Set before open, as an open data set refuses a new page size. The key fields named above
        // give the pages their order, since the query has none.
        ds->setPageSize(pageSize);
        ds->open();
        return ds;
    }
    // Lists only the rows read so far, in the order shown; it does not ask for further pages.
    static QStringList codes(const DataSet &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.row(r).text(QStringLiteral("CardCode"));
        return out;
    }

    void pagesInKeyOrderWithTheWholeListsFigures_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("named");
        QTest::newRow("fewer than a page") << 3 << 5 << false;
        // The edge case: a full page is read and nothing follows, so hasMoreRows() must already be
        // false without an extra, empty read.
        QTest::newRow("exactly a page") << 3 << 3 << false;
        QTest::newRow("one more than a page") << 4 << 3 << false;
        QTest::newRow("several pages") << 25 << 4 << false;
        QTest::newRow("several pages, named values") << 25 << 4 << true;
        QTest::newRow("no page size") << 25 << 0 << false;
    }
    void pagesInKeyOrderWithTheWholeListsFigures()
    {
        QFETCH(int, members);
        QFETCH(int, pageSize);
        QFETCH(bool, named);
        const Money total = addMembers(members);
        auto ds = paged(pageSize, named);
        // Rows expected after open: one page, or the whole list if it is shorter or no page size
        // is set.
        const int first = pageSize > 0 ? std::min(members, pageSize) : members;
        QCOMPARE(ds->rowCount(), first);
        QCOMPARE(ds->hasMoreRows(), first < members);
        // The figures are the whole list's from the first page on, exact.
        QCOMPARE(ds->totalRows(), members);
        QCOMPARE(ds->totalOf(QStringLiteral("CardYuE")), std::optional<Money>(total));
        // A field that is not a number has no total, which is different from a total of zero.
        QCOMPARE(ds->totalOf(QStringLiteral("MemberName")), std::optional<Money>());
        QSignalSpy changed(ds.get(), &DataSet::dataChanged);
        int reads = 0;
        while (ds->fetchMore()) {
            ++reads;
            QCOMPARE(ds->rowCount(), std::min(members, first + reads * pageSize));
            QCOMPARE(ds->totalRows(), members);
            QCOMPARE(ds->totalOf(QStringLiteral("CardYuE")), std::optional<Money>(total));
        }
        // Each page read announces itself once, and the fetchMore() that found nothing left
        // announces nothing.
        QCOMPARE(changed.count(), reads);
        // The rest divided by the page size, rounded up: for 25 members in pages of 4 it is (25 -
        // 4 + 3) / 4 = 6 further reads.
        QCOMPARE(reads, pageSize > 0 ? (members - first + pageSize - 1) / pageSize : 0);
        QCOMPARE(ds->currentRow(), 0);
        // Every row once, in the order of the key.
        QStringList expected;
        for (int i = 1; i <= members; ++i)
            expected << QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
        QStringList got = codes(*ds);
        if (pageSize == 0)
            got.sort(); // no order asked for
        QCOMPARE(got, expected);
        // A reopen starts at the first page again; fetchAll reads the rest at once.
        ds->close();
        // A closed data set has nothing left to fetch, even though it was opened with a page size.
        QVERIFY(!ds->hasMoreRows());
        ds->open();
        QCOMPARE(ds->rowCount(), first);
        ds->fetchAll();
        QCOMPARE(ds->rowCount(), members);
        QVERIFY(!ds->hasMoreRows());
        QVERIFY(!ds->fetchMore());
    }

    // What needs every row reads the rest first by itself.
    void whatNeedsEveryRowReadsTheRest_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rows");
        QTest::newRow("sort") << "sort" << 9;
        QTest::newRow("row filter") << "filter" << 8;
        QTest::newRow("locate beyond the page") << "locate" << 9;
        QTest::newRow("locate of no row") << "locate none" << 9;
        QTest::newRow("post of a new row") << "append" << 10;
        QTest::newRow("refresh on a row beyond the page") << "refresh" << 9;
    }
    void whatNeedsEveryRowReadsTheRest()
    {
        QFETCH(QString, action);
        QFETCH(int, rows);
        // Members C001 to C009 with pages of two, so only C001 and C002 are read when the action
        // starts.
        addMembers(9);
        auto ds = paged(2, false, true);
        QVERIFY(ds->hasMoreRows());
        const QStringList key{QStringLiteral("CardCode")};
        if (action == u"sort") {
            ds->setSort(QStringLiteral("CardCode DESC"));
            // C009 was not on the first page. Sorting only the rows read would have put C002 here.
            QCOMPARE(ds->row(0).text(QStringLiteral("CardCode")), QStringLiteral("C009"));
        } else if (action == u"filter") {
            ds->setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("CardCode")) != u"C005"; });
        } else if (action == u"locate") {
            QVERIFY(ds->locate(key, {QStringLiteral("C007")}));
            QCOMPARE(ds->currentRow(), 6);
        } else if (action == u"locate none") {
            QVERIFY(!ds->locate(key, {QStringLiteral("C099")}));
            // Searching for a code that does not exist goes through every row, yet leaves the
            // cursor where it was.
            QCOMPARE(ds->currentRow(), 0);
        } else if (action == u"append") {
            ds->append();
            ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C005A"));
            ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新"));
            QVERIFY(ds->post());
        } else if (action == u"refresh") {
            // Two pages make four rows, with C004 at index 3. A refresh that began again with one
            // page would not find it, so the rest has to be read to keep it current.
            QVERIFY(ds->fetchMore());
            QVERIFY(ds->setCurrentRow(3));
            ds->refresh();
            QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C004"));
        }
        QVERIFY(!ds->hasMoreRows());
        QCOMPARE(ds->rowCount(), rows);
        // The total counts the rows shown: with the filter on it is 8, not the 9 in the table.
        QCOMPARE(ds->totalRows(), rows);
        const QStringList got = codes(*ds);
        // A set drops duplicates, so a size equal to the row count proves that no code appears
        // twice.
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), rows); // no row read twice
    }

    // Editing a list read in part reads the rest only for a row a later page could bring
    // again (a new row, a changed key), and only at its post; the whole list's figures stay
    // exact meanwhile. Then, scrolled to the end: every row once, the figures of a fresh read.
    void editsReadTheRestOnlyWhenTheyMust_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code"); // the key the row gets
        QTest::addColumn<bool>("readsRest");
        QTest::newRow("edit, key kept") << "edit" << 0 << QString() << false;
        QTest::newRow("edit of the last row read, key kept") << "edit" << 1 << QString() << false;
        // C008A sorts after C002, the last row read, so a later page would bring this row a second
        // time. Reading the rest at the post prevents that.
        QTest::newRow("edit, key moved among the rows not read") << "edit" << 0 << "C008A" << true;
        // The new key sorts before the pages still to come, but the rule goes by the changed key
        // alone and the rest is read all the same.
        QTest::newRow("edit, key moved before the rows read") << "edit" << 1 << "C000" << true;
        QTest::newRow("append") << "append" << 0 << "C005A" << true;
        QTest::newRow("remove") << "remove" << 0 << QString() << false;
        // The last row read marks where the next page starts. Removing it must neither skip nor
        // repeat a row, which the full comparison at the end shows.
        QTest::newRow("remove of the last row read") << "remove" << 1 << QString() << false;
        QTest::newRow("remove of every row read") << "remove all" << 0 << QString() << false;
        QTest::newRow("cancel of an edit") << "cancel edit" << 1 << "C008A" << false;
        QTest::newRow("cancel of a new row") << "cancel append" << 0 << "C005A" << false;
    }
    void editsReadTheRestOnlyWhenTheyMust()
    {
        QFETCH(QString, action);
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(bool, readsRest);
        addMembers(9);
        auto ds = paged(2, false, true);
        const QString yue = QStringLiteral("CardYuE");
        const Money amount = *Money::parse(QStringLiteral("1000.01"));
        const Money before = *ds->totalOf(yue);
        QVERIFY(ds->setCurrentRow(row));
        const Money old = ds->current().money(yue);
        // Matches both "edit" and "cancel edit", just as the test for "append" below takes in
        // "cancel append"; the two differ only in how they end.
        if (action.endsWith(u"edit")) {
            ds->edit();
            // While a row is in edit the model offers no further page, so a view that scrolls
            // cannot insert rows during typing.
            QVERIFY(!ds->model()->canFetchMore({}));
            QCOMPARE(ds->rowCount(), 2); // nothing more read to start the edit
            ds->setValue(QStringLiteral("MemberName"), QStringLiteral("改"));
            ds->setValue(yue, QVariant::fromValue(amount));
            if (!code.isEmpty())
                ds->setValue(QStringLiteral("CardCode"), code);
            // The footer shows the row as it stands.
            QCOMPARE(ds->totalOf(yue), std::optional<Money>(before - old + amount));
            QCOMPARE(ds->totalRows(), 9);
        }
        std::optional<QAbstractItemModelTester> tester; // it reads pages itself, but not while a row is in edit
        if (action.endsWith(u"append")) {
            ds->append();
            // The rest goes in before the new row: the tester checks the insertion.
            tester.emplace(ds->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            ds->setValue(QStringLiteral("CardCode"), code);
            ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新"));
            ds->setValue(yue, QVariant::fromValue(amount));
            // Two rows read plus the new one. The total says 10 because it counts the nine stored
            // members and this one.
            QCOMPARE(ds->rowCount(), 3);
            QCOMPARE(ds->totalRows(), 10);
            QCOMPARE(ds->totalOf(yue), std::optional<Money>(before + amount));
        }
        if (action.startsWith(u"cancel")) {
            ds->cancel();
        } else if (action.startsWith(u"remove")) {
            QVERIFY(ds->remove());
            if (action == u"remove all")
                QVERIFY(ds->remove());
        } else {
            // Up to this point nothing more was read, whatever was typed: the rest may come in
            // with the post, not before.
            QCOMPARE(ds->hasMoreRows(), true);
            QVERIFY(ds->post());
        }
        QCOMPARE(ds->hasMoreRows(), !readsRest);
        if (action == u"append") {
            // The new row stays current, after every row read, as in a list read whole.
            QCOMPARE(ds->currentRow(), ds->rowCount() - 1);
            QCOMPARE(ds->current().text(QStringLiteral("CardCode")), code);
        }

        // A second read of the same query, whole and without pages, serves as the measure for rows
        // and figures.
        DataSet fresh;
        fresh.setQuery(db(), memberSql() + QStringLiteral(" WHERE m.MemberName <> ?"), {QStringLiteral("无")});
        fresh.open();
        QStringList expected = codes(fresh);
        expected.sort();
        // The first pass compares the figures with the list as the action left it and then reads
        // to the end; the second compares them once more with every row in memory.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(ds->totalRows(), fresh.rowCount());
            QCOMPARE(ds->totalOf(yue), fresh.totalOf(yue));
            while (ds->fetchMore()) {
            }
        }
        QStringList got = codes(*ds);
        // Both lists are sorted because a row whose key was changed, or a new row, need not stand
        // in key order in the data set.
        got.sort();
        QCOMPARE(got, expected);
    }

    // The row in edit stays the current row, unannounced, while the rest of a long list is
    // read before its post: a window that drops what was typed for a card when another card
    // becomes current keeps it. The grid's cursor follows the row down.
    void theRowInEditIsNeverAnnouncedAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("code");
        QTest::newRow("new row") << "append" << "C005A";
        QTest::newRow("new row whose key sorts first") << "append" << "B000";
        QTest::newRow("edit moving its key among the rows not read") << "edit" << "C008A";
    }
    void theRowInEditIsNeverAnnouncedAgain()
    {
        QFETCH(QString, action);
        QFETCH(QString, code);
        // With pages of 200, 250 members are still unread when the post starts, so rows have to
        // come in while the row is in edit.
        addMembers(450);
        auto ds = paged(200, false, true);
        QTableView grid;
        common::FieldBinder binder(ds.get(), nullptr);
        binder.bind(&grid);
        if (action == u"append") {
            ds->append();
            ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新"));
        } else {
            ds->edit();
        }
        ds->setValue(QStringLiteral("CardCode"), code);
        // Made only after the edit began, since append() itself moves the cursor to the new row.
        // From here on no change may be announced.
        QSignalSpy moved(ds.get(), &DataSet::currentRowChanged);
        QVERIFY(ds->hasMoreRows());
        // The function given to post() runs as part of it. By then other rows may have been read,
        // and the current record must still be the one typed.
        QVERIFY(ds->post([&](DataSet &d) {
            // What the window writes beside the row sees the row it typed, current.
            QCOMPARE(d.current().text(QStringLiteral("CardCode")), code);
        }));
        QVERIFY(!ds->hasMoreRows());
        QCOMPARE(moved.count(), 0);
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), code);
        // A new row stands at index 200 before the post and after the 450 others when it is done.
        // The view has to follow that move although the data set announces none.
        QCOMPARE(grid.currentIndex().row(), ds->currentRow());
        QCOMPARE(ds->rowCount(), action == u"append" ? 451 : 450);
    }

    // A local row filter or sort reads every row at open, in key order as the pages would
    // come: the query (whose table holds them in another order) has no ORDER BY of its own.
    void aListReadWholeComesInKeyOrder_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("row filter") << true;
        QTest::newRow("sort") << false;
    }
    void aListReadWholeComesInKeyOrder()
    {
        QFETCH(bool, filtered);
        addMembers(6);
        auto ds = paged(2);
        // Closed first so that the filter or sort is already set when the data set opens; this
        // tests the read at open and not a later reading of the rest.
        ds->close();
        if (filtered)
            ds->setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("CardCode")) != u"C005"; });
        else
            ds->setSort(QStringLiteral("TypeCode")); // C001 alone has "02": last, the others in key order
        ds->open();
        QVERIFY(!ds->hasMoreRows());
        const QStringList expected = filtered ? QStringList{"C001", "C002", "C003", "C004", "C006"}
                                              : QStringList{"C002", "C003", "C004", "C005", "C006", "C001"};
        QCOMPARE(codes(*ds), expected);
    }

    // The grid's model gives the next page as the view asks, as inserted rows (the view keeps
    // its place); a failing read is told and changes nothing.
    void theModelFetchesPagesAndSurvivesAFailingRead()
    {
        addMembers(12);
        auto ds = paged(3);
        common::DataSetModel *model = ds->model();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QVERIFY(model->canFetchMore({}));
        // The rows form a flat table: only the root has more to fetch, and a cell has no children.
        QVERIFY(!model->canFetchMore(model->index(0, 0)));
        model->fetchMore({});
        QCOMPARE(inserted.count(), 1);
        // The first page filled rows 0 to 2, so the second must be announced as rows 3 to 5 and
        // not as a reset, which would lose the view's place.
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(inserted.first().at(2).toInt(), 5);
        QCOMPARE(model->rowCount(), 6);
        QVERIFY(model->canFetchMore({}));
        {
            // The tester checks each insertion; it reads pages itself.
            auto other = paged(3);
            QAbstractItemModelTester tester(other->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            while (other->model()->canFetchMore({}))
                other->model()->fetchMore({});
            QCOMPARE(other->rowCount(), 12);
        }

        BoxRecorder boxes;
        // With the table gone the next page cannot be read. One message is shown, the six rows
        // stay, and hasMoreRows() remains true, so the read may be tried again.
        db().run(QStringLiteral("DROP TABLE tt_Member"));
        model->fetchMore({});
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(model->rowCount(), 6);
        QVERIFY(ds->hasMoreRows());
        // Pages need the order of a key; the page size is set before open.
        DataSet keyless;
        keyless.setQuery(db(), QStringLiteral("SELECT TypeCode FROM tt_Type"));
        keyless.setPageSize(1);
        // The page size alone is accepted; the open fails because no key was named to order the
        // pages by. With a size of 0 the same query opens.
        QVERIFY_THROWS_EXCEPTION(DataSetError, keyless.open());
        keyless.setPageSize(0);
        keyless.open();
        QVERIFY_THROWS_EXCEPTION(DataSetError, keyless.setPageSize(1));
    }

    void modelPassesTheTesterWhileEditedSortedAndRefreshed()
    {
        auto ds = members();
        ds->field(QStringLiteral("isStop")).setShowAsCheck(true).setLabel(QStringLiteral("停用"));
        // Hiding TypeCode takes a column out of the model, so those after it move one to the left:
        // CardYuE is column 3 and isStop column 4, the numbers used below.
        ds->field(QStringLiteral("TypeCode")).setVisible(false);
        common::DataSetModel *model = ds->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->columnCount(), 7);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("停用"));
        QCOMPARE(model->data(model->index(0, 3)).toString(), QStringLiteral("300.00"));
        QCOMPARE(model->data(model->index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable)); // browse: nothing to type into

        ds->edit();
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
        // Only the row in edit can be typed into; its neighbour stays closed.
        QVERIFY(!(model->flags(model->index(1, 1)) & Qt::ItemIsEditable));
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("45.678")));
        // A text that is no amount is refused with false and leaves the 45.678 set just before,
        // which is later shown as 45.68.
        QVERIFY(!model->setData(model->index(0, 3), QStringLiteral("45x")));
        // Checking the box stores "y" in the text field, as the read from the table shows after
        // the post.
        QVERIFY(model->setData(model->index(0, 4), int(Qt::Checked), Qt::CheckStateRole));
        QVERIFY(ds->post());
        QCOMPARE(stored(QStringLiteral("SELECT isStop FROM tt_Member WHERE CardCode='C001'")), QStringLiteral("y"));
        QCOMPARE(model->data(model->index(0, 3)).toString(), QStringLiteral("45.68"));

        // Sorts by model column as a click on a heading does, and the data set receives it as a
        // field name. C001 leads with 45.68 against 12.50 and 0.05.
        model->sort(3, Qt::DescendingOrder);
        QCOMPARE(ds->sort().toLower(), QStringLiteral("cardyue desc")); // PostgreSQL gives lower-case names
        QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("C001"));
        ds->append();
        ds->setValue(QStringLiteral("CardCode"), QStringLiteral("C007"));
        ds->setValue(QStringLiteral("MemberName"), QStringLiteral("新"));
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(ds->post());
        ds->refresh();
        QCOMPARE(model->rowCount(), 4);
        // The new member is kept as the current row through the refresh by its key, since the rows
        // are read again.
        QCOMPARE(ds->current().text(QStringLiteral("CardCode")), QStringLiteral("C007"));
        ds->setCurrentRow(0);
        QVERIFY(ds->remove());
        // An append that is cancelled at once inserts a row and takes it out again; the tester
        // watches that both are announced properly.
        ds->append();
        ds->cancel();
        // Showing the field again while the model is in use adds its column back, from 7 to 8,
        // under the tester's eye.
        ds->field(QStringLiteral("TypeCode")).setVisible(true);
        QCOMPARE(model->columnCount(), 8);
        ds->close();
        QCOMPARE(model->rowCount(), 0);
    }
};

ZUR_TEST_MAIN(tst_dataset)
#include "tst_dataset.moc"
