/*
 * Runs the member card registers through their real forms against a test database and checks what
 * the user would see and what ends up stored. Before each test or data row, a new session is
 * signed in, a few cards are inserted with SQL and a fake camera is installed; the test then opens
 * the form for one card kind and drives it through its action methods. Modal dialogs are answered
 * by a ModalScript armed beforehand, and message boxes are read back from a BoxRecorder. Results
 * are compared both in the form's dataset and by querying the tables directly. The form has to be
 * destroyed before the session it works on.
 */
#include "common/DataGrid.h"
#include "devices/PhotoFiles.h"
#include "devices/VideoSource.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/CardOperationDialog.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_Member.h"
#include "workstation/members/UntHY_MemberCard.h"
#include "workstation/members/UntHY_MemberDlg.h"
#include "workstation/members/UntHY_MemberQuery.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

namespace {

// A camera whose frame has the colour asked for, so that each slot's photo can be told apart.
class StillCamera : public devices::VideoSource {
public:
    // Static because the factory creates the camera out of the test's reach: a test sets the
    // colour here and whichever instance is created next uses it. The value outlives a test, so
    // takeFamilyPhoto sets it anew each time.
    static inline QColor colour = Qt::blue;
    QStringList devices() override { return {QStringLiteral("camera")}; }
    QWidget *createVideoWindow(QWidget *parent) override { return new QLabel(parent); }
    void selectDevice(int) override {}
    QImage currentFrame() override
    {
        // One flat colour over the whole frame, so that a single pixel is enough to recognise the
        // photo after JPEG compression.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    void stop() override {}
};

// The top-up dialogs of the other kinds, as registered classes that name themselves.
class FakeTopUp : public QDialog {
public:
    // The object name is what topUp() reads back to tell which dialog was opened.
    explicit FakeTopUp(const QString &name) { setObjectName(name); }
};

// Maps a kind to its form class: "3" gives index 2, THY_ShiDuanCardfrm. The kind must be "1" to
// "4", because the index is not checked. The result is null if the created form is not a
// THY_Memberfrm, which open() verifies.
THY_Memberfrm *createRegister(const QString &kind)
{
    const char *const classes[] = {"THY_Memberfrm", "THY_JiCiCardfrm", "THY_ShiDuanCardfrm", "THY_KeShiCardfrm"};
    return qobject_cast<THY_Memberfrm *>(createRegisteredForm(QString::fromLatin1(classes[kind.toInt() - 1])));
}

} // namespace

// The count, time-period and lesson-minute registers: what sets each apart from the stored-
// value register (kind, captions, counters, validity, top-up dialog) and the family photos.
class tst_hy_cardregisters : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session so that it is also destroyed before it, the same order cleanup()
    // keeps.
    std::unique_ptr<THY_Memberfrm> w;
    std::unique_ptr<QTemporaryDir> data;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    void setting(const char *code, const QString &value)
    {
        // An UPDATE changes an existing row only, so the code must already be in Sys_iniSet; a
        // code that is not there leaves everything as it was without an error.
        db().run(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    // Writes the card directly with SQL, so an open register shows it only after its list is read
    // again. Tests count on the fixed values: the fee of 30 is expected as "30.00" in
    // columnsAndCounters(), and the 7 in CardTime differs from the 99 that topUp() writes. Card
    // type T1 comes from init().
    void addCard(const QString &card, const QString &kind, const QString &status = QStringLiteral("1"))
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "CardTime, CardShipFree) VALUES (?, ?, ?, 'T1', ?, ?, 7, 30)"),
                 {card, QString(QStringLiteral("C") + card), kind, status, QString(QStringLiteral("会员") + card)});
    }
    // Leaves the register of the given kind shown and active in w. Rows a test wants in the first
    // listing have to be inserted before this call.
    void open(const QString &kind)
    {
        w.reset(createRegister(kind));
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Makes the card the current row, on which the edit, top-up and photo actions then work.
    // Callers verify the result, since otherwise the next steps would act on some other card.
    bool go(const QString &card) { return w->MainData->locate({QStringLiteral("CardCode")}, {card}); }
    // Leaves a new card in Insert state, filled in but not saved. The caller adds FkDate where the
    // test needs a fixed issue date, and then saves or cancels.
    void start(const QString &card)
    {
        w->actInsetExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        w->MainData->setValue(QStringLiteral("MemberName"), QStringLiteral("新会员"));
        w->MainData->setValue(QStringLiteral("ChipCode"), QString(QStringLiteral("C") + card));
        w->MainData->setValue(QStringLiteral("CardCode"), card);
        w->MainData->setValue(QStringLiteral("CardTypeCode"), QStringLiteral("T1"));
    }
    // A folder that does not exist gives an empty list too, so "no files" also holds before the
    // first photo is taken.
    QStringList photoFiles() const { return QDir(devices::PhotoFolder()).entryList(QDir::Files); }
    // Takes a photo of the given colour into a family slot (1 to 4).
    void takeFamilyPhoto(int slot, QColor colour)
    {
        // Set before the click, because the frame is fetched while the capture dialog is running
        // inside that click.
        StillCamera::colour = colour;
        ModalScript script;
        // The cast is unchecked, so the capture dialog must be the first dialog that appears after
        // this step is armed.
        script.then([](QDialog &d) {
            static_cast<TPub_VideoCapDlg &>(d).btnSnapshot->click();
            return int(QDialog::Accepted);
        });
        // Slots count from 1 as in the column names, the button array from 0: slot 3 clicks
        // btnSubPZ[2].
        w->pnlCard->btnSubPZ[slot - 1]->click();
    }
    // Returns the colour at the centre of the stored photo, or an invalid QColor if the column is
    // null or its bytes do not load as a JPEG. Callers must check isValid() before comparing
    // channels.
    QColor storedColour(const QString &card, int slot)
    {
        // A column name cannot be a bound parameter, so the slot number is put into the text: slot
        // 2 reads SubPhoto2. The card code is still bound.
        const QByteArray bytes = db().scalar(QStringLiteral("SELECT SubPhoto%1 FROM HY_Photo WHERE CardCode = ?").arg(slot), {card})
                                     .toByteArray();
        QImage image;
        if (bytes.isEmpty() || !image.loadFromData(bytes, "JPG"))
            return QColor();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
        for (const char *name : {"THY_JCKCzDlg", "THY_SDKCzDlg", "THY_KSKCzDlg", "THY_MemCzDlg"})
            registerForm({QString::fromLatin1(name), QString(), [n = QString::fromLatin1(name)]() -> QWidget * {
                              return new FakeTopUp(n);
                          }});
    }
    // Qt Test calls this before each data row as well as each plain test, so no row sees cards,
    // settings or photos from the one before.
    void init()
    {
        data = std::make_unique<QTemporaryDir>();
        // Set before the session is created, so that on Linux anything kept under the user's data
        // folder goes to the temporary directory. Replacing data in the next init() deletes the
        // previous directory.
        qputenv("XDG_DATA_HOME", data->path().toUtf8());
        s = std::make_unique<SignedIn>();
        // The 12 valid months are what newCard() expects in the end date: issued 2024-01-31, valid
        // until 2025-01-31.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID) VALUES ('T1', '金卡', 12, 10)"));
        // At least one card for each kind, and two for kind 2. kinds_data() names exactly these
        // cards, so adding one here means extending its lists as well.
        addCard(QStringLiteral("S001"), QStringLiteral("1"));
        addCard(QStringLiteral("J001"), QStringLiteral("2"));
        addCard(QStringLiteral("J002"), QStringLiteral("2"));
        addCard(QStringLiteral("D001"), QStringLiteral("3"));
        addCard(QStringLiteral("K001"), QStringLiteral("4"));
        devices::setVideoSourceFactory([] { return std::make_unique<StillCamera>(); });
    }
    // Runs after a failed test too, so the fake camera never stays installed. The form goes first
    // because its dataset works on the session's database.
    void cleanup()
    {
        w.reset();
        s.reset();
        devices::setVideoSourceFactory({});
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("frozenWord");
        // The report name is checked apart from the caption because the two do not always match:
        // the lesson register has its own caption but expects the report name of the count
        // register.
        QTest::newRow("count") << "2" << "计次卡会员" << "计次卡会员资料" << QStringList{"J001", "J002"} << "禁用";
        QTest::newRow("time period") << "3" << "时段卡会员" << "时段卡会员资料" << QStringList{"D001"} << "禁用";
        QTest::newRow("lesson") << "4" << "课时卡会员" << "计次卡会员资料" << QStringList{"K001"} << "禁用";
        QTest::newRow("stored value") << "1" << "储值卡会员" << "储值卡会员资料" << QStringList{"S001"} << "冻结";
    }
    // Each register lists its kind only, under its caption and report name.
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, reportName);
        QFETCH(QStringList, cards);
        QFETCH(QString, frozenWord);
        open(kind);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->pnlCard->lblTitle->text(), caption);
        QCOMPARE(w->MainData->reportName(), reportName);
        // Button id 2 is the filter for status 2, the status that topUp_data() calls frozen. Its
        // wording depends on the kind.
        QCOMPARE(w->pnlQuery->rgCardStatus->button(2)->text(), frozenWord);
        QStringList listed;
        for (int i = 0; i < w->MainData->rowCount(); ++i)
            listed << w->MainData->row(i).text(QStringLiteral("CardCode"));
        // Order matters in this comparison: the count register has to list J001 before J002.
        QCOMPARE(listed, cards);
    }

    void columnsAndCounters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("headings");   // the grid's from 卡余额 to 累计积分
        QTest::addColumn<QStringList>("counters");   // the basic tab's second row of labels
        QTest::newRow("count") << "2" << QStringList{"卡余额", "卡余次", "卡积分", "充值总额", "消费总额", "充值次数", "消费次数", "累计积分"}
                               << QStringList{"卡余次", "本期会费", "充值次数", "消费次数", "累计会费"};
        QTest::newRow("time period") << "3" << QStringList{"卡余额", "卡积分", "充值总额", "消费总额", "本期会费", "累计会费", "积分总额"}
                                     << QStringList{"本期会费", "累计会费"};
        QTest::newRow("lesson") << "4" << QStringList{"卡余额", "卡余时", "卡积分", "充值总额", "消费总额", "充值分钟", "消费分钟", "累计积分"}
                                << QStringList{"卡余时", "本期会费", "充值分钟", "消费分钟", "累计会费"};
        QTest::newRow("stored value") << "1" << QStringList{"卡余额", "卡积分", "累计充值金额", "累计消费金额", "积分总额"} << QStringList{};
    }
    void columnsAndCounters()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, counters);
        open(kind);
        QStringList shown;
        // Turns true at CardYuE and stays true, so the headings are gathered from there up to and
        // including JiFenTotal, and visible columns before CardYuE are left out.
        bool within = false;
        for (int i = 0; i < w->MainData->fieldCount(); ++i) {
            const common::Field &f = w->MainData->field(i);
            // Hidden fields are skipped before the start and end tests. If JiFenTotal were hidden,
            // the loop would run on to the last field and any further visible headings would show
            // up in the comparison.
            if (!f.isVisible())
                continue;
            within = within || f.name() == u"CardYuE";
            if (within)
                shown << f.label();
            if (f.name() == u"JiFenTotal")
                break;
        }
        QCOMPARE(shown, headings);
        QStringList labels;
        // isHidden() is used rather than isVisible(), which is also false for a label on a tab
        // page that is not in front. A label does not report its parent as hidden, so the
        // surrounding GJiCi is asked separately; that is how the stored-value register can end up
        // with an empty list.
        for (QLabel *l : {w->pnlCard->lblCardTime, w->pnlCard->lblCardShipFree, w->pnlCard->lblCZTimeTotal,
                          w->pnlCard->lblXFTimeTotal, w->pnlCard->lblShipFreeTotal})
            if (!l->isHidden() && !w->pnlCard->GJiCi->isHidden())
                labels << l->text();
        QCOMPARE(labels, counters);
        // Counters and fees are never typed.
        if (kind != u"1") {
            // The read-only flags are checked in edit state, where they matter. The first row is
            // enough, since init() gives each kind a card.
            QVERIFY(go(w->MainData->row(0).text(QStringLiteral("CardCode"))));
            w->actEditExecute();
            QVERIFY(w->MainData->field(QStringLiteral("CardShipFree")).isReadOnly());
            QVERIFY(w->MainData->field(QStringLiteral("CZTimeTotal")).isReadOnly());
            QCOMPARE(w->pnlCard->box(QStringLiteral("CardShipFree"))->text(), QStringLiteral("30.00"));
            w->actCancelExecute();
        }
        // Only the time-period register has the family tab.
        QCOMPARE(w->pnlCard->tsFamily != nullptr, kind == u"3");
        if (w->pnlCard->tsFamily)
            QCOMPARE(w->pnlCard->pgcCard->tabText(w->pnlCard->pgcCard->indexOf(w->pnlCard->tsFamily)), QStringLiteral("家庭成员"));
    }

    // The member boxes take what their columns keep and no control characters, so the save
    // stores what they show, alike on both engines.
    void memberBoxesTakeWhatTheColumnsKeep_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // One character over the limit in each case: 31 typed gives 30 kept, and 201 gives 200.
        // The escape in the control character row ends at 01 because the character after it is not
        // a hex digit.
        QTest::newRow("name over its column") << "MemberName" << QString(31, u'王') << QString(30, u'王');
        QTest::newRow("name with a control character") << "MemberName" << "王\x01五" << "王五";
        QTest::newRow("address over its column") << "XJAddress" << QString(201, u'路') << QString(200, u'路');
    }
    void memberBoxesTakeWhatTheColumnsKeep()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        open(QStringLiteral("1"));
        BoxRecorder boxes;
        start(QStringLiteral("N1"));
        QLineEdit *box = w->pnlCard->box(field);
        QVERIFY(box);
        // Inserting over the selection replaces what start() put into the box and passes through
        // the box's length limit, as pasting would.
        box->selectAll();
        box->insert(pasted);
        QCOMPARE(box->text(), shown);
        // The focus has not left the box, so this also shows that the field follows the text at
        // once and not only on leaving the box.
        QCOMPARE(w->MainData->current().text(field), shown);
        w->MainData->setValue(QStringLiteral("FkDate"), QDate(2024, 1, 31));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N1"));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT %1 FROM HY_Member WHERE CardCode = 'N1'").arg(field))), shown);
    }

    void newCard_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("preIssued");
        QTest::addColumn<QString>("end");  // with "200170" "0": the start date plus 12 months, or none
        // Three kinds, each once typed and once pre-issued, make six rows. Kind 3 has an empty
        // end, which newCard() takes to mean that the start date must be empty as well.
        for (const char *k : {"2", "3", "4"}) {
            const QString end = QByteArray(k) == "3" ? QString() : QStringLiteral("2025-01-31");
            QTest::addRow("kind %s typed", k) << QString::fromLatin1(k) << false << end;
            QTest::addRow("kind %s pre-issued", k) << QString::fromLatin1(k) << true << end;
        }
    }
    // A new card gets the register's kind, also from a pre-issued card; the time-period card
    // keeps its validity empty for its first top-up.
    void newCard()
    {
        QFETCH(QString, kind);
        QFETCH(bool, preIssued);
        QFETCH(QString, end);
        setting("200170", QStringLiteral("0"));
        open(kind);
        BoxRecorder boxes;
        if (preIssued) {
            // The pre-issued card carries kind 1, which none of the rows uses. The saved
            // MemberType can therefore match only if the register put in its own kind.
            db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus) "
                                    "VALUES ('P1', 'N1', '1', 'T1', '1')"));
            ModalScript script;
            QString asked;
            // Plays the user choosing a pre-issued card: it notes the kind the register passed to
            // the dialog and hands the choice back through the dialog's properties.
            script.then([&asked](QDialog &d) {
                asked = d.property("MemberType").toString();
                d.setProperty("ChipCode", QStringLiteral("P1"));
                d.setProperty("CardCode", QStringLiteral("N1"));
                d.setProperty("CardTypeCode", QStringLiteral("T1"));
                return int(QDialog::Accepted);
            });
            w->actFanShenExecute();
            QCOMPARE(asked, kind);
            QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
            // Only the name is filled in here; the card number has to arrive from the dialog, or
            // the save message and the query below would not find N1.
            w->MainData->setValue(QStringLiteral("MemberName"), QStringLiteral("新会员"));
        } else {
            start(QStringLiteral("N1"));
        }
        w->MainData->setValue(QStringLiteral("FkDate"), QDate(2024, 1, 31));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:N1"));
        QSqlQuery q = db().run(QStringLiteral("SELECT MemberType, CardStartDate, CardEndDate FROM HY_Member WHERE CardCode = 'N1'"));
        QVERIFY(q.next());
        // Trimmed so that padding from a fixed-width column does not count as a difference.
        QCOMPARE(db::value::trimmed(q.value(0)), kind);
        QCOMPARE(db::value::dateText(q.value(1)), end.isEmpty() ? QString() : QStringLiteral("2024-01-31"));
        QCOMPARE(db::value::dateText(q.value(2)), end);
    }

    void newCardPasswordOnALongRegister_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("scrolled");
        for (const char *k : {"1", "2", "3", "4"}) {
            QTest::addRow("kind %s", k) << QString::fromLatin1(k) << false;
            QTest::addRow("kind %s, grid scrolled during the edit", k) << QString::fromLatin1(k) << true;
        }
    }
    // A club's register is longer than the page the list reads: the save of a new card reads
    // the rest of the list first, and the password typed for the card is still what it stores.
    void newCardPasswordOnALongRegister()
    {
        QFETCH(QString, kind);
        QFETCH(bool, scrolled);
        // The recursion counts i from 1 to 450, giving the cards L1001 to L1450 with chips CL1001
        // to CL1450, all of the kind under test. The number must stay above the list's page size;
        // the hasMoreRows() check after opening fails if it does not.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName) "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                                "SELECT 'L' || (1000 + i), 'CL' || (1000 + i), ?, 'T1', '1', '会员' || i FROM n"),
                 {kind});
        open(kind);
        QVERIFY(w->MainData->hasMoreRows());
        BoxRecorder boxes;
        // In code order this number falls between L1200 and L1201 and equals neither, so the save
        // meets no duplicate.
        start(QStringLiteral("L1200A")); // among the cards not read yet
        QTest::keyClicks(w->pnlCard->edtCardPwd, QStringLiteral("s3cret"));
        // Moving through the grid can make it ask for further rows while the new card is still
        // unsaved. The events are processed so that whatever this sets off has happened before the
        // password box is checked.
        if (scrolled) {
            common::DataGrid *grid = w->DataGridDBTableView2;
            grid->scrollToBottom();
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            grid->scrollToTop();
            QCoreApplication::processEvents();
        }
        // Checked before the save as well, so that a failure tells whether the password was lost
        // during the edit or while saving.
        QCOMPARE(w->pnlCard->edtCardPwd->text(), QStringLiteral("s3cret"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:L1200A"));
        QVERIFY(!w->MainData->hasMoreRows()); // the save read the rest of the list
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardCode")), QStringLiteral("L1200A"));
        QVERIFY(members::cardPasswordMatches(QStringLiteral("L1200A"), QStringLiteral("s3cret")));
        // The empty password must be refused too; otherwise a card stored without its password
        // could go unnoticed.
        QVERIFY(!members::cardPasswordMatches(QStringLiteral("L1200A"), QString()));
    }

    void topUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("dialog");
        // Each kind gets four rows, twelve in all, and in each row either the message or the
        // dialog is empty. A message starts with the closing bracket because topUp() puts the card
        // number in front: 会员卡号[X001]已冻结,暂不能使用!
        const std::pair<const char *, const char *> kinds[] = {{"2", "THY_JCKCzDlg"}, {"3", "THY_SDKCzDlg"}, {"4", "THY_KSKCzDlg"}};
        for (const auto &[k, dialog] : kinds) {
            QTest::addRow("kind %s frozen", k) << k << "2" << "]已冻结,暂不能使用!" << "";
            QTest::addRow("kind %s lost", k) << k << "3" << "]已挂失,暂不能使用!" << "";
            QTest::addRow("kind %s refunded", k) << k << "5" << "]已退卡,暂不能使用!" << "";
            QTest::addRow("kind %s in use", k) << k << "1" << "" << dialog;
        }
    }
    // "充值" refuses frozen, lost and refunded cards and opens the kind's own dialog with the
    // card preset; its OK refreshes the list.
    void topUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, dialog);
        const QString card = QStringLiteral("X001");
        addCard(card, kind, status);
        open(kind);
        // Button 0 is the filter that leaves no status out, so that frozen, lost and refunded
        // cards are listed and go() can find them.
        w->pnlQuery->rgCardStatus->button(0)->setChecked(true);
        w->actOKExecute();
        QVERIFY(go(card));
        ModalScript script;
        QString opened, preset;
        // Stands in for a completed top-up by changing CardTime from 7 to 99 in the table, past
        // the form's dataset. Finding 99 in the current row afterwards proves that the list was
        // read again and stayed on the card. For a refused card this step does not run and opened
        // stays empty.
        script.then([&](QDialog &d) {
            opened = d.objectName();
            preset = d.property("CardCode").toString();
            db().run(QStringLiteral("UPDATE HY_Member SET CardTime = 99 WHERE CardCode = ?"), {card});
            return int(QDialog::Accepted);
        });
        BoxRecorder boxes;
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), message.isEmpty() ? QString() : QStringLiteral("会员卡号[") + card + message);
        QCOMPARE(opened, dialog);
        if (!dialog.isEmpty()) {
            QCOMPARE(preset, card);
            QCOMPARE(w->MainData->current().integer(QStringLiteral("CardTime")), 99);
        }
    }

    // "充值" while a card is being edited, or on an empty list: nothing.
    void topUpDoesNothing()
    {
        open(QStringLiteral("2"));
        // Has no steps and serves only to count dialogs over both halves of the test.
        ModalScript script;
        w->actEditExecute();
        QVERIFY(w->MainData->isEditing());
        w->actShenHeExecute();
        w->actCancelExecute();
        // The rows go straight from the table, so the list has to be read again before it is
        // empty.
        db().run(QStringLiteral("DELETE FROM HY_Member WHERE MemberType = '2'"));
        w->actOKExecute();
        QVERIFY(w->MainData->isEmpty());
        w->actShenHeExecute();
        QCOMPARE(script.shown(), 0);
    }

    // Slot n goes to SubPhoto n only; a photo taken and deleted in one edit leaves null; all
    // four come back after moving away and back.
    void familyPhotos()
    {
        open(QStringLiteral("3"));
        QVERIFY(go(QStringLiteral("D001")));
        // Browsing: neither button acts.
        takeFamilyPhoto(1, Qt::red);
        // Called as a method, since there is no dialog to answer when deleting.
        w->pnlCard->btnSubDel1Click();
        QVERIFY(!w->pnlCard->hasPendingPicture(QStringLiteral("SubPhoto1")));
        QVERIFY(photoFiles().isEmpty());

        w->actEditExecute();
        takeFamilyPhoto(2, Qt::red);
        QVERIFY(w->pnlCard->hasPendingPicture(QStringLiteral("SubPhoto2")));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,会员卡号:D001"));
        // The other three columns are checked for null so that a photo landing in the wrong slot,
        // or in several, is caught.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'D001' AND SubPhoto2 IS NOT NULL AND "
                                      "SubPhoto1 IS NULL AND SubPhoto3 IS NULL AND SubPhoto4 IS NULL")),
                 1);
        QVERIFY(photoFiles().isEmpty()); // the camera's file is gone once stored

        // Taken then deleted in one edit: the slot's column is null.
        w->actEditExecute();
        // Slot 2 already holds the red photo stored above, so a null column shows that deleting
        // drops both the new picture and the stored one.
        takeFamilyPhoto(2, Qt::green);
        w->pnlCard->btnSubDel2Click();
        w->actSaveExecute();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'D001' AND SubPhoto2 IS NULL")), 1);

        // Four photos, each its own colour, come back in their slots.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        w->actEditExecute();
        for (int i = 0; i < 4; ++i)
            takeFamilyPhoto(i + 1, colours[i]);
        w->actSaveExecute();
        for (int i = 0; i < 4; ++i) {
            const QColor c = storedColour(QStringLiteral("D001"), i + 1);
            QVERIFY2(c.isValid() && qAbs(c.red() - colours[i].red()) < 40 && qAbs(c.green() - colours[i].green()) < 40
                         && qAbs(c.blue() - colours[i].blue()) < 40,
                     qPrintable(QStringLiteral("slot %1").arg(i + 1)));
        }
        w->pnlQuery->rgCardStatus->button(0)->setChecked(true);
        w->actOKExecute();
        addCard(QStringLiteral("D002"), QStringLiteral("3"));
        w->actOKExecute();
        // D002 has no photos. Visiting it first empties the four slots, so the pictures seen on
        // D001 afterwards must have been loaded again and are not left over from the edit.
        QVERIFY(go(QStringLiteral("D002")));
        for (QLabel *slot : w->pnlCard->imgSub)
            QVERIFY(slot->pixmap().isNull());
        QVERIFY(go(QStringLiteral("D001")));
        for (QLabel *slot : w->pnlCard->imgSub)
            QVERIFY(!slot->pixmap().isNull());
    }

    // A family photo whose file cannot be read at save time fails the whole save.
    void unreadableFamilyPhotoFailsTheSave()
    {
        open(QStringLiteral("3"));
        start(QStringLiteral("N9"));
        takeFamilyPhoto(3, Qt::red);
        QVERIFY(w->pnlCard->hasPendingPicture(QStringLiteral("SubPhoto3")));
        const QStringList files = photoFiles();
        QVERIFY(!files.isEmpty());
        // Removes the files between capture and save, while the panel still counts the picture as
        // pending.
        for (const QString &f : files)
            QVERIFY(QFile::remove(QDir(devices::PhotoFolder()).filePath(f)));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        // The card stays in edit state after the failure, with neither the member row nor the
        // photo row written, so the user can still cancel or try again.
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardCode = 'N9'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'N9'")), 0);
        // Cancelled: the slot is empty again and no file is left behind.
        w->actCancelExecute();
        QVERIFY(photoFiles().isEmpty());
    }

    // "介绍人卡号" takes the card chosen in the member picker, only while the card is edited.
    void introducerFromThePicker()
    {
        open(QStringLiteral("2"));
        QVERIFY(go(QStringLiteral("J001")));
        auto *button = w->pnlCard->findChild<QAbstractButton *>(QStringLiteral("btnJSRCardNumber"));
        QVERIFY(button);
        // One script covers both clicks. Its count must be 0 after the click while browsing and 1
        // after the click in edit state.
        ModalScript script;
        script.then([](QDialog &d) {
            auto *picker = qobject_cast<THY_MemberDlg *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->show(); // lists every card
            // K001 is a lesson card while the register is the count register, which shows that the
            // introducer may be of another kind.
            picker->qryMember->locate({QStringLiteral("CardCode")}, {QStringLiteral("K001")});
            picker->btnOKClick();
            // Passes on the picker's own result instead of a fixed Accepted, so the choice counts
            // only if its OK handler accepted it.
            return picker->result();
        });
        button->click(); // browsing: nothing
        QCOMPARE(script.shown(), 0);
        w->actEditExecute();
        button->click();
        QCOMPARE(script.shown(), 1);
        QCOMPARE(w->MainData->current().text(QStringLiteral("JSRCardNumber")), QStringLiteral("K001"));
        w->actCancelExecute();
    }

    // A cancelled capture leaves the slot as it was.
    void cancelledCapture()
    {
        open(QStringLiteral("3"));
        QVERIFY(go(QStringLiteral("D001")));
        w->actEditExecute();
        ModalScript script;
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        w->pnlCard->btnSubPZ4Click();
        // Proves that the dialog did open, so that the slot is unchanged because of the cancel and
        // not because nothing happened. D001 starts without photos, hence the empty pixmap;
        // imgSub[3] is slot 4.
        QCOMPARE(script.shown(), 1);
        QVERIFY(!w->pnlCard->hasPendingPicture(QStringLiteral("SubPhoto4")));
        QVERIFY(w->pnlCard->imgSub[3]->pixmap().isNull());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, and it
// has to come after the class definition.
ZUR_TEST_MAIN(tst_hy_cardregisters)
#include "tst_hy_cardregisters.moc"
