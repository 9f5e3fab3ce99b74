/*
 * Drives the checkout-type form through its actions and checks the result in the grid, the message
 * boxes and the Sys_CheckoutType table. Before each test a signed-in session is opened, two club
 * methods are inserted beside the five fixed ones, and the form is created over those seven rows.
 * Tests move to a row, trigger the edit, insert, delete or save action, then read both the form's
 * data set and the database. The session must exist before the form and outlive it. The last tests
 * look at how rows are painted and at the queries that fill the pickers.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "database/CodeUsage.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_CheckoutType.h"

#include <QLineEdit>
#include <QSqlRecord>

using namespace testsupport;
using namespace workstation;

namespace {
// The deposit lines come with the front-desk subsystem, whose step declares them; until then
// the test declares them beside the table it makes.
const db::codeusage::Declaration depositUse{
    "CheckoutType", {{QStringLiteral("SY_OrderDepositaDetail"), QStringLiteral("CheckoutTypeCode"), QStringLiteral("押金明细")}}};
} // namespace

// Qt Test calls init() and cleanup() around every test function and around every data row, so each
// case starts with a new session and a new form.
class tst_checkouttype : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<TSys_CheckoutTypefrm> w;

    // The condition is put into the SQL text as it stands; the default "1=1" counts the whole
    // table.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        return db::value::integer(s->db().scalar(u"SELECT count(*) FROM Sys_CheckoutType WHERE " + where));
    }
    // isDefault is fixed to 'n', so rows added here are club rows, which the form lets users
    // rename and delete.
    void addMethod(const QString &code, const QString &name, const QString &stop, int order)
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isDefault, isStop, OrderID) "
                                   "VALUES (?, ?, 'n', ?, ?)"),
                    {code, name, stop, order});
    }
    // The form is built after the rows are inserted, so its list holds them from the start.
    void reopen()
    {
        w.reset(createForm<TSys_CheckoutTypefrm>());
        w->show();
    }
    // A failed QVERIFY returns from this helper and not from the test, so the caller runs on with
    // the old current row, though the test is marked as failed.
    void go(const QString &code) { QVERIFY(w->MainData->locate({QStringLiteral("CheckoutTypeCode")}, {code})); }
    // Turns a field name into the grid cell of the current row, going from field index to model
    // column because the two are separate numberings. The index belongs to the row current at the
    // time of the call, so ask again after moving.
    QModelIndex cell(const QString &field)
    {
        auto *m = static_cast<common::DataSetModel *>(w->cxgrdMain->model());
        return m->index(w->MainData->currentRow(), m->columnOf(w->MainData->fieldIndex(field)));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Order 0 puts WX before the fixed rows and order 6 puts ZF, which is stopped, after them.
        // Later tests count on both positions.
        addMethod(QStringLiteral("WX"), QStringLiteral("微信"), QStringLiteral("n"), 0);
        addMethod(QStringLiteral("ZF"), QStringLiteral("支付宝"), QStringLiteral("y"), 6);
        reopen();
    }
    void cleanup()
    {
        // The form works on the session's database, so it goes first.
        w.reset();
        s.reset();
    }

    void theFixedRowsComeWithTheDatabase()
    {
        QCOMPARE(count(QStringLiteral("isDefault = 'y' AND isStop = 'n' AND CheckoutTypeCode IN "
                                      "('Cash', 'CzCard', 'GuaZhang', 'JiCiCard', 'ShiDuanCard')")),
                 5);
        QCOMPARE(w->windowTitle(), QStringLiteral("结账方式"));
        // Five fixed rows and the two from init().
        QCOMPARE(w->MainData->rowCount(), 7);
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("WX")); // OrderID order
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("CheckoutTypeCode")), QStringLiteral("行数：7"));
        QVERIFY(w->MainData->field(QStringLiteral("isStop")).showsAsCheck());
        QVERIFY(w->MainData->field(QStringLiteral("isDefault")).showsAsCheck());
        QVERIFY(!w->actQuery->isVisible());
        QVERIFY(w->actOrder->isVisible());
    }

    void systemRowsKeepCodeAndNameButCanBeStopped()
    {
        // Set up before the first action so that the box from the save is recorded.
        BoxRecorder boxes;
        go(QStringLiteral("JiCiCard"));
        w->actEdit->trigger();
        // Flags are read while the row is in edit, so a missing flag here means the column is
        // locked for this row and not that the grid is merely idle.
        QVERIFY(!(cell(QStringLiteral("CheckoutTypeCode")).flags() & Qt::ItemIsEditable));
        QVERIFY(!(cell(QStringLiteral("CheckoutTypeName")).flags() & Qt::ItemIsEditable));
        QVERIFY(!(cell(QStringLiteral("isDefault")).flags() & Qt::ItemIsUserCheckable));
        QVERIFY(cell(QStringLiteral("isStop")).flags() & Qt::ItemIsUserCheckable);
        // Setting the check state role is what a click on the box does; the 'y' is in the table
        // after the save, which the count below confirms.
        QVERIFY(w->cxgrdMain->model()->setData(cell(QStringLiteral("isStop")), int(Qt::Checked), Qt::CheckStateRole));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode = 'JiCiCard' AND isStop = 'y'")), 1);
        // Stopping one of the two card deductions switches them off at checkout.
        QVERIFY(!cardDeductionsEnabled(s->db()));

        // No go() is needed: the saved row is still the current one. The second round shows that
        // clearing the stop brings the deductions back.
        w->actEdit->trigger();
        QVERIFY(w->cxgrdMain->model()->setData(cell(QStringLiteral("isStop")), int(Qt::Unchecked), Qt::CheckStateRole));
        w->actSave->trigger();
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode = 'JiCiCard' AND isStop = 'n'")), 1);
        QVERIFY(cardDeductionsEnabled(s->db()));

        // A club row is editable throughout.
        go(QStringLiteral("WX"));
        w->actEdit->trigger();
        QVERIFY(cell(QStringLiteral("CheckoutTypeCode")).flags() & Qt::ItemIsEditable);
        QVERIFY(cell(QStringLiteral("CheckoutTypeName")).flags() & Qt::ItemIsEditable);
        QVERIFY(!(cell(QStringLiteral("isDefault")).flags() & Qt::ItemIsUserCheckable));
        w->actCancel->trigger();
    }

    void aTypedCodeIsHeldToTwoCharacters()
    {
        BoxRecorder boxes;
        w->actInset->trigger();
        QCOMPARE(w->MainData->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        // The highest order so far is ZF's 6, so a new row with 10 sorts after the existing ones.
        QCOMPARE(w->MainData->current().integer(QStringLiteral("OrderID")), 10);
        const QModelIndex code = cell(QStringLiteral("CheckoutTypeCode"));
        // The cell is made current and opened as a user would, because the length limit sits in
        // the editor; setValue() would not meet it.
        w->cxgrdMain->setCurrentIndex(code);
        w->cxgrdMain->edit(code);
        auto *editor = qobject_cast<QLineEdit *>(w->cxgrdMain->indexWidget(code));
        QVERIFY(editor);
        // Three keys are typed and the third is dropped. The data set holds "CA" without Enter or
        // a change of focus, so typing reaches it directly.
        QTest::keyClicks(editor, QStringLiteral("CAX"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("CA"));
        w->MainData->setValue(QStringLiteral("CheckoutTypeName"), QStringLiteral("现金券"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // A club code beside "Cash".
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode IN ('CA', 'Cash')")), 2);
    }

    // With insert false the case edits WX instead of adding a row. Missing input is reported under
    // "提示信息", a duplicate code under "操作错误".
    void checksBeforeSaving_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no code") << true << "" << "银联" << "提示信息" << "请输入结账方式编码!";
        QTest::newRow("no name") << true << "YL" << "" << "提示信息" << "请输入结账方式名称!";
        QTest::newRow("new with a used code") << true << "ZF" << "银联" << "操作错误" << "[ZF]不能建立重复数据,请查证!";
        QTest::newRow("new with a fixed code") << true << "Cash" << "现金" << "操作错误" << "[Cash]不能建立重复数据,请查证!";
        QTest::newRow("renamed to another's code") << false << "ZF" << "微信" << "操作错误" << "[ZF]不能建立重复数据,请查证!";
        // WX is already in the table, but in the row being edited, so the duplicate check must
        // leave that row out.
        QTest::newRow("own code kept") << false << "WX" << "微信支付" << "提示信息" << "保存成功!";
        QTest::newRow("new code") << true << "YL" << "银联" << "提示信息" << "保存成功!";
    }
    void checksBeforeSaving()
    {
        QFETCH(bool, insert);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BoxRecorder boxes;
        if (insert) {
            w->actInset->trigger();
        } else {
            go(QStringLiteral("WX"));
            w->actEdit->trigger();
        }
        // Values go straight to the data set, past the two-character editor, which is how the
        // four-letter "Cash" can be tried at all.
        w->MainData->setValue(QStringLiteral("CheckoutTypeCode"), code);
        w->MainData->setValue(QStringLiteral("CheckoutTypeName"), name);
        w->actSave->trigger();
        // One box for each save: the checks stop at the first failure.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        // A refused save leaves the row in edit so that it can be corrected.
        QCOMPARE(w->MainData->isEditing(), !saved);
        // A saved insert gives 7 + 1 = 8 rows; a saved edit or a refused insert leaves 7 in the
        // table.
        QCOMPARE(count(), saved && insert ? 8 : 7);
    }

    void deleting()
    {
        BoxRecorder boxes;
        // A system row: refused before any question.
        go(QStringLiteral("Cash"));
        w->actDelete->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("系统缺省值不能删除!"));
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode = 'Cash'")), 1);

        // A method a deposit was paid with stays.
        s->db().run(QStringLiteral("CREATE TABLE IF NOT EXISTS SY_OrderDepositaDetail (vouCode VARCHAR(16), "
                                   "CheckoutTypeCode VARCHAR(20), CheckoutMoney NUMERIC(19,4))"));
        // The use check finds this row through depositUse, whose third text becomes the list name
        // in the message.
        s->db().run(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('YJ1', 'WX', 100)"));
        go(QStringLiteral("WX"));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("[WX]在【押金明细】已使用,请查证!"));
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode = 'WX'")), 1);

        // An unused club method goes after the question.
        go(QStringLiteral("ZF"));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("CheckoutTypeCode = 'ZF'")), 0);
        // One entry after three attempts: the two refused deletes wrote none.
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '结账方式' AND DO_TH = '5'"))), 1);
    }

    void systemRowsAreDrawnApart()
    {
        go(QStringLiteral("WX")); // the current row is drawn as selected
        w->cxgrdMain->resize(800, 400);
        // The viewport is grabbed, not the whole grid, so that visualRect() and the image share
        // the same origin.
        const QImage image = w->cxgrdMain->viewport()->grab().toImage();
        const QColor marked = w->cxgrdMain->palette().toolTipBase().color();
        // Cash is row 1 (OrderID 1), ZF the last; neither is current.
        const auto colourAt = [&](int row) {
            // Samples near the right edge of the cell at half height, to read its background.
            const QRect r = w->cxgrdMain->visualRect(w->cxgrdMain->model()->index(row, 5));
            return image.pixelColor(r.right() - 2, r.center().y());
        };
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("Cash"));
        QCOMPARE(colourAt(1), marked);
        QCOMPARE(w->MainData->row(6).text(QStringLiteral("CheckoutTypeCode")), QStringLiteral("ZF"));
        QVERIFY(colourAt(6) != marked);
    }

    void pickersOfferWhatApplies_data()
    {
        QTest::addColumn<int>("picker");
        QTest::addColumn<QStringList>("codes");
        // JiCiCard and ShiDuanCard are missing although neither is stopped: these pickers do not
        // offer them. Deposit and top-up leave out CzCard and GuaZhang as well.
        const QStringList cards{"WX", "Cash", "CzCard", "GuaZhang"};
        QTest::newRow("checkout") << int(CheckoutTypePicker::Checkout) << cards;
        QTest::newRow("purchase") << int(CheckoutTypePicker::Purchase) << cards;
        QTest::newRow("deposit") << int(CheckoutTypePicker::Deposit) << QStringList{"WX", "Cash"};
        QTest::newRow("top-up") << int(CheckoutTypePicker::TopUp) << QStringList{"WX", "Cash"};
    }
    void pickersOfferWhatApplies()
    {
        QFETCH(int, picker);
        QFETCH(QStringList, codes);
        // The enum travels through the data table as an int and is cast back here.
        const PickerQuery q = checkoutTypePickerQuery(CheckoutTypePicker(picker));
        QSqlQuery rows = s->db().run(q.sql, q.params);
        QStringList got;
        while (rows.next())
            got << db::value::text(rows.value(0));
        QCOMPARE(got, codes); // ZF is stopped; in OrderID order
        // Two columns come back, the code first; the loop above relies on that position.
        QCOMPARE(rows.record().count(), 2);
    }
};

ZUR_TEST_MAIN(tst_checkouttype)
#include "tst_checkouttype.moc"
