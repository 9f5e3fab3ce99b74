/*
 * Exercises the dialog that opens bills for one or more wristbands, checking both what it shows
 * and what it writes to SY_OpenOrder. A new database fixture is made before each test and dropped
 * after it. A test opens the dialog with a start mode and key, adds wristbands or a card through
 * the dialog's own handlers, presses OK and reads the rows back. With several wristbands a second,
 * modal chooser picks the main one, so its answer must be scripted before OK is pressed.
 */
#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataSet.h"
#include "tests/devices/CardReaderFixture.h"
#include "workstation/billing/UntSY_SPKDDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace testsupport;
using namespace workstation;

// The wristband opening dialog: the list and tree, the card box, the main-wristband chooser.
class tst_spkddlg : public QObject {
    Q_OBJECT
    std::unique_ptr<BillingFixture> f;

    // Mode and KeyCode are set between creation and show(), because the dialog fills itself from
    // them: "ShouPaiCode" starts with a wristband, "CardCode" with a member card.
    std::unique_ptr<TSY_SPKDDlg> dialog(const QString &mode, const QString &key)
    {
        std::unique_ptr<TSY_SPKDDlg> d(createForm<TSY_SPKDDlg>());
        d->Mode = mode;
        d->KeyCode = key;
        d->show();
        return d;
    }
    // Calls the Enter handler directly, so no key event or focus is needed.
    void add(TSY_SPKDDlg &d, const QString &band)
    {
        d.edtShouPaiCode->setText(band);
        d.edtShouPaiCodeReturn();
    }
    // Joins the main flag, card and attached wristbands of one bill: "n||" is a plain bill,
    // "y|M1|A;C" a main one with card M1 and two others. COALESCE is needed since joining a null
    // in SQL gives null for the whole text.
    QString row(const QString &band)
    {
        return f->text(QStringLiteral("SELECT COALESCE(isMainVouCode, '') || '|' || COALESCE(CardCode, '') || '|' || COALESCE(SubShouPaiCode, '') "
                                      "FROM SY_OpenOrder WHERE ShouPaiCode = ?"),
                       {band});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        f = std::make_unique<BillingFixture>();
        // Clears seeded bills, so the tests can count from zero and read the table without a
        // condition.
        f->exec(QStringLiteral("DELETE FROM SY_OpenOrder"));
        f->exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
        f->exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName, OrderID) VALUES "
                               "('01', 'A', 'A', 1), ('01', 'B', 'B', 2), ('01', 'C', 'C', 3), ('01', 'D', 'D', 4)"));
        // D is the one already in use; A, B and C keep the status the insert gave them.
        f->exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = 'D'"));
        f->exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '年卡')"));
        f->exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode, CardStatus, CardYuE) "
                               "VALUES ('M1', 'CHIP1', '王五', '3', 'T1', '1', 0)"));
    }
    void cleanup() { f.reset(); }

    void oneWristbandAlone()
    {
        BoxRecorder boxes;
        auto d = dialog(QStringLiteral("ShouPaiCode"), QStringLiteral("A"));
        QCOMPARE(d->windowTitle(), QStringLiteral("手牌开单 - 主手牌号：A"));
        QCOMPARE(d->mtTab->rowCount(), 1);
        QVERIFY(d->tv->findItems(QStringLiteral("A"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        // The main wristband stays; a used or unknown wristband is refused.
        d->btnDelClick();
        QCOMPARE(d->mtTab->rowCount(), 1);
        add(*d, QStringLiteral("D"));
        QCOMPARE(boxes.lastText(), QStringLiteral("手牌号[D]已使用,请查证!"));
        add(*d, QStringLiteral("Z"));
        QCOMPARE(boxes.lastText(), QStringLiteral("手牌号[Z]不存在,请查证!"));
        d->btnOKClick();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // A wristband opened alone is not flagged as main, and its bill gets no group number.
        QCOMPARE(row(QStringLiteral("A")), QStringLiteral("n||"));
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(MergevouCode, '') FROM SY_OpenOrder")), QString());
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'A'")), QStringLiteral("ZY"));
    }

    void threeWithTheSecondAsMain()
    {
        BoxRecorder boxes;
        // Answers modal dialogs in turn: each then() adds the reply for the next one.
        ModalScript script;
        auto d = dialog(QStringLiteral("CardCode"), QStringLiteral("M1"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        for (const char *band : {"A", "B", "C"})
            add(*d, QLatin1String(band));
        QCOMPARE(d->mtTab->rowCount(), 3);
        // The chooser cancelled: nothing written, the dialog stays.
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        d->btnOKClick();
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder")), 0);
        QVERIFY(d->isVisible());
        // The cast to a reference throws if some other dialog comes up. Row 1 counts from zero, so
        // it selects B.
        script.then([](QDialog &c) {
            auto &chooser = dynamic_cast<TFrmSY_MainPaiChoiceDlg &>(c);
            chooser.BandList->setCurrentRow(1);
            chooser.btnOKClick();
            return chooser.result();
        });
        d->btnOKClick();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The card and the list of the others go on the main bill alone; A's row carries neither.
        QCOMPARE(row(QStringLiteral("B")), QStringLiteral("y|M1|A;C"));
        QCOMPARE(row(QStringLiteral("A")), QStringLiteral("n||"));
        // KeyCode comes back as the chosen main wristband.
        QCOMPARE(d->KeyCode, QStringLiteral("B"));
    }

    void theCardBoxIsCheckedAgain()
    {
        BoxRecorder boxes;
        auto d = dialog(QStringLiteral("ShouPaiCode"), QStringLiteral("A"));
        d->LookupCard(QStringLiteral("CHIP1"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        // Changes the box after the lookup. OK compares it with the card last looked up, and the
        // message names that card, M1, not the text typed since.
        d->edtCardCode->setText(QStringLiteral("M2"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[M1]已更改,请查证!"));
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder")), 0);
        // An unknown card clears the boxes; the opening then goes on without a card.
        d->LookupCard(QStringLiteral("nobody"));
        QCOMPARE(boxes.lastText(), QStringLiteral("无效的会员卡号,请重新输入!"));
        QVERIFY(d->edtMemberName->text().isEmpty());
        d->btnOKClick();
        QCOMPARE(row(QStringLiteral("A")), QStringLiteral("n||"));
    }

    void aCardPresentedToTheReaderFillsTheBox()
    {
        CardReaderFixture readers;
        // Written before the dialog is created, since the read button must already be enabled when
        // it opens.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '200100'"));
        auto d = dialog(QStringLiteral("ShouPaiCode"), QStringLiteral("A"));
        QVERIFY(d->btnReadCard->isEnabled());
        // CHIP1 is on the simulated reader before the click; the dialog turns the chip into card
        // number, name and card type.
        readers.sim({QStringLiteral("stripe"), QStringLiteral("present"), QStringLiteral("CHIP1")});
        d->btnReadCard->click();
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        QCOMPARE(d->edtCardTypeName->text(), QStringLiteral("年卡"));
    }
};

ZUR_TEST_MAIN(tst_spkddlg)
#include "tst_spkddlg.moc"
