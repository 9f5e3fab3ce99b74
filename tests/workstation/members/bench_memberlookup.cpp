// Speed of finding a member card among 100,000 (with card types, hobbies and photo rows):
// the lookup by card number and by chip code, from a typed code to the register showing the
// card, the register's opening list with its footer sums and its first "编辑", the member
// picker's first page, and a list narrowed by a name prefix or a birthday window. The suite
// runs each once on both engines; for figures run
// scripts/bench.sh bench_memberlookup (SQLite), or build-bench/bin/benchmarks bench_memberlookup with
// ZUR_TEST_ENGINE=postgres and the ZUR_TEST_PG_* variables of a test server.
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/CardLookup.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_Member.h"
#include "workstation/members/UntHY_MemberCard.h"
#include "workstation/members/UntHY_MemberDlg.h"
#include "workstation/members/UntHY_MemberQuery.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

class bench_memberlookup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<THY_Memberfrm> w;
    static constexpr int Members = 100000;
    // The card the lookups find: in the middle of the list, with a photo of about 100 KB.
    const QString card = QStringLiteral("M1050000");
    const QString chip = QStringLiteral("C1050000");

    const db::Database &db() { return s->db(); }

    void fill()
    {
        const db::Database &d = db();
        const bool lite = d.engine() == db::Engine::SQLite;
        d.run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES "
                             "('T0', '普通卡', 'n', 1), ('T1', '银卡', 'n', 2), ('T2', '金卡', 'n', 3), ('T3', '钻石卡', 'n', 4)"));
        d.run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES "
                             "('01', '运动', 'n', 1), ('02', '音乐', 'n', 2), ('03', '阅读', 'n', 3)"));
        for (int t = 1; t <= 3; ++t)
            for (int h = 1; h <= 8; ++h)
                d.run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES (?, ?, ?, 'n', ?)"),
                      {QString::number(t * 100 + h), QStringLiteral("0%1").arg(t), QStringLiteral("爱好%1-%2").arg(t).arg(h), h});
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(Members);
        const QString birthday = lite ? QStringLiteral("date('1960-01-01', '+' || (i * 7 % 15000) || ' days')")
                                      : QStringLiteral("DATE '1960-01-01' + (i * 7 % 15000)");
        const QString created = lite ? QStringLiteral("datetime('2020-01-01', '+' || (i % 1500) || ' days')")
                                     : QStringLiteral("TIMESTAMP '2020-01-01' + (i % 1500) * INTERVAL '1 day'");
        d.run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, Sex, "
                             "Birthday, Mobile, CardYuE, CardJiFen, CZMoneyTotal, XFMoneyTotal, JiFenTotal, CreateUser, CreateDateTime, FkDate) ")
                  + series
                  + QStringLiteral("SELECT 'M' || (1000000 + i), 'C' || (1000000 + i), '1', 'T' || (i % 4), '1', "
                                   "substr('张王李赵刘陈杨黄周吴', 1 + i % 10, 1) || '会员' || (i * 7919 % 10007), "
                                   "CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, %1, '139' || (10000000 + i), "
                                   "(i * 3779 % 100000) / 100.0, i % 500, (i * 3779 % 100000) / 50.0, (i * 3779 % 100000) / 100.0, "
                                   "i % 900, 'admin', %2, %1 FROM n")
                        .arg(birthday, created));
        // Two hobbies a member, and a photo row without pictures.
        d.run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) ") + series
              + QStringLiteral("SELECT 'M' || (1000000 + i), '01', CAST(101 + i % 8 AS VARCHAR(3)) FROM n"));
        d.run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) ") + series
              + QStringLiteral("SELECT 'M' || (1000000 + i), '02', CAST(201 + i % 8 AS VARCHAR(3)) FROM n"));
        d.run(QStringLiteral("INSERT INTO HY_Photo (CardCode) ") + series + QStringLiteral("SELECT 'M' || (1000000 + i) FROM n"));
        d.run(QStringLiteral("UPDATE HY_Photo SET Photo1 = ? WHERE CardCode = ?"), {photo(), card});
        if (!lite)
            d.run(QStringLiteral("ANALYZE"));
    }

    // A picture of about 100 KB: noise does not compress.
    static QByteArray photo()
    {
        QImage image(190, 190, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random.generate() | 0xff000000u);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", data->path().toUtf8());
        registerMemberForms();
        s = std::make_unique<SignedIn>();
        fill();
        w.reset(createForm<THY_Memberfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->MainData->totalRows(), Members);
    }
    void cleanupTestCase()
    {
        w.reset();
        s.reset();
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("card number") << card;
        QTest::newRow("chip code") << chip;
    }
    void lookup()
    {
        QFETCH(QString, code);
        common::DataSet found;
        const QStringList columns{QStringLiteral("a.MemberName"), QStringLiteral("a.CardYuE"), QStringLiteral("b.CardTypeName")};
        const QDate today = common::clock::today();
        members::CardLookupResult result;
        QBENCHMARK {
            result = members::lookupMemberCard(found, db(), db::members::CardLookupPolicy::storedValueTopUp(), columns, code, today);
        }
        QVERIFY(result.accepted());
        QCOMPARE(result.cardCode, card);
    }

    // From a typed code to the register's card panel showing the card: the lookup, the
    // register on the card, its boxes, its hobby tabs and its photo.
    void typedCodeToCardPanel()
    {
        common::DataSet found;
        const QDate today = common::clock::today();
        const QString other = QStringLiteral("M1000001");
        bool shown = false;
        QBENCHMARK {
            // From another card each time, so the panel really changes.
            w->MainData->locate({QStringLiteral("CardCode")}, {other});
            const members::CardLookupResult r = members::lookupMemberCard(
                found, db(), db::members::CardLookupPolicy::storedValueTopUp(), {QStringLiteral("a.MemberName")}, chip, today);
            shown = r.accepted() && w->MainData->locate({QStringLiteral("CardCode")}, {r.cardCode});
            QCoreApplication::processEvents();
        }
        QVERIFY(shown);
        QCOMPARE(w->pnlCard->edtCardCode->text(), card);
        QVERIFY(w->pnlCard->pgcHobby->count() >= 1);
    }

    // The register's opening list: every card of kind "1" in use, its first page into the
    // grid with the whole list's footer count and sums.
    void registerList()
    {
        QBENCHMARK {
            w->RunQuery();
            QCoreApplication::processEvents();
        }
        QCOMPARE(w->MainData->rowCount(), THY_Memberfrm::ListPage);
        QCOMPARE(w->MainData->totalRows(), Members);
        QCOMPARE(w->DataGridDBTableView2->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：%1").arg(Members));
    }

    // The first "编辑" on the register just opened: its first card into edit, with the card
    // panel shown.
    void registerEdit()
    {
        w->RunQuery();
        QCoreApplication::processEvents();
        QBENCHMARK_ONCE {
            w->actEditExecute();
            QCoreApplication::processEvents();
        }
        QVERIFY(w->MainData->isEditing());
        QVERIFY(w->MainData->hasMoreRows());
        w->actCancelExecute();
    }

    // The member picker's opening (the introducer and leave picks): its first page of cards.
    void pickerOpening()
    {
        QBENCHMARK {
            std::unique_ptr<THY_MemberDlg> picker(createForm<THY_MemberDlg>());
            picker->show();
            QCoreApplication::processEvents();
            QCOMPARE(picker->qryMember->rowCount(), THY_MemberDlg::kPage);
        }
    }

    void narrowedList_data()
    {
        QTest::addColumn<QString>("term");
        QTest::newRow("name prefix") << "name";
        QTest::newRow("birthday window") << "birthday";
    }
    void narrowedList()
    {
        QFETCH(QString, term);
        THY_MemberQueryPanel *panel = w->pnlQuery;
        if (term == u"name") {
            panel->box(QStringLiteral("MemberName"))->setText(QStringLiteral("张会员1"));
        } else {
            panel->date(QStringLiteral("Birthday"), 0)->setDate(QDate(2000, 3, 1));
            panel->date(QStringLiteral("Birthday"), 1)->setDate(QDate(2000, 3, 7));
            panel->tick(QStringLiteral("Birthday"), 0)->setChecked(true);
            panel->tick(QStringLiteral("Birthday"), 1)->setChecked(true);
        }
        QBENCHMARK {
            w->RunQuery();
            QCoreApplication::processEvents();
        }
        const int rows = w->MainData->rowCount();
        panel->btn1Click();
        QVERIFY(rows > 0 && rows < Members / 10);
    }
};

ZUR_TEST_MAIN(bench_memberlookup)
#include "bench_memberlookup.moc"
