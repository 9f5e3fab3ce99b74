/*
 * Checks two ways to find members: the query form, with one tab per card kind, and the picker
 * dialog, which hands a single card back. Both are made by name through the form registry, so
 * registerMemberForms() has to run first. A test starts from a new session holding the same seven
 * cards of four kinds, chosen so that kind, state, stopped card type and similar card numbers can
 * be told apart. Dialogs that would wait for a user are answered by ModalScript, whose handler
 * looks at the dialog and returns its result.
 */
#include "common/DataGrid.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_CardQuery.h"
#include "workstation/members/UntHY_MemDetailDlg.h"
#include "workstation/members/UntHY_MemberDlg.h"
#include "workstation/members/UntHY_MemberQuery.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntDoHelp.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// The member query (one tab per card kind under the registers' panel, the detail view on the
// current card) and the member picker (its search terms and OK).
class tst_hy_cardquery : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    const db::Database &db() { return s->db(); }
    // The chip code is "C" plus the card number, and the cards get the same balance of 10 and a
    // CardTime of 3, which the footer check relies on. The name is taken as UTF-8 because it holds
    // Chinese text; the other arguments are plain ASCII.
    void addCard(const char *card, const char *kind, const char *status, const char *name, const char *idNumber,
                 const char *mobile, const char *type = "T1")
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "IDNumber, Mobile, CardYuE, CardTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10, 3)"),
                 {QString::fromLatin1(card), QString(QStringLiteral("C") + QString::fromLatin1(card)), QString::fromLatin1(kind),
                  QString::fromLatin1(type), QString::fromLatin1(status), QString::fromUtf8(name), QString::fromLatin1(idNumber),
                  QString::fromLatin1(mobile)});
    }
    // Keeps the order of the list, so comparisons with it also check the sorting.
    static QStringList cards(const common::DataSet *ds)
    {
        QStringList out;
        for (int i = 0; i < ds->rowCount(); ++i)
            out << ds->row(i).text(QStringLiteral("CardCode"));
        return out;
    }
    // Goes through the registry and shows the form before the tests read its first list.
    std::unique_ptr<THY_CardQuery> openQuery()
    {
        std::unique_ptr<THY_CardQuery> q(qobject_cast<THY_CardQuery *>(createRegisteredForm(QStringLiteral("THY_CardQuery"))));
        q->show();
        return q;
    }

private Q_SLOTS:
    // The forms are registered once for the whole run, while the data is made anew in init().
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // T2 is a stopped type and is used by J1, so the tests can see where stopped types still
        // count.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID, isStop) VALUES "
                                "('T1', '金卡', 10, 'n'), ('T2', '旧卡', 20, 'y')"));
        // The third argument is the state: "1" is in use, "2" frozen and "5" refunded. J1 and J10
        // share a beginning, which separates an equal match from a prefix match.
        addCard("S1", "1", "1", "张三", "110101", "13800000001");
        addCard("S2", "1", "2", "李四", "110102", "13800000002");
        addCard("J1", "2", "1", "张五", "220101", "13900000001", "T2");
        addCard("J2", "2", "2", "王六", "220102", "13900000002");
        addCard("J10", "2", "1", "张七", "330101", "13700000001");
        addCard("D1", "3", "1", "赵八", "440101", "13600000001");
        addCard("K1", "4", "5", "钱九", "550101", "13500000001");
    }
    void cleanup() { s.reset(); }

    // The first list: stored-value cards in use; each tab its kind under the same panel.
    void tabsByKind()
    {
        auto q = openQuery();
        QCOMPARE(q->windowTitle(), QStringLiteral("会员查询"));
        QCOMPARE(q->actShenHe->text(), QStringLiteral("明细"));
        QVERIFY(q->actShenHe->isVisible());
        // The query form changes nothing, so the editing actions it shares with the registers are
        // hidden and the detail action is left.
        for (QAction *a : {q->actInset, q->actEdit, q->actDelete, q->actCancel, q->actSave, q->actFanShen})
            QVERIFY(!a->isVisible());
        QCOMPARE(q->MainData->reportName(), QStringLiteral("会员资料"));
        QCOMPARE(q->pgc->currentIndex(), 0);
        // S2 is of the same kind but frozen, so the default state keeps it out.
        QCOMPARE(cards(q->MainData), QStringList{"S1"});
        QCOMPARE(q->pnlQuery->date(QStringLiteral("CreateDateTime"), 1)->date(), QDate::currentDate());
        QVERIFY(!q->pnlQuery->tick(QStringLiteral("CreateDateTime"), 0)->isChecked());
        q->pgc->setCurrentIndex(1);
        // The kind is the tab's index plus one, and changing the tab loads the list again without
        // a press of OK.
        QCOMPARE(q->MemberType, QStringLiteral("2"));
        QCOMPARE(cards(q->MainData), (QStringList{"J1", "J10"}));
        QVERIFY(q->MainData->field(QStringLiteral("CardTime")).isVisible());
        QCOMPARE(q->MainData->field(QStringLiteral("CardTime")).label(), QStringLiteral("卡余次"));
        // Two listed cards with 3 each.
        QCOMPARE(q->DataGridDBTableView[1]->footerText(QStringLiteral("CardTime")), QStringLiteral("6.00"));
        QCOMPARE(q->DataGridDBTableView[1]->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：2"));
        q->pgc->setCurrentIndex(2);
        QVERIFY(!q->MainData->field(QStringLiteral("CardTime")).isVisible());
        QVERIFY(q->MainData->field(QStringLiteral("CardShipFree")).isVisible());
        q->pgc->setCurrentIndex(3);
        // The lesson tab reuses the CardTime field that the second tab calls 卡余次, so the label has
        // to change with the tab and not just the visibility.
        QCOMPARE(q->MainData->field(QStringLiteral("CardTime")).label(), QStringLiteral("卡余时"));
        QCOMPARE(q->MainData->field(QStringLiteral("CZTimeTotal")).label(), QStringLiteral("充值分钟"));
        QCOMPARE(q->MainData->field(QStringLiteral("XFTimeTotal")).label(), QStringLiteral("消费分钟"));
        QVERIFY(q->MainData->isEmpty()); // the lesson card is refunded
        // Every state, then "禁用" for the frozen cards (CardStatus "2").
        q->pnlQuery->rgCardStatus->button(0)->setChecked(true);
        // Choosing another state does not load the list by itself; OK does.
        q->actOKExecute();
        QCOMPARE(cards(q->MainData), QStringList{"K1"});
        q->pgc->setCurrentIndex(1);
        // The state chosen on the other tab still holds after the switch, so the frozen J2 appears
        // as well. Card numbers sort as text, which puts J10 before J2.
        QCOMPARE(cards(q->MainData), (QStringList{"J1", "J10", "J2"}));
        QCOMPARE(q->pnlQuery->rgCardStatus->button(2)->text(), QStringLiteral("禁用"));
        q->pnlQuery->rgCardStatus->button(2)->setChecked(true);
        q->actOKExecute();
        QCOMPARE(cards(q->MainData), QStringList{"J2"});
        q->pgc->setCurrentIndex(0);
        // The frozen state is kept too when the tab changes, so S2 is listed and S1 is not.
        QCOMPARE(cards(q->MainData), QStringList{"S2"});
    }

    // "明细" and a double click open the detail view of the current card; an empty list nothing.
    void detail()
    {
        auto q = openQuery();
        ModalScript script;
        QString shown;
        // Another kind of dialog would leave "?" in shown, so the comparison fails with a clear
        // value.
        script.then([&shown](QDialog &d) {
            shown = qobject_cast<THY_MemDetailDlg *>(&d) ? static_cast<THY_MemDetailDlg &>(d).CardCode : QStringLiteral("?");
            return int(QDialog::Rejected);
        });
        q->actShenHeExecute();
        QCOMPARE(shown, QStringLiteral("S1"));
        q->pgc->setCurrentIndex(3);
        q->actShenHeExecute();
        // The lesson tab lists no card, as K1 is refunded, so the second call opened nothing and
        // the count stays at one.
        QCOMPARE(script.shown(), 1);
    }

    // The card-type pick-list of the query panel offers stopped types too.
    void cardTypePickListWithStopped()
    {
        auto q = openQuery();
        ModalScript script;
        QStringList offered;
        script.then([&offered](QDialog &d) {
            auto *help = qobject_cast<TDoHelp_frm *>(&d);
            // The test on help stops the loop when another dialog opens; offered then stays empty
            // and the comparison below fails.
            for (int r = 0; help && r < help->MainSource->rowCount(); ++r)
                offered << help->MainSource->row(r).text(0);
            return int(QDialog::Rejected);
        });
        // The button is looked up by its object name, so renaming it in the panel breaks this
        // test.
        auto *button = q->pnlQuery->findChild<QAbstractButton *>(QStringLiteral("btnCardTypeCode"));
        QVERIFY(button);
        button->click();
        QCOMPARE(offered, (QStringList{"T1", "T2"}));
    }

    void picker_data()
    {
        // The kind is the index in the picker's list: 0 stands for every kind and 1 to 4 for the
        // four card kinds. Empty texts do not narrow the search. The expected cards are in
        // card-number order, compared as text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all, every state") << 0 << "" << "" << "" << "" << "" << QStringList{"D1", "J1", "J10", "J2", "K1", "S1", "S2"};
        // J10 begins with J1 too, so a prefix match would list both.
        QTest::newRow("card equal, not prefix") << 0 << "J1" << "" << "" << "" << "" << QStringList{"J1"};
        QTest::newRow("card trimmed") << 0 << " S2 " << "" << "" << "" << "" << QStringList{"S2"};
        // Conditions are joined by "and": 张三 on S1 has the right beginning, but S1 is of kind 1.
        QTest::newRow("name prefix with kind") << 2 << "" << "张" << "" << "" << "" << QStringList{"J1", "J10"};
        // The character ends the name 张三, and names are matched from their start.
        QTest::newRow("name not contained") << 0 << "" << "三" << "" << "" << "" << QStringList{};
        QTest::newRow("identity prefix") << 0 << "" << "" << "2201" << "" << "" << QStringList{"J1", "J2"};
        QTest::newRow("mobile prefix") << 0 << "" << "" << "" << "138" << "" << QStringList{"S1", "S2"};
        QTest::newRow("card type") << 0 << "" << "" << "" << "" << "T2" << QStringList{"J1"};
        // The picker has no filter on the state, so the refunded card can still be found.
        QTest::newRow("refunded lesson card") << 4 << "" << "" << "" << "" << "" << QStringList{"K1"};
        // A percent sign passed on as a LIKE wildcard would match every name. Nothing is listed
        // because no name starts with that character.
        QTest::newRow("a literal percent") << 0 << "" << "%" << "" << "" << "" << QStringList{};
    }
    void picker()
    {
        QFETCH(int, kind);
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QString, idNumber);
        QFETCH(QString, mobile);
        QFETCH(QString, type);
        QFETCH(QStringList, listed);
        std::unique_ptr<THY_MemberDlg> p(qobject_cast<THY_MemberDlg *>(createRegisteredForm(QStringLiteral("THY_MemberDlg"))));
        QVERIFY(p);
        p->show();
        QCOMPARE(p->qryMember->rowCount(), 7); // opens on every card
        p->cbMemberType->setCurrentIndex(kind);
        p->edtCardCode->setText(card);
        p->edtMemberName->setText(name);
        p->edtIDNumber->setText(idNumber);
        p->edtMobile->setText(mobile);
        p->edtCardType->setText(type);
        // The terms take effect together on this click, so they have to be filled in first.
        p->btnFind->click();
        QCOMPARE(cards(p->qryMember), listed);
    }

    // A large club: the picker opens on its first page of cards in number order, and a
    // search finds a card beyond that page once "检索" runs it.
    void pickerOpensOnAPage()
    {
        // The many inserts share one transaction, which avoids a commit for each row.
        db::Transaction tx(db());
        db::Statement add = db().prepare(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, "
                                                        "CardStatus, MemberName) VALUES (?, ?, '1', 'T1', '1', ?)"));
        // Ten cards more than a page, on top of the seven from init(), so the full list cannot fit
        // on the first page.
        for (int i = 0; i < THY_MemberDlg::kPage + 10; ++i) {
            // The number is padded to four digits, P0000, P0001 and so on, so that text order and
            // number order agree.
            const QString code = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            add.run({code, QString(u'X' + code), QString(QStringLiteral("批量") + code)});
        }
        tx.commit();
        std::unique_ptr<THY_MemberDlg> p(qobject_cast<THY_MemberDlg *>(createRegisteredForm(QStringLiteral("THY_MemberDlg"))));
        p->show();
        QCOMPARE(p->qryMember->rowCount(), THY_MemberDlg::kPage);
        // In text order D comes before J, K, P and S, so D1 heads the list although it was not
        // inserted first.
        QCOMPARE(p->qryMember->current().text(QStringLiteral("CardCode")).trimmed(), QStringLiteral("D1"));
        // Typing narrows nothing by itself: "检索" runs the search.
        QTest::keyClicks(p->edtCardCode, QStringLiteral("P0205"));
        QCOMPARE(p->edtCardCode->text(), QStringLiteral("P0205"));
        QCOMPARE(p->qryMember->rowCount(), THY_MemberDlg::kPage);
        // By text order D1, J1, J10, J2 and K1 come before the P cards, which makes P0205 the
        // 211th card. The test therefore needs a kPage from 196 to 210: below that P0205 is not
        // inserted, and above it the card is already on the first page.
        p->btnFind->click();
        QCOMPARE(cards(p->qryMember), QStringList{QStringLiteral("P0205")});
    }

    // OK hands the current card over, frozen too; with an empty list F5 closes with nothing.
    void pickerOk()
    {
        std::unique_ptr<THY_MemberDlg> p(qobject_cast<THY_MemberDlg *>(createRegisteredForm(QStringLiteral("THY_MemberDlg"))));
        p->show();
        p->edtCardCode->setText(QStringLiteral("J2"));
        p->btnFind->click();
        p->btnOK->click();
        QCOMPARE(p->result(), int(QDialog::Accepted));
        // The result is read through properties, so a caller can take it without knowing the
        // dialog's class.
        QCOMPARE(p->property("CardCode").toString(), QStringLiteral("J2"));
        QCOMPARE(p->property("MemberName").toString(), QStringLiteral("王六"));
        // The member row holds the type code T1, so the name has to come from HY_CardType.
        QCOMPARE(p->property("CardTypeName").toString(), QStringLiteral("金卡"));

        // A second picker is made for the empty case, so nothing can be left over from the first
        // one.
        p.reset(qobject_cast<THY_MemberDlg *>(createRegisteredForm(QStringLiteral("THY_MemberDlg"))));
        p->show();
        // A value set beforehand proves that closing with an empty list clears the result; a new
        // dialog could be empty anyway.
        p->CardCode = QStringLiteral("stale");
        p->edtCardCode->setText(QStringLiteral("NONE"));
        p->btnFind->click();
        QVERIFY(p->qryMember->isEmpty());
        QTest::keyClick(p.get(), Qt::Key_F5);
        // F5 acts like OK: the dialog is accepted even without a card, and the empty card code
        // tells the caller that none was chosen.
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QVERIFY(p->CardCode.isEmpty());
        QVERIFY(p->MemberName.isEmpty());
        QVERIFY(p->CardTypeName.isEmpty());
    }

    // The picker's card-type list: every type, the code and name into their boxes.
    void pickerCardType()
    {
        std::unique_ptr<THY_MemberDlg> p(qobject_cast<THY_MemberDlg *>(createRegisteredForm(QStringLiteral("THY_MemberDlg"))));
        p->show();
        ModalScript script;
        int offered = 0;
        script.then([&offered](QDialog &d) {
            auto *help = qobject_cast<TDoHelp_frm *>(&d);
            offered = help->MainSource->rowCount();
            // Row 1 is the second type in the list, T2, so the test also picks a stopped type.
            help->MainSource->setCurrentRow(1);
            return int(QDialog::Accepted);
        });
        p->btnCardType->click();
        QCOMPARE(offered, 2);
        QCOMPARE(p->edtCardType->text(), QStringLiteral("T2"));
        QCOMPARE(p->edtCardTypeName->text(), QStringLiteral("旧卡"));
        // The name box is switched off: it follows the chosen code and is not a search term of its
        // own.
        QVERIFY(!p->edtCardTypeName->isEnabled());
    }
};

ZUR_TEST_MAIN(tst_hy_cardquery)
#include "tst_hy_cardquery.moc"
