#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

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
        QWidget window;
        DataSet mt;
        DataGrid *grid = new DataGrid(&window);
        FieldBinder binder{&mt, &window};

        Form()
        {
            mt.setObjectName(QStringLiteral("mtDeposit"));
            mt.addField(QStringLiteral("vouCode"), FieldKind::Text).setLabel(QStringLiteral("押金单号"));
            mt.addField(QStringLiteral("CheckoutMoney"), FieldKind::Money).setLabel(QStringLiteral("押金金额"));
            mt.addField(QStringLiteral("Number"), FieldKind::Integer);
            mt.addField(QStringLiteral("isGive"), FieldKind::Text).setShowAsCheck(true);
            mt.open();
            add(QStringLiteral("D001"), QStringLiteral("0.1"), 1, QStringLiteral("n"));
            add(QStringLiteral("D002"), QStringLiteral("0.2"), 2, QStringLiteral("y"));
            add(QStringLiteral("D003"), QStringLiteral("1234567.1150"), 3, QString());
            binder.bind(grid);
            grid->addSummary(QStringLiteral("vouCode"), DataGrid::Summary::Count, QStringLiteral("行数：###"));
            grid->addSummary(QStringLiteral("CheckoutMoney"), DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
            grid->addSummary(QStringLiteral("Number"), DataGrid::Summary::Sum, QStringLiteral("###"));
            window.resize(600, 300);
            grid->resize(580, 280);
            window.show();
        }
        void add(const QString &code, const QString &money, int number, const QString &give)
        {
            mt.append();
            mt.setValue(QStringLiteral("vouCode"), code);
            mt.setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(*Money::parse(money)));
            mt.setValue(QStringLiteral("Number"), number);
            if (!give.isNull())
                mt.setValue(QStringLiteral("isGive"), give);
            mt.post();
        }
        QModelIndex cell(int row, const QString &field)
        {
            return grid->model()->index(row, mt.model()->columnOf(mt.fieldIndex(field)));
        }
    };

private Q_SLOTS:
    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("count") << "行数：###" << "17" << "行数：17";
        QTest::newRow("count of none") << "行数：###" << "0" << "行数：";
        QTest::newRow("grouped with decimals") << "#,##0.00" << "1234567.895" << "1,234,567.90";
        QTest::newRow("grouped zero") << "#,##0.00" << "0" << "0.00";
        QTest::newRow("grouped negative") << "#,##0.00" << "-1000.005" << "-1,000.01";
        QTest::newRow("below one") << "#,##0.00" << "0.05" << "0.05";
        QTest::newRow("optional decimals drop zeros") << "####.##" << "12.50" << "12.5";
        QTest::newRow("optional decimals, whole") << "####.##" << "300" << "300";
        QTest::newRow("optional decimals round") << "###.##" << "2.345" << "2.35";
        QTest::newRow("optional decimals below one") << "###.##" << "0.5" << ".5";
        QTest::newRow("optional zero") << "####.##" << "0" << "";
        QTest::newRow("rounds to zero, no sign") << "#,##0.00" << "-0.004" << "0.00";
        QTest::newRow("more than four decimals") << "0.000000" << "1.5" << "1.500000";
        QTest::newRow("currency prefix") << "¥#,###,##0.00" << "1234" << "¥1,234.00";
        QTest::newRow("text after") << "0.0元" << "3.25" << "3.3元";
        QTest::newRow("no digit place") << "合计" << "5" << "合计";
    }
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
        QCOMPARE(f.grid->footerText(QStringLiteral("number")), QStringLiteral("6")); // any letter case
        QCOMPARE(f.grid->footerText(QStringLiteral("isGive")), QString());

        // The footer follows edits (before posting), removals and the shown rows.
        f.mt.setCurrentRow(2);
        f.mt.edit();
        f.mt.setValue(QStringLiteral("CheckoutMoney"), QVariant::fromValue(*Money::parse("-0.3")));
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("0.00"));
        f.mt.cancel();
        f.mt.setRowFilter([](const common::Record &r) { return r.text(QStringLiteral("vouCode")) != u"D003"; });
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("0.30"));
        f.mt.setRowFilter({});
        f.mt.setCurrentRow(0);
        f.mt.remove();
        QCOMPARE(f.grid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        QCOMPARE(f.grid->footerText(QStringLiteral("Number")), QStringLiteral("5"));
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
        QCOMPARE(footer->geometry().top(), f.grid->viewport()->geometry().bottom() + 1);
        QVERIFY(footer->geometry().bottom() < f.grid->height());
        f.grid->sizeColumnsToContent();
        const int moneyColumn = f.mt.model()->columnOf(f.mt.fieldIndex(QStringLiteral("CheckoutMoney")));
        QVERIFY(f.grid->columnWidth(moneyColumn) > f.grid->fontMetrics().horizontalAdvance(QStringLiteral("1,234,567.42")));
        f.grid->clearSummaries();
        QVERIFY(!footer->isVisible());
        QCOMPARE(f.grid->viewport()->geometry().bottom() + 1, footer->geometry().top());
    }

    void editsInPlaceOnlyWhereAsked()
    {
        Form f;
        f.mt.setCurrentRow(0);
        f.mt.edit();
        f.grid->setFocus();
        const QModelIndex money = f.cell(0, QStringLiteral("CheckoutMoney"));
        const QModelIndex give = f.cell(0, QStringLiteral("isGive"));
        const QRect giveRect = f.grid->visualRect(give);

        // A showing grid: typing and clicks on the check mark change nothing.
        f.grid->setCurrentIndex(money);
        QTest::keyClicks(f.grid, QStringLiteral("5"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CheckoutMoney")), *Money::parse("0.1"));
        const QPoint check = giveRect.topLeft() + QPoint(10, giveRect.height() / 2);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, check);
        QCOMPARE(f.mt.current().text(QStringLiteral("isGive")), QStringLiteral("n"));

        // Editing in place: each keystroke reaches the row (a toolbar save misses none), and
        // number cells refuse letters.
        f.grid->setInPlaceEditing(true);
        f.grid->setCurrentIndex(money);
        QTest::keyClick(f.grid, Qt::Key_F2);
        auto *editor = f.grid->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("12x.5"));
        QCOMPARE(editor->text(), QStringLiteral("12.5"));
        QCOMPARE(f.mt.current().money(QStringLiteral("CheckoutMoney")), *Money::parse("12.5"));
        QCOMPARE(f.grid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("1,234,579.82"));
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
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        other->setFocus();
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
};

QTEST_MAIN(tst_datagrid)
#include "tst_datagrid.moc"
