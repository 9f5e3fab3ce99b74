/*
 * Runs the stored-value register window against a real database, with simulated card readers,
 * cameras, scanners and fingerprint engines. init() seeds card types, hobbies and two cards, then
 * opens the window, so a test that changes a setting read at opening calls reopen() afterwards.
 * Most tests start or locate a card, change it through the dataset or the panel's boxes, execute a
 * toolbar action and then compare the recorded message with what the tables hold. Device factories
 * and handlers are set for the whole process, so they are cleared again before the locals they
 * refer to can be used after their end.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "database/Transaction.h"
#include "database/members/PreIssue.h"
#include "database/procedures/Procedures.h"
#include "devices/Fingerprint.h"
#include "devices/PhotoFiles.h"
#include "devices/VideoSource.h"
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/CardOperationDialog.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_Member.h"
#include "workstation/members/UntHY_MemberCard.h"
#include "workstation/members/UntHY_MemberQuery.h"
#include "workstation/shell/IdCardScan.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"
#include "common/IniFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

namespace {

// Delivers the same blue 64 by 48 frame whenever it is asked, so a snapshot can be taken without
// hardware. The video window belongs to the parent it is given.
class StillCamera : public devices::VideoSource {
public:
    QStringList devices() override { return {QStringLiteral("camera")}; }
    QWidget *createVideoWindow(QWidget *parent) override { return new QLabel(parent); }
    void selectDevice(int) override {}
    QImage currentFrame() override
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
    void stop() override {}
};

// One solid colour is enough here: the tests check that a picture was stored and in which column,
// not what it shows.
QImage picture(QColor colour)
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The stored-value register: save checks and the save's one transaction, validity, pre-issued
// cards, delete, top-up gate, hobbies, masking, photos and fingerprint enrolment.
class tst_hy_member : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so that destruction in reverse order takes the window down
    // before the session it reads through, as cleanup() does explicitly.
    std::unique_ptr<THY_Memberfrm> w;
    // cleanup() leaves this folder alone; the next init() replaces it before it points
    // XDG_DATA_HOME at the new path.
    std::unique_ptr<QTemporaryDir> data;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    void setting(const char *code, const QString &value)
    {
        // An update touches existing rows only, so a code that is not in Sys_iniSet changes
        // nothing and raises no error. Some settings are picked up when the window is shown and
        // need reopen() or a new showing; 200140 takes effect at the save.
        db().run(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    void addCard(const QString &card, const QString &chip, const QString &kind, const QString &status = QStringLiteral("1"),
                 const QString &idNumber = QString(), int balance = 0)
    {
        // The name is "会员" followed by the card number, which scan() relies on when it expects
        // "会员A001". An empty identity number is stored as NULL rather than as empty text.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "IDNumber, CardYuE) VALUES (?, ?, ?, 'T1', ?, ?, ?, ?)"),
                 db::Params{card, chip, kind, status, QString(QStringLiteral("会员") + card),
                            idNumber.isEmpty() ? QVariant() : QVariant(idNumber), balance});
    }
    void reopen()
    {
        // The new window is built before reset() destroys the old one, so two exist for a moment.
        w.reset(createForm<THY_Memberfrm>());
        w->show();
        w->activateWindow();
        // Focus checks need an active window: QApplication::focusWidget() is null while none of
        // the application's windows is active, and focusName() would then return empty text.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Makes the card the current row and returns false when the list does not hold it. The row
    // need not have been read yet: the long-list test reaches L1400 this way.
    bool go(const QString &card) { return w->MainData->locate({QStringLiteral("CardCode")}, {card}); }
    // A new card as typed.
    void start(const QString &name, const QString &chip, const QString &card, const QString &type = QStringLiteral("T1"))
    {
        // Checks that the dataset went into insert state first, since set() writes to the current
        // record and would otherwise touch the card that was being shown. The check only leaves
        // this helper; the calling test goes on.
        w->actInsetExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        set({{"MemberName", name}, {"ChipCode", chip}, {"CardCode", card}, {"CardTypeCode", type}});
    }
    void set(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        // Writes fields straight into the dataset, in the order given, without going through the
        // boxes. Tests that depend on typing, such as the one for the password, use the boxes
        // instead.
        for (const auto &[f, v] : values)
            w->MainData->setValue(QString::fromLatin1(f), v);
    }
    QString focusName() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    void failOn(const QString &table)
    {
        // Makes inserts into one table fail inside the database, so the save meets a genuine error
        // halfway. The trigger is called fail_ plus the table name, which saveIsOneTransaction()
        // needs to drop it again. SQLite can raise the error in the trigger body, while PostgreSQL
        // needs a function for it.
        if (db().engine() == db::Engine::SQLite) {
            db().run(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(table));
        } else {
            db().run(QStringLiteral("CREATE OR REPLACE FUNCTION zur_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ "
                                    "LANGUAGE plpgsql"));
            db().run(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION zur_fail()").arg(table));
        }
    }
    // Used to see that a captured picture is on disk while it waits for the save, and that the
    // save removes it afterwards.
    QStringList photoFiles() const { return QDir(devices::PhotoFolder()).entryList(QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        // The folder and the variable come before the session, so that whatever looks up the data
        // folder later finds this test's own.
        data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", data->path().toUtf8());
        s = std::make_unique<SignedIn>();
        // The validity periods of 1, 12 and 0 months are the three cases of validity(): a short
        // month, a full year and no end date.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID) VALUES "
                                "('T1', '金卡', 1, 10), ('T12', '年卡', 12, 20), ('T0', '不限卡', 0, 30)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('01', '运动', 'n', 1)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES "
                                "('001', '01', '游泳', 'n', 1), ('002', '01', '瑜伽', 'n', 2)"));
        // A001 is of kind 1 and appears in this register; B001 is of kind 2 and does not. Its
        // codes and its identity number ID1 let the save checks show that they look at cards the
        // list never shows.
        addCard(QStringLiteral("A001"), QStringLiteral("CA001"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("ID2"));
        addCard(QStringLiteral("B001"), QStringLiteral("CB001"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("ID1"));
        db().run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES ('A001', '01', '001')"));
        // Opened last, so the window reads the rows inserted above when it first fills its list
        // and its hobby tabs.
        reopen();
    }
    void cleanup()
    {
        // The window goes first because it still uses the session's database.
        w.reset();
        s.reset();
        // The factory set in fingerprints() captures a local variable by reference. Left in place,
        // it would write through a dead reference when the next window creates its engine.
        devices::setFingerprintEngineFactory({});
        devices::setVideoSourceFactory({});
    }

    // "写卡" on a contactless card: the serial becomes the card number that the save stores;
    // the issued mark refuses a second card for the member and is cleared by another card.
    void writeCardTakesTheSerial()
    {
        CardReaderFixture f;
        setting("200100", QStringLiteral("2"));
        setting("200110", QStringLiteral("2"));
        // The window was opened by init() before the two settings were changed, so it is built
        // again to pick them up.
        reopen();
        f.sim({"contactless", "present", "--serial", "80000001", "--key", "3c9a07d51e8b"});
        start(QStringLiteral("新会员"), QStringLiteral("CX1"), QStringLiteral("TYPED"));
        QVERIFY(w->pnlCard->btnWriteCard->isEnabled());
        w->pnlCard->btnWriteCard->click();
        // The serial is read as a signed 32-bit number: hexadecimal 80000001 is 2147483649, which
        // less 4294967296 gives -2147483647. The result replaces the typed number in the box.
        QCOMPARE(w->pnlCard->edtCardCode->text(), QStringLiteral("-2147483647"));
        QCOMPARE(f.messages(), QStringList{QStringLiteral("提示信息|发卡成功!")});
        w->actSaveExecute();
        QVERIFY(!w->MainData->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = ? AND ChipCode = 'CX1'"),
                       {QStringLiteral("-2147483647")}),
                 1);
        // The same member once more: refused.
        f.boxes.clear();
        // Locating the saved card again leaves the issued mark in place; only a different card
        // clears it.
        QVERIFY(go(QStringLiteral("-2147483647")));
        w->pnlCard->btnWriteCard->click();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("提示信息|已经发过卡,不允许重复发卡!")});
        // Another member's card is shown: its card can be written.
        f.boxes.clear();
        QVERIFY(go(QStringLiteral("A001")));
        w->pnlCard->btnWriteCard->click();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("提示信息|发卡成功!")});
    }

    // "写卡" on a visual card: the card and the card-number box take the chip code, which the
    // save stores; the face shows it.
    void writeVisualCard()
    {
        CardReaderFixture f;
        setting("200100", QStringLiteral("3"));
        // The port is kept as text with its prefix; further down the simulated reader is expected
        // to have been opened on port 3, taken from "COM3".
        db().run(QStringLiteral("UPDATE sys_Parameter SET isVisualCard = 'y', VisualCardCom = 'COM3', VisualCardHead1 = '健身会所'"));
        reopen();
        QCOMPARE(w->pnlCard->btnWriteCard->toolTip(), QStringLiteral("写可视卡"));
        f.sim({"visual", "present"});
        start(QStringLiteral("新会员"), QStringLiteral("VX1"), QStringLiteral("TYPED"));
        w->pnlCard->btnWriteCard->click();
        // Unlike the contactless card, a visual card written with success brings no message, so
        // the box and the reader's file are what tell.
        QVERIFY(f.messages().isEmpty());
        QCOMPARE(w->pnlCard->edtCardCode->text(), QStringLiteral("VX1"));
        QCOMPARE(f.card("visual").value(QStringLiteral("number")).toString(), QStringLiteral("VX1"));
        const QString face = f.card("visual").value(QStringLiteral("text")).toString();
        // The face begins with the configured heading, an empty line and then the card type. The
        // separators are a line feed followed by a carriage return, in that order, and the
        // comparison depends on it.
        QVERIFY2(face.startsWith(QStringLiteral("健身会所\n\r\n\r卡类型:")), qPrintable(face));
        QVERIFY2(face.contains(QStringLiteral("\n\r会员卡号:VX1\n\r")), qPrintable(face));
        QCOMPARE(devices::SimulatedReaderFile(f.dir.path(), QStringLiteral("visual")).load().value(QStringLiteral("port")).toInt(), 3);
        w->pnlCard->btnWriteCard->click();
        QCOMPARE(f.messages(), QStringList{QStringLiteral("提示信息|已经发过卡,不允许重复发卡!")});
        w->actSaveExecute();
        QVERIFY(!w->MainData->isEditing());
        // Card number and chip code are equal here, which the uniqueness checks have to let
        // through because both belong to the same card.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'VX1' AND ChipCode = 'VX1'")), 1);
    }

    void listShowsTheKindInCardOrder()
    {
        QCOMPARE(w->MainData->rowCount(), 1); // the count card is another register's
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardCode")), QStringLiteral("A001"));
        QCOMPARE(w->DataGridDBTableView2->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：1"));
        QCOMPARE(w->MainData->field(QStringLiteral("CardStatusName")).label(), QStringLiteral("卡状态"));
        QVERIFY(w->actQuery->isVisible());
        // The register gives shared toolbar actions its own captions: actShenHe is the top-up
        // exercised in topUpGate(), actFanShen the start from a pre-issued card in
        // preIssuedCard().
        QCOMPARE(w->actShenHe->text(), QStringLiteral("充值"));
        QCOMPARE(w->actFanShen->text(), QStringLiteral("预售发卡"));
        QVERIFY(w->pnlCard->isHidden());
    }

    // The checks in their order: the first that fails names its box; nothing is written.
    void saveChecks_data()
    {
        // With edit set, the row changes the existing A001, and name, chip, card and type are
        // unused. An empty focus column means that the focus is not checked, and limit is the
        // value given to setting 200140.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString ok = QStringLiteral("保存成功,会员卡号:N1");
        // All the other boxes are empty too, yet the message is about the name: this check runs
        // ahead of the rest, and spaces count as no name.
        QTest::newRow("name of spaces") << false << "  " << "" << "" << "" << "" << "" << "0" << "请输入会员姓名!" << "edtMember";
        QTest::newRow("no chip code") << false << "张三" << " " << "N1" << "T1" << "" << "" << "0" << "请输入卡芯号!" << "edtChipCode";
        // CB001 belongs to a card of the other kind, so the search covers the whole table and not
        // just the cards in this list.
        QTest::newRow("chip of a count card") << false << "张三" << "CB001" << "N1" << "T1" << "" << "" << "0"
                                              << "会员卡芯号已存在,请重新输入!" << "edtChipCode";
        // Chip codes and card numbers share one space of values: a new chip code may not equal an
        // existing card number, and a further row tests the reverse with CA001.
        QTest::newRow("chip that is a card number") << false << "张三" << "B001" << "N1" << "T1" << "" << "" << "0"
                                                    << "会员卡芯号已存在,请重新输入!" << "edtChipCode";
        QTest::newRow("no card number") << false << "张三" << "CN1" << "" << "T1" << "" << "" << "0" << "请输入会员卡号!" << "edtCardCode";
        QTest::newRow("number that is a chip code") << false << "张三" << "CN1" << "CA001" << "T1" << "" << "" << "0"
                                                    << "会员卡号已存在,请重新输入!" << "edtCardCode";
        QTest::newRow("no card type") << false << "张三" << "CN1" << "N1" << "" << "" << "" << "0" << "请选择卡类型!"
                                      << "edtCardTypeCode";
        QTest::newRow("mobile of 10") << false << "张三" << "CN1" << "N1" << "T1" << "1381234567" << "" << "0"
                                      << "请输入正确的手机号!" << "edtMobile";
        // Only the length of the mobile number is checked: 11 letters pass where 10 digits are
        // refused.
        QTest::newRow("mobile of 11 letters") << false << "张三" << "CN1" << "N1" << "T1" << "abcdefghijk" << "" << "0" << ok << "";
        QTest::newRow("visual card: both codes equal") << false << "张三" << "N1" << "N1" << "T1" << "" << "" << "0" << ok << "";
        // B001 already holds ID1, so one card exists and the limit of 1 is reached. The message
        // puts the number of cards in the first brackets. No box is named in this case.
        QTest::newRow("limit 1, number on a count card")
            << false << "张三" << "CN1" << "N1" << "T1" << "" << "ID1" << "1"
            << "此证件号码已办理【1】张会员卡,如有需要请在系统参数界面配置【200140】参数!" << "";
        // A limit that is not a number acts like 0, and 0 means no limit, so the same identity
        // number is accepted in both rows.
        QTest::newRow("limit not a number") << false << "张三" << "CN1" << "N1" << "T1" << "" << "ID1" << "x" << ok << "";
        QTest::newRow("limit 0") << false << "张三" << "CN1" << "N1" << "T1" << "" << "ID1" << "0" << ok << "";
        // A001 holds ID2 itself and the limit is 1, yet the save goes through: a card's own
        // unchanged number does not count against it. The next row changes it to ID1, held by
        // B001, and is refused.
        QTest::newRow("edit unchanged") << true << "" << "" << "" << "" << "" << "" << "1" << "保存成功,会员卡号:A001" << "";
        QTest::newRow("edit to a number at its limit") << true << "" << "" << "" << "" << "" << "ID1" << "1"
                                                       << "此证件号码已办理【1】张会员卡,如有需要请在系统参数界面配置【200140】参数!" << "";
    }
    void saveChecks()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QString, chip);
        QFETCH(QString, card);
        QFETCH(QString, type);
        QFETCH(QString, mobile);
        QFETCH(QString, idNumber);
        QFETCH(QString, limit);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // No reopen() is needed, since the limit takes effect in a window that is already open.
        setting("200140", limit);
        BoxRecorder boxes;
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM HY_Member"));
        if (edit) {
            QVERIFY(go(QStringLiteral("A001")));
            w->actEditExecute();
            // Card number and chip code are fixed once a card exists, so an edit finds both boxes
            // disabled.
            QVERIFY(!w->pnlCard->edtCardCode->isEnabled());
            QVERIFY(!w->pnlCard->edtChipCode->isEnabled());
            if (!idNumber.isEmpty())
                set({{"IDNumber", idNumber}});
        } else {
            start(name, chip, card, type);
            set({{"Mobile", mobile}, {"IDNumber", idNumber}});
        }
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), message);
        // The expected message decides the rest: a successful save ends the editing and, for a new
        // card, adds one row; a refused one stays in editing and leaves the row count as it was.
        const bool saved = message.startsWith(QStringLiteral("保存成功"));
        QCOMPARE(w->MainData->isEditing(), !saved);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member")), before + (saved && !edit ? 1 : 0));
        if (!focus.isEmpty())
            QCOMPARE(focusName(), focus);
        if (!saved && !edit)
            QCOMPARE(w->MainData->current().text(QStringLiteral("MemberName")), name); // as typed
    }

    void validity_data()
    {
        QTest::addColumn<QString>("startSetting");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Adding one month to 31 January 2024 lands on 29 February, the last day of a shorter
        // month in a leap year. Twelve months give the same day a year later, with no day taken
        // off.
        QTest::newRow("1 month") << "0" << "T1" << "2024-01-31" << "2024-02-29";
        QTest::newRow("12 months") << "0" << "T12" << "2024-01-31" << "2025-01-31";
        // Zero months means a card without an end: the start date is filled in and the end date
        // stays empty.
        QTest::newRow("0 months") << "0" << "T0" << "2024-01-31" << "";
        // With setting 200170 at 1 the save leaves both dates empty, although the card type has a
        // period of one month.
        QTest::newRow("from the first entry") << "1" << "T1" << "" << "";
    }
    void validity()
    {
        QFETCH(QString, startSetting);
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        setting("200170", startSetting);
        reopen();
        BoxRecorder boxes;
        // The explicit this is needed because the fetched column start hides the method of the
        // same name. The issue date set next is the day the validity counts from, so the result
        // does not depend on today's date.
        this->start(QStringLiteral("李四"), QStringLiteral("CN2"), QStringLiteral("N2"), type);
        set({{"FkDate", QDate(2024, 1, 31)}});
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N2"));
        // The test sets neither status, kind nor user; the save fills them in, with the signed-in
        // user as the creator.
        QSqlQuery q = db().run(QStringLiteral("SELECT CardStartDate, CardEndDate, CardStatus, MemberType, CreateUser FROM HY_Member "
                                              "WHERE CardCode = 'N2'"));
        QVERIFY(q.next());
        QCOMPARE(db::value::dateText(q.value(0)), start);
        QCOMPARE(db::value::dateText(q.value(1)), end);
        QCOMPARE(db::value::trimmed(q.value(2)), QStringLiteral("1"));
        QCOMPARE(db::value::trimmed(q.value(3)), QStringLiteral("1"));
        QCOMPARE(db::value::trimmed(q.value(4)), QStringLiteral("admin"));
    }

    // The typed password outlives the other boxes' edits, a pick from a list and the save's
    // validity fill; it is stored as a hash, and the transfer then refuses an empty entry. A
    // changed password replaces it; an edit that leaves the box empty keeps it.
    void passwordSurvivesTheEdit()
    {
        setting("200170", QStringLiteral("0"));
        reopen();
        BoxRecorder boxes;
        start(QStringLiteral("王五"), QStringLiteral("CN3"), QStringLiteral("N3"));
        // Typed into the boxes rather than set in the dataset, because the risk lies in the boxes
        // being refreshed from the record when another field changes, which could wipe a password
        // not yet saved.
        QTest::keyClicks(w->pnlCard->edtCardPwd, QStringLiteral("s3cret"));
        QTest::keyClicks(w->pnlCard->edtMobile, QStringLiteral("13812345678"));
        QComboBox *certificate = w->pnlCard->cbxCertificate;
        const int other = certificate->findText(QStringLiteral("护照")); // not the new card's preset
        QVERIFY(other > 0 && other != certificate->currentIndex());
        certificate->setCurrentIndex(other);
        // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the
        // signal is raised by hand to take the same path as a pick from the list.
        Q_EMIT certificate->activated(other);
        QCOMPARE(w->MainData->current().text(QStringLiteral("Certificate_ID")).trimmed(), QStringLiteral("3"));
        QCOMPARE(w->pnlCard->edtCardPwd->text(), QStringLiteral("s3cret"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N3"));
        QVERIFY(w->pnlCard->edtCardPwd->text().isEmpty()); // the box does not keep it past the save
        const QString stored = db::value::text(db().scalar(QStringLiteral("SELECT CardPwd FROM HY_Member WHERE CardCode = 'N3'")));
        QVERIFY(!stored.isEmpty());
        // The text as typed may not appear anywhere in the stored value; cardPasswordMatches()
        // below is then the way to test a password against it.
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        // A filled end date proves that the save's validity step ran, so the password survived
        // that step as well.
        QVERIFY(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'N3'")).isValid());
        QVERIFY(!members::cardPasswordMatches(QStringLiteral("N3"), QString()));
        QVERIFY(members::cardPasswordMatches(QStringLiteral("N3"), QStringLiteral("s3cret")));

        QVERIFY(go(QStringLiteral("N3")));
        // The password box is empty after the previous save and stays so here. An empty box has to
        // mean "unchanged", or changing a mobile number would remove the password.
        w->actEditExecute();
        set({{"Mobile", QStringLiteral("13900000000")}});
        w->actSaveExecute();
        QVERIFY(members::cardPasswordMatches(QStringLiteral("N3"), QStringLiteral("s3cret")));
        w->actEditExecute();
        QTest::keyClicks(w->pnlCard->edtCardPwd, QStringLiteral("n3w"));
        set({{"Mobile", QStringLiteral("13900000001")}});
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N3"));
        QVERIFY(!members::cardPasswordMatches(QStringLiteral("N3"), QStringLiteral("s3cret")));
        QVERIFY(members::cardPasswordMatches(QStringLiteral("N3"), QStringLiteral("n3w")));
    }

    // Photo row, hobbies and card row go together: a failure of any leaves none of them.
    void saveIsOneTransaction_data()
    {
        // The name of the table whose insert is made to fail; empty text means no fault and a
        // complete save.
        QTest::addColumn<QString>("failing");
        QTest::newRow("none") << "";
        QTest::newRow("photo row") << "HY_Photo";
        QTest::newRow("hobbies") << "HY_AiHao";
        QTest::newRow("card row") << "HY_Member";
    }
    void saveIsOneTransaction()
    {
        QFETCH(QString, failing);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("face.jpg"));
        QVERIFY(picture(Qt::red).save(file, "JPG"));
        if (!failing.isEmpty())
            failOn(failing);
        BoxRecorder boxes;
        start(QStringLiteral("王五"), QStringLiteral("CN3"), QStringLiteral("N3"));
        // Answers the file dialog with the prepared picture. It is cleared right after the click
        // because it holds a reference to the local file name.
        common::setFileHandler([&](const common::FileRequest &) { return file; });
        w->pnlCard->btnLoadPhoto1->click();
        common::setFileHandler({});
        // The boxes are named ckHobby plus the hobby's code, so this ticks code 002, which the
        // count on HY_AiHao looks for.
        w->pnlCard->pgcHobby->currentWidget()->findChild<QCheckBox *>(QStringLiteral("ckHobby002"))->setChecked(true);
        w->actSaveExecute();
        // One expected count serves all three tables: a fault in any of them has to leave 0 rows
        // in each, including those written before the fault was met.
        const int rows = failing.isEmpty() ? 1 : 0;
        QCOMPARE(boxes.lastText(), failing.isEmpty() ? QStringLiteral("保存成功,会员卡号:N3") : QStringLiteral("保存失败!"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'N3'")), rows);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_AiHao WHERE CardCode = 'N3' AND AiHaoCode = '002'")), rows);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'N3' AND Photo1 IS NOT NULL")), rows);
        // After a failed save the card stays in editing, so the user can try again without typing
        // it in once more.
        QCOMPARE(w->MainData->isEditing(), !failing.isEmpty());
        QVERIFY(QFile::exists(file)); // a file chosen by the user is never removed
        if (!failing.isEmpty()) {
            // Saving again once the fault is gone runs every check again and writes all three.
            db().run(QStringLiteral("DROP TRIGGER fail_%1%2").arg(failing, db().engine() == db::Engine::SQLite ? QString()
                                                                                                     : QStringLiteral(" ON ") + failing));
            // Nothing is entered again before this second save, so the chosen picture and the
            // typed fields must have outlived the rollback of the first.
            w->actSaveExecute();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N3"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'N3' AND Photo1 IS NOT NULL")), 1);
        }
    }

    // A card started from a pre-issued card takes it up with the save, and only then.
    void preIssuedCard()
    {
        db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus) "
                                "VALUES ('P1', 'PC1', '1', 'T1', '1')"));
        ModalScript script;
        // Acts as the user in the selection dialog: the choice is handed back through dynamic
        // properties. A dialog not opened for kind 1 is rejected, and the check for insert state
        // then fails.
        const auto choose = [](QDialog &d) {
            if (d.property("MemberType").toString() != u"1")
                return int(QDialog::Rejected);
            d.setProperty("ChipCode", QStringLiteral("P1"));
            d.setProperty("CardCode", QStringLiteral("PC1"));
            d.setProperty("CardTypeCode", QStringLiteral("T1"));
            d.setProperty("CardTypeName", QStringLiteral("金卡"));
            return int(QDialog::Accepted);
        };
        script.then(choose);
        BoxRecorder boxes;
        const int logs = count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG"));
        w->actFanShenExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        // Starting from a pre-issued card runs the insert action inside another action; the count
        // makes sure that this does not leave a log row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG")), logs); // no log row of its own
        QCOMPARE(w->pnlCard->edtChipCode->text(), QStringLiteral("P1"));
        QCOMPARE(w->pnlCard->box(QStringLiteral("CardTypeName"))->text(), QStringLiteral("金卡"));
        // Cancelled, and "新增" starts from the same pre-issued card.
        w->actCancelExecute();
        // Cancelling keeps the choice in PendingCard, so a plain new card is filled from it again.
        // The row in HY_PreFaCard still has status 1 at this point, since only the save takes it
        // up.
        w->actInsetExecute();
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardCode")), QStringLiteral("PC1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PreFaCard WHERE CardStatus = '1'")), 1);
        set({{"MemberName", QStringLiteral("赵六")}});
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:PC1"));
        // Taking up moves the status from 1 to 2 and records who did it and when.
        QSqlQuery q = db().run(QStringLiteral("SELECT CardStatus, shUser, shDate FROM HY_PreFaCard WHERE ChipCode = 'P1'"));
        QVERIFY(q.next());
        QCOMPARE(db::value::trimmed(q.value(0)), QStringLiteral("2"));
        QCOMPARE(db::value::trimmed(q.value(1)), QStringLiteral("admin"));
        QVERIFY(db::value::dateTime(q.value(2)).has_value());
        // Cleared by the successful save; otherwise the next new card would start from a card that
        // is already used.
        QVERIFY(w->PendingCard.isEmpty());
    }

    // Another desk took the pre-issued card up meanwhile: this desk's save is refused whole.
    void preIssuedCardTakenElsewhere()
    {
        db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus) "
                                "VALUES ('P2', 'PC2', '1', 'T1', '1')"));
        ModalScript script;
        script.then([](QDialog &d) {
            d.setProperty("ChipCode", QStringLiteral("P2"));
            d.setProperty("CardCode", QStringLiteral("PC2"));
            d.setProperty("CardTypeCode", QStringLiteral("T1"));
            return int(QDialog::Accepted);
        });
        BoxRecorder boxes;
        w->actFanShenExecute();
        set({{"MemberName", QStringLiteral("钱七")}});
        // The moment matters: the other desk takes the card after this one has chosen it and
        // before it saves, so the choice was valid when made and only the save can notice.
        QVERIFY(db::members::takeUpPreIssuedCard(s->database->db(), QStringLiteral("P2"), QStringLiteral("other")));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预发卡[P2]已被使用,请重新选择!"));
        // The refusal also undoes the member row, so no card exists with the codes of a pre-issued
        // card that went to someone else.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'PC2'")), 0);
        QVERIFY(w->MainData->isEditing());
    }

    // Two desks saving cards from one pre-issued card at once: one takes it up.
    void twoDesksOnePreIssuedCard()
    {
        db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus) "
                                "VALUES ('P3', 'PC3', '1', 'T1', '1')"));
        // Both desks may reach the increment at the same time, hence the atomic counter.
        QAtomicInt saved = 0;
        const QStringList failures = s->database->runDesks(2, [&](const db::Database &desk, int n) {
            // Each desk writes its own member row first and then tries to take up the shared card.
            // The desk that gets false returns without a commit, which discards its member row
            // too, so one row beginning with D remains.
            db::Transaction tx(desk);
            desk.execute(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode) VALUES (?, ?, '1', 'T1')"),
                         {QStringLiteral("D%1").arg(n), QStringLiteral("DC%1").arg(n)});
            if (!db::members::takeUpPreIssuedCard(desk, QStringLiteral("P3"), QStringLiteral("desk%1").arg(n)))
                return; // refused: the transaction rolls back
            tx.commit();
            saved.fetchAndAddOrdered(1);
        });
        // The loser has to be told by the return value: a lock or constraint error on either desk
        // would be listed here and fail the test.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(int(saved.loadAcquire()), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode LIKE 'D%'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PreFaCard WHERE ChipCode = 'P3' AND CardStatus = '2'")), 1);
    }

    void deleteCard_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("balance");
        QTest::addColumn<bool>("deleted");
        // The columns are the answers to the two questions, the card's balance and whether the
        // card is gone afterwards. A single "no" is enough to keep it.
        QTest::newRow("no to the first") << false << true << 0 << false;
        QTest::newRow("no to the second") << true << false << 0 << false;
        QTest::newRow("a card with a balance") << true << true << 100 << false;
        QTest::newRow("an empty card") << true << true << 0 << true;
    }
    void deleteCard()
    {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(int, balance);
        QFETCH(bool, deleted);
        // The card gets a row in each table that hangs on it: three that are removed with it and
        // two that hold history.
        addCard(QStringLiteral("A002"), QStringLiteral("CA002"), QStringLiteral("1"), QStringLiteral("1"), QString(), balance);
        db().run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES ('A002', '01', '001')"));
        db().run(QStringLiteral("INSERT INTO HY_Photo (CardCode) VALUES ('A002')"));
        db().run(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode) VALUES ('2024-01-01 10:00:00', 'A002')"));
        db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, bill_no, CardCode) VALUES ('CZ1', 'CZ', 'A002')"));
        db().run(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, bill_no, CardCode) VALUES ('WH1', '06', 'A002')"));
        // The query runs again because the card was added after the window had read its list.
        w->actOKExecute();
        QVERIFY(go(QStringLiteral("A002")));
        BoxRecorder boxes;
        // The second answer is queued only after a yes, since a no to the first question ends the
        // deletion before the second is asked.
        boxes.answer(first);
        if (first)
            boxes.answer(second);
        const int logs = count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE DO_TH = '5' AND Memo = ?"), {QStringLiteral("删除会员相关资料")});
        w->actDeleteExecute();
        const int left = deleted ? 0 : 1;
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'A002'")), left);
        for (const char *side : {"HY_AiHao", "HY_Photo", "HY_Cardleave"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'A002'").arg(QLatin1StringView(side))), left);
        // Top-ups and card maintenance stay on record even when the card itself is deleted, so
        // these counts are 1 in each of the cases.
        for (const char *history : {"HY_Cardio", "HY_CardWeiHu"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardCode = 'A002'").arg(QLatin1StringView(history))), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE DO_TH = '5' AND Memo = ?"), {QStringLiteral("删除会员相关资料")}),
                 logs + (deleted ? 1 : 0));
        // Both questions were answered with yes and the balance of 100 still stops the deletion,
        // so this message is the last one recorded.
        if (balance)
            QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[A002]还有余额、次数或积分,不能删除,请先退卡!"));
        if (deleted) {
            QCOMPARE(w->MainData->rowCount(), 1);
            QCOMPARE(boxes.count(), 2); // the two questions, no message after
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_AiHao WHERE CardCode = 'A001'")), 1); // another card's
    }

    void deleteOfAnEmptyList()
    {
        // The rows are removed behind the window's back, and the query then leaves it with no
        // current card. The delete action has to say so instead of acting on a record that is not
        // there.
        db().run(QStringLiteral("DELETE FROM HY_Member"));
        w->actOKExecute();
        BoxRecorder boxes;
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
    }

    void topUpGate_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // An empty message means that the top-up dialog opens. Statuses 2, 3 and 5 are refused; 4
        // lets a pre-issued card be topped up just as 1 does for one in use.
        QTest::newRow("frozen") << "2" << "会员卡号[A001]已冻结,暂不能使用!";
        QTest::newRow("lost") << "3" << "会员卡号[A001]已挂失,暂不能使用!";
        QTest::newRow("refunded") << "5" << "会员卡号[A001]已退卡,暂不能使用!";
        QTest::newRow("pre-issued") << "4" << "";
        QTest::newRow("in use") << "1" << "";
    }
    void topUpGate()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        db().run(QStringLiteral("UPDATE HY_Member SET CardStatus = ? WHERE CardCode = 'A001'"), {status});
        // By default the register lists cards of status 1. The first button of the status group
        // widens the list, without which a card with another status could not be located.
        w->pnlQuery->rgCardStatus->button(0)->setChecked(true);
        w->actOKExecute();
        QVERIFY(go(QStringLiteral("A001")));
        ModalScript script;
        QString preset;
        // The handler notes the card number the dialog was given and changes the balance in the
        // table as a top-up would. The window can then show 50.00 only by reading the card again
        // after the dialog is accepted.
        script.then([&](QDialog &d) {
            preset = d.property("CardCode").toString();
            db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = 50 WHERE CardCode = 'A001'"));
            return int(QDialog::Accepted);
        });
        BoxRecorder boxes;
        w->actShenHeExecute();
        // With no message expected, the recorder's last text is compared with empty text, so an
        // unexpected box fails the test as well.
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(script.shown(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            QCOMPARE(preset, QStringLiteral("A001"));
            QCOMPARE(w->MainData->current().text(QStringLiteral("CardYuE")), QStringLiteral("50.00")); // the query ran again
        }
    }

    // A club with more cards than the list reads at a time: the register opens on the first
    // page with the whole list's footer; what it does to a card keeps the list whole and
    // exact, each card once when scrolled to the end.
    void aListLongerThanAPage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("opened") << "open";
        QTest::newRow("edit and save") << "edit";
        QTest::newRow("new card") << "add";
        QTest::newRow("delete") << "delete";
        QTest::newRow("top-up of a card beyond the page") << "top-up";
        QTest::newRow("query panel") << "query";
    }
    void aListLongerThanAPage()
    {
        QFETCH(QString, action);
        // With A001 the list has two full pages and 51 rows more, so reaching its end takes
        // several fetches whatever the page size is.
        const int more = 2 * THY_Memberfrm::ListPage + 50;
        // The recursive query counts from 1 up to that number: i = 1 gives card L1001 with chip
        // CL1001, name "会员1" and balance 1. The differing balances make a total taken over the
        // wrong rows show up.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE) "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT 'L' || (1000 + i), 'CL' || (1000 + i), '1', 'T1', '1', '会员' || i, i FROM n")
                     .arg(more));
        w->actOKExecute();
        common::DataSet *list = w->MainData;
        common::DataGrid *grid = w->DataGridDBTableView2;
        // Just one page is loaded at first, and the list knows that there is more to fetch.
        QCOMPARE(list->rowCount(), THY_Memberfrm::ListPage);
        QVERIFY(list->hasMoreRows());
        BoxRecorder boxes;
        // Two yes answers wait for the deletion's two questions.
        boxes.answer(true);
        boxes.answer(true);
        if (action == u"edit") {
            // The last row of the loaded page is the one where a careless move would fetch the
            // next page, so editing starts there.
            QVERIFY(list->setCurrentRow(THY_Memberfrm::ListPage - 1));
            w->actEditExecute();
            QVERIFY(list->isEditing());
            QVERIFY(list->hasMoreRows()); // nothing more read to start editing
            set({{"MemberName", QStringLiteral("改名")}});
            w->actSaveExecute();
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE MemberName = ?"), {QStringLiteral("改名")}), 1);
            QVERIFY(list->hasMoreRows());
        } else if (action == u"add") {
            start(QStringLiteral("新会员"), QStringLiteral("CL1100A"), QStringLiteral("L1100A"));
            w->actSaveExecute();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:L1100A"));
            // After the save the new card is the current row, wherever its number sorts in the
            // list.
            QCOMPARE(list->current().text(QStringLiteral("CardCode")), QStringLiteral("L1100A"));
        } else if (action == u"delete") {
            QVERIFY(go(QStringLiteral("A001")));
            w->actDeleteExecute();
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'A001'")), 0);
            QVERIFY(list->hasMoreRows());
            // A001 sorts first, so once it is gone the next card, L1001, becomes the current row.
            // The list is still read in pages.
            QCOMPARE(list->current().text(QStringLiteral("CardCode")), QStringLiteral("L1001"));
        } else if (action == u"top-up") {
            // A001 comes first, so L1400 is row 401. The case does what its name says only while
            // ListPage is between 175 and 400: below that the card would not exist, above it the
            // card would be on the first page.
            QVERIFY(go(QStringLiteral("L1400")));
            ModalScript script;
            script.then([&](QDialog &) {
                db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = 5000 WHERE CardCode = 'L1400'"));
                return int(QDialog::Accepted);
            });
            w->actShenHeExecute();
            QCOMPARE(script.shown(), 1);
            // The query runs again after the top-up, which starts the list anew from its first
            // page; the card must still be the current one, with its new balance.
            QCOMPARE(list->current().text(QStringLiteral("CardCode")), QStringLiteral("L1400"));
            QCOMPARE(list->current().text(QStringLiteral("CardYuE")), QStringLiteral("5000.00"));
        } else if (action == u"query") {
            // The prefix matches "会员1", "会员10", "会员100" and so on, but not the "会员A001" of the
            // seeded card. The SQL condition below repeats this filter.
            w->pnlQuery->box(QStringLiteral("MemberName"))->setText(QStringLiteral("会员1"));
            w->actOKExecute();
        }
        // The footer and the list, read to its end, against the cards stored.
        QString condition = QStringLiteral("MemberType = '1' AND CardStatus = '1'");
        if (action == u"query")
            condition += QStringLiteral(" AND MemberName LIKE '会员1%'");
        const int cards = count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE ") + condition);
        const db::Money balance = db::value::money(db().scalar(QStringLiteral("SELECT SUM(CardYuE) FROM HY_Member WHERE ") + condition));
        QStringList stored;
        for (QSqlQuery q = db().run(QStringLiteral("SELECT CardCode FROM HY_Member WHERE ") + condition); q.next();)
            stored << q.value(0).toString();
        // The first pass compares the footer while pages may still be unread, then fetches to the
        // end; the second compares again with all rows loaded. Equal results in both show that the
        // totals cover the stored cards and not the rows read so far.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(grid->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：") + QString::number(cards));
            QCOMPARE(list->totalOf(QStringLiteral("CardYuE")), std::optional<db::Money>(balance));
            while (list->model()->canFetchMore({}))
                list->model()->fetchMore({});
        }
        QStringList shown;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << list->row(r).text(QStringLiteral("CardCode"));
        // Both lists are sorted here because the second query has no order of its own. Comparing
        // lists rather than sets means that a card shown twice fails too.
        shown.sort();
        stored.sort();
        QCOMPARE(shown, stored);
    }

    void hobbies()
    {
        // One hobby type was seeded, hence one tab; A001 has hobby 001 stored, so its box is
        // ticked when the window opens.
        QCOMPARE(w->pnlCard->pgcHobby->count(), 1);
        QCOMPARE(w->pnlCard->pgcHobby->tabText(0), QStringLiteral("运动"));
        QWidget *tab = w->pnlCard->pgcHobby->widget(0);
        QVERIFY(tab->findChild<QCheckBox *>(QStringLiteral("ckHobby001"))->isChecked());
        w->actInsetExecute();
        // The tab is looked up again after the change of record, so the test does not hold on to a
        // widget that may have been replaced.
        tab = w->pnlCard->pgcHobby->widget(0);
        QVERIFY(!tab->findChild<QCheckBox *>(QStringLiteral("ckHobby001"))->isChecked()); // a new card has none
        w->pnlCard->N1Click();
        QCOMPARE(w->pnlCard->tickedHobbies().size(), 2);
        w->pnlCard->N2Click();
        QVERIFY(w->pnlCard->tickedHobbies().isEmpty());
        // Cancelling returns to A001, and the ticks must come from its stored hobbies again and
        // not from what was last clicked.
        w->actCancelExecute();
        QVERIFY(w->pnlCard->pgcHobby->widget(0)->findChild<QCheckBox *>(QStringLiteral("ckHobby001"))->isChecked());
    }

    void chipCodeMasked()
    {
        // Setting 200250 hides the chip code as a password box does; the card number stays
        // readable.
        setting("200250", QStringLiteral("1"));
        reopen();
        QCOMPARE(w->pnlCard->edtChipCode->echoMode(), QLineEdit::Password);
        QCOMPARE(w->pnlCard->edtCardCode->echoMode(), QLineEdit::Normal);
    }

    // The mask, the card medium and the validity rule are read again at each showing.
    void settingsAtEachShowing()
    {
        // The same window is hidden and shown again, unlike reopen(), which builds a new one.
        // Settings read just once, in the constructor, would pass the other tests and fail this
        // one.
        const auto showAgain = [this](const char *mask, const char *medium, const char *start) {
            setting("200250", QString::fromLatin1(mask));
            setting("200100", QString::fromLatin1(medium));
            setting("200170", QString::fromLatin1(start));
            w->hide();
            w->show();
        };
        showAgain("1", "1", "0");
        QCOMPARE(w->pnlCard->edtChipCode->echoMode(), QLineEdit::Password);
        // Medium 1 is the magnetic card and 0 switches card writing off; the two card-writing
        // tests above use 2 for contactless and 3 for visual cards.
        QVERIFY(w->pnlCard->btnWriteCard->isEnabled());
        QCOMPARE(w->pnlCard->btnWriteCard->toolTip(), QStringLiteral("写磁条卡"));
        showAgain("0", "0", "1");
        QCOMPARE(w->pnlCard->edtChipCode->echoMode(), QLineEdit::Normal);
        QVERIFY(!w->pnlCard->btnWriteCard->isEnabled());
        BoxRecorder boxes;
        start(QStringLiteral("赵六"), QStringLiteral("CN6"), QStringLiteral("N6"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N6"));
        // "1": validity starts at the first entry, so the save fills no dates.
        QVERIFY(db::value::dateText(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'N6'"))).isEmpty());
    }

    void panelBackAndDoubleClick()
    {
        // A double click opens the card panel for reading only. The back button has to end an edit
        // as well as hide the panel, or the dataset would stay in editing behind the list.
        w->DataGridDBTableView2DblClick();
        QVERIFY(w->pnlCard->isVisible());
        QVERIFY(!w->MainData->isEditing());
        w->actEditExecute();
        w->btnBackClick();
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->pnlCard->isHidden());
    }

    // Pictures: buttons act only on a card being edited; the camera's file goes once stored.
    void photos()
    {
        w->pnlCard->btnDelPhoto1Click(); // browsing: nothing
        QVERIFY(!w->pnlCard->hasPendingPicture(QStringLiteral("Photo1")));
        // Set before the camera button is clicked, so that the capture dialog gets this source in
        // place of a real camera.
        devices::setVideoSourceFactory([] { return std::make_unique<StillCamera>(); });
        QVERIFY(go(QStringLiteral("A001")));
        w->actEditExecute();
        ModalScript script;
        // Takes the picture with the dialog's own button before accepting. The static cast relies
        // on the capture dialog being the one dialog that opens here.
        script.then([](QDialog &d) {
            static_cast<TPub_VideoCapDlg &>(d).btnSnapshot->click();
            return int(QDialog::Accepted);
        });
        w->pnlCard->btnPSZPClick();
        // Until the save, the picture exists as a pending entry in the panel and a file in the
        // photo folder; the save moves it into HY_Photo and removes the file.
        QVERIFY(w->pnlCard->hasPendingPicture(QStringLiteral("Photo2")));
        QVERIFY(!photoFiles().isEmpty());
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:A001"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'A001' AND Photo2 IS NOT NULL")), 1);
        QVERIFY2(photoFiles().isEmpty(), qPrintable(photoFiles().join(u',')));
        QVERIFY(!w->pnlCard->imgSHCZ->pixmap().isNull()); // shown again from the stored row
        // Deleted on an edit, written by its save.
        w->actEditExecute();
        // The deletion, too, is pending until the save, which then clears the column.
        w->pnlCard->btnDelPhoto2Click();
        w->actSaveExecute();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'A001' AND Photo2 IS NOT NULL")), 0);
    }


    // Enter in the identity-number box reads the number into the card.
    void identityNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("signs");
        // The expected values follow the number: 110101 gives province, city and district,
        // 20000229 the birthday, and the odd seventeenth digit sex 1. The next valid numbers have
        // an even digit there and give 2.
        QTest::newRow("29 February of a leap year") << "110101200002292316" << "2000-02-29" << "1" << "110000/110100/110101"
                                                    << "北京市/北京/东城区" << "北京市北京市辖区东城区" << "5/12";
        // A date that does not exist rejects the number as a whole: even the region, which is a
        // known one, is left empty.
        QTest::newRow("30 February") << "110101200002302316" << "" << "" << "//" << "//" << "" << "/";
        // District 110199 is not in the table, so province and city are filled in and the address
        // ends after the city. With an unknown province, as in the row below, the region stays
        // empty but birthday and sex are still read.
        QTest::newRow("no such district") << "110199199001012326" << "1990-01-01" << "2" << "110000/110100/"
                                          << "北京市/北京/" << "北京市北京市辖区" << "7/10";
        QTest::newRow("no region at all") << "990101199001012326" << "1990-01-01" << "2" << "//" << "//" << "" << "7/10";
        // One character short, so nothing is taken from it.
        QTest::newRow("not 18 characters") << "11010120000229231" << "" << "" << "//" << "//" << "" << "/";
    }
    void identityNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, birthday);
        QFETCH(QString, sex);
        QFETCH(QString, codes);
        QFETCH(QString, names);
        QFETCH(QString, address);
        QFETCH(QString, signs);
        // City and district are added here, while the province has to be in the session's data
        // already. Short and full names differ on purpose: the name field gets "北京", whereas the
        // address is built from the full name "北京市辖区".
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, CS_FullName, SF_Code) VALUES ('110100', '北京', '北京市辖区', '110000')"));
        db().run(QStringLiteral("INSERT INTO sys_QuYu (QY_Code, QY_Name, QY_FullName, CS_Code) VALUES ('110101', '东城区', '东城区', '110100')"));
        start(QStringLiteral("孙八"), QStringLiteral("CN9"), QStringLiteral("N9"));
        set({{"IDNumber", number}});
        w->pnlCard->edtZJHM->setFocus();
        // Calls the handler for Enter directly, with the focus already in the box, so a move to
        // the address box afterwards is the handler's work.
        w->edtZJHMKeyDown();
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("Birthday")), birthday);
        QCOMPARE(r.text(QStringLiteral("Sex")), sex);
        QCOMPARE(QStringList({r.text(QStringLiteral("SF_Code")), r.text(QStringLiteral("CS_Code")), r.text(QStringLiteral("QY_Code"))}).join(u'/'), codes);
        // The region goes into two sets of fields, and both addresses are filled with the same
        // text.
        QCOMPARE(QStringList({r.text(QStringLiteral("XJSF_Code")), r.text(QStringLiteral("XJCS_Code")), r.text(QStringLiteral("XJQY_Code"))}).join(u'/'), codes);
        QCOMPARE(QStringList({r.text(QStringLiteral("SF_Name")), r.text(QStringLiteral("Cs_Name")), r.text(QStringLiteral("QY_Name"))}).join(u'/'), names);
        QCOMPARE(r.text(QStringLiteral("HJAddress")), address);
        QCOMPARE(r.text(QStringLiteral("XJAddress")), address);
        QCOMPARE(r.text(QStringLiteral("SX")) + u'/' + r.text(QStringLiteral("XZ")), signs);
        if (!birthday.isEmpty())
            QCOMPARE(focusName(), QStringLiteral("edtAddress"));
        w->actCancelExecute();
    }

    // The identity-card scan through the scanner's hand-over in UserSet.ini.
    void scan_data()
    {
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<int>("answerAfter");   // waits until the scanner ends; 0: never
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("message");
        // In the file, vouCode "n" says that the scanner has ended and isComplete "y" that it read
        // a card. Only the two together bring data; an end without a card changes nothing and
        // shows no message.
        QTest::newRow("read, with its photo") << false << 3 << true << true << "";
        QTest::newRow("read, without a photo") << false << 1 << true << false << "";
        QTest::newRow("ended without a card") << false << 2 << false << false << "";
        QTest::newRow("timed out") << false << 0 << true << false << "扫描证件超时!";
        QTest::newRow("browsing: edited first") << true << 1 << true << false << "";
    }
    void scan()
    {
        QFETCH(bool, browsing);
        QFETCH(int, answerAfter);
        QFETCH(bool, complete);
        QFETCH(bool, photo);
        QFETCH(QString, message);
        QTemporaryDir scanner;
        // Program folder and settings folder both lead to a temporary directory, so the test reads
        // and writes no UserSet.ini but its own.
        idcardscan::setProgramFolder(scanner.path());
        qputenv("ZUR_SETTINGS_DIR", scanner.path().toUtf8());
        QDir().mkpath(QFileInfo(idcardscan::scannerProgram()).path());
        // An empty file is enough for the program to be found; the starter below replaces running
        // it.
        QFile program(idcardscan::scannerProgram());
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        const QString number = QStringLiteral("110101199001012316");
        // The scanner leaves its photo beside the program, named after the identity number, and
        // that is where the window looks for it.
        if (photo)
            QVERIFY(picture(Qt::green).save(QFileInfo(program).dir().filePath(number + QStringLiteral(".jpg")), "JPG"));
        // A previous scan's end is still in the file.
        common::writeUserSet(QStringLiteral("CardScan"), {{QStringLiteral("vouCode"), QStringLiteral("n")}, {QStringLiteral("isComplete"), QStringLiteral("y")}});
        QString atStart;
        // Notes what the file says at the moment of the start. Had the old "n" still been there,
        // the window would have taken the previous scan's end for the end of this one.
        idcardscan::setStarter([&](const QString &) {
            atStart = common::readUserSet(QStringLiteral("CardScan"), QStringLiteral("vouCode"));
            return true;
        });
        int waits = 0;
        // Called once for each wait. With answerAfter 3 the third call writes the scanner's
        // result; with 0 the comparison never holds, as the counter is at least 1, and the scan
        // runs into its timeout. The button must stay disabled meanwhile, so that no second scan
        // can start.
        idcardscan::setWaiter([&](int) {
            QVERIFY(!w->pnlCard->btnSMZJ->isEnabled());
            if (++waits == answerAfter)
                common::writeUserSet(QStringLiteral("CardScan"),
                                     {{QStringLiteral("vouCode"), QStringLiteral("n")}, {QStringLiteral("isComplete"), complete ? QStringLiteral("y") : QStringLiteral("n")},
                                      {QStringLiteral("ClientName"), QStringLiteral("周九")}, {QStringLiteral("Sex"), QStringLiteral("1")},
                                      {QStringLiteral("IDNumber"), number}, {QStringLiteral("Birthday"), QStringLiteral("1990-01-01")},
                                      {QStringLiteral("HJAddress"), QStringLiteral("北京市东城区")}});
        });
        QVERIFY(go(QStringLiteral("A001")));
        if (!browsing)
            w->actEditExecute();
        // Counted before the scan: when the card is only being browsed, the scan starts the
        // editing itself and leaves a log row for it.
        const int logs = count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE DO_TH = '4'"));
        BoxRecorder boxes;
        w->pnlCard->btnSMZJ->setEnabled(true);
        w->btnSMZJClick();
        // Starter and waiter refer to local variables, so they are removed before the first check:
        // a failing check returns at once and would leave them set.
        idcardscan::setStarter({});
        idcardscan::setWaiter({});
        idcardscan::setProgramFolder({});
        qunsetenv("ZUR_SETTINGS_DIR");
        QCOMPARE(atStart, QStringLiteral("y")); // the stale "n" was reset before the start
        QCOMPARE(boxes.lastText(), message);
        // A scan that answers stops waiting immediately; one that does not is given up after
        // kTimeoutSeconds waits.
        QCOMPARE(waits, answerAfter ? answerAfter : idcardscan::kTimeoutSeconds);
        QVERIFY(w->pnlCard->btnSMZJ->isEnabled());
        const bool applied = answerAfter && complete;
        QCOMPARE(w->MainData->current().text(QStringLiteral("MemberName")), applied ? QStringLiteral("周九") : QStringLiteral("会员A001"));
        if (applied) {
            QCOMPARE(w->MainData->current().text(QStringLiteral("Birthday")), QStringLiteral("1990-01-01"));
            // The scanner's hand-over above has no such value; the scan fills it in by itself.
            QCOMPARE(w->MainData->current().text(QStringLiteral("MZ_Code")), QStringLiteral("01"));
        }
        QCOMPARE(w->pnlCard->hasPendingPicture(QStringLiteral("Photo1")), applied && photo);
        // One more log row only where the scan had to begin the edit and brought data; a card
        // already in editing was logged before the count was taken.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE DO_TH = '4'")), logs + (browsing && applied ? 1 : 0));
        w->actCancelExecute();
    }

    void fingerprints()
    {
        // Set before reopen(), because the engine is created together with the window.
        setting("200120", QStringLiteral("1"));
        devices::SimulatedFingerprintEngine *engine = nullptr;
        // The window owns the engine, and the raw pointer kept here allows the test to play the
        // finger. It stays valid only as long as this window exists.
        devices::setFingerprintEngineFactory([&engine] {
            auto e = std::make_unique<devices::SimulatedFingerprintEngine>(true);
            engine = e.get();
            return e;
        });
        BoxRecorder boxes;
        reopen();
        QVERIFY(engine);
        QCOMPARE(boxes.count(), 0); // started
        THY_MemberCardPanel *p = w->pnlCard;
        p->btnZWAddClick(); // browsing: nothing
        // Stage 0 means that no capture is running. A click while browsing has to leave it there.
        QCOMPARE(p->CaptureStage, 0);
        QVERIFY(go(QStringLiteral("A001")));
        w->actEditExecute();
        // The second finger: a bad, then a good first press, a second press, the enrolment.
        p->rbZhiWen2->click();
        p->btnZWAddClick();
        // An enrolment asks for two presses of the same finger.
        QCOMPARE(engine->EnrollCount, 2);
        QVERIFY(!p->grp1->isHidden());
        QCOMPARE(p->pnlZW1->text(), QStringLiteral("请按指纹..."));
        // The first argument is the quality, where 0 is good. A bad press leaves the stage at 1 so
        // the finger is asked for again; a good one moves on to stage 2.
        engine->press(3, picture(Qt::darkGray));
        QCOMPARE(p->btnShape1->text(), QStringLiteral("不合格"));
        QCOMPARE(p->CaptureStage, 1);
        engine->press(0, picture(Qt::gray));
        QCOMPARE(p->btnShape1->text(), QStringLiteral("合格"));
        QCOMPARE(p->CaptureStage, 2);
        engine->press(0, picture(Qt::gray));
        // The template arrives with the end of the enrolment and not with the presses, so nothing
        // can be stored before this call.
        engine->finishEnrolment(true, QStringLiteral("TEMPLATE-2"));
        QCOMPARE(p->btnShape2->text(), QStringLiteral("比对成功,是否保存?"));
        // The picture's file name ends in Two because the second finger was chosen.
        QVERIFY(photoFiles().join(u',').endsWith(QStringLiteral("Two.Jpg")));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:A001"));
        QSqlQuery q = db().run(QStringLiteral("SELECT ZhiWen1, ZhiWen2 FROM HY_Member WHERE CardCode = 'A001'"));
        QVERIFY(q.next());
        QVERIFY(db::value::text(q.value(0)).isEmpty());
        QCOMPARE(db::value::text(q.value(1)), QStringLiteral("TEMPLATE-2"));
        // Template and picture go to the second finger's columns in two tables, and the first
        // finger's columns stay empty in both.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'A001' AND ZhiWen2 IS NOT NULL AND ZhiWen1 IS NULL")), 1);
        QVERIFY(photoFiles().isEmpty());
        QVERIFY(p->grp1->isHidden());
        // A failed enrolment says so and stores nothing.
        w->actEditExecute();
        p->rbZhiWen1->click();
        p->btnZWAddClick();
        engine->press(0, picture(Qt::gray));
        // The failed round leaves the panel ready for another: the next click on the add button
        // starts again from the first press.
        engine->finishEnrolment(false, QString());
        QCOMPARE(p->btnShape2->text(), QStringLiteral("比对不成功,是否重试?"));
        // A good enrolment of the first finger, then the edit cancelled: no template is kept
        // for the next save.
        p->btnZWAddClick();
        engine->press(0, picture(Qt::gray));
        engine->press(0, picture(Qt::gray));
        engine->finishEnrolment(true, QStringLiteral("TEMPLATE-1"));
        // The first finger's template is complete at this point but was not saved. The edit and
        // save that follow change nothing, so a template left over in the panel would show up in
        // ZhiWen1.
        w->actCancelExecute();
        w->actEditExecute();
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:A001"));
        q = db().run(QStringLiteral("SELECT ZhiWen1, ZhiWen2 FROM HY_Member WHERE CardCode = 'A001'"));
        QVERIFY(q.next());
        QVERIFY(db::value::text(q.value(0)).isEmpty());
        QCOMPARE(db::value::text(q.value(1)), QStringLiteral("TEMPLATE-2"));
        // The list does not carry the templates.
        QVERIFY(!w->MainData->hasField(QStringLiteral("ZhiWen1")));
    }

    void fingerprintsNotSwitchedOn()
    {
        // This test leaves setting 200120 as the session has it, and the add button then answers
        // with a hint at the parameter instead of starting a capture.
        QVERIFY(go(QStringLiteral("A001")));
        w->actEditExecute();
        BoxRecorder boxes;
        w->pnlCard->btnZWAddClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("请在系统参数界面配置【200120】参数"));
        w->actCancelExecute();
    }

    void fingerprintEngineThatFailsToStart()
    {
        setting("200120", QStringLiteral("2"));
        // Must exist before reopen(), since the message comes up while the window is opening.
        BoxRecorder boxes;
        reopen(); // the default engine has no device
        QCOMPARE(boxes.lastText(), QStringLiteral("指纹仪初始化失败!"));
    }
};

ZUR_TEST_MAIN(tst_hy_member)
#include "tst_hy_member.moc"
