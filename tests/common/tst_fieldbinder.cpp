/*
 * Checks that controls bound through FieldBinder stay in step with an in-memory DataSet, in both
 * directions. All tests but the last build a fresh Form, drive its widgets with simulated input or
 * setters, and compare what the widget shows with what the current row holds. User input reaches
 * the row only between edit() and post() or cancel(); in browse the controls just follow the
 * cursor. The last test uses a bare DataSet and covers the row life cycle itself: open, append,
 * post, sort, remove and close.
 */
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

using common::DataSet;
using common::DataSetError;
using common::FieldBinder;
using common::FieldKind;
using db::Money;

// An editor window in small: an in-memory table (no database) with a grid and one control
// of each kind bound to it.
class tst_fieldbinder : public QObject {
    Q_OBJECT

    struct Form {
        // Members are destroyed in reverse order, so the binder goes first, while the data set and
        // the controls it was given still exist. The window goes last and deletes the controls,
        // which are its children.
        QWidget window;
        DataSet mt;
        QTableView *grid = new QTableView(&window);
        QLineEdit *edtName = new QLineEdit(&window);
        QLineEdit *edtMoney = new QLineEdit(&window);
        QComboBox *cbxType = new QComboBox(&window);
        QCheckBox *chbxStop = new QCheckBox(&window);
        QCheckBox *chbxLC = new QCheckBox(&window);
        QDateEdit *edtDate = new QDateEdit(&window);
        QTimeEdit *edtTime = new QTimeEdit(&window);
        QSpinBox *spnOrder = new QSpinBox(&window);
        QDoubleSpinBox *spnPrice = new QDoubleSpinBox(&window);
        QPlainTextEdit *memo = new QPlainTextEdit(&window);
        // Takes the addresses of mt and window, so it has to stay declared after both.
        FieldBinder binder{&mt, &window};

        // The order matters: fields are added before open(), because addField() throws on an open
        // set, and append() throws until the set is open.
        Form()
        {
            mt.setObjectName(QStringLiteral("mtCard"));
            // The order of the addField() calls is the column order of the model. Tests address
            // columns by number, such as 1 for MemberName and 4 for isStop, so a new field belongs
            // at the end.
            mt.addField(QStringLiteral("CardCode"), FieldKind::Text).setLabel(QStringLiteral("卡号"));
            mt.addField(QStringLiteral("MemberName"), FieldKind::Text);
            mt.addField(QStringLiteral("CardYuE"), FieldKind::Money);
            mt.addField(QStringLiteral("TypeCode"), FieldKind::Text);
            mt.addField(QStringLiteral("isStop"), FieldKind::Text).setShowAsCheck(true);
            // The first value is stored when the box is checked, the second when it is cleared.
            // isStop sets no values of its own and works with y and n.
            mt.addField(QStringLiteral("isCheckOutLC"), FieldKind::Text).setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
            mt.addField(QStringLiteral("vouDate"), FieldKind::Date);
            mt.addField(QStringLiteral("StartTime"), FieldKind::Time);
            mt.addField(QStringLiteral("OrderID"), FieldKind::Integer);
            mt.addField(QStringLiteral("Price"), FieldKind::Money);
            mt.addField(QStringLiteral("Memo"), FieldKind::Memo);
            mt.open();
            addRow(QStringLiteral("C001"), QStringLiteral("张三"), QStringLiteral("02"), QStringLiteral("y"), QDate(2026, 1, 5));
            // The invalid QDate gives this row a NULL vouDate, which the tests for empty date
            // boxes rely on.
            addRow(QStringLiteral("C002"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("n"), QDate());

            // The item text is what the user sees; the item data is the code matched against
            // TypeCode. Row 0 holds 02 and so selects the second item.
            cbxType->addItem(QStringLiteral("储值卡"), QStringLiteral("01"));
            cbxType->addItem(QStringLiteral("计次卡"), QStringLiteral("02"));
            // Qt's default ranges end at 99 and 99.99, and a spin box clamps larger values, so
            // both ranges are widened before binding.
            spnOrder->setRange(0, 9999);
            spnPrice->setRange(0, 99999);
            spnPrice->setDecimals(2);
            binder.bind(grid);
            binder.bind(edtName, QStringLiteral("MemberName"));
            binder.bind(edtMoney, QStringLiteral("CardYuE"));
            binder.bind(cbxType, QStringLiteral("TypeCode"));
            binder.bind(chbxStop, QStringLiteral("isStop"));
            binder.bind(chbxLC, QStringLiteral("isCheckOutLC"));
            binder.bind(edtDate, QStringLiteral("vouDate"), FieldBinder::AllowUnset);
            binder.bind(edtTime, QStringLiteral("StartTime"));
            binder.bind(spnOrder, QStringLiteral("OrderID"));
            binder.bind(spnPrice, QStringLiteral("Price"));
            binder.bind(memo, QStringLiteral("Memo"));
            // Appending left the cursor on the last row; the tests expect to start on C001.
            mt.setCurrentRow(0);
            window.show();
        }

        // Fills one row by append, set and post. StartTime, OrderID, Price, Memo and isCheckOutLC
        // are left unset, and tests count on that: an unset OrderID reads as 0 and an unset Memo
        // as an empty string.
        void addRow(const QString &code, const QString &name, const QString &type, const QString &stop, QDate date)
        {
            mt.append();
            mt.setValue(QStringLiteral("CardCode"), code);
            mt.setValue(QStringLiteral("MemberName"), name);
            mt.setValue(QStringLiteral("CardYuE"), QVariant::fromValue(Money::fromWhole(100)));
            mt.setValue(QStringLiteral("TypeCode"), type);
            mt.setValue(QStringLiteral("isStop"), stop);
            mt.setValue(QStringLiteral("vouDate"), date);
            mt.post();
        }
    };

    // Delivers text the way an input method does, as one commit string, because simulated key
    // clicks do not suit Chinese characters. sendEvent() returns after the event is handled, so
    // the event can live on the stack and callers can check the result at once.
    static void typeChinese(QWidget *w, const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w, &e);
    }

private Q_SLOTS:
    void controlsShowTheCurrentRow()
    {
        Form f;
        QCOMPARE(f.edtName->text(), QStringLiteral("张三"));
        QCOMPARE(f.edtMoney->text(), QStringLiteral("100.00"));
        QCOMPARE(f.cbxType->currentText(), QStringLiteral("计次卡"));
        QVERIFY(f.chbxStop->isChecked());
        QCOMPARE(f.edtDate->text(), QStringLiteral("2026-01-05"));
        // The form sets no display format itself, so this checks what the edit has after binding.
        QCOMPARE(f.edtTime->displayFormat(), QStringLiteral("HH:mm:ss"));
        f.mt.setCurrentRow(1);
        QCOMPARE(f.edtName->text(), QStringLiteral("李四"));
        QCOMPARE(f.cbxType->currentText(), QStringLiteral("储值卡"));
        QVERIFY(!f.chbxStop->isChecked());
        QCOMPARE(f.edtDate->text().trimmed(), QString()); // NULL shows as an empty box
        QCOMPARE(f.grid->currentIndex().row(), 1);
    }

    // Typing or clicking in browse changes nothing and starts no edit.
    void browseIgnoresTheUser()
    {
        Form f;
        QTest::keyClicks(f.edtName, QStringLiteral("xyz"));
        typeChinese(f.edtName, QStringLiteral("王"));
        QTest::mouseClick(f.chbxStop, Qt::LeftButton);
        // Had the key been taken, OrderID would read 1 instead of 0 below.
        QTest::keyClick(f.spnOrder, Qt::Key_Up);
        QTest::keyClicks(f.memo, QStringLiteral("note"));
        QCOMPARE(f.mt.state(), DataSet::State::Browse);
        QCOMPARE(f.mt.current().text(QStringLiteral("MemberName")), QStringLiteral("张三"));
        QCOMPARE(f.edtName->text(), QStringLiteral("张三"));
        QVERIFY(f.chbxStop->isChecked());
        QCOMPARE(f.mt.current().text(QStringLiteral("isStop")), QStringLiteral("y"));
        QCOMPARE(f.mt.current().integer(QStringLiteral("OrderID")), 0);
        QCOMPARE(f.mt.current().text(QStringLiteral("Memo")), QString());
    }

    void typingInEditGoesIntoTheRow()
    {
        Form f;
        f.mt.edit();
        // Selecting first makes the typed text replace the old name instead of being added to it.
        f.edtName->selectAll();
        QTest::keyClicks(f.edtName, QStringLiteral("Zhang "));
        typeChinese(f.edtName, QStringLiteral("三丰"));
        QCOMPARE(f.mt.current().text(QStringLiteral("MemberName")), QStringLiteral("Zhang 三丰"));
        f.edtMoney->selectAll();
        QTest::keyClicks(f.edtMoney, QStringLiteral("12x.5")); // the x is not taken
        QCOMPARE(f.edtMoney->text(), QStringLiteral("12.5"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CardYuE")), *Money::parse(QStringLiteral("12.5")));
        // Emitted by hand in place of leaving the box. Until then the text stays as typed, 12.5;
        // finishing pads it to 12.50.
        Q_EMIT f.edtMoney->editingFinished();
        QCOMPARE(f.edtMoney->text(), QStringLiteral("12.50"));
        f.edtMoney->selectAll();
        // A lone minus is no amount, so the field turns NULL and does not keep the earlier 12.5.
        QTest::keyClicks(f.edtMoney, QStringLiteral("-")); // half typed: nothing yet
        QVERIFY(f.mt.current().isNull(QStringLiteral("CardYuE")));
        QTest::keyClicks(f.memo, QStringLiteral("line 1"));
        QTest::keyClick(f.memo, Qt::Key_Return);
        QTest::keyClicks(f.memo, QStringLiteral("line 2"));
        QCOMPARE(f.mt.current().text(QStringLiteral("Memo")), QStringLiteral("line 1\nline 2"));
        QTest::keyClick(f.spnOrder, Qt::Key_Up);
        QCOMPARE(f.mt.current().integer(QStringLiteral("OrderID")), 1);
        // The box has two decimals, so 3.456 is rounded to 3.46 before it is compared with the
        // row.
        f.spnPrice->setValue(3.456);
        QCOMPARE(f.mt.current().money(QStringLiteral("Price")), *Money::parse(QStringLiteral("3.46")));
        QVERIFY(f.mt.post());
        QCOMPARE(f.mt.row(0).text(QStringLiteral("MemberName")), QStringLiteral("Zhang 三丰"));
        QVERIFY(f.edtName->isReadOnly());
    }

    // What a box shows is what the row holds: a control character pasted or scanned into a
    // bound box reaches neither, and an amount takes the digits the money columns keep.
    void boxesKeepWhatTheRowCanStore()
    {
        Form f;
        f.mt.edit();
        f.edtName->selectAll();
        f.edtName->insert(QStringLiteral("王\x01五\t"));
        QCOMPARE(f.edtName->text(), QStringLiteral("王五"));
        QCOMPARE(f.mt.current().text(QStringLiteral("MemberName")), QStringLiteral("王五"));
        // The literal is split because b is a hex digit: unsplit, the escape would read as \x02b,
        // a single character. A memo keeps line breaks and tabs, while the single-line box above
        // drops the tab.
        f.memo->insertPlainText(QStringLiteral("a\x02" "b\nc\td"));
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("ab\nc\td"));
        QCOMPARE(f.mt.current().text(QStringLiteral("Memo")), QStringLiteral("ab\nc\td"));
        f.edtMoney->selectAll();
        // Eleven whole digits and four decimals fit. The twelfth digit, 2, is refused, the point
        // and 3456 are taken, and the final 7 is refused.
        QTest::keyClicks(f.edtMoney, QStringLiteral("123456789012.34567"));
        QCOMPARE(f.edtMoney->text(), QStringLiteral("12345678901.3456"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CardYuE")), *Money::parse(QStringLiteral("12345678901.3456")));
    }

    void comboStoresTheCodeAndShowsTheText()
    {
        Form f;
        f.mt.edit();
        f.cbxType->setFocus();
        // Row 0 starts on the second item, so one step up reaches the first, whose code is 01.
        QTest::keyClick(f.cbxType, Qt::Key_Up); // the user picks "储值卡"
        QCOMPARE(f.cbxType->currentText(), QStringLiteral("储值卡"));
        QCOMPARE(f.mt.current().text(QStringLiteral("TypeCode")), QStringLiteral("01"));
        f.mt.cancel();
        QCOMPARE(f.cbxType->currentText(), QStringLiteral("计次卡"));
        // A code with no item shows no item.
        f.mt.edit();
        // Set on the data set, not in the combo, to show that the control also follows changes
        // made in code.
        f.mt.setValue(QStringLiteral("TypeCode"), QStringLiteral("09"));
        QCOMPARE(f.cbxType->currentIndex(), -1);
    }

    void checkBoxesStoreTheFieldsValues()
    {
        Form f;
        f.mt.edit();
        QTest::mouseClick(f.chbxStop, Qt::LeftButton);
        QCOMPARE(f.mt.current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        // isCheckOutLC was never set and shows as unchecked, so the first click stores 1 and the
        // second 0.
        QTest::mouseClick(f.chbxLC, Qt::LeftButton);
        QCOMPARE(f.mt.current().text(QStringLiteral("isCheckOutLC")), QStringLiteral("1"));
        QTest::mouseClick(f.chbxLC, Qt::LeftButton);
        QCOMPARE(f.mt.current().text(QStringLiteral("isCheckOutLC")), QStringLiteral("0"));
        // The grid shows isStop as a tick.
        common::DataSetModel *m = f.mt.model();
        // Column 4 is isStop. The row is still in edit, so the model already reports the unposted
        // n.
        QCOMPARE(m->data(m->index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void dateEditsCanBeUnset()
    {
        Form f;
        f.mt.edit();
        f.edtDate->setDate(QDate(2026, 2, 28));
        QCOMPARE(f.mt.current().date(QStringLiteral("vouDate")), QDate(2026, 2, 28));
        f.edtDate->setFocus();
        QTest::keyClick(f.edtDate, Qt::Key_Delete);
        QVERIFY(f.mt.current().isNull(QStringLiteral("vouDate")));
        f.edtTime->setTime(QTime(18, 30, 5));
        QCOMPARE(f.mt.current().text(QStringLiteral("StartTime")), QStringLiteral("18:30:05"));
        QTimeEdit other;
        // A time edit cannot be bound with AllowUnset. Sharing a field is not what fails here: the
        // next test binds a second date edit to vouDate without an error.
        QVERIFY_THROWS_EXCEPTION(DataSetError, f.binder.bind(&other, QStringLiteral("StartTime"), FieldBinder::AllowUnset));
    }

    // A box that may not be emptied still shows NULL as empty, and refuses the empty value.
    void aDateEditWithoutUnsetKeepsItsValue()
    {
        Form f;
        // Declared after the form, so it is destroyed first and leaves its parent window before
        // that deletes its children.
        QDateEdit required(&f.window);
        f.binder.bind(&required, QStringLiteral("vouDate"));
        f.mt.setCurrentRow(1);
        QCOMPARE(required.text().trimmed(), QString());
        f.mt.edit();
        required.setDate(QDate(2026, 7, 1));
        QCOMPARE(f.mt.current().date(QStringLiteral("vouDate")), QDate(2026, 7, 1));
        required.setFocus();
        QTest::keyClick(&required, Qt::Key_Delete);
        // Second way of emptying the box, after the Delete key: moving it to its minimum. Both
        // must leave 1 July in the row and on screen.
        required.setDateTime(required.minimumDateTime());
        QCOMPARE(f.mt.current().date(QStringLiteral("vouDate")), QDate(2026, 7, 1));
        QCOMPARE(required.date(), QDate(2026, 7, 1));
    }

    void readOnlyFieldsAndSetsStayReadOnlyInEdit()
    {
        Form f;
        // Set before edit(), which is when the controls become writable; this one must stay locked
        // while edtMoney opens.
        f.mt.field(QStringLiteral("MemberName")).setReadOnly(true);
        f.mt.edit();
        QVERIFY(f.edtName->isReadOnly());
        QVERIFY(!f.edtMoney->isReadOnly());
        QTest::keyClicks(f.edtName, QStringLiteral("x"));
        QCOMPARE(f.mt.current().text(QStringLiteral("MemberName")), QStringLiteral("张三"));
        QVERIFY(!(f.mt.model()->flags(f.mt.model()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void theGridAndTheDataSetMoveTogether()
    {
        Form f;
        QCOMPARE(FieldBinder::dataSetOf(f.grid), &f.mt);
        QCOMPARE(FieldBinder::dataSetOf(f.memo), &f.mt);
        QCOMPARE(FieldBinder::dataSetOf(&f.window), nullptr);
        // Stays alive to the end of the test, so it also checks the model's signals during the
        // selection, edit, cancel and sort steps below.
        QAbstractItemModelTester tester(f.mt.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.mt.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("卡号"));
        f.grid->selectRow(1);
        QCOMPARE(f.mt.currentRow(), 1);
        QCOMPARE(f.edtName->text(), QStringLiteral("李四"));
        // A row in edit holds the cursor.
        f.mt.edit();
        // The selection is refused and the grid is put back on row 1, so grid and data set do not
        // drift apart.
        f.grid->selectRow(0);
        QCOMPARE(f.mt.currentRow(), 1);
        QCOMPARE(f.grid->currentIndex().row(), 1);
        f.mt.cancel();
        // The cursor follows the record, not the row number: C002 goes from row 1 to row 0.
        f.mt.setSort(QStringLiteral("CardCode DESC"));
        QCOMPARE(f.mt.currentRow(), 0); // C002 moved to the top and stays current
        QCOMPARE(f.grid->currentIndex().row(), 0);
        QCOMPARE(f.edtName->text(), QStringLiteral("李四"));
    }

    // The in-memory table keeps what is posted, without a database.
    void anInMemoryTableKeepsItsRows()
    {
        DataSet mt;
        mt.addField(QStringLiteral("Code"), FieldKind::Text);
        mt.addField(QStringLiteral("Qty"), FieldKind::Integer);
        QVERIFY_THROWS_EXCEPTION(DataSetError, mt.append()); // not open
        mt.open();
        // Entered out of order so that the later sort has work to do; the quantities are 30, 10
        // and 20.
        for (int i : {3, 1, 2}) {
            mt.append();
            mt.setValue(QStringLiteral("Code"), QString::number(i));
            // Lower case on purpose of the lookup: field names match regardless of case, and the
            // value is read back below as Qty.
            mt.setValue(QStringLiteral("qty"), i * 10);
            QVERIFY(mt.post());
        }
        // Edits the row posted last, the one with code 2.
        mt.edit();
        mt.setValue(QStringLiteral("Code"), QStringLiteral("9"));
        QCOMPARE(mt.oldValue(QStringLiteral("Code")).toString(), QStringLiteral("2")); // the row's own code before the edit
        mt.cancel();
        mt.append();
        // A newly appended row has no earlier state, so oldValue() gives an invalid QVariant.
        QVERIFY(!mt.oldValue(QStringLiteral("Code")).isValid());
        mt.cancel();
        mt.setSort(QStringLiteral("Qty"));
        QCOMPARE(mt.row(0).text(QStringLiteral("Code")), QStringLiteral("1"));
        mt.setCurrentRow(0);
        // Sorted by Qty the codes are 1, 2, 3. Removing row 0 makes the next row current, the one
        // with quantity 20.
        QVERIFY(mt.remove());
        QCOMPARE(mt.rowCount(), 2);
        QCOMPARE(mt.current().integer(QStringLiteral("Qty")), 20);
        QVERIFY_THROWS_EXCEPTION(DataSetError, mt.addField(QStringLiteral("Late"), FieldKind::Text));
        // Closing drops the rows but keeps the field definitions, so the set can be opened again
        // without adding fields.
        mt.close();
        mt.open();
        QVERIFY(mt.isEmpty());
        QCOMPARE(mt.fieldCount(), 2);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
ZUR_TEST_MAIN(tst_fieldbinder)
#include "tst_fieldbinder.moc"
