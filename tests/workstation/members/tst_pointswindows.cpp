/*
 * Drives the points forms through their controls and checks the message boxes, the grids and the
 * database rows that result. init() builds a signed-in session with its own cards, gifts, units
 * and store before each test function or data row, and cleanup() drops it, so cases share no data.
 * Modal windows are answered from a ModalScript, whose steps must be queued before the click that
 * opens the window, in the order the windows appear. Message boxes go to a BoxRecorder, which has
 * to exist before the action it is to watch.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/PointsCardBox.h"
#include "workstation/members/UntHY_JFDH.h"
#include "workstation/members/UntHY_JiFenZJ.h"
#include "workstation/members/UntHY_MemJfDlg.h"
#include "workstation/members/UntHY_MemJiFenZJDlg.h"
#include "workstation/members/UntHY_Points.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntDoHelp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;
using db::Money;

// The gift catalogue, the redemption and adjustment dialogs and the two lists, driven through
// their controls with the box and modal seams.
class tst_pointswindows : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    const db::Database &db() { return s->db(); }
    // The fixture's validity dates and the date filters are reckoned from this clock, so the cases
    // hold on whatever day they run.
    QDate today() { return common::clock::today(); }

    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    // The column name is put into the SQL text, since a name cannot be a bound parameter; the card
    // code is bound. The default card C1 starts with 300 points and a balance of 10.
    Money cardValue(const char *column, const char *card = "C1")
    {
        return db::value::money(db().scalar(QStringLiteral("SELECT %1 FROM HY_Member WHERE CardCode = ?").arg(QLatin1String(column)),
                                            {QString::fromLatin1(card)}));
    }
    // A pick-list step: records the first column of what is offered and chooses a row
    // (-1: cancels).
    static ModalScript::Step choose(QStringList *offered, int row)
    {
        // The step runs later, when the window opens, and writes through the pointer, so the list
        // passed in must outlive the script step. The row is captured by value.
        return [offered, row](QDialog &d) {
            auto *help = qobject_cast<TDoHelp_frm *>(&d);
            // Several steps may share one list; clearing it leaves just what the latest pick list
            // offered.
            offered->clear();
            for (int r = 0; r < help->MainSource->rowCount(); ++r)
                offered->append(help->MainSource->row(r).text(0));
            if (row < 0)
                return int(QDialog::Rejected);
            // The row is made current before the dialog reports acceptance, so that the caller
            // finds the chosen record there. A cancelling step leaves the current row alone.
            help->MainSource->setCurrentRow(row);
            return int(QDialog::Accepted);
        };
    }
    // F5 where the user presses it: on the control that has the focus.
    static void pressF5(QDialog *d)
    {
        QWidget *target = QApplication::focusWidget();
        // With no focused widget, or with the focus outside this dialog, the key goes to the
        // dialog itself.
        QTest::keyClick(target && d->isAncestorOf(target) ? target : d, Qt::Key_F5);
    }
    template <class Dialog>
    std::unique_ptr<Dialog> openDialog()
    {
        // Shown without exec(), so the test keeps control and can type and click between checks.
        // The window is activated because setFocus and pressF5 depend on the focus. If activation
        // times out the test merely warns and goes on.
        std::unique_ptr<Dialog> d(createForm<Dialog>());
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("dialog not active");
        return d;
    }
    // The gift dialog with card C1 found and the gifts added (code, quantity).
    std::unique_ptr<THY_MemJfDlg> redemptionWith(ModalScript &modals, const QList<std::pair<int, QString>> &lines)
    {
        auto d = openDialog<THY_MemJfDlg>();
        d->cardBox->lookup(QStringLiteral("C1"));
        QStringList offered;
        // The first member of the pair is a row of the pick list, counted from 0. With this
        // fixture row 0 is G1 and row 1 is A1.
        for (const auto &[row, quantity] : lines) {
            // Queued ahead of the click, because the click opens the pick list modally and returns
            // once the step has answered it.
            modals.then(choose(&offered, row));
            d->edtDHLPButtonClick();
            d->edtNumber->setText(quantity);
            d->btnAddClick();
        }
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Once is enough for the whole run: the registrations do not belong to the session that
        // init() renews.
        registerMemberForms();
    }
    void init()
    {
        // Qt Test calls init() before each data row too, so a row that spends points leaves the
        // next one with the full 300.
        s = std::make_unique<SignedIn>();
        // Gift periods include both end days. A1 runs from yesterday to today and is still
        // offered; G3 ended yesterday and G5 starts tomorrow, so neither is. A gift without dates,
        // such as G1, has no time limit.
        const QDate yesterday = today().addDays(-1);
        // The second unit is stopped, which keeps it out of the unit picker in
        // cataloguePickersAndDelete.
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '个', 'n', 10), ('02', '瓶', 'y', 20)"));
        // Shares its code with gift A1, which makes that gift a stock item. Redeeming it therefore
        // needs a store, while G1 has no such item and needs none.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, CbPrice, isJRKC, OrderID)"
                                " VALUES ('01', 'A1', '矿泉水', '01', 10, 2, 'y', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop) VALUES ('S1', 'P1', '货架', 'n')"));
        db().run(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = 'S1', StoreSpaceCode = 'P1'"));
        // The session has already loaded this dataset; without the refresh it would still hold the
        // row as it was before the store was set.
        s->dm.qrySys_LocalConfig->refresh();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES ('T1', '金卡', 'n', 10),"
                                " ('T2', '银卡', 'n', 20)"));
        // One card for each outcome of a lookup: C1 is in use, C2 frozen, C3 lost and C4 refunded,
        // while C5 is in use but ended yesterday. The chip codes X1 to X5 differ from the card
        // codes, so a test can tell which of the two was typed.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode, CardStatus, CardEndDate,"
                                " CardYuE, CardJiFen, JiFenTotal) VALUES"
                                " ('C1', 'X1', '张三', '1', 'T1', '1', NULL, 10, 300, 300),"
                                " ('C2', 'X2', '李四', '2', 'T2', '2', NULL, 0, 50, 50),"
                                " ('C3', 'X3', '王五', '1', 'T1', '3', NULL, 0, 50, 50),"
                                " ('C4', 'X4', '赵六', '1', 'T1', '5', NULL, 0, 50, 50),"
                                " ('C5', 'X5', '钱七', '3', 'T2', '1', ?, 0, 50, 50)"),
                 {yesterday});
        // G1 cash-back, A1 the stock item, G3 out of date, G4 stopped, G5 not yet valid.
        db().run(QStringLiteral("INSERT INTO HY_Points (ItemCode, ItemName, UnitCode, price, JiFen, StartDate, EndDate, isFanXian, OrderID,"
                                " isStop) VALUES"
                                " ('G1', '水杯', '01', 5.5, 100, NULL, NULL, 'y', 10, 'n'),"
                                " ('A1', '矿泉水', '01', 10, 30, ?, ?, 'n', 20, 'n'),"
                                " ('G3', '毛巾', '01', 8, 40, ?, ?, 'n', 30, 'n'),"
                                " ('G4', '雨伞', '01', 8, 40, NULL, NULL, 'n', 40, 'y'),"
                                " ('G5', '背包', '01', 8, 40, ?, ?, 'n', 50, 'n')"),
                 {yesterday, today(), yesterday.addDays(-10), yesterday, today().addDays(1), today().addDays(9)});
    }
    void cleanup() { s.reset(); }

    void registeredByClassName()
    {
        for (const char *cls : {"THY_Pointsfrm", "THY_JFDHfrm", "THY_MemJfDlg", "THY_JiFenZJ", "THY_MemJiFenZJDlg"}) {
            std::unique_ptr<QWidget> form(createRegisteredForm(QString::fromLatin1(cls)));
            QVERIFY2(form, cls);
            // The registry key is the bare class name, whereas the meta object reports it with its
            // namespace.
            QCOMPARE(QString::fromLatin1(form->metaObject()->className()), QStringLiteral("workstation::") + QLatin1String(cls));
        }
    }

    // "兑换" and "增减积分" are the lists' audit action: shown only when the rights grant it.
    void openingActionFollowsAuditRight_data()
    {
        QTest::addColumn<QString>("audit");
        QTest::newRow("granted") << "1";
        QTest::newRow("not granted") << "0";
    }
    void openingActionFollowsAuditRight()
    {
        QFETCH(QString, audit);
        db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('u1', '张三', '01', 'n')"));
        // The role gets '1' for every right except Pri_SH, which the data row decides, so a
        // difference between the two rows comes from that right alone. The menu ids are taken from
        // Sys_Menu by name.
        db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel,"
                                " Pri_Save, Pri_Query, Pri_SH, Pri_FSH, Pri_Design, Pri_Export, Pri_Print)"
                                " SELECT '01', '200', MN_ID, '1', '1', '1', '1', '1', '1', '1', ?, '1', '1', '1', '1' FROM Sys_Menu"
                                " WHERE MN_Name IN ('积分兑换', '积分增减')"),
                 {audit});
        // The rights are stored first, then u1 signs in, then the forms are created; the forms are
        // to show the rights of u1 and not those of the user init() signed in.
        s->dm.OpenLogin(QStringLiteral("u1"));
        std::unique_ptr<TBase_WorkFrm> redemptions(createForm<THY_JFDHfrm>());
        std::unique_ptr<TBase_WorkFrm> moves(createForm<THY_JiFenZJ>());
        for (TBase_WorkFrm *w : {redemptions.get(), moves.get()}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QCOMPARE(w->actShenHe->isVisible(), audit == u"1");
            QVERIFY(w->actQuery->isVisible());
            // These two stay hidden although the role has their rights, because the lists do not
            // use them.
            QVERIFY(!w->actFanShen->isVisible() && !w->actInset->isVisible());
        }
    }

    // ---- the gift catalogue ----

    void catalogueSaveChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // The rows up to "existing code" each spoil one thing and name the box it must raise. Bad
        // input is titled 提示信息; a clash with stored data, an unknown unit or a duplicate code, is
        // titled 操作错误. The last row, with an empty message, has to be saved.
        QTest::newRow("no code") << "" << "杯" << "01" << "10" << "" << "" << "请输入礼品编码!" << "提示信息";
        QTest::newRow("no name") << "N1" << "" << "01" << "10" << "" << "" << "请输入礼品名称!" << "提示信息";
        QTest::newRow("no unit") << "N1" << "杯" << "" << "10" << "" << "" << "请输入单位编码!" << "提示信息";
        QTest::newRow("unknown unit") << "N1" << "杯" << "09" << "10" << "" << "" << "单位编码[09]不存在,请查证!" << "操作错误";
        QTest::newRow("0 points") << "N1" << "杯" << "01" << "0" << "" << "" << "积分需大于0,请重新输入!" << "提示信息";
        // Half a point is refused with the same text as 0, so a gift cannot cost less than one
        // whole point.
        QTest::newRow("fraction of a point") << "N1" << "杯" << "01" << "0.5" << "" << "" << "积分需大于0,请重新输入!" << "提示信息";
        // A validity period needs both dates or neither. "existing code" leaves both empty and
        // still gets as far as the duplicate check.
        QTest::newRow("end without start") << "N1" << "杯" << "01" << "10" << "" << "2024-01-31" << "请输入有效日期始!" << "提示信息";
        QTest::newRow("start without end") << "N1" << "杯" << "01" << "10" << "2024-01-01" << "" << "请输入有效日期止!" << "提示信息";
        QTest::newRow("existing code") << "G1" << "杯" << "01" << "10" << "" << "" << "[G1]不能建立重复数据,请查证!" << "操作错误";
        QTest::newRow("saved") << "N1" << "杯" << "01" << "10" << "2024-01-01" << "2024-01-31" << "" << "";
    }
    void catalogueSaveChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, points);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, box);
        std::unique_ptr<THY_Pointsfrm> w(createForm<THY_Pointsfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The catalogue lists all five gifts, with the stopped G4, the expired G3 and the future
        // G5 among them; the validity rules belong to the gift picker.
        QCOMPARE(w->MainData->rowCount(), 5);
        QVERIFY(!w->actQuery->isVisible() && !w->actShenHe->isVisible() && !w->actFanShen->isVisible());
        BoxRecorder boxes;
        w->actInset->trigger();
        QVERIFY(w->MainData->isEditing());
        // Taken before anything is typed, to see the defaults of a new row: 0 points, no
        // cash-back, not stopped. OrderID is 10 even though the existing gifts already go up to
        // 50.
        const common::Record fresh = w->MainData->current();
        QCOMPARE(fresh.money(QStringLiteral("JiFen")), Money());
        QCOMPARE(fresh.text(QStringLiteral("isFanXian")) + fresh.text(QStringLiteral("isStop")), QStringLiteral("nn"));
        QCOMPARE(fresh.integer(QStringLiteral("OrderID")), 10);
        w->MainData->setValue(QStringLiteral("ItemCode"), code);
        w->MainData->setValue(QStringLiteral("ItemName"), name);
        w->MainData->setValue(QStringLiteral("UnitCode"), unit);
        // Points and dates go in as text, the way a user types them, so that "0.5" and an empty
        // date reach the checks.
        w->MainData->setText(QStringLiteral("JiFen"), points);
        w->MainData->setText(QStringLiteral("StartDate"), start);
        w->MainData->setText(QStringLiteral("EndDate"), end);
        w->actSave->trigger();
        // A successful save has no message to compare, so the row is looked up in the table
        // instead and the test ends here.
        if (message.isEmpty()) {
            QVERIFY(!w->MainData->isEditing());
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Points WHERE ItemCode = 'N1' AND UnitCode = '01' AND JiFen = 10")), 1);
            return;
        }
        // A refused save keeps the row in edit mode, so the user can correct it without typing it
        // again.
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.lastTitle(), box);
    }

    void cataloguePickersAndDelete()
    {
        std::unique_ptr<THY_Pointsfrm> w(createForm<THY_Pointsfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ModalScript modals;
        QStringList offered;
        w->actInset->trigger();
        modals.then(choose(&offered, 0));
        w->cxgrdMainItemCodeButtonClick();
        // Just the stock item is offered, although the catalogue itself holds five gifts.
        QCOMPARE(offered, QStringList{QStringLiteral("A1")});
        const common::Record row = w->MainData->current();
        // Choosing the item fills in the name, the price and the unit; the unit name 个 belongs to
        // the item's unit code 01.
        QCOMPARE(row.text(QStringLiteral("ItemName")) + row.text(QStringLiteral("UnitName")) + row.text(QStringLiteral("price")),
                 QStringLiteral("矿泉水个10.00"));
        // A cancelled step still records what was offered, so the list can be checked without
        // changing the unit.
        modals.then(choose(&offered, -1));
        w->cxgrdMainUnitCodeButtonClick();
        QCOMPARE(offered, QStringList{QStringLiteral("01")}); // the stopped unit is not offered
        // Gives up the half-filled new row, so that the deletions below work on stored gifts.
        w->actCancel->trigger();

        // A gift used in a redemption stays.
        db().run(QStringLiteral("INSERT INTO HY_PointRedemption (vouCode, CardCode) VALUES ('DH1', 'C1')"));
        // This detail line is what marks G1 as used; deleting it from the catalogue would leave
        // the redemption pointing at a missing gift.
        db().run(QStringLiteral("INSERT INTO HY_PointRedemptionDetail (vouCode, ItemCode, JiFen, number, JiFenTotal) VALUES ('DH1', 'G1', 100, 1, 100)"));
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("ItemCode")}, {QStringLiteral("G1")}));
        // The yes to the confirmation is given beforehand. The text checked afterwards is the
        // refusal, which comes after that question.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[G1]在【积分兑换】已使用,请查证!"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Points WHERE ItemCode = 'G1'")), 1);
        // G3 has expired but no redemption refers to it, so the same steps delete it.
        QVERIFY(w->MainData->locate({QStringLiteral("ItemCode")}, {QStringLiteral("G3")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Points WHERE ItemCode = 'G3'")), 0);
    }

    // ---- the card lookups of both dialogs ----

    void lookups_data()
    {
        QTest::addColumn<bool>("adjustment");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // These four cases run against both dialogs. The rows after the loop are those where the
        // dialogs differ.
        for (bool adj : {false, true}) {
            const char *d = adj ? "adjustment: " : "redemption: ";
            QTest::addRow("%sunknown", d) << adj << "C9" << "无效的会员卡号,请重新输入!" << "C9";
            QTest::addRow("%slost", d) << adj << "C3" << "会员卡号[C3]已挂失,暂不能使用!" << "C3";
            // The message is left empty because its text contains yesterday's date; lookups()
            // builds it itself when the code is C5.
            QTest::addRow("%sexpired", d) << adj << "C5" << "" << "C5";
            // A card found by its chip code puts the card code in the box: X1 is typed and C1 is
            // shown.
            QTest::addRow("%schip code", d) << adj << "X1" << "" << "C1";
        }
        QTest::newRow("redemption: frozen") << false << "C2" << "会员卡号[C2]已冻结,暂不能使用!" << "C2";
        QTest::newRow("redemption: refunded") << false << "C4" << "会员卡号[C4]已退卡,暂不能使用!" << "C4";
        QTest::newRow("adjustment: frozen") << true << "C2" << "会员卡号[C2]已冻结!" << "C2";
        // An adjustment is allowed on a refunded card, whereas a redemption is refused. A frozen
        // card is refused by both, with a shorter text here.
        QTest::newRow("adjustment: refunded") << true << "C4" << "" << "C4";
    }
    void lookups()
    {
        QFETCH(bool, adjustment);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Held by the base type, so that the checks after the branches serve both dialogs.
        std::unique_ptr<TBaseDialog_frm> d;
        members::PointsCardBox *cardBox;
        QLineEdit *name;
        if (adjustment) {
            auto a = openDialog<THY_MemJiFenZJDlg>();
            // The pointers are taken before the move empties the local owner. They stay valid,
            // since the dialog object itself does not move.
            cardBox = a->cardBox;
            name = a->edtMemberName;
            d = std::move(a);
        } else {
            auto r = openDialog<THY_MemJfDlg>();
            cardBox = r->cardBox;
            name = r->edtMemberName;
            d = std::move(r);
        }
        // The base type has no such member, so the edit is found by its object name, which both
        // dialogs share.
        auto *box = d->findChild<QLineEdit *>(QStringLiteral("edtCardCode"));
        BoxRecorder boxes;
        // A card found first, so that a refusal is seen to clear it.
        cardBox->lookup(QStringLiteral("C1"));
        QVERIFY(cardBox->hasCard());
        box->setText(code);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // Has to come before the test for an empty message, because the C5 rows have one and would
        // otherwise be checked as a card that was found.
        if (code == u"C5") {
            QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[C5]已过有效期[") + today().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))
                                           + QStringLiteral("],暂不能使用!"));
            QVERIFY(!cardBox->hasCard());
        } else if (message.isEmpty()) {
            // The recorder was already running when C1 was looked up, so a count of 0 covers both
            // lookups.
            QCOMPARE(boxes.count(), 0);
            QVERIFY(cardBox->hasCard());
            QVERIFY(!name->text().isEmpty());
        } else {
            QCOMPARE(boxes.lastText(), message);
            QVERIFY(!cardBox->hasCard());
            QVERIFY(name->text().isEmpty());
        }
        // A refused code stays in the box as typed, so the user can see and correct it.
        QCOMPARE(box->text(), shown);
    }

    // ---- the redemption dialog ----

    void giftPickerOffersValidGifts()
    {
        auto d = openDialog<THY_MemJfDlg>();
        BoxRecorder boxes;
        ModalScript modals;
        // Without a card the button raises a message and opens no pick list, which is why no step
        // is queued for it.
        d->edtDHLPButtonClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入会员卡号!"));
        QCOMPARE(modals.shown(), 0);
        d->cardBox->lookup(QStringLiteral("C1"));
        QCOMPARE(d->edtCardJiFen->text(), QStringLiteral("300"));
        QStringList offered;
        modals.then(choose(&offered, 1));
        d->edtDHLPButtonClick();
        // G3, G4 and G5 are left out as expired, stopped and not yet valid. G1 comes before A1,
        // which agrees with their OrderID 10 and 20 and not with the codes.
        QCOMPARE(offered, (QStringList{QStringLiteral("G1"), QStringLiteral("A1")}));
        QCOMPARE(d->edtDHLP->text() + d->edtDHLPM->text() + d->edtDHJF->text(), QStringLiteral("A1矿泉水30"));
    }

    void addingLines_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("gift");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        // The checks run in the order card, gift, quantity: "no card" lacks a gift as well, and is
        // told about the card.
        QTest::newRow("no card") << false << false << "1" << "请输入会员卡号!";
        QTest::newRow("no gift") << true << false << "1" << "请输入兑换礼品!";
        QTest::newRow("quantity 0") << true << true << "0" << "请输入兑换数量后按回车键!";
        QTest::newRow("quantity empty") << true << true << "" << "请输入兑换数量后按回车键!";
        QTest::newRow("negative quantity") << true << true << "-2" << "兑换数量必须大于0!";
        // A fraction is refused even above 1, with the same text as a negative number.
        QTest::newRow("part of one") << true << true << "1.5" << "兑换数量必须大于0!";
        QTest::newRow("added") << true << true << "2" << "";
    }
    void addingLines()
    {
        QFETCH(bool, card);
        QFETCH(bool, gift);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        auto d = openDialog<THY_MemJfDlg>();
        BoxRecorder boxes;
        ModalScript modals;
        QStringList offered;
        if (card)
            d->cardBox->lookup(QStringLiteral("C1"));
        // Picking needs a card, since the button refuses without one, so no data row sets gift
        // without card.
        if (gift) {
            modals.then(choose(&offered, 0));
            d->edtDHLPButtonClick();
        }
        d->edtNumber->setText(quantity);
        d->edtNumber->setFocus();
        QTest::keyClick(d->edtNumber, Qt::Key_Return); // Enter adds
        // In the row that adds, the message is empty, which means that no box appeared.
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(d->mtDetail->rowCount(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            // Two of G1 at 100 points each make 200.
            QCOMPARE(d->mtDetail->current().money(QStringLiteral("JiFenTotal")), Money::fromWhole(200));
            // Adding clears the gift but keeps the quantity, so the next gift starts from the same
            // number. missingStoreRefusesStockGiftsOnly relies on this.
            QVERIFY(d->edtDHLP->text().isEmpty());
            QCOMPARE(d->edtNumber->text(), QStringLiteral("2"));
            QCOMPARE(d->cxgrdDetail->footerText(QStringLiteral("JiFenTotal")), QStringLiteral("200"));
        }
    }

    void okRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // The setup column is a list of steps carried out in order: "card" looks up C1, "gift"
        // picks G1, "line" picks it and adds two of it, and "other" types another code without a
        // lookup.
        QTest::newRow("no card") << "" << "请输入会员卡号!" << "提示信息";
        QTest::newRow("no line, nothing typed") << "card" << "请输入兑换礼品!" << "提示信息";
        QTest::newRow("no line, a gift typed") << "card gift" << "请输入兑换数量后按回车键!" << "提示信息";
        QTest::newRow("changed card") << "card line other" << "会员卡号[C1]已更改,请查证!" << "操作提示";
        // Three lines of 2 x 100 points ask for 600 against the 300 on the card. Adding them
        // raises no objection; the points are compared at OK.
        QTest::newRow("not enough points") << "card line line line" << "卡积分[300]不足[600],请查证!" << "提示信息";
    }
    void okRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, box);
        auto d = openDialog<THY_MemJfDlg>();
        ModalScript modals;
        QStringList offered;
        for (const QString &step : setup.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"card") {
                d->cardBox->lookup(QStringLiteral("C1"));
            } else if (step == u"gift" || step == u"line") {
                modals.then(choose(&offered, 0));
                d->edtDHLPButtonClick();
                if (step == u"line") {
                    d->edtNumber->setText(QStringLiteral("2"));
                    d->btnAddClick();
                }
            } else if (step == u"other") {
                // Changes the text alone. The dialog still holds C1, and OK has to notice that the
                // box no longer names that card.
                d->edtCardCode->setText(QStringLiteral("C2"));
            }
        }
        // Started after the setup steps, so the text checked below comes from F5.
        BoxRecorder boxes;
        pressF5(d.get());
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.lastTitle(), box);
        // A refusal leaves the dialog open and writes nothing: no document, no card movement, no
        // stock movement, and the points stay at 300.
        QVERIFY(d->isVisible());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_PointRedemption")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_stockMove")), 0);
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(300));
    }

    void missingStoreRefusesStockGiftsOnly()
    {
        db().run(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = NULL, StoreSpaceCode = NULL"));
        // The form reads the configuration through this dataset, which would otherwise still hold
        // store S1 from init().
        s->dm.qrySys_LocalConfig->refresh();
        ModalScript modals;
        // Row 1 is A1, the gift that is also a stock item.
        auto d = redemptionWith(modals, {{1, QStringLiteral("1")}});
        BoxRecorder boxes;
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("[本机参数]界面中未设置[本机对应仓库],请查证"));
        QCOMPARE(d->mtDetail->rowCount(), 1); // the lines stay
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_PointRedemption")), 0);
        // Takes the stock gift out, so that the same dialog can go on with G1, which needs no
        // store.
        d->btnDelClick();
        QCOMPARE(d->mtDetail->rowCount(), 0);
        QStringList offered;
        modals.then(choose(&offered, 0));
        d->edtDHLPButtonClick();
        // No quantity is set here: the 1 from the earlier line is still in the box. One G1 costs
        // 100 points, hence the 200 left at the end.
        d->btnAddClick();
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("兑换成功!"));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(200));
    }

    // From the list: "兑换" opens the dialog; the redemption shows in the list with its lines,
    // and in the points movements.
    void redemptionFromTheList()
    {
        std::unique_ptr<THY_JFDHfrm> w(createForm<THY_JFDHfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->actShenHe->text(), QStringLiteral("兑换"));
        QVERIFY(w->actShenHe->isVisible());
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actCancel, w->actFanShen})
            QVERIFY(!a->isVisible());
        // The list opens limited to a range of redemption days, so a redemption made today appears
        // without the user touching a filter.
        QVERIFY(w->dtpDHRQ1->isChecked() && w->dtpDHRQ2->isChecked() && !w->dtpDJRQ1->isChecked());
        QCOMPARE(w->MainData->rowCount(), 0);
        QCOMPARE(w->qryDetail->rowCount(), 0);

        // Exactly what the gifts below cost: 3 x 100 for G1 and 30 for A1. Spending the last point
        // must be allowed.
        db().run(QStringLiteral("UPDATE HY_Member SET CardJiFen = 330 WHERE CardCode = 'C1'"));
        ModalScript modals;
        BoxRecorder boxes;
        QStringList offered;
        // The steps are used in the order the windows open. The redemption dialog comes first and,
        // while this step is still running, opens the three pick lists, which take the steps
        // queued after it.
        modals.then([&](QDialog &dialog) {
            auto *d = qobject_cast<THY_MemJfDlg *>(&dialog);
            d->cardBox->lookup(QStringLiteral("X1")); // the chip code finds the card
            for (const char *quantity : {"2", "1", "1"}) {
                d->edtDHLPButtonClick();
                d->edtNumber->setText(QString::fromLatin1(quantity));
                d->btnAddClick();
            }
            d->btnOKClick();
            // The step must return the result that btnOKClick set, since the list sees it as the
            // outcome of the dialog.
            return d->result();
        });
        modals.then(choose(&offered, 0)); // G1 x 2
        modals.then(choose(&offered, 1)); // A1 x 1
        modals.then(choose(&offered, 0)); // G1 x 1 more
        w->actShenHe->trigger();
        // Every window found its step; an extra pick list would be counted here.
        QCOMPARE(modals.unscripted(), 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("兑换成功!"));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(0));
        // Cash-back applies to G1 alone: 3 x 5.50 is 16.50, which makes 26.50 with the 10 already
        // there. A1 has a price too but is not marked for it.
        QCOMPARE(cardValue("CardYuE"), Money::fromWhole(10) + *Money::parse(QStringLiteral("16.5")));

        QCOMPARE(w->MainData->rowCount(), 1);
        const common::Record doc = w->MainData->current();
        QCOMPARE(doc.text(QStringLiteral("CardCode")) + doc.text(QStringLiteral("MemberName")) + doc.text(QStringLiteral("MemberTypeName"))
                     + doc.text(QStringLiteral("CardTypeName")),
                 QStringLiteral("C1张三储值会员金卡"));
        // Three lines were added but two are stored: G1 x 2 and G1 x 1 are merged into one line of
        // 3.
        QCOMPARE(w->qryDetail->rowCount(), 2);
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("ItemCode")), QStringLiteral("G1")); // by the gifts' order
        QCOMPARE(w->qryDetail->row(0).integer(QStringLiteral("number")), 3);
        QCOMPARE(w->qryDetail->row(0).money(QStringLiteral("JiFenTotal")), Money::fromWhole(300));
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("JiFenTotal")), QStringLiteral("330"));
        QCOMPARE(w->MainData->reportName(), QStringLiteral("积分兑换"));
        QCOMPARE(w->qryDetail->reportName(), QStringLiteral("积分兑换明细"));

        // The filters: member name from its start, a card, a day without redemptions.
        w->edtMemberName->setText(QStringLiteral("张"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        // 三 stands inside the name and not at its start, so nothing matches.
        w->edtMemberName->setText(QStringLiteral("三"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        // The detail list has to empty together with the main list, or it would show lines of a
        // document that is no longer there.
        QCOMPARE(w->qryDetail->rowCount(), 0);
        w->edtMemberName->clear();
        // The blanks around the card code are ignored; the last query below finds the document
        // with them still in the box.
        w->edtCardCode->setText(QStringLiteral(" C1 "));
        // A range starting tomorrow leaves out today's document, although the card code matches.
        w->dtpDHRQ1->setDate(today().addDays(1));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        w->dtpDHRQ1->setDate(today());
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);

        // An audited document is neither edited nor deleted.
        db().run(QStringLiteral("UPDATE HY_PointRedemption SET shUser = 'admin'"));
        // The audit mark was written straight to the database, so the list has to be queried again
        // before its row shows it.
        w->actOKExecute();
        w->actEditExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能编辑"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        // Called directly, because the list hides the edit and delete actions; the refusal must
        // hold even so.
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能删除"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_PointRedemption")), 1);

        // The points movements list it beside the adjustments.
        std::unique_ptr<THY_JiFenZJ> moves(createForm<THY_JiFenZJ>());
        moves->show();
        QVERIFY(QTest::qWaitForWindowExposed(moves.get()));
        // The same redemption appears here as a negative movement, 330 points taken off the card.
        QCOMPARE(moves->MainData->rowCount(), 1);
        QCOMPARE(moves->MainData->current().money(QStringLiteral("AddJiFen")), Money::fromWhole(-330));
    }

    // ---- the adjustment dialog and its list ----

    void adjustmentOk_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("points");
        // An empty code finds no card, and the missing card is reported before the amount is
        // looked at.
        QTest::newRow("nothing found") << "" << "10" << "请输入会员卡号!" << "提示信息" << "300";
        QTest::newRow("0") << "C1" << "0" << "请输入增减积分!" << "提示信息" << "300";
        // An amount below one point is treated like 0 or an empty box: nothing was entered.
        QTest::newRow("0.4") << "C1" << "0.4" << "请输入增减积分!" << "提示信息" << "300";
        QTest::newRow("empty") << "C1" << "" << "请输入增减积分!" << "提示信息" << "300";
        // One point more than the card has is refused; the next row takes exactly 300 and ends at
        // 0.
        QTest::newRow("-301") << "C1" << "-301" << "卡积分[300]不足[-301],请查证!" << "操作提示" << "300";
        QTest::newRow("-300") << "C1" << "-300" << "操作成功!" << "提示信息" << "0";
        // Shows that a refunded card can really be adjusted, not just looked up: 50 + 25 is 75.
        QTest::newRow("+25 on a refunded card") << "C4" << "25" << "操作成功!" << "提示信息" << "75";
    }
    void adjustmentOk()
    {
        QFETCH(QString, card);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, box);
        QFETCH(QString, points);
        auto d = openDialog<THY_MemJiFenZJDlg>();
        QCOMPARE(d->edtvouDate->date(), today());
        BoxRecorder boxes;
        d->cardBox->lookup(card);
        d->edtAddJiFen->setText(typed);
        pressF5(d.get());
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.lastTitle(), box);
        // The row without a card also reads C1, to show that its 300 points were left alone.
        const char *code = card == u"C4" ? "C4" : "C1";
        QCOMPARE(cardValue("CardJiFen", code), *Money::parse(points));
        const bool saved = message == u"操作成功!";
        QCOMPARE(d->result() == QDialog::Accepted, saved);
        // A saved adjustment leaves one card movement with bill_no JF, and a refused one leaves
        // none.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio WHERE bill_no = 'JF'")), saved ? 1 : 0);
    }

    void adjustmentChangedCard()
    {
        auto d = openDialog<THY_MemJiFenZJDlg>();
        BoxRecorder boxes;
        d->cardBox->lookup(QStringLiteral("X1"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("C1"));
        // The balance is shown with two decimals, the points without.
        QCOMPARE(d->edtCardYuE->text() + u' ' + d->edtCardJiFen->text(), QStringLiteral("10.00 300"));
        d->edtCardCode->setText(QStringLiteral("X1")); // the chip code still names the card
        d->edtAddJiFen->setText(QStringLiteral("-5"));
        // Typed without a lookup, so the dialog still works on C1 while the box names C3. Saving
        // now would book the points on a card the user no longer sees.
        d->edtCardCode->setText(QStringLiteral("C3"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[C1]已更改,请查证!"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        // After the refusal the dialog is still usable, and -5 is still entered. The chip code of
        // the same card counts as unchanged, so this time it saves.
        d->edtCardCode->setText(QStringLiteral("X1"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作成功!"));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(295));
        // A manual deduction lowers the running total as well as the current points: both go from
        // 300 to 295.
        QCOMPARE(cardValue("JiFenTotal"), Money::fromWhole(295));
    }

    void adjustmentListFilters()
    {
        std::unique_ptr<THY_JiFenZJ> w(createForm<THY_JiFenZJ>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->actShenHe->text(), QStringLiteral("增减积分"));
        QCOMPARE(w->MainData->reportName(), QStringLiteral("会员转账明细"));
        ModalScript modals;
        BoxRecorder boxes;
        for (const auto &[code, typed] : {std::pair{"C1", "20"}, std::pair{"C2", "-5"}}) {
            // The init captures are needed because C++17 does not let a lambda capture structured
            // bindings by name.
            modals.then([code = code, typed = typed](QDialog &dialog) {
                auto *d = qobject_cast<THY_MemJiFenZJDlg *>(&dialog);
                d->cardBox->lookup(QString::fromLatin1(code));
                d->edtAddJiFen->setText(QString::fromLatin1(typed));
                // For C2 the lookup has already failed, so OK finds no card and raises a further
                // box. That is why the refusal is read below at position 1 and not as the last
                // text.
                d->btnOKClick();
                return d->result();
            });
            w->actShenHe->trigger();
        }
        // The frozen card was refused: one row, listed after the refresh.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("操作成功!"));
        QCOMPARE(boxes.boxes().at(1).text, QStringLiteral("会员卡号[C2]已冻结!"));
        QCOMPARE(w->MainData->rowCount(), 1);
        const common::Record row = w->MainData->current();
        // A movement keeps the points before, the change and the points after: 300 + 20 = 320.
        QCOMPARE(row.money(QStringLiteral("lCardJiFen")), Money::fromWhole(300));
        QCOMPARE(row.money(QStringLiteral("AddJiFen")), Money::fromWhole(20));
        QCOMPARE(row.money(QStringLiteral("CardJiFen")), Money::fromWhole(320));
        QCOMPARE(row.text(QStringLiteral("Memo")) + u'|' + row.text(QStringLiteral("CardTypeName")), QStringLiteral("手工增加积分|金卡"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("AddJiFen")), QStringLiteral("20"));

        // By card type.
        QStringList offered;
        // Row 1 is T2, while the adjusted card C1 is of type T1, so the filter empties the list.
        modals.then(choose(&offered, 1));
        w->edtCardTypeButtonClick();
        QCOMPARE(offered, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        // Clearing the code is enough to lift the filter.
        w->edtCardType.code->clear();
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
    }
};

ZUR_TEST_MAIN(tst_pointswindows)
#include "tst_pointswindows.moc"
