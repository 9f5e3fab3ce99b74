/*
 * Drives the supplier form against a seeded database and checks what it lists, which saves and
 * deletes it refuses, and what it writes back. Before every test function and data row, init
 * builds a signed-in session, seeds two supplier types and three suppliers, and opens the form on
 * them; cleanup takes both down again. The tests share the session and the form through two
 * members and act through the form's actions, boxes and data set. They then compare the listed
 * codes, the last message box or the stored row. Expected codes, orders and messages all depend on
 * the seeded rows.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_CodeUsage.h"
#include "workstation/goods/UntSp_Supplier.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// "供应商资料": the suppliers with their checks, query boxes and stop flag.
class tst_suppliers : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is also destroyed before it, as in cleanup.
    std::unique_ptr<TSp_Supplierfrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    // Codes come back in row order, so comparing with a list checks the sorting as well as the
    // selection.
    QStringList listed()
    {
        QStringList codes;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            codes << w->MainData->row(r).text(QStringLiteral("supCode"));
        return codes;
    }
    // Makes S01 a code in use. Tests call it before they touch the form, so the price list is
    // there when the save or delete is checked.
    void nameAPriceList()
    {
        db().run(QStringLiteral("INSERT INTO Sp_SupPrice (vouCode, quoteDate, supCode, shUser) VALUES ('BJ1', '2024-03-01', 'S01', '')"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Inserts the same codes each time, so a new session has to start without suppliers: the
    // opening test expects exactly three rows.
    void init()
    {
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES "
                                "('01', '饮料', 'n', 10), ('02', '旧类', 'y', 20)"));
        // Each row serves several tests. The OrderIDs differ from the code order, S03 has an empty
        // stop flag and another creator, and the names, mobiles and contacts hold pairs that only
        // a wildcard match would confuse, such as 139_01 and 13901.
        db().run(QStringLiteral("INSERT INTO Sp_Supplier (supCode, supName, supTypeCode, Mobile, supLLR, isStop, OrderID, CreateUser) VALUES "
                                "('S01', '100%纯净水', '01', '139_01', '王', 'n', 20, 'admin'),"
                                "('S02', '100元店', '01', '13901', '王五', 'n', 10, 'admin'),"
                                "('S03', '甲乙商行', '01', '', 'AXB', '', 30, 'other')"));
        w.reset(createForm<TSp_Supplierfrm>());
        w->show();
        w->activateWindow();
        // Keyboard focus takes effect only in an active window, and saveChecks moves the focus to
        // the grid.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // QtTest runs this after a failed test too, so a form left in edit does not reach the next
    // row.
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void opensWithEverySupplierInOrder()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("供应商资料"));
        // Sorted by OrderID: S02 has 10, S01 has 20 and S03 has 30.
        QCOMPARE(listed(), (QStringList{QStringLiteral("S02"), QStringLiteral("S01"), QStringLiteral("S03")}));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("supCode")), QStringLiteral("行数：3"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("supTypeName")), QStringLiteral("饮料"));
        QVERIFY(!w->dtpDJRQ1->isChecked());
        QVERIFY(w->actQuery->isVisible());
        QVERIFY(!w->actShenHe->isVisible());
        QVERIFY(!w->G3->isVisible());
        // The type button does nothing while the list is browsed.
        ModalScript dialogs;
        w->edtsupTypeCodeButtonClick();
        QCOMPARE(dialogs.shown(), 0);

        w->actInset->trigger();
        QVERIFY(w->G3->isVisible());
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("isStop")), QStringLiteral("n"));
        // The new row is expected to start at 10 although the list already goes up to 30, so the
        // default does not continue the numbering.
        QCOMPARE(r.integer(QStringLiteral("OrderID")), 10);
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        QVERIFY(!r.isNull(QStringLiteral("CreateDateTime")));
        // Going back during an insert drops the new row: the count returns to the three seeded
        // suppliers.
        w->btnBack->click();
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(!w->G3->isVisible());
        QCOMPARE(w->MainData->rowCount(), 3);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("editCode"); // "" adds
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("priceList"); // a price list names S01
        QTest::addColumn<QString>("text");
        QTest::newRow("no code") << "" << "" << "新" << "01" << false << "请输入供应商编码!";
        // The name is a single blank, which has to count as missing.
        QTest::newRow("no name") << "" << "S09" << " " << "01" << false << "请输入供应商名称!";
        QTest::newRow("no type") << "" << "S09" << "新" << "" << false << "请输入供应商类别!";
        QTest::newRow("unknown type") << "" << "S09" << "新" << "77" << false << "供应商类别编码[77]不存在,请查证!";
        // Type 02 is stopped but exists; the check asks only for existence.
        QTest::newRow("stopped type passes") << "" << "S09" << "新" << "02" << false << "保存成功!";
        QTest::newRow("duplicate on insert") << "" << "S02" << "新" << "01" << false << "[S02]不能建立重复数据,请查证!";
        // The duplicate check has to leave out the row being edited, or no supplier could be saved
        // under its own code.
        QTest::newRow("own code on edit") << "S01" << "S01" << "纯净水" << "01" << false << "保存成功!";
        QTest::newRow("duplicate on edit") << "S01" << "S03" << "纯净水" << "01" << false << "[S03]不能建立重复数据,请查证!";
        QTest::newRow("free code changed") << "S01" << "S07" << "纯净水" << "01" << false << "保存成功!";
        // The message names the old code S01, since that is the one the price list refers to, not
        // the new S07.
        QTest::newRow("used code changed") << "S01" << "S07" << "纯净水" << "01" << true << "[S01]在【供应商报价】已使用,请查证!";
        // Use by a price list blocks only a change of code; the name stays free to change.
        QTest::newRow("used supplier renamed") << "S01" << "S01" << "纯净水" << "01" << true << "保存成功!";
    }
    void saveChecks()
    {
        QFETCH(QString, editCode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, priceList);
        QFETCH(QString, text);
        if (priceList)
            nameAPriceList();
        BoxRecorder boxes;
        w->cxgrdMain->setFocus();
        if (editCode.isEmpty()) {
            w->actInset->trigger();
        } else {
            QVERIFY(w->MainData->locate({QStringLiteral("supCode")}, {editCode}));
            w->actEdit->trigger();
        }
        // Values go straight into the data set, so the checks on save are tested without the edit
        // boxes.
        w->MainData->setValue(QStringLiteral("supCode"), code);
        w->MainData->setValue(QStringLiteral("supName"), name);
        w->MainData->setValue(QStringLiteral("supTypeCode"), type);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        // A refused save leaves the row in edit, so the input can be corrected; a successful one
        // ends the edit.
        QCOMPARE(w->MainData->isEditing(), !saved);
        if (saved)
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_Supplier WHERE supCode = '%1' AND supName = '%2'").arg(code, name)), 1);
    }

    void usedSupplierIsNotDeleted_data()
    {
        QTest::addColumn<bool>("priceList");
        QTest::newRow("named by a price list") << true;
        QTest::newRow("free") << false;
    }
    void usedSupplierIsNotDeleted()
    {
        QFETCH(bool, priceList);
        if (priceList)
            nameAPriceList();
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("supCode")}, {QStringLiteral("S01")}));
        // Set before the trigger, because a question raised by the delete is answered while
        // trigger() is still running.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_Supplier WHERE supCode = 'S01'")), priceList ? 1 : 0);
        if (priceList)
            QCOMPARE(boxes.lastText(), QStringLiteral("[S01]在【供应商报价】已使用,请查证!"));
    }

    void typeUsedBySuppliersIsRefusedInTheDictionary()
    {
        BoxRecorder boxes;
        // Returns false when the code is in use, after showing the message, and true when it is
        // free. All three suppliers have type 01 and none has 02.
        QVERIFY(!codeusage::refuseUsedCode(db(), QStringLiteral("01"), db::codeusage::usagesOf(QStringLiteral("SupplierType"))));
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]在【供应商资料】已使用,请查证!"));
        QVERIFY(codeusage::refuseUsedCode(db(), QStringLiteral("02"), db::codeusage::usagesOf(QStringLiteral("SupplierType"))));
    }

    // The prefix boxes match what was typed literally: "%" and "_" are plain characters.
    void queryBoxesMatchLiterally_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // As a wildcard pattern, "100%" would also find S02, whose name starts with 100.
        QTest::newRow("percent") << "edtGYS" << "100%" << QStringList{QStringLiteral("S01")};
        QTest::newRow("plain prefix") << "edtGYS" << "100" << QStringList{QStringLiteral("S02"), QStringLiteral("S01")};
        // As a wildcard, the underscore would also match the 0 in S02's 13901.
        QTest::newRow("underscore") << "edtSJHM" << "139_" << QStringList{QStringLiteral("S01")};
        QTest::newRow("no wildcard inside") << "edtLLR" << "A_B" << QStringList{};
        // Without the blanks, 王 is a prefix of both 王五 and 王, listed in OrderID order.
        QTest::newRow("trimmed") << "edtLLR" << " 王 " << QStringList{QStringLiteral("S02"), QStringLiteral("S01")};
        QTest::newRow("not in the middle") << "edtGYS" << "纯净" << QStringList{};
    }
    void queryBoxesMatchLiterally()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        // The box is found by its object name, so the names in the data rows must match those on
        // the form; an unknown one gives a null pointer here.
        w->findChild<QLineEdit *>(box)->setText(typed);
        w->actOKExecute();
        QCOMPARE(listed(), codes);
    }

    void queryByUserTypeAndDate()
    {
        // Ten in the morning lies inside the day, so the query below, with 2024-03-05 as both
        // first and last date, finds the row only if the last day counts in full.
        db().run(QStringLiteral("UPDATE Sp_Supplier SET CreateDateTime = '2024-03-05 10:00:00' WHERE supCode = 'S03'"));
        w->edtDJYH.code->setText(QStringLiteral("other"));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{QStringLiteral("S03")});
        // S03 also matches this user, so leaving the box filled would hide whether the dates alone
        // select it.
        w->edtDJYH.code->clear();
        w->dtpDJRQ1->setDate(QDate(2024, 3, 5));
        w->dtpDJRQ1->setChecked(true);
        w->dtpDJRQ2->setDate(QDate(2024, 3, 5));
        w->dtpDJRQ2->setChecked(true);
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{QStringLiteral("S03")});
        // Unticking is enough to lift the date limits; the dates themselves stay in the boxes.
        w->dtpDJRQ1->setChecked(false);
        w->dtpDJRQ2->setChecked(false);
        w->edtGYSLB.code->setText(QStringLiteral("02"));
        w->actOKExecute();
        // No supplier has type 02, so the list is empty.
        QCOMPARE(listed(), QStringList{});
    }

    // "是否停用" edits isStop, and the document pickers leave a stopped supplier out.
    void stopFlagRoundTrip()
    {
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("supCode")}, {QStringLiteral("S01")}));
        w->actEdit->trigger();
        w->chbxisStop->click();
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT isStop FROM Sp_Supplier WHERE supCode = 'S01'"))), QStringLiteral("y"));
        // Runs the query again, so the tick is checked on a row read back from the database. The
        // register still lists the stopped supplier.
        w->actOKExecute();
        QVERIFY(w->MainData->locate({QStringLiteral("supCode")}, {QStringLiteral("S01")}));
        QVERIFY(w->chbxisStop->isChecked());

        // Runs the pickers' own statement directly and reads the supplier code from its first
        // column.
        const auto offered = [&](bool withStopped) {
            const suppliers::SupplierList list = suppliers::supplierList(withStopped);
            QSqlQuery q = db().run(list.sql, list.params);
            QStringList codes;
            while (q.next())
                codes << q.value(0).toString();
            return codes;
        };
        QCOMPARE(offered(false), (QStringList{QStringLiteral("S02"), QStringLiteral("S03")})); // an empty flag is in use
        QCOMPARE(offered(true), (QStringList{QStringLiteral("S02"), QStringLiteral("S01"), QStringLiteral("S03")}));

        w->actEdit->trigger();
        // The second click clears the flag, which is stored as "n" and not as an empty value.
        w->chbxisStop->click();
        w->actSave->trigger();
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT isStop FROM Sp_Supplier WHERE supCode = 'S01'"))), QStringLiteral("n"));
    }
};

ZUR_TEST_MAIN(tst_suppliers)
#include "tst_suppliers.moc"
