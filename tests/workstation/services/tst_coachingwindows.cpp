#include "common/report/Output.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/services/PrivateCoaching.h"
#include "workstation/services/UntSY_PrivateTeach.h"
#include "workstation/services/UntSY_SJJG.h"
#include "workstation/services/UntSY_SJXFDlg.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using db::Money;
using namespace workstation;
namespace coaching = workstation::services::coaching;

namespace {

// The windows as a desk with a default printer has them.
class PurchasePage : public TSY_PrivateTeachfrm {
public:
    QString GetDefaultPrinter() override { return QStringLiteral("desk printer"); }
};
class ConsumeDialog : public TSY_SJXFDlg {
public:
    QString GetDefaultPrinter() override { return QStringLiteral("desk printer"); }
};

// Writes every printed slip into a PDF file of the folder while it lives.
class SlipPrinter {
public:
    SlipPrinter()
    {
        m_previous = common::report::setPrintHandler([this](const common::report::PreparedReport &r, const common::report::PageSettings &) {
            const QString path = m_dir.filePath(QStringLiteral("slip%1.pdf").arg(m_files.size()));
            m_files << path;
            return common::report::writePdf(r, path);
        });
    }
    ~SlipPrinter() { common::report::setPrintHandler(m_previous); }
    const QStringList &files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    QStringList m_files;
    common::report::PrintHandler m_previous;
};

// The lines of a PDF's text without blanks at their ends, empty ones left out.
QStringList lines(const QString &pdf)
{
    QStringList out;
    for (const QString &line : pdfText(pdf).split(u'\n')) {
        // Some CJK fonts map characters to compatibility forms in the extracted text.
        const QString l = line.normalized(QString::NormalizationForm_KC).trimmed();
        if (!l.isEmpty() && l != QLatin1String("\f"))
            out << l;
    }
    return out;
}

} // namespace

// The purchase page and the consumption dialog on a signed-in desk: a chip code finds the
// card and the purchase keeps the card's own number; each slip carries the club's name and
// its lines in order.
class tst_coachingwindows : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    Money money(const QString &sql, const db::Params &params = {}) { return db::value::money(s->db().scalar(sql, params)); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        s->db().run(QStringLiteral("UPDATE sys_Parameter SET cm_name = '星河健身'"));
        s->dm.OpenParameter();
        s->db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 10)"));
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, TrainerPrice) VALUES ('P1', '李教练', 'y', 100)"));
        s->db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                   "CardYuE, CardEndDate) VALUES ('K1', 'CHIP1', '1', 'T1', '1', '张三', 1000, '2099-12-31')"));
    }
    void cleanup() { s.reset(); }

    void purchaseByChipCode()
    {
        BoxRecorder boxes;
        PurchasePage page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.actInset->trigger();
        QVERIFY(page.MainData->isEditing());
        QVERIFY(page.edtvouCode->text().startsWith(QLatin1String("SJ")));
        page.MainData->setValue(QStringLiteral("pnl"), QStringLiteral("P1"));
        page.MainData->setValue(QStringLiteral("Pname"), QStringLiteral("李教练"));
        page.MainData->setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromWhole(100)));
        page.MainData->setValue(QStringLiteral("Number"), QVariant::fromValue(Money::fromWhole(3)));
        QCOMPARE(page.MainData->current().money(QStringLiteral("MoneyTotal")), Money::fromWhole(300));
        page.MainData->setValue(QStringLiteral("CardCode"), QStringLiteral("CHIP1"));
        page.LookupPurchaseCard(QStringLiteral("CHIP1"));
        QCOMPARE(page.edtCardCode->text(), QStringLiteral("K1"));
        QCOMPARE(page.edtMemberName->text(), QStringLiteral("张三"));

        QCOMPARE(boxes.count(), 0);
        const QString hoursBox = page.edtNumber->text();
        SlipPrinter printer;
        boxes.answer(true);
        page.actSave->trigger();
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("确认要购买私教[李教练]吗?"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::trimmed(s->db().scalar(QStringLiteral("SELECT CardCode FROM SY_PrivateTeach"))), QStringLiteral("K1"));
        QCOMPARE(money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'K1'")), Money::fromWhole(700));
        QVERIFY(!page.MainData->isEditing());
        QCOMPARE(page.MainData->rowCount(), 1);

        QCOMPARE(printer.files().size(), 1);
        const QStringList text = lines(printer.files().first());
        const QStringList expected{QStringLiteral("星河健身"), QStringLiteral("私教购买单"), QString(52, u'-'),
                                   QStringLiteral("购买日期:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                   QStringLiteral("会员卡号:K1"), QStringLiteral("会员姓名:张三"), QStringLiteral("购买小时:") + hoursBox,
                                   QStringLiteral("教练姓名:李教练"), QStringLiteral("操作用户:admin"), QStringLiteral("客人签名:")};
        QCOMPARE(text, expected);
    }

    // Only coaches are listed (those that have left too); a price below 0 is refused and the
    // row stays in edit, 0 is saved.
    void coachPrices()
    {
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, didate) VALUES "
                                   "('P2', '王教练', 'y', '2024-01-31'), ('S1', '前台', 'n', NULL), ('S2', '保洁', NULL, NULL)"));
        BoxRecorder boxes;
        TSY_SJJGfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.MainData->rowCount(), 2);
        QVERIFY(page.MainData->locate({QStringLiteral("pnl")}, {QStringLiteral("P1")}));
        page.actEdit->trigger();
        QVERIFY(page.MainData->isEditing());
        page.MainData->setValue(QStringLiteral("TrainerPrice"), QVariant::fromValue(*Money::parse(QStringLiteral("-0.01"))));
        page.actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("私教价格不能小于0!"));
        QVERIFY(page.MainData->isEditing());
        page.MainData->setValue(QStringLiteral("TrainerPrice"), QVariant::fromValue(Money()));
        page.actSave->trigger();
        QVERIFY(!page.MainData->isEditing());
        QCOMPARE(money(QStringLiteral("SELECT TrainerPrice FROM HR_Personnel WHERE pnl = 'P1'")), Money());
    }

    void consumptionWithSlip()
    {
        coaching::PurchaseEntry e;
        e.cardCode = QStringLiteral("K1");
        e.vouDate = QDate::currentDate();
        e.pnl = QStringLiteral("P1");
        e.price = Money::fromWhole(100);
        e.number = Money::fromWhole(5);
        e.userId = QStringLiteral("admin");
        const QString number = coaching::savePurchase(s->db(), e).vouCode;

        BoxRecorder boxes;
        ConsumeDialog dialog;
        dialog.ensureCreated();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(boxes.count(), 0);
        dialog.edtCardCode->setText(QStringLiteral("CHIP1"));
        dialog.LookupConsumeCard(QStringLiteral("CHIP1"));
        QCOMPARE(dialog.edtCardCode->text(), QStringLiteral("K1"));
        QCOMPARE(dialog.qryPurchase->rowCount(), 1);

        // Too many hours: refused, nothing written.
        dialog.edtNumber->setText(QStringLiteral("6"));
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("消费时数[6]大于剩余时数[5]!"));

        SlipPrinter printer;
        dialog.edtNumber->setText(QStringLiteral("2"));
        boxes.answer(true);
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确认要消费私教[李教练][2]小时吗?"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(money(QStringLiteral("SELECT UseNumber FROM SY_PrivateTeach WHERE vouCode = ?"), {number}), Money::fromWhole(2));

        QCOMPARE(printer.files().size(), 1);
        const QStringList text = lines(printer.files().first());
        QVERIFY2(text.size() == 12, qPrintable(text.join(u'|')));
        QCOMPARE(text.value(0), QStringLiteral("星河健身"));
        QCOMPARE(text.value(1), QStringLiteral("私教消费单"));
        QVERIFY2(text.value(3).startsWith(QStringLiteral("消费时间:")), qPrintable(text.join(u'|')));
        QCOMPARE(text.mid(4), (QStringList{QStringLiteral("会员卡号:K1"), QStringLiteral("会员姓名:张三"),
                                          QStringLiteral("原剩余时数:5"), QStringLiteral("本次消费时数:2"),
                                          QStringLiteral("现剩余时数:3"), QStringLiteral("教练姓名:李教练"),
                                          QStringLiteral("操作用户:admin"), QStringLiteral("客人签名:")}));
    }
};

ZUR_TEST_MAIN(tst_coachingwindows)
#include "tst_coachingwindows.moc"
