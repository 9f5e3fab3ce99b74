// The terminal's member details over a small fixture of one card and its records: each record
// tab's rows, order and footer, the lists under a checkout and a redemption, the columns of
// each card kind, the photo row and the hobby tabs.
#include "terminal/UntHY_MemDetailDlg.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/Workstation.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

using namespace testsupport;
using terminal::THY_MemDetailDlg;

// Drives the member details dialog against a seeded database and compares its datasets, grid
// footers, labels and visibility with results worked out by hand. init() signs in, pins the clock
// to now and inserts the fixture; a test then opens the dialog through open(), picks a tab by its
// caption with tab(), and reads rows through column() or footers through grid(). The tab has to be
// selected before its records are read, because the record queries are not yet active when the
// dialog opens. run() and count() go through s, so they work between init() and cleanup().
class TstTerminalMemberDetail : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> s;
    // The fixture is placed around this moment: the dialog's default range runs from the first of
    // its month to its day, 2026-12-01 to 2026-12-16. Moving it means moving the inserted records
    // too.
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));

    void run(const char *sql, const db::Params &params = {}) { s->db().run(QString::fromUtf8(sql), params); }
    // Gives -1 when the query returns no row, so a missing result cannot pass for a count of 0.
    int count(const QString &sql, const db::Params &params = {})
    {
        QSqlQuery q = s->db().run(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The card number is set before show(), so the dialog has it by the time it appears. The
    // caller owns the dialog; ignoring the result destroys it at the end of the statement, as
    // photoRowAndPictures() does.
    std::unique_ptr<THY_MemDetailDlg> open(const QString &card)
    {
        auto d = std::make_unique<THY_MemDetailDlg>();
        d->CardCode = card;
        d->show();
        return d;
    }
    // Needs the exact caption. For an unknown one it returns -1, which setCurrentIndex() ignores,
    // so the test would stay on the tab it was on.
    int tab(THY_MemDetailDlg &d, const QString &caption)
    {
        for (int i = 0; i < d.pgc->count(); ++i)
            if (d.pgc->tabText(i) == caption)
                return i;
        return -1;
    }
    // Keeps the row order, so one comparison checks which rows are there and how they are sorted.
    QStringList column(const common::DataSet *ds, const char *field)
    {
        QStringList values;
        for (int i = 0; i < ds->rowCount(); ++i)
            values << ds->row(i).text(QString::fromLatin1(field));
        return values;
    }
    // The name must belong to an existing grid: findChild() gives null otherwise, and the callers
    // use the result directly.
    common::DataGrid *grid(THY_MemDetailDlg &d, const char *name) { return d.findChild<common::DataGrid *>(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls this before each test function and each data row, so a test may change the
    // records without affecting the next one.
    void init()
    {
        s = std::make_unique<SignedIn>();
        common::clock::setLocalSource([this] { return now; });
        run("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('01', '金卡')");
        // The codes '2', '12' and '03' are what the opening test expects to see as 已婚, 双鱼座 and
        // AB型.
        run("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, MaritalStatus, XZ, XX, "
            "CreateUser, CreateDateTime) VALUES ('C001', 'C001', '1', '01', '1', '张三', '2', '12', '03', 'admin', '2026-01-05 09:00:00')");
        // These three differ from each other in MemberType, not in card type or status, so the
        // differences in journalColumnsByKind() come from the kind alone.
        run("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName) VALUES "
            "('C002', 'C002', '2', '01', '1', '李四'), ('C003', 'C003', '3', '01', '1', '王五'), ('C004', 'C004', '4', '01', '1', '赵六')");

        // Entry fees: two this month (one cancelled, one without fee), one last month.
        run("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, isCancel, isRCFree, RCFree, CreateDateTime) VALUES "
            "('KD01', '2026-12-02', 'C001', 'n', 'y', 30, '2026-12-02 10:00:00'), "
            "('KD02', '2026-12-10', 'C001', 'n', 'y', 30, '2026-12-10 10:00:00'), "
            "('KD03', '2026-12-11', 'C001', 'y', 'y', 30, '2026-12-11 10:00:00'), "
            "('KD04', '2026-12-12', 'C001', 'n', 'n', 0, '2026-12-12 10:00:00'), "
            "('KD05', '2026-11-20', 'C001', 'n', 'y', 30, '2026-11-20 10:00:00'), "
            "('KD06', '2026-12-12', 'C002', 'n', 'y', 30, '2026-12-12 10:00:00')");
        // The card journal: a top-up, a charge and a refund.
        run("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, AddMoney, ZsMoney, AddJiFen, CreateUser, CreateDateTime) VALUES "
            "('CZ01', '2026-12-01', 'CZ', 'C001', 500, 50, 0, 'admin', '2026-12-01 09:00:00'), "
            "('XF01', '2026-12-10', 'XF', 'C001', -120, 0, 12, 'admin', '2026-12-10 11:00:00'), "
            "('TK01', '2026-12-16', 'TK', 'C001', -430, 0, 0, 'admin', '2026-12-16 09:30:00')");
        // Checkouts: one paid partly by the card (with a deposit on its bill), one by cash only.
        run("INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, CardCode, RealMoney, isCheckOut) VALUES "
            "('JZ01', '2026-12-10', 'KD02', 'C001', 150, 'y'), ('JZ02', '2026-12-12', 'KD04', 'C001', 80, 'y')");
        // JZ02 names C001 in its header just as JZ01 does; the payment lines alone tell them
        // apart. The cash line of JZ01 carries no card number, yet it must still be listed under
        // that checkout.
        run("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode) VALUES "
            "('JZ01', 'CzCard', 120, 'C001'), ('JZ01', 'Cash', 30, ''), ('JZ02', 'Cash', 80, '')");
        // The two valid lines add up to 100 + 50 = 150, the RealMoney of JZ01. Counting the
        // cancelled XD03 would give 200.
        run("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, number, price, MoneyTotal, isCancel, CreateDateTime) VALUES "
            "('XD01', 'KD02', 'I1', 1, 100, 100, 'n', '2026-12-10 10:05:00'), "
            "('XD02', 'KD02', 'I2', 1, 50, 50, 'n', '2026-12-10 10:06:00'), "
            "('XD03', 'KD02', 'I2', 1, 50, 50, 'y', '2026-12-10 10:07:00')");
        // The deposit hangs on the bill KD02, not on the checkout, so it is reached through the
        // opvouCode of JZ01.
        run("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, vouDate) VALUES ('YJ01', 'KD02', '2026-12-10')");
        run("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('YJ01', 'Cash', 100)");
        // A locker hire, a redemption with two lines, a leave.
        run("INSERT INTO SY_ChuWu (vouCode, vouDate, CardCode, HireType, HireMoney, HireTotal) VALUES "
            "('CW01', '2026-12-03', 'C001', 'CZ', 200, 200), ('CW02', '2026-12-05', 'C001', 'LZ', 10, 10)");
        // OrderID runs against the item codes, so a list sorted by code would give P1, P2 and fail
        // the test.
        run("INSERT INTO HY_Points (ItemCode, ItemName, UnitCode, OrderID) VALUES ('P1', '毛巾', '01', 2), ('P2', '水杯', '01', 1)");
        run("INSERT INTO HY_PointRedemption (vouCode, vouDate, CardCode, JiFenTotal) VALUES ('DH01', '2026-12-08', 'C001', 30)");
        run("INSERT INTO HY_PointRedemptionDetail (vouCode, ItemCode, JiFen, number, JiFenTotal) VALUES "
            "('DH01', 'P1', 10, 1, 10), ('DH01', 'P2', 10, 2, 20)");
        // The time in lvDate matters: 08:00 on the 16th lies after a plain 2026-12-16, so a range
        // end without a time would drop this row.
        run("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, CreateDateTime) VALUES "
            "('2026-12-16 08:00:00', 'C001', '2026-12-16', '2026-12-20', '2026-12-16 08:00:00')");
        // Hobbies: one type with two hobbies, the member holds one; a stopped type shows no tab.
        run("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('01', '运动', 'n', 1), ('02', '旧', 'y', 2)");
        // Hobby 003 is stopped inside a running type, which checks that stopped hobbies are left
        // out as well as stopped types.
        run("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES "
            "('001', '01', '游泳', 'n', 1), ('002', '01', '跑步', 'n', 2), ('003', '01', '停用', 'y', 3)");
        run("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES ('C001', '01', '002')");
    }
    // The clock source captures this object and is taken away before the sign-in ends. The dialogs
    // are locals of the tests, so they are gone by now, before the database they read.
    void cleanup()
    {
        common::clock::setLocalSource({});
        s.reset();
    }

    void opensOnTheMemberWithoutReadingRecords()
    {
        auto d = open(QStringLiteral("C001"));
        QCOMPARE(d->pgc->currentIndex(), 0);
        QCOMPARE(d->pgc->tabText(0), QStringLiteral("会员资料"));
        QVERIFY(!d->qryRcFree->isActive());
        QVERIFY(!d->qryCardio->isActive());
        // Both dates follow from now: the first day of its month and the day itself.
        QCOMPARE(d->edtStartDate->date(), QDate(2026, 12, 1));
        QCOMPARE(d->edtEndDate->date(), QDate(2026, 12, 16));
        QCOMPARE(d->lblMemberType->text(), QStringLiteral("储值卡会员"));
        QCOMPARE(d->lblCreateUser->text(), QStringLiteral("admin"));
        QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("cbxMaritalStatus"))->currentText(), QStringLiteral("已婚"));
        QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("cbxXZ"))->currentText(), QStringLiteral("双鱼座"));
        QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("cbxXX"))->currentText(), QStringLiteral("AB型"));
        QStringList tabs;
        for (int i = 0; i < d->pgc->count(); ++i)
            tabs << d->pgc->tabText(i);
        // Compares the whole list, so adding, renaming or moving a tab fails here. The other tests
        // find their tabs by these same captions.
        QCOMPARE(tabs, (QStringList{"会员资料", "入场费用", "充值消费", "结账账单", "储柜租用", "私教购买", "积分兑换", "请假销假"}));
    }

    // One dialog serves all the tabs, so this also covers going from tab to tab and back to one
    // that was already read.
    void recordTabs()
    {
        auto d = open(QStringLiteral("C001"));
        // Of the six bills KD01 and KD02 remain: besides the cancelled and the free one, KD05
        // falls in November and KD06 belongs to C002.
        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("入场费用")));
        // Cancelled bills and bills without fee are left out; newest first.
        QCOMPARE(column(d->qryRcFree, "vouCode"), (QStringList{"KD02", "KD01"}));
        // Under vouCode the footer counts rows; under the money columns below it adds them up.
        QCOMPARE(grid(*d, "grdRcFree")->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));

        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("充值消费")));
        QCOMPARE(column(d->qryCardio, "vouCode"), (QStringList{"TK01", "XF01", "CZ01"}));
        QCOMPARE(column(d->qryCardio, "BillName"), (QStringList{"退卡", "消费", "充值"}));
        // 500 - 120 - 430 = -50: charges and refunds are stored as negative amounts, so the footer
        // is a plain sum.
        QCOMPARE(grid(*d, "grdCardio")->footerText(QStringLiteral("AddMoney")), QStringLiteral("-50.00"));
        QCOMPARE(grid(*d, "grdCardio")->footerText(QStringLiteral("ZsMoney")), QStringLiteral("50.00"));

        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("储柜租用")));
        // Newest first: CW02 of the 5th has type LZ and shows 临时, CW01 of the 3rd has type CZ and
        // shows 长期.
        QCOMPARE(column(d->qryChuWu, "HireTypeName"), (QStringList{"临时", "长期"}));
        QCOMPARE(grid(*d, "grdChuWu")->footerText(QStringLiteral("HireTotal")), QStringLiteral("210.00"));

        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("请假销假")));
        // A leave dated today with a time is inside the range ending today.
        QCOMPARE(d->qryLeave->rowCount(), 1);

        // Changing the dates refreshes only on the find button.
        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("入场费用")));
        d->edtStartDate->setDate(QDate(2026, 11, 1));
        // KD05 of 20 November is in the new range already, but the old two rows stay until the
        // button is pressed.
        QCOMPARE(d->qryRcFree->rowCount(), 2);
        d->btnFind->click();
        QCOMPARE(column(d->qryRcFree, "vouCode"), (QStringList{"KD05", "KD02", "KD01"}));
    }

    // The lists follow the current checkout: payments by its own number JZ01, order lines and
    // deposits by its bill KD02.
    void checkoutsWithTheirLists()
    {
        auto d = open(QStringLiteral("C001"));
        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("结账账单")));
        // Only the checkout paid (partly) by the card; all its payments under it.
        QCOMPARE(column(d->qryCheckOrder, "vouCode"), QStringList{"JZ01"});
        // The card's 120 and the cash 30 make the footer's 150; filtering the payments by card
        // would leave one row and 120.
        QCOMPARE(d->qryCheckDetail->rowCount(), 2);
        QCOMPARE(grid(*d, "grdCheckDetail")->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("150.00"));
        // The cancelled line is left out.
        QCOMPARE(d->qryOrderDetail->rowCount(), 2);
        QCOMPARE(grid(*d, "grdOrderDetail")->footerText(QStringLiteral("MoneyTotal")), QStringLiteral("150.00"));
        QCOMPARE(d->qryDeposita->rowCount(), 1);
        // isVisibleTo() looks at the hidden state up to the dialog, so the result does not depend
        // on the window really being on screen.
        QVERIFY(d->grdDeposita->isVisibleTo(d.get()));

        // Without a checkout in the range the lists under it show empty, and no deposits.
        d->edtStartDate->setDate(QDate(2026, 12, 11));
        // From the 11th on, JZ01 of the 10th is out of range. JZ02 of the 12th is inside it but
        // was paid in cash, so no checkout remains.
        d->btnFind->click();
        QCOMPARE(d->qryCheckOrder->rowCount(), 0);
        QCOMPARE(d->qryOrderDetail->rowCount(), 0);
        QCOMPARE(d->qryCheckDetail->rowCount(), 0);
        QVERIFY(!d->grdDeposita->isVisibleTo(d.get()));
    }

    void redemptionsWithTheirLines()
    {
        auto d = open(QStringLiteral("C001"));
        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("积分兑换")));
        QCOMPARE(d->qryJFDH->rowCount(), 1);
        // Lines in the gifts' order.
        QCOMPARE(column(d->qryJFDHDetail, "ItemCode"), (QStringList{"P2", "P1"}));
        // The footers add 10 + 20 = 30 points and 1 + 2 = 3 pieces; the number column also shows
        // two decimals.
        QCOMPARE(grid(*d, "grdJFDHDetail")->footerText(QStringLiteral("JiFenTotal")), QStringLiteral("30.00"));
        QCOMPARE(grid(*d, "grdJFDHDetail")->footerText(QStringLiteral("number")), QStringLiteral("3.00"));
    }

    // The three flags vary independently: the time card has the count panel but no AddTime column,
    // while the lesson card has that column but no panel. None can be derived from another.
    void journalColumnsByKind_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fees");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<bool>("countPanel");
        QTest::newRow("stored value") << "C001" << "储值卡会员" << false << false << false;
        QTest::newRow("count card") << "C002" << "计次卡会员" << true << true << true;
        QTest::newRow("time card") << "C003" << "时段卡会员" << true << false << true;
        QTest::newRow("lesson card") << "C004" << "课时卡会员" << true << true << false;
    }
    void journalColumnsByKind()
    {
        QFETCH(QString, card);
        QFETCH(QString, caption);
        QFETCH(bool, fees);
        QFETCH(bool, counts);
        QFETCH(bool, countPanel);
        auto d = open(card);
        QCOMPARE(d->lblMemberType->text(), caption);
        // isVisibleTo() also counts hidden parents, so the panel is checked before another tab
        // becomes current.
        QCOMPARE(d->GJiCi->isVisibleTo(d.get()), countPanel);
        d->pgc->setCurrentIndex(tab(*d, QStringLiteral("充值消费")));
        // Column visibility is read from the dataset's fields, after the tab has been selected and
        // the journal opened.
        QCOMPARE(d->qryCardio->field(QStringLiteral("AddShipFree")).isVisible(), fees);
        QCOMPARE(d->qryCardio->field(QStringLiteral("AddTime")).isVisible(), counts);
    }

    void photoRowAndPictures()
    {
        const QString photos = QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = ?");
        QCOMPARE(count(photos, {QStringLiteral("C001")}), 0);
        open(QStringLiteral("C001"));
        open(QStringLiteral("C001"));
        // Exactly one empty row, however often the details open.
        QCOMPARE(count(photos, {QStringLiteral("C001")}), 1);
        // A card number that names no card adds nothing.
        open(QStringLiteral("NONE"));
        QCOMPARE(count(photos, {QStringLiteral("NONE")}), 0);

        // A real picture is encoded in memory, so that Photo1 can be decoded while the plain text
        // in Photo2 cannot.
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // An UPDATE is enough because the openings above have already added the row for C001.
        s->db().run(QStringLiteral("UPDATE HY_Photo SET Photo1 = ?, Photo2 = ? WHERE CardCode = 'C001'"),
                    {jpeg, QByteArray("not a picture")});
        auto d = open(QStringLiteral("C001"));
        // Photo1 feeds imgPhoto and Photo2 feeds imgLifePhoto. Bytes that are no picture leave an
        // empty image, just like a column that was never filled.
        QVERIFY(!d->imgPhoto->pixmap().isNull());
        QVERIFY(d->imgLifePhoto->pixmap().isNull());
        QVERIFY(d->imgTwoCode->pixmap().isNull());
    }

    void hobbyTabs()
    {
        auto d = open(QStringLiteral("C001"));
        QCOMPARE(d->rzpgcntrl1->count(), 1);
        QCOMPARE(d->rzpgcntrl1->tabText(0), QStringLiteral("运动"));
        // The list is named after its type code: ckLst followed by 01.
        auto *list = d->rzpgcntrl1->findChild<QListWidget *>(QStringLiteral("ckLst01"));
        QVERIFY(list);
        // Disabled, so the ticks can be seen here but not changed.
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("游泳"));
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        // The text shows the hobby's name; its code travels in the user role. The member holds the
        // second hobby, so ticking simply the first row would fail.
        QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("002"));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file rather than in a header.
ZUR_TEST_MAIN(TstTerminalMemberDetail)
#include "tst_terminalmemberdetail.moc"
