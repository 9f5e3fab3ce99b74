// The demo club's desk on the computer the club was made on: a counter sale of a drink
// through the ordering and checkout dialogs prints its receipt, and a counter sale left
// without selling anything leaves neither a bill nor a used number behind; its lists print.
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "common/PubDM.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "database/demo/DemoClub.h"
#include "database/procedures/Procedures.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"
#include "workstation/billing/UntSY_ItemXDDlg.h"
#include "workstation/members/MemberForms.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/CounterSale.h"
#include "workstation/shell/FormRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace testsupport;
using namespace workstation;

// Qt Test runs init and cleanup around each test function and each data row, so each works on a
// freshly filled demo club. That matters for the bill numbers: a sale made in one test cannot move
// the counter that another test reads.
class tst_democlubdesk : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> club;
    // Declared after the database so that it is destroyed first; cleanup keeps the same order.
    std::unique_ptr<common::TPubDM> dm;
    QList<common::report::PreparedReport> printed;
    // The handler that init replaced. It has to come back in cleanup because the replacement
    // captures this object.
    common::report::PrintHandler previousPrinter;

    // Reads a single value straight from the database, so a test checks what was stored and not
    // what a dialog happens to show.
    QString text(const QString &sql, const db::Params &params = {}) const { return db::value::text(club->db().scalar(sql, params)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Once for the whole run: the engine and the form registrations do not depend on a
        // database, and the list test creates its forms by these registered names.
        ZUR_INIT_ENGINE();
        registerBillingForms();
        registerMemberForms();
    }
    void init()
    {
        club = TestDatabase::create();
        db::demo::fillDemoClub(club->db());
        dm = std::make_unique<common::TPubDM>();
        signIn(*dm, *club);
        // The same test object serves all the tests, so receipts from an earlier one would still
        // be here and break the checks for exactly one print.
        printed.clear();
        // The default printer: what it would print.
        previousPrinter = common::report::setPrintHandler([this](const common::report::PreparedReport &r, const auto &) {
            printed.append(r);
            return true;
        });
    }
    void cleanup()
    {
        common::report::setPrintHandler(previousPrinter);
        dm.reset();
        club.reset();
    }

    // This computer's desk has the front store and a receipt format of its own.
    void theDeskOfThisComputerIsSetUp()
    {
        // The current configuration row must be the one for this machine's name, since the store
        // code and the receipt format below are read from it.
        QCOMPARE(dm->qrySys_LocalConfig->current().text(QStringLiteral("MC_NM")), common::GetMachineName());
        QCOMPARE(dm->qrySys_LocalConfig->current().text(QStringLiteral("storeCode")), QStringLiteral("01"));
        QVERIFY(!dm->qrySys_LocalConfig->current().text(QStringLiteral("RptPrintFormat")).isEmpty());
    }

    void aDrinkSoldAtTheCounterPrintsItsReceipt()
    {
        const QString drink = QStringLiteral("G00001");
        const QString drinkName = text(QStringLiteral("SELECT ItemName FROM Sp_ItemDetail WHERE ItemCode = ?"), {drink});
        QVERIFY(!drinkName.isEmpty());
        BoxRecorder boxes;
        ModalScript dialogs;
        QString bill;
        // The steps are queued before runCounterSale because the modal dialogs open inside that
        // call. The casts are to references, so a dialog of another type throws instead of being
        // used as the wrong form.
        dialogs.then([&](QDialog &dialog) {
            auto &ordering = dynamic_cast<TSY_ItemXDDlg &>(dialog);
            ordering.show();
            // Copied while the dialog is open; the checks after the sale need it to find the bill.
            bill = ordering.VouCode;
            // Keys reach the form's preview through the focused widget of the active window.
            QApplication::setActiveWindow(&ordering);
            if (!QTest::qWaitForWindowActive(&ordering))
                return int(QDialog::Rejected);
            ordering.edtItemCode->setFocus();
            ordering.edtItemCode->setText(drink);
            QTest::keyClick(ordering.edtItemCode, Qt::Key_Return);
            ordering.btnCheckOutClick();
            return ordering.result();
        });
        dialogs.then([&](QDialog &dialog) {
            auto &checkout = dynamic_cast<TSY_ItemJZDlg &>(dialog);
            checkout.show();
            checkout.btnOKClick();
            return checkout.result();
        });
        QWidget desk;
        runCounterSale(&desk);
        // A message box during the sale fails the test, with its text as the reason.
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.lastText()));
        QCOMPARE(dialogs.shown(), 2);
        QVERIFY(bill.startsWith(u"CS"));
        QCOMPARE(text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = ?"), {bill}), QStringLiteral("y"));
        // One sale gives one receipt. Its texts are joined so that the drink's name is found
        // wherever it stands on the paper.
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed.first().texts().join(u'|').contains(drinkName), qPrintable(printed.first().texts().join(u'|')));
    }

    // "打印" on the settled-bill list and the stored-value members prints their rows.
    void theListsPrintTheirRows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("code"); // the field whose first value is on the paper
        QTest::newRow("账单查询") << "TSY_TheCheckOutfrm" << "vouCode";
        QTest::newRow("储值卡会员") << "THY_Memberfrm" << "CardCode";
    }
    void theListsPrintTheirRows()
    {
        QFETCH(QString, form);
        QFETCH(QString, code);
        BoxRecorder boxes;
        std::unique_ptr<QWidget> created(createRegisteredForm(form));
        // The cast gives null both for a name that created nothing and for a form of another base
        // class, so the next check covers both cases.
        auto *window = qobject_cast<TBase_WorkFrm *>(created.get());
        QVERIFY(window);
        window->show();
        // Without rows the last check would have no first row to look for.
        QVERIFY(window->MainData->rowCount() > 0);
        QVERIFY(window->dxbtnPrint->isVisible());
        window->dxbtnPrint->trigger();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.lastText()));
        QCOMPARE(printed.size(), 1);
        const QString paper = printed.first().texts().join(u'|');
        // The paper states the number of rows in the list: 12 rows must print as "共 12 条".
        QVERIFY2(paper.contains(QStringLiteral("共 %1 条").arg(window->MainData->rowCount())), qPrintable(paper));
        QVERIFY2(paper.contains(window->MainData->row(0).text(code)), qPrintable(paper));
    }

    void aCounterSaleThatSellsNothingLeavesNoNumber()
    {
        BoxRecorder boxes;
        ModalScript dialogs;
        QString bill;
        // The ordering dialog is turned down at once, after its number is noted. No second step is
        // queued, as no checkout should follow.
        dialogs.then([&](QDialog &dialog) {
            auto &ordering = dynamic_cast<TSY_ItemXDDlg &>(dialog);
            ordering.show();
            bill = ordering.VouCode;
            return int(QDialog::Rejected);
        });
        QWidget desk;
        runCounterSale(&desk);
        QVERIFY(bill.startsWith(u"CS"));
        // Zero in total, so the demo data itself holds no bill of this type and the abandoned sale
        // has added none.
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE vouType = 'CS'")), QStringLiteral("0"));
        // The next sale has the number again.
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(club->db(), QStringLiteral("CS")), bill);
        QCOMPARE(boxes.count(), 0);
    }
};

ZUR_TEST_MAIN(tst_democlubdesk)
#include "tst_democlubdesk.moc"
