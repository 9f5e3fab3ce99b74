/*
 * Drives a grid bound to an in-memory data set and checks what each side shows of the other:
 * footer figures, cell editors, colours, cursor moves and column widths. Tests either build the
 * nested form, which fills and posts three rows before it binds and shows the grid, or set up
 * their own window, data set and grid when they need other columns. Input goes in as key and mouse
 * events on the grid, its viewport or an open editor. Results are read back from the data set, the
 * footer texts, the model or a grabbed image. Each form is local to its test, so no row or setting
 * carries over.
 */
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using common::ColumnEditor;
using common::DataGrid;
using common::DataSet;
using common::DataSetError;
using common::FieldBinder;
using common::FieldKind;
using db::Money;

// A deposit list in small: an in-memory table in a grid with a row count and money sums.
class tst_datagrid : public QObject {
    Q_OBJECT

    struct Form {
        // Members are destroyed bottom up: the binder first, then the data set, and last the
        // window, which deletes the grid as its child. The raw grid pointer therefore needs no
        // delete, and the binder is gone before the two objects it was given.
        QWidget window;
        DataSet mt;
        DataGrid *grid = new DataGrid(&window);
        FieldBinder binder{&mt, &window};

        Form()
        {
            mt.setObjectName(QStringLiteral("mtDeposit"));
            // The order in which fields are added is the order of the grid's columns.
            // enterMovesToTheNextCell relies on it: Enter goes from vouCode to CheckoutMoney and
            // then to Number.
            mt.addField(QStringLiteral("vouCode"), FieldKind::Text).setLabel(QStringLiteral("押金单号"));
            mt.addField(QStringLiteral("CheckoutMoney"), FieldKind::Money).setLabel(QStringLiteral("押金金额"));
            mt.addField(QStringLiteral("Number"), FieldKind::Integer);
            mt.addField(QStringLiteral("isGive"), FieldKind::Text).setShowAsCheck(true);
            mt.open();
            // Tests quote these rows by number and value: amounts 0.1, 0.2 and 1234567.115,
            // numbers 1 to 3, and a different isGive in each row, so changing one here changes the
            // expected footers and colours below.
            add(QStringLiteral("D001"), QStringLiteral("0.1"), 1, QStringLiteral("n"));
            add(QStringLiteral("D002"), QStringLiteral("0.2"), 2, QStringLiteral("y"));
            add(QStringLiteral("D003"), QStringLiteral("1234567.1150"), 3, QString());
            binder.bind(grid);
            grid->addSummary(QStringLiteral("vouCode"), DataGrid::Summary::Count, QStringLiteral("行数：###"));
            grid->addSummary(QStringLiteral("CheckoutMoney"), DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
            grid->addSummary(QStringLiteral("Number"), DataGrid::Summary::Sum, QStringLiteral("###"));
            window.resize(600, 300);
            grid->resize(580, 280);
            // Shown last, once rows, summaries and sizes are in place, because the tests click at
            // cell rectangles and grab the viewport's picture.
            window.show();
        }
        // Appends and posts one row. The post matters for the next call, since a data set with a
        // row in edit refuses another append. The money text must be a valid amount, as the parse
        // result is used without a check.
        void add(const QString &code, const QString &money, int number, const QString &give)
        {
            mt.append();
            mt.setValue(QStringLiteral("vouCode"), code);
            mt.setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(*Money::parse(money)));
            mt.setValue(QStringLiteral("Number"), number);
            // A null text leaves the field unset instead of storing an empty mark, so D003 has
            // neither "y" nor "n".
            if (!give.isNull())
                mt.setValue(QStringLiteral("isGive"), give);
            mt.post();
        }
        // Goes from field name to field index to model column, because the last two differ once a
        // field before it is hidden. The row is the number among the rows shown, not a key.
        QModelIndex cell(int row, const QString &field)
        {
            return grid->model()->index(row, mt.model()->columnOf(mt.fieldIndex(field)));
        }
    };

private Q_SLOTS:
    // In a mask, "#" shows a digit only where the value has one and "0" forces a digit. Characters
    // around the places are copied as they stand.
    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("count") << "行数：###" << "17" << "行数：17";
        // A zero fills no "#" place, so only the text before the mask is left.
        QTest::newRow("count of none") << "行数：###" << "0" << "行数：";
        QTest::newRow("grouped with decimals") << "#,##0.00" << "1234567.895" << "1,234,567.90";
        QTest::newRow("grouped zero") << "#,##0.00" << "0" << "0.00";
        // Halves round away from zero on both sides: -1000.005 gives -1,000.01, just as 2.345
        // gives 2.35 further down.
        QTest::newRow("grouped negative") << "#,##0.00" << "-1000.005" << "-1,000.01";
        QTest::newRow("below one") << "#,##0.00" << "0.05" << "0.05";
        QTest::newRow("optional decimals drop zeros") << "####.##" << "12.50" << "12.5";
        QTest::newRow("optional decimals, whole") << "####.##" << "300" << "300";
        QTest::newRow("optional decimals round") << "###.##" << "2.345" << "2.35";
        // With no "0" before the point even the leading zero is dropped: 0.5 gives ".5", whereas
        // "#,##0.00" shows 0.05 in full.
        QTest::newRow("optional decimals below one") << "###.##" << "0.5" << ".5";
        QTest::newRow("optional zero") << "####.##" << "0" << "";
        // The sign belongs to the rounded figure, not to the value: -0.004 rounds to zero and
        // loses its minus.
        QTest::newRow("rounds to zero, no sign") << "#,##0.00" << "-0.004" << "0.00";
        QTest::newRow("more than four decimals") << "0.000000" << "1.5" << "1.500000";
        QTest::newRow("currency prefix") << "¥#,###,##0.00" << "1234" << "¥1,234.00";
        QTest::newRow("text after") << "0.0元" << "3.25" << "3.3元";
        QTest::newRow("no digit place") << "合计" << "5" << "合计";
    }
    // The values go through the money parser first, so each text in the table has to be a valid
    // amount; the result is dereferenced unchecked.
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(common::fieldvalue::formatMask(mask, *Money::parse(value)), shown);
    }

    void footerCountsAndSumsExactly()
    {
        Form f;
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：3"));
        // 0.1 + 0.2 + 1234567.115 is exactly 1234567.415: a double sum would round it away.
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("1,234,567.42"));
        // The three numbers 1, 2 and 3 add up to 6.
        QCOMPARE(f.grid->footerText(QStringLiteral("number")), QStringLiteral("6")); // any letter case
        // A column that was given no summary answers with an empty text.
        QCOMPARE(f.grid->footerText(QStringLiteral("isGive")), QString());

        // The footer follows edits (before posting), removals and the shown rows.
        f.mt.setCurrentRow(2);
        f.mt.edit();
        // Row 2 is D003, so its 1234567.115 gives way to -0.3 and the sum becomes 0.1 + 0.2 - 0.3,
        // exactly zero. The row is not posted: the footer has to count what is typed, not only
        // what is stored.
        f.mt.setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(*Money::parse("-0.3")));
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("0.00"));
        // Cancelling brings the amount back and ends the edit, which the later removal starts
        // from.
        f.mt.cancel();
        f.mt.setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("vouCode")) != u"D003"; });
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("0.30"));
        // The filter goes first so that D003 counts again: removing D001 then leaves two rows,
        // whose numbers 2 and 3 make 5.
        f.mt.setRowFilter({});
        f.mt.setCurrentRow(0);
        f.mt.remove();
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        QCOMPARE(f.grid->footerText(QStringLiteral("Number")), QStringLiteral("5"));
        // A closed data set empties the footer altogether, the "行数：" prefix included, unlike an
        // open one with no rows under the same mask.
        f.mt.close();
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QString());

        // A sum needs a number field; a count may stand under any column.
        QVERIFY_THROWS_EXCEPTION(DataSetError, f.grid->addSummary(QStringLiteral("isGive"), DataGrid::Summary::Sum, QStringLiteral("###")));
        f.grid->addSummary(QStringLiteral("isGive"), DataGrid::Summary::Count, QStringLiteral("###"));
    }

    void footerSitsUnderTheRowsAndColumnsFitIt()
    {
        Form f;
        auto *footer = f.grid->findChild<QWidget *>(QStringLiteral("footer"));
        QVERIFY(footer && footer->isVisible());
        // The bottom of a QRect is its last row of pixels, so the footer starts one below it, with
        // neither a gap nor an overlap.
        QCOMPARE(footer->geometry().top(), f.grid->viewport()->geometry().bottom() + 1);
        QVERIFY(footer->geometry().bottom() < f.grid->height());
        f.grid->sizeColumnsToContent();
        const int moneyColumn = f.mt.model()->columnOf(f.mt.fieldIndex(QStringLiteral("CheckoutMoney")));
        // The width is held against the footer's sum, not a cell's text, because the footer shares
        // the grid's columns. It must be strictly larger, which leaves some room beside the
        // digits.
        QVERIFY(f.grid->columnWidth(moneyColumn) > f.grid->fontMetrics().horizontalAdvance(QStringLiteral("1,234,567.42")));
        f.grid->clearSummaries();
        QVERIFY(!footer->isVisible());
        // A hidden widget keeps its geometry, so the comparison still means something: the
        // viewport has to end where the footer would begin.
        QCOMPARE(f.grid->viewport()->geometry().bottom() + 1, footer->geometry().top());
    }

    void editsInPlaceOnlyWhereAsked()
    {
        Form f;
        f.mt.setCurrentRow(0);
        // The row is put in edit before anything is typed. The data set would now accept a value,
        // so when the amount stays at 0.1 it is the grid's own setting that held it back.
        f.mt.edit();
        f.grid->setFocus();
        const QModelIndex money = f.cell(0, QStringLiteral("CheckoutMoney"));
        const QModelIndex give = f.cell(0, QStringLiteral("isGive"));
        const QRect giveRect = f.grid->visualRect(give);

        // A showing grid: typing and clicks on the check mark change nothing.
        f.grid->setCurrentIndex(money);
        QTest::keyClicks(f.grid, QStringLiteral("5"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CheckoutMoney")), *Money::parse("0.1"));
        // Ten pixels in from the left and halfway down falls on the check mark; the same point is
        // clicked again once the grid may edit.
        const QPoint check = giveRect.topLeft() + QPoint(10, giveRect.height() / 2);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, check);
        QCOMPARE(f.mt.current().text(QStringLiteral("isGive")), QStringLiteral("n"));

        // Editing in place: each keystroke reaches the row (a toolbar save misses none), and
        // number cells refuse letters.
        f.grid->setInPlaceEditing(true);
        f.grid->setCurrentIndex(money);
        // F2 is the edit key of Qt's item views on the usual platforms and opens the editor in the
        // current cell.
        QTest::keyClick(f.grid, Qt::Key_F2);
        auto *editor = f.grid->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        // The "x" is dropped as it is typed and the rest goes on, so "12x.5" ends as 12.5.
        QTest::keyClicks(editor, QStringLiteral("12x.5"));
        QCOMPARE(editor->text(), QStringLiteral("12.5"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CheckoutMoney")), *Money::parse("12.5"));
        // 12.5 + 0.2 + 1234567.115 is 1234579.815, shown as 1,234,579.82 while the editor is still
        // open.
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("1,234,579.82"));
        // Return ends the cell edit but not the row's edit, so the click that follows can still
        // turn the mark from "n" to "y".
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, check);
        QCOMPARE(f.mt.current().text(QStringLiteral("isGive")), QStringLiteral("y"));
        QVERIFY(f.mt.post());

        // Rows not in edit stay as they are even in an editing grid.
        f.grid->setCurrentIndex(f.cell(1, QStringLiteral("vouCode")));
        QTest::keyClicks(f.grid, QStringLiteral("Z"));
        QCOMPARE(f.mt.row(1).text(QStringLiteral("vouCode")), QStringLiteral("D002"));
    }

    void focusTellsItsDataSet()
    {
        Form f;
        auto *other = new QLineEdit(&f.window);
        other->show();
        f.window.activateWindow();
        // Widgets get keyboard focus only in an active window, so without this wait the focus
        // change below might not happen.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        other->setFocus();
        // The spy is made after the other field took the focus, so that the single signal counted
        // comes from the grid being entered.
        QSignalSpy entered(f.grid, &DataGrid::entered);
        f.grid->setFocus();
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).value<DataGrid *>(), f.grid);
        QCOMPARE(FieldBinder::dataSetOf(f.grid), &f.mt);
        QCOMPARE(f.grid->dataSet(), &f.mt);
        // The current row follows the data set both ways.
        f.mt.setCurrentRow(2);
        QCOMPARE(f.grid->currentIndex().row(), 2);
        f.grid->setCurrentIndex(f.cell(1, QStringLiteral("vouCode")));
        QCOMPARE(f.mt.currentRow(), 1);
    }

    // Each editor kind: the editor the cell opens, and what the row holds after the text is
    // typed and the cell edit ends. A text that is no value of the kind is refused with a
    // message, and the field keeps what it held before.
    void columnEditors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fieldKind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        using K = ColumnEditor::Kind;
        const QString none;
        QTest::newRow("text") << int(K::Text) << int(FieldKind::Text) << "Day" << "Day" << none;
        // The editor is set up with a length of 4, so typing seven letters keeps the first four.
        // That length binds text editors only: the ten characters of the dates below go in whole.
        QTest::newRow("text held to its length") << int(K::Text) << int(FieldKind::Text) << "ABCDEFG" << "ABCD" << none;
        QTest::newRow("number") << int(K::Number) << int(FieldKind::Integer) << "42" << "42" << none;
        QTest::newRow("decimal number") << int(K::Number) << int(FieldKind::Money) << "2.5" << "2.50" << none;
        // Here the letter does get into the editor and the whole text is judged when the cell edit
        // ends. The field goes back to 7, the value given to it beforehand.
        QTest::newRow("non-number") << int(K::Number) << int(FieldKind::Integer) << "12a" << "7"
                                    << "[12a]不是有效的数字,请重新输入!";
        QTest::newRow("money") << int(K::Money) << int(FieldKind::Money) << "12.345" << "12.35" << none;
        QTest::newRow("money letters") << int(K::Money) << int(FieldKind::Money) << "1x" << "7.00"
                                       << "[1x]不是有效的金额,请重新输入!";
        QTest::newRow("date") << int(K::Date) << int(FieldKind::Date) << "2026-02-03" << "2026-02-03" << none;
        QTest::newRow("date into a text field") << int(K::Date) << int(FieldKind::Text) << "2026-02-03" << "2026-02-03" << none;
        // The text has the right shape but names no day of the calendar; being refused, it leaves
        // 2026-01-01 in place.
        QTest::newRow("invalid date") << int(K::Date) << int(FieldKind::Date) << "2026-02-30" << "2026-01-01"
                                      << "[2026-02-30]不是有效的日期,请重新输入!";
        QTest::newRow("time") << int(K::Time) << int(FieldKind::Time) << "08:30" << "08:30:00" << none;
        QTest::newRow("invalid time") << int(K::Time) << int(FieldKind::Time) << "25:61" << "07:00:00"
                                      << "[25:61]不是有效的时间,请重新输入!";
    }
    void columnEditors()
    {
        QFETCH(int, kind);
        QFETCH(int, fieldKind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        testsupport::BoxRecorder boxes;
        QWidget window;
        DataSet mt;
        mt.addField(QStringLiteral("Code"), FieldKind::Text);
        mt.addField(QStringLiteral("Value"), FieldKind(fieldKind));
        mt.open();
        mt.append();
        mt.setValue(QStringLiteral("Code"), QStringLiteral("A"));
        // Starting values by field kind, to be found again after a refusal. Text has no entry, so
        // the lookup gives an invalid variant and the field starts out without a value.
        const QMap<int, QVariant> before{{int(FieldKind::Integer), 7}, {int(FieldKind::Money), QVariant::fromValue(*Money::parse("7"))},
                                         {int(FieldKind::Date), QDate(2026, 1, 1)}, {int(FieldKind::Time), QTime(7, 0)}};
        mt.setValue(QStringLiteral("Value"), before.value(fieldKind));
        auto *grid = new DataGrid(&window);
        // The binder is a temporary and is gone after this statement; the grid stays bound to the
        // data set, as the rest of the test needs.
        FieldBinder(&mt, &window).bind(grid);
        grid->setInPlaceEditing(true);
        grid->setColumnEditor(QStringLiteral("Value"), {ColumnEditor::Kind(kind), 4, {}, {}});
        window.show();
        const QModelIndex cell = grid->model()->index(0, 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // The editor is found by its object name, "edt" followed by the field's name.
        auto *editor = grid->viewport()->findChild<QLineEdit *>(QStringLiteral("edtValue"));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return); // ends the cell edit (the view closes it queued)
        QTRY_VERIFY(!grid->viewport()->findChild<QLineEdit *>(QStringLiteral("edtValue")));
        // For accepted texts the expected message is empty, so a box that should not have come up
        // fails the row as well.
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(mt.current().text(QStringLiteral("Value")), stored);
        // Ending a cell edit, accepted or refused, leaves the row itself unposted.
        QVERIFY(mt.isEditing());
    }

    // A combo stores the code of the name chosen and shows names; a pick button stores what
    // the window's pick list gives; a check column draws check marks.
    void choiceEditors()
    {
        QWidget window;
        DataSet mt;
        mt.addField(QStringLiteral("Key"), FieldKind::Text);
        mt.addField(QStringLiteral("Item"), FieldKind::Text);
        mt.addField(QStringLiteral("isStop"), FieldKind::Text);
        mt.open();
        mt.append();
        mt.setValue(QStringLiteral("Key"), QStringLiteral("F1"));
        auto *grid = new DataGrid(&window);
        FieldBinder(&mt, &window).bind(grid);
        grid->setInPlaceEditing(true);
        grid->setColumnEditor(QStringLiteral("Key"), {ColumnEditor::Kind::Combo, 0, {}, {{"F1", "功能键一"}, {"F2", "功能键二"}}});
        int picks = 0;
        // The pick function is handed the row as it stands in the data set. It builds its answer
        // from Key, so the result "F2-V1" also proves that the combo's choice had reached the row,
        // unposted, before the button was used.
        grid->setColumnEditor(QStringLiteral("Item"), {ColumnEditor::Kind::Pick, 0,
                                                       [&picks](const common::Record &row) -> std::optional<QString> {
                                                           ++picks;
                                                           return row.text(QStringLiteral("Key")) + QStringLiteral("-V1");
                                                       },
                                                       {}});
        grid->setColumnEditor(QStringLiteral("isStop"), {ColumnEditor::Kind::Check, 0, {}, {}});
        window.show();

        const QModelIndex key = grid->model()->index(0, 0);
        QCOMPARE(grid->model()->data(key).toString(), QStringLiteral("F1"));
        grid->setCurrentIndex(key);
        grid->edit(key);
        auto *box = grid->viewport()->findChild<QComboBox *>(QStringLiteral("cbxKey"));
        QVERIFY(box);
        QCOMPARE(box->currentText(), QStringLiteral("功能键一"));
        box->setCurrentIndex(1);
        // Setting the index in code does not raise the activated signal, which Qt keeps for a
        // choice made by the user, so the test raises it itself.
        Q_EMIT box->activated(1);
        QCOMPARE(mt.current().text(QStringLiteral("Key")), QStringLiteral("F2"));

        const QModelIndex item = grid->model()->index(0, 1);
        grid->setCurrentIndex(item);
        grid->edit(item);
        QLineEdit *edit = nullptr;
        // Polled until the editor exists. The assignment inside the condition keeps the pointer
        // from the poll that succeeded.
        QTRY_VERIFY((edit = grid->viewport()->findChild<QLineEdit *>(QStringLiteral("edtItem"))));
        auto *button = edit->findChild<QAction *>(QStringLiteral("btnItem"));
        QVERIFY(button);
        button->trigger();
        QCOMPARE(picks, 1);
        QCOMPARE(mt.current().text(QStringLiteral("Item")), QStringLiteral("F2-V1"));
        QCOMPARE(edit->text(), QStringLiteral("F2-V1"));

        // Nothing in this test marks the field as a check field, so the mark comes from giving its
        // column a check editor.
        QVERIFY(mt.field(QStringLiteral("isStop")).showsAsCheck());
        QVERIFY(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsUserCheckable);
    }

    // The colour rule paints whole rows: the text colour and the background it gives.
    void rowColourRule()
    {
        Form f;
        // The first function gives the text colour and the second the background; an invalid
        // colour leaves that part of the row as it would be without a rule.
        f.grid->setRowColour(
            [](const common::Record &r) { return r.text(QStringLiteral("isGive")) == u"y" ? QColor(Qt::red) : QColor(); },
            [](const common::Record &r) { return r.text(QStringLiteral("isGive")) == u"y" ? QColor(Qt::yellow) : QColor(); });
        // Row 0 is made current so that the selection's own colours stay off rows 1 and 2, which
        // are measured.
        f.mt.setCurrentRow(0);
        QCOMPARE(f.grid->rowTextColour(1), QColor(Qt::red));
        QVERIFY(!f.grid->rowTextColour(2).isValid());
        const QImage image = f.grid->viewport()->grab().toImage();
        const auto background = [&](int row) {
            const QRect r = f.grid->visualRect(f.cell(row, QStringLiteral("vouCode")));
            // Sampled close to the right edge, beyond the end of the short code, so that a
            // letter's pixel is not taken for the background.
            return image.pixelColor(r.right() - 2, r.center().y());
        };
        QCOMPARE(background(1), QColor(Qt::yellow));
        QVERIFY(background(2) != QColor(Qt::yellow));
        // Red text: some pixel of the code's cell is red.
        const QRect code = f.grid->visualRect(f.cell(1, QStringLiteral("vouCode")));
        bool red = false;
        for (int x = code.left(); x <= code.right() && !red; ++x)
            for (int y = code.top(); y <= code.bottom() && !red; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Smoothed letters blend into the background, so few pixels are pure red and
                // limits are used instead. Yellow has full green and cannot pass them.
                red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        QVERIFY(red);
    }

    // A cell rule paints one figure over the row's colour: only the cell it names changes.
    void cellColourRule()
    {
        Form f;
        f.grid->setRowColour({}, [](const common::Record &) { return QColor(Qt::yellow); });
        f.grid->setCellColour({}, [](const common::Record &r, const QString &field) {
            return field == u"CheckoutMoney" && r.money(QStringLiteral("CheckoutMoney")) > db::Money() ? QColor(Qt::green)
                                                                                                     : QColor();
        });
        f.mt.setCurrentRow(0);
        const QImage image = f.grid->viewport()->grab().toImage();
        const auto background = [&](int row, const char *field) {
            const QRect r = f.grid->visualRect(f.cell(row, QString::fromLatin1(field)));
            return image.pixelColor(r.left() + 2, r.center().y());
        };
        int green = 0;
        // Starts at 1 because row 0 is current and may be painted as selected.
        for (int row = 1; row < f.mt.rowCount(); ++row) {
            const bool positive = f.mt.row(row).money(QStringLiteral("CheckoutMoney")) > db::Money();
            QCOMPARE(background(row, "CheckoutMoney") == QColor(Qt::green), positive);
            QCOMPARE(background(row, "vouCode"), QColor(Qt::yellow));
            green += positive;
        }
        // Guards against a pass in which nothing was painted; the amounts 0.2 and 1234567.115 are
        // both above zero, so two cells count.
        QVERIFY(green > 0);
        // The cell rule answers for itself alone: for a field it passes over the colour is
        // invalid, not the yellow of the row.
        QCOMPARE(f.grid->cellColour(1, QStringLiteral("vouCode")).second, QColor());
    }

    // Enter moves to the next cell of the row and keeps what was typed; at the row's end it
    // ends the cell edit.
    void enterMovesToTheNextCell()
    {
        Form f;
        f.grid->setInPlaceEditing(true);
        f.grid->setEnterMovesToNextCell(true);
        f.mt.setCurrentRow(0);
        f.mt.edit();
        const QModelIndex code = f.cell(0, QStringLiteral("vouCode"));
        f.grid->setCurrentIndex(code);
        f.grid->edit(code);
        auto *editor = f.grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("D009"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.grid->currentIndex(), f.cell(0, QStringLiteral("CheckoutMoney")));
        QCOMPARE(f.mt.current().text(QStringLiteral("vouCode")), QStringLiteral("D009"));
        QTest::keyClick(f.grid, Qt::Key_Return); // without an editor too
        QCOMPARE(f.grid->currentIndex(), f.cell(0, QStringLiteral("Number")));
    }

    // While a row is in edit, a click or double click into another row and the arrow keys
    // leave the cursor on it: what is typed goes into the row shown as current.
    void theRowInEditHoldsTheCursor()
    {
        Form f;
        f.grid->setInPlaceEditing(true);
        f.mt.setCurrentRow(1);
        f.mt.edit();
        const QModelIndex other = f.cell(0, QStringLiteral("vouCode"));
        // The point is kept for the whole test: it does nothing while row 1 is in edit and moves
        // the cursor once that row is posted.
        const QPoint at = f.grid->visualRect(other).center();
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.mt.currentRow(), 1);
        QCOMPARE(f.grid->currentIndex().row(), 1);
        // Checked apart from the current index, because a click can select a row without making it
        // current.
        QVERIFY(!f.grid->selectionModel()->isRowSelected(0, {}));
        QTest::keyClick(f.grid, Qt::Key_Up);
        QCOMPARE(f.grid->currentIndex().row(), 1);
        const QModelIndex mine = f.cell(1, QStringLiteral("vouCode"));
        f.grid->setCurrentIndex(mine);
        f.grid->edit(mine);
        auto *editor = f.grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("X2"));
        // Both rows are read by number, so text that went into the wrong one would be seen.
        QCOMPARE(f.mt.row(1).text(QStringLiteral("vouCode")), QStringLiteral("X2"));
        QCOMPARE(f.mt.row(0).text(QStringLiteral("vouCode")), QStringLiteral("D001"));
        QVERIFY(f.mt.post());
        // Once posted, the cursor moves again.
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.mt.currentRow(), 0);
    }

    // The first time the grid shows its rows, each column is as wide as its heading and
    // its longest text.
    void columnsFitAtFirstShow()
    {
        QWidget window;
        DataSet mt;
        mt.addField(QStringLiteral("BanCiName"), FieldKind::Text).setLabel(QStringLiteral("班次名称"));
        mt.open();
        mt.append();
        mt.setValue(QStringLiteral("BanCiName"), QStringLiteral("Morning shift of the weekend"));
        mt.post();
        auto *grid = new DataGrid(&window);
        FieldBinder(&mt, &window).bind(grid);
        // Far too narrow on purpose: only a fit at the first show can reach the wanted width.
        grid->setColumnWidth(0, 20);
        window.resize(800, 200);
        grid->resize(780, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int wanted = grid->fontMetrics().horizontalAdvance(QStringLiteral("Morning shift of the weekend"));
        QTRY_VERIFY(grid->columnWidth(0) >= wanted);
        // Later the user's width stays.
        grid->setColumnWidth(0, 30);
        window.hide();
        window.show();
        // Gives queued work a chance to run, so that a second fit arriving late would be caught by
        // the comparison below.
        QTest::qWait(10);
        QCOMPARE(grid->columnWidth(0), 30);
    }
};

ZUR_TEST_MAIN(tst_datagrid)
#include "tst_datagrid.moc"
