/*
 * Follows a pre-issued card from its creation to its use, on a test database with simulated card
 * readers. The pre-issue dialog records a card in HY_PreFaCard with status 1, the picker offers it
 * to a register, and the register's save turns the status to 2, after which the list refuses to
 * delete it. Tests that start midway plant rows with preIssued, and row reads a card back by chip
 * code. Reader settings and simulated cards are prepared before the button is pressed. BoxRecorder
 * captures messages and ModalScript plays the part of a user in dialogs opened by the code under
 * test.
 */
#include "common/DataGrid.h"
#include "devices/SimulatedCardReaders.h"
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/CardReading.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_MemYFKDlg.h"
#include "workstation/members/UntHY_Member.h"
#include "workstation/members/UntHY_MemberCard.h"
#include "workstation/members/UntHY_YuFaKa.h"
#include "workstation/members/UntHY_YuFaKaDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;
using workstation::members::ReadICCard;
using workstation::members::ReadMagneticCard;

// Pre-issued cards: the pre-issue dialog on every medium, the list with its query and
// delete rules, the registers' picker, and taking a card up in the register.
class tst_hy_yufaka : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Built after the session and released before it. Each test gets its own fixture, so a card
    // left in a simulated reader does not reach the next test.
    std::unique_ptr<CardReaderFixture> readers;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    void setting(const char *code, const QString &value)
    {
        // Changes an existing setting and adds none, so a code absent from Sys_iniSet stays
        // absent. The tests use it for 200110, which picks the IC reader: "1" for contact and "2"
        // for contactless.
        db().run(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    void preIssued(const char *chip, const char *face, const char *kind, const char *status, const char *created = nullptr)
    {
        // The creation time is put into the SQL text because the default is the engine's
        // expression for the current time, and a bound value would be taken as plain data. A given
        // time is quoted as a literal instead. Status 2 also fills shUser with admin, as for a
        // card already used; other statuses leave it empty.
        db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus, CreateUser, "
                                "CreateDateTime, shUser) VALUES (?, ?, ?, 'T1', ?, 'admin', %1, ?)")
                     .arg(created ? QStringLiteral("'%1'").arg(QString::fromLatin1(created)) : db().dialect().now()),
                 {QString::fromLatin1(chip), QString::fromLatin1(face), QString::fromLatin1(kind), QString::fromLatin1(status),
                  QString::fromLatin1(*status == '2' ? "admin" : "")});
    }
    void failOn(const char *when, const QString &table)
    {
        // Makes the database itself refuse an INSERT or DELETE on the table, so the error takes
        // the same path as a real one. The trigger stays until dropFailure removes it, which lets
        // a test repeat the same press with and without the failure.
        const QString w = QString::fromLatin1(when);
        if (db().engine() == db::Engine::SQLite) {
            db().run(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(table, w));
        } else {
            // A PostgreSQL trigger has to call a function, so that is created first. OR REPLACE
            // allows it to exist already, since dropFailure removes the trigger but leaves the
            // function.
            db().run(QStringLiteral("CREATE OR REPLACE FUNCTION zur_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ "
                                    "LANGUAGE plpgsql"));
            db().run(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION zur_fail()").arg(table, w));
        }
    }
    void dropFailure(const QString &table)
    {
        // In PostgreSQL a trigger's name belongs to its table and the drop must name that table;
        // SQLite drops it by name alone.
        db().run(QStringLiteral("DROP TRIGGER fail_%1%2").arg(table, db().engine() == db::Engine::SQLite ? QString() : QStringLiteral(" ON ") + table));
    }
    QString focusName() const
    {
        // Gives an empty string when no widget of the application has the focus, so a comparison
        // fails with a readable difference instead of touching a null pointer.
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // The pre-issue dialog, shown, with its choices.
    std::unique_ptr<THY_MemYFKDlg> dialog(int medium, int kind = 0)
    {
        // Waits until the window is active because the tests ask for the focused widget, and there
        // is none in an inactive application. If activation fails a warning is logged and the test
        // goes on, so that warning is the first thing to look for when a focus check fails. Medium
        // and kind are button ids; kind 0 is recorded as an empty MemberType.
        std::unique_ptr<THY_MemYFKDlg> d(createForm<THY_MemYFKDlg>());
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("pre-issue dialog not active");
        d->CardTypeChoice->button(medium)->setChecked(true);
        d->MemTypeChoice->button(kind)->setChecked(true);
        return d;
    }
    QStringList row(const QString &chip)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT CardCode, MemberType, CardTypeCode, CardStatus, CreateUser, CardPwd "
                                              "FROM HY_PreFaCard WHERE ChipCode = ?"),
                               {chip});
        // An empty list means that no card has this chip code, which the tests use as proof that
        // nothing was recorded.
        if (!q.next())
            return {};
        QStringList values;
        // NULL is spelled out so that it differs from an empty string. The bound of 6 must match
        // the number of columns selected above; callers pick values by position, for example 0 for
        // the face number and 3 for the status.
        for (int i = 0; i < 6; ++i)
            values << (q.value(i).isNull() ? QStringLiteral("NULL") : db::value::trimmed(q.value(i)));
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        readers = std::make_unique<CardReaderFixture>();
        // T1 is in use and OLD is stopped, so the tests can tell an unknown type from one that is
        // merely stopped.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES "
                                "('T1', '金卡', 'n', 1), ('OLD', '旧卡', 'y', 2)"));
        // The first member's card number and chip code differ, so a clash with either can be
        // tested by itself. The second member's number is the signed reading of serial 80000001:
        // hexadecimal 80000001 is 2147483649, and less 4294967296 that is −2147483647.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) VALUES "
                                "('M001', 'C001', '1', 'T1', '张三'), ('-2147483647', 'S1', '1', 'T1', '李四')"));
    }
    void cleanup()
    {
        // Readers go first, in the reverse of the order in which init made them.
        readers.reset();
        s.reset();
    }

    // "ID卡": nothing written, the typed chip code recorded with the face number, no kind
    // and no type; the codes are emptied for the next card, the choices stay.
    void preIssueIdCard()
    {
        BoxRecorder boxes;
        auto d = dialog(THY_MemYFKDlg::IdCard);
        // The chip box has the focus at opening, so a swipe lands there without a click. Its text
        // is masked, as the echo mode shows.
        QCOMPARE(focusName(), QStringLiteral("edtCardCode"));
        QCOMPARE(d->edtCardCode->echoMode(), QLineEdit::Password);
        d->edtCardCode->setText(QStringLiteral("7731"));
        // Enter walks chip → face → card type.
        QTest::keyClick(d->edtCardCode, Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("edtCardFaceCode"));
        d->edtCardFaceCode->setText(QStringLiteral("A001"));
        QTest::keyClick(d->edtCardFaceCode, Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("edtCardType"));
        // F5 anywhere writes.
        QTest::keyClick(d->edtCardType, Qt::Key_F5);
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡成功!"));
        // The columns follow row(): face number, kind, type, status, user, password. What was not
        // chosen is stored as an empty string, not as NULL.
        QCOMPARE(row(QStringLiteral("7731")), (QStringList{"A001", "", "", "1", "admin", ""}));
        QVERIFY(d->edtCardCode->text().isEmpty());
        QVERIFY(d->edtCardFaceCode->text().isEmpty());
        QCOMPARE(focusName(), QStringLiteral("edtCardCode"));
        QVERIFY(d->isVisible());
        // The next card keeps the kind and the type.
        d->MemTypeChoice->button(2)->setChecked(true);
        // Both choices are made after the first card was recorded, and the row for 7732 must carry
        // them: kind 2 and type OLD. No face number is typed this time, so the first value is
        // empty.
        d->edtCardType->setText(QStringLiteral("OLD"));   // a stopped type typed by hand counts
        d->edtCardCode->setText(QStringLiteral("7732"));
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡成功!"));
        QCOMPARE(row(QStringLiteral("7732")), (QStringList{"", "2", "OLD", "1", "admin", ""}));
        QCOMPARE(d->edtCardType->text(), QStringLiteral("OLD"));
        // "清空" empties the boxes, not the choices.
        d->edtCardCode->setText(QStringLiteral("x"));
        d->btnClear->click();
        for (QLineEdit *box : {d->edtCardCode, d->edtCardFaceCode, d->edtCardType, d->edtCardTypeM})
            QVERIFY(box->text().isEmpty());
        QCOMPARE(d->MemTypeChoice->checkedId(), 2);
    }

    // Each refusal, in the order the press tests them; nothing is written or recorded.
    void preIssueRefused_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<QString>("readerKind");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Short names for the media, to keep the rows readable.
        const int id = THY_MemYFKDlg::IdCard, ic = THY_MemYFKDlg::IcCard, stripe = THY_MemYFKDlg::StripeCard;
        // Stripe with an empty chip code as well, so two rules are broken at once. The message
        // about the type shows that this test comes before the one for the chip.
        QTest::newRow("unknown type before all else") << stripe << "1" << "" << "" << "NONE" << "请输入有效的卡类型编码!"
                                                       << "edtCardType";
        QTest::newRow("empty chip") << id << "1" << "" << "A1" << "" << "请把光标定位到卡芯编号输入框中然后刷卡!" << "edtCardCode";
        QTest::newRow("a member's chip code") << stripe << "1" << "C001" << "" << "" << "此卡已发过卡,卡持有者[张三],请查证!"
                                              << "edtCardCode";
        QTest::newRow("a member's card number") << ic << "1" << "M001" << "" << "" << "此卡已发过卡,卡持有者[张三],请查证!"
                                                << "edtCardCode";
        QTest::newRow("pre-issued already") << id << "1" << "P1" << "" << "" << "此卡已预发,请查证!" << "edtCardCode";
        // A face number is compared with members' chip codes too, not just with their card
        // numbers. N1 itself is free, so the press gets past the chip checks and the focus goes to
        // the face box.
        QTest::newRow("face is a member's chip code") << id << "1" << "N1" << "C001" << "" << "会员卡号已存在,请重新输入!"
                                                      << "edtCardFaceCode";
        QTest::newRow("face is a pre-issued card's") << id << "1" << "N1" << "PF1" << "" << "会员卡号已存在,请重新输入!"
                                                     << "edtCardFaceCode";
        // "0" and the empty value further down both count as no reader chosen, and the message
        // names the parameter to set.
        QTest::newRow("IC reader kind not set") << ic << "0" << "N1" << "" << "" << "请在系统参数界面配置【200110】参数!"
                                                << "edtCardCode";
        QTest::newRow("IC reader kind empty") << ic << "" << "N1" << "" << "" << "请在系统参数界面配置【200110】参数!"
                                              << "edtCardCode";
        QTest::newRow("contact card of another type") << ic << "1" << "N1" << "" << "" << "请插入SLE4442接触式IC卡!"
                                                      << "edtCardCode";
        // The chip box is empty here and in the next row, yet the answer is not the one for an
        // empty chip: with a contactless reader the code comes from the card.
        QTest::newRow("contactless, no card") << ic << "2" << "" << "" << "" << "请把M1感应IC卡放在感应机上!" << "edtCardCode";
        QTest::newRow("contactless serial on a member card")
            << ic << "2" << "" << "" << "" << "此卡已发过卡,卡持有者[李四],请查证!" << "edtCardCode";
    }
    void preIssueRefused()
    {
        QFETCH(int, medium);
        QFETCH(QString, readerKind);
        QFETCH(QString, chip);
        QFETCH(QString, face);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // One pre-issued card is there for all the rows; its chip code P1 and its face PF1 serve
        // the two rows about clashes with stock.
        preIssued("P1", "PF1", "", "1");
        setting("200110", readerKind);
        // A stripe card with known content is present in each row, whatever the medium. Reading it
        // back at the end shows that no refusal wrote to it.
        readers->sim({"stripe", "present", "BLANK"});
        // Two rows need a special card in the reader and are picked out by part of their names, so
        // renaming "another type" or "member card" in the data would leave them without it.
        if (QByteArray(QTest::currentDataTag()).contains("another type"))
            readers->sim({"contact", "present", "--chip", "1"});
        if (QByteArray(QTest::currentDataTag()).contains("member card"))
            readers->sim({"contactless", "present", "--serial", "80000001", "--key", "3c9a07d51e8b"});
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM HY_PreFaCard"));
        BoxRecorder boxes;
        auto d = dialog(medium);
        d->edtCardCode->setText(chip);
        d->edtCardFaceCode->setText(face);
        d->edtCardType->setText(type);
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(focusName(), focus);
        // A refusal must leave the table as it was; the count taken earlier already includes the
        // planted P1.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PreFaCard")), before);
        QCOMPARE(readers->card("stripe").value(QStringLiteral("track")).toString(), QStringLiteral("BLANK"));
        // The button has to be usable again after a refusal, or the clerk could not correct the
        // entry and press once more.
        QVERIFY(d->btnOK->isEnabled());
    }

    // The stripe receives the chip code; a failed write records nothing, and the press
    // after the card is fixed records it.
    void preIssueStripe()
    {
        BoxRecorder boxes;
        auto d = dialog(THY_MemYFKDlg::StripeCard, 1);
        d->edtCardCode->setText(QStringLiteral("S-100"));
        // No stripe card has been presented yet, so the write fails. Recording comes after
        // writing: a row made first would name a card that does not carry its code. The typed code
        // stays for the second press.
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("写卡失败!"));
        QVERIFY(row(QStringLiteral("S-100")).isEmpty());
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("S-100"));
        readers->sim({"stripe", "present", ""});
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡成功!"));
        QCOMPARE(row(QStringLiteral("S-100")).value(1), QStringLiteral("1"));
        // Reads the simulated stripe through the same function the program uses, so the written
        // content and its reading are checked together.
        QCOMPARE(ReadMagneticCard(), QStringLiteral("S-100"));
    }

    // The contact card's field "CardCode" takes the chip code; the contactless serial becomes
    // the chip code (negative with the top bit set); reading either card later gives it.
    void preIssueIcCards_data()
    {
        QTest::addColumn<QString>("readerKind");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chip");
        QTest::newRow("contact") << "1" << QStringList{"contact", "present", "--code", "A1B2C3"} << "IC-77" << "IC-77";
        // The serial is hexadecimal: 80000010 is 2147483664, beyond the signed 32-bit range, and
        // less 4294967296 it becomes −2147483632.
        QTest::newRow("contactless, top bit set")
            << "2" << QStringList{"contactless", "present", "--serial", "80000010", "--key", "3c9a07d51e8b"} << "" << "-2147483632";
        // 00000010 has its top bit clear and is simply 16. The typed "junk" must not survive,
        // because the code of a contactless card is taken from its serial.
        QTest::newRow("contactless replaces what was typed")
            << "2" << QStringList{"contactless", "present", "--serial", "00000010", "--key", "3c9a07d51e8b"} << "junk" << "16";
    }
    void preIssueIcCards()
    {
        QFETCH(QString, readerKind);
        QFETCH(QStringList, present);
        QFETCH(QString, typed);
        QFETCH(QString, chip);
        setting("200110", readerKind);
        // The card is put in the reader before the press, as a clerk would do.
        readers->sim(present);
        BoxRecorder boxes;
        auto d = dialog(THY_MemYFKDlg::IcCard);
        d->edtCardCode->setText(typed);
        d->edtCardFaceCode->setText(QStringLiteral("F-1"));
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡成功!"));
        // value gives an empty string if the row is missing, so an unrecorded card shows up as a
        // failed comparison and not as an index error.
        QCOMPARE(row(chip).value(0), QStringLiteral("F-1"));
        QCOMPARE(ReadICCard(readerKind), chip);
        // The same card again is refused as pre-issued.
        d->edtCardCode->setText(chip);
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("此卡已预发,请查证!"));
        // This test plants no rows, so a count of 1 means that the second press added nothing.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PreFaCard")), 1);
    }

    // A refused insert keeps the boxes; "写卡" again records the card.
    void preIssueInsertFails()
    {
        // In place before the press, so the insert itself is what fails; an ID card needs no
        // writing, which leaves the database as the one source of the error.
        failOn("INSERT", QStringLiteral("HY_PreFaCard"));
        BoxRecorder boxes;
        auto d = dialog(THY_MemYFKDlg::IdCard);
        d->edtCardCode->setText(QStringLiteral("7731"));
        d->edtCardFaceCode->setText(QStringLiteral("A001"));
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡失败!"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("7731"));
        QCOMPARE(d->edtCardFaceCode->text(), QStringLiteral("A001"));
        // With the trigger gone, the second press uses the texts still in the boxes. Nothing is
        // typed again, so the row also proves that the failure kept them.
        dropFailure(QStringLiteral("HY_PreFaCard"));
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡成功!"));
        QCOMPARE(row(QStringLiteral("7731")).value(0), QStringLiteral("A001"));
    }

    // The picker offers the cards in stock of the register's kind and of no kind.
    void picker()
    {
        // One card for each case: K1 is of another kind, K2 of the wanted kind, K0 of no kind, and
        // U2 of the wanted kind but used. For kind 2 that leaves K0 and K2.
        preIssued("K1", "F-K1", "1", "1");
        preIssued("K2", "F-K2", "2", "1");
        preIssued("K0", "F-K0", "", "1");
        preIssued("U2", "F-U2", "2", "2");
        std::unique_ptr<THY_YuFaKaDlg> d(createForm<THY_YuFaKaDlg>());
        // The kind is passed as a Qt property here and as a plain member further down; both have
        // to take effect before the dialog lists its cards.
        d->setProperty("MemberType", QStringLiteral("2"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        const auto listed = [&] {
            QStringList chips;
            for (int i = 0; i < d->qryPreCard->rowCount(); ++i)
                chips << d->qryPreCard->row(i).text(QStringLiteral("ChipCode"));
            return chips;
        };
        QCOMPARE(listed(), (QStringList{"K0", "K2"}));
        QCOMPARE(focusName(), QStringLiteral("edtMemberCode"));
        // The grid's first cell shows stars, while the data set behind it still holds the real
        // values that listed() reads.
        QCOMPARE(d->cxgrdMain->model()->data(d->cxgrdMain->model()->index(0, 0)).toString(), QStringLiteral("**"));
        // Enter in 预发卡号 finds a card by its face number or its chip code.
        for (const char *code : {"F-K2", "K2"}) {
            d->edtMemberCode->setText(QString::fromLatin1(code));
            QTest::keyClick(d->edtMemberCode, Qt::Key_Return);
            QCOMPARE(listed(), QStringList{"K2"});
        }
        d->btnOK->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The result is given back in the dialog's own members: ChipCode has the chip code,
        // CardCode the face number, and the type comes with its name, so the caller need not look
        // it up.
        QCOMPARE(d->property("ChipCode").toString(), QStringLiteral("K2"));
        QCOMPARE(d->CardCode, QStringLiteral("F-K2"));
        QCOMPARE(d->CardTypeCode, QStringLiteral("T1"));
        QCOMPARE(d->CardTypeName, QStringLiteral("金卡"));
        // With nothing listed OK stays open.
        std::unique_ptr<THY_YuFaKaDlg> empty(createForm<THY_YuFaKaDlg>());
        // K0 has no kind and would be offered for kind 3 too, but its type is T1. The filter on
        // OLD is what empties the list.
        empty->MemberType = QStringLiteral("3");
        empty->show();
        empty->edtCardType->setText(QStringLiteral("OLD"));
        empty->btnFind->click();
        QCOMPARE(empty->qryPreCard->rowCount(), 0);
        empty->btnOK->click();
        QVERIFY(empty->isVisible());
        QVERIFY(empty->ChipCode.isEmpty());
    }

    // The register takes a card up through the picker; its save marks the card used.
    void registerTakesUpACard()
    {
        // A card of no kind, so it is on offer whichever kind the register asks for.
        preIssued("K9", "F-K9", "", "1");
        std::unique_ptr<THY_Memberfrm> w(createForm<THY_Memberfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ModalScript script;
        // The script has to be ready before the action runs, because the picker is modal and would
        // otherwise wait for a user. It presses OK by invoking the slot by name and hands the
        // dialog's result back to the register.
        script.then([](QDialog &d) {
            d.show();
            QMetaObject::invokeMethod(&d, "btnOKClick");
            return d.result();
        });
        BoxRecorder boxes;
        w->actFanShenExecute();
        QCOMPARE(script.shown(), 1);
        // Taking a card up starts a new member record holding the chip code; nothing is marked as
        // used until that record is saved. The name is then filled in before the save.
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        QCOMPARE(w->pnlCard->edtChipCode->text(), QStringLiteral("K9"));
        w->MainData->setValue(QStringLiteral("MemberName"), QStringLiteral("赵六"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:F-K9"));
        // Position 3 is the status: 2, where the planted row had 1.
        QCOMPARE(row(QStringLiteral("K9")).value(3), QStringLiteral("2"));
    }

    // The list: this month's cards in stock at first; "全部" shows the used ones as well.
    void list()
    {
        preIssued("A1", "F-A1", "1", "1");
        preIssued("A2", "F-A2", "2", "2");
        // In stock like A1 but dated 2001, so the opening filter on the date hides it. A2 is
        // hidden by its status instead.
        preIssued("OLD1", "F-OLD", "1", "1", "2001-01-05 10:00:00");
        std::unique_ptr<THY_YuFaKa> w(createForm<THY_YuFaKa>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!w->actInset->isVisible());
        QVERIFY(!w->actFanShen->isVisible());
        QCOMPARE(w->actShenHe->text(), QStringLiteral("会卡预售"));
        QCOMPARE(w->MainData->reportName(), QStringLiteral("会卡预售"));
        const auto listed = [&] {
            QStringList chips;
            for (int i = 0; i < w->MainData->rowCount(); ++i)
                chips << w->MainData->row(i).text(QStringLiteral("ChipCode"));
            return chips;
        };
        QCOMPARE(listed(), QStringList{"A1"});
        QCOMPARE(w->MainData->current().text(QStringLiteral("MemberTypeName")), QStringLiteral("储值卡"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardStatusName")), QStringLiteral("预发"));
        // Index 0 is the choice without a status filter, so A2 joins the list while the date still
        // keeps OLD1 out.
        w->cbxCardStatus->setCurrentIndex(0);
        w->actOKExecute();
        QCOMPARE(listed(), (QStringList{"A1", "A2"}));
        // Compared with the name stored in Sys_user, not a fixed text, so the test does not depend
        // on what the schema calls admin.
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("shUserName")), db::value::text(db().scalar(
                     QStringLiteral("SELECT SU_NM FROM Sys_user WHERE SU_ID = 'admin'"))));
        // Without the begin date OLD1 comes in; with kind 1 chosen A2, which is of kind 2, drops
        // out.
        w->chbxBeginDate->setChecked(false);
        w->cbxMemberType->setCurrentIndex(1);
        w->actOKExecute();
        QCOMPARE(listed(), (QStringList{"A1", "OLD1"}));
        // The blanks around the number are deliberate: the query has to trim what was typed to
        // find F-OLD.
        w->edtCardCode->setText(QStringLiteral(" F-OLD "));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{"OLD1"});
        // "会卡预售" opens the pre-issue dialog and lists again when it closes.
        ModalScript script;
        QString shown;
        script.then([&](QDialog &d) {
            shown = d.windowTitle();
            // Adds a row while the dialog counts as open, with the face number the filter still
            // asks for. Finding it afterwards proves that the list was read again with the same
            // filter, even though the dialog ended as rejected.
            preIssued("OLD2", "F-OLD", "1", "1", "2001-01-06 10:00:00");
            return int(QDialog::Rejected);
        });
        w->actShenHeExecute();
        QCOMPARE(shown, QStringLiteral("预发卡"));
        QCOMPARE(listed(), (QStringList{"OLD1", "OLD2"}));
    }

    void listDelete()
    {
        preIssued("A1", "F-A1", "1", "1");
        preIssued("A2", "F-A2", "1", "2");
        std::unique_ptr<THY_YuFaKa> w(createForm<THY_YuFaKa>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Used cards must be listed for the refusal to be tested, since the opening filter leaves
        // them out.
        w->cbxCardStatus->setCurrentIndex(0);
        w->actOKExecute();
        BoxRecorder boxes;
        // Counts the log entries of deletions from this window. It must stay at 0 until a delete
        // really goes through.
        const auto logs = [&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE MA_NM = '会员卡预售' AND DO_TH = '5'"));
        };
        // Delete works on the current row, so the wanted card is made current first. A2 is refused
        // for being used, and its row must still be there.
        QVERIFY(w->MainData->locate({QStringLiteral("ChipCode")}, {QStringLiteral("A2")}));
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("此卡已使用,不允许再删除!"));
        QVERIFY(!row(QStringLiteral("A2")).isEmpty());
        QVERIFY(w->MainData->locate({QStringLiteral("ChipCode")}, {QStringLiteral("A1")}));
        // No: nothing happens.
        boxes.answer(false);
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
        QVERIFY(!row(QStringLiteral("A1")).isEmpty());
        // A failed delete says so and leaves the row.
        failOn("DELETE", QStringLiteral("HY_PreFaCard"));
        // The question is answered yes this time, so the delete goes as far as the trigger.
        boxes.answer(true);
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("删除失败!"));
        QVERIFY(!row(QStringLiteral("A1")).isEmpty());
        // The failed delete must leave no log entry, or the log would report a deletion that never
        // took place.
        QCOMPARE(logs(), 0);
        dropFailure(QStringLiteral("HY_PreFaCard"));
        boxes.answer(true);
        w->actDeleteExecute();
        QVERIFY(row(QStringLiteral("A1")).isEmpty());
        QCOMPARE(logs(), 1);
        // A2 is the one card left, which also shows that the list was refreshed after the delete.
        QCOMPARE(w->MainData->rowCount(), 1);
        // Nothing left to delete.
        w->cbxCardStatus->setCurrentIndex(1);
        w->actOKExecute();
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
    }
};

// As in any test whose Q_OBJECT class lives in the .cpp, the moc include has to follow the class
// definition.
ZUR_TEST_MAIN(tst_hy_yufaka)
#include "tst_hy_yufaka.moc"
