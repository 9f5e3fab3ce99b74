#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/IniFile.h"
#include "devices/PhotoFiles.h"
#include "devices/VideoSource.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/personnel/UntHR_Person.h"
#include "workstation/shell/IdCardScan.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace testsupport;
using namespace workstation;

namespace {

// A camera without hardware whose frame is a plain picture.
class FakeSource : public devices::VideoSource {
public:
    QStringList devices() override { return {QStringLiteral("前台摄像头")}; }
    QWidget *createVideoWindow(QWidget *parent) override { return new QLabel(parent); }
    void selectDevice(int) override { m_on = true; }
    QImage currentFrame() override
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return m_on ? image : QImage();
    }
    void stop() override { m_on = false; }

private:
    bool m_on = false;
};

QByteArray jpeg(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return data;
}

} // namespace

// The staff page: the record's defaults, save checks and one-transaction save, pictures,
// hobbies, the blacklist, the delete rules, the staff search, the scanner and the camera.
class tst_hr_person : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<THR_Personfrm> w;
    std::unique_ptr<QTemporaryDir> dir;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {})
    {
        return int(db::value::integer(db().scalar(sql, params)));
    }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }
    bool isPostgres() const { return engineUnderTest() == db::Engine::PostgreSQL; }

    void addPerson(const QString &pnl, const QString &name, const QString &sec, const QString &more = {}, const db::Params &values = {})
    {
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, pnlTypeCode, CreateUser, CreateDateTime%1)"
                                " VALUES (?, ?, ?, '01', 'admin', ?%2)")
                     .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more,
                          QString(QStringLiteral(", ?")).repeated(int(values.size()))),
                 db::Params{pnl, name, sec, QDateTime(QDate(2024, 3, 1), QTime(9, 0))} + values);
    }
    // The club (root 01), two departments, two categories, one hobby type with two hobbies.
    void addFixture()
    {
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('01', '健身会所', '')"));
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('0101', '前台部', '01')"));
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('0102', '健身部', '01')"));
        db().run(QStringLiteral("INSERT INTO HR_PersonnelType (pnlTypeCode, pnlTypeName, OrderID) VALUES ('01', '正式员工', 10)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('01', '运动', 'n', 1)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('02', '停用', 'y', 2)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES ('001', '01', '游泳', 'n', 1)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES ('002', '01', '跑步', NULL, 2)"));
    }
    void open()
    {
        w.reset(createForm<THR_Personfrm>());
        w->show();
    }
    QStringList listed()
    {
        QStringList numbers;
        for (int i = 0; i < w->MainData->rowCount(); ++i)
            numbers << w->MainData->row(i).text(QStringLiteral("pnl"));
        return numbers;
    }
    void chooseNode(const QString &code)
    {
        for (QTreeWidgetItemIterator it(w->tvSec); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == code)
                w->tvSec->setCurrentItem(*it);
    }
    void locate(const QString &pnl) { QVERIFY(w->MainData->locate({QStringLiteral("pnl")}, {pnl})); }
    // A new employee with what the checks ask for.
    void insertValid(const QString &name = QStringLiteral("孙悦"))
    {
        chooseNode(QStringLiteral("0101"));
        w->actInsetExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        w->MainData->setValue(QStringLiteral("pname"), name);
        w->MainData->setValue(QStringLiteral("pnlTypeCode"), QStringLiteral("01"));
    }
    QListWidget *hobbies(const QString &type) { return w->findChild<QListWidget *>(QStringLiteral("ckLst") + type); }
    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile f(dir->filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(data);
        return f.fileName();
    }
    void failInsertsInto(const QString &table)
    {
        if (isPostgres()) {
            db().run(QStringLiteral("CREATE FUNCTION zur_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            db().run(QStringLiteral("CREATE TRIGGER zur_refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION zur_refuse()").arg(table));
        } else {
            db().run(QStringLiteral("CREATE TRIGGER zur_refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(table));
        }
    }
    void acceptInserts(const QString &table)
    {
        db().run(isPostgres() ? QStringLiteral("DROP TRIGGER zur_refuse ON %1").arg(table) : QStringLiteral("DROP TRIGGER zur_refuse"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("ZUR_SETTINGS_DIR", dir->path().toUtf8());
        qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
        // Each run its own scanner folder: the two engines' runs go side by side.
        idcardscan::setProgramFolder(dir->path());
        s = std::make_unique<SignedIn>();
        addFixture();
    }
    void cleanup()
    {
        w.reset();
        s.reset();
        common::setFileHandler({});
        devices::setVideoSourceFactory({});
        idcardscan::setStarter({});
        idcardscan::setWaiter({});
        idcardscan::setProgramFolder({});
    }

    void opening()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("0102"));
        addPerson(QStringLiteral("P3"), QStringLiteral("离职"), QStringLiteral("0102"), QStringLiteral("didate"), {QDate(2024, 5, 1)});
        addPerson(QStringLiteral("P4"), QStringLiteral("黑名"), QStringLiteral("0102"), QStringLiteral("isBlacklist"), {QStringLiteral("y")});
        BoxRecorder boxes;
        open();
        QCOMPARE(w->windowTitle(), QStringLiteral("人事档案"));
        QCOMPARE(w->actShenHe->text(), QStringLiteral("列黑名单"));
        QCOMPARE(w->actFanShen->text(), QStringLiteral("消黑名单"));
        QVERIFY(w->actQuery->isVisible());
        QVERIFY(!w->pnlDetail->isVisible());
        QCOMPARE(w->MainData->reportName(), QStringLiteral("人事档案"));
        // The root: the employed, non-blacklisted staff of every department.
        QCOMPARE(w->tvSec->currentItem()->text(0), QStringLiteral("健身会所"));
        QCOMPARE(listed(), (QStringList{"P1", "P2"}));
        QCOMPARE(w->DataGridDBTableView2->model()->columnCount(), 14);
        QCOMPARE(w->DataGridDBTableView2->footerText(QStringLiteral("pnl")), QStringLiteral("行数：2"));
        chooseNode(QStringLiteral("0102"));
        QCOMPARE(listed(), QStringList{"P2"});
        auto *date = qobject_cast<common::DatePicker *>(w->searchBox(QStringLiteral("dtpCreateBeg")));
        QCOMPARE(date->date(), QDate::currentDate());
        QVERIFY(!date->isChecked());
        // Hobby tabs: the active types only, items with code, the separator and name.
        QCOMPARE(w->pgcHobby->count(), 1);
        QCOMPARE(w->pgcHobby->tabText(0), QStringLiteral("运动"));
        QCOMPARE(hobbies(QStringLiteral("01"))->item(1)->text(), QStringLiteral("002") + QChar(7) + QStringLiteral("跑步"));
        QVERIFY(!w->btnSMZJ->isEnabled()); // isCardInterFace "n"
        QCOMPARE(boxes.count(), 0);
    }

    void scanButtonFollowsTheWorkstation()
    {
        db().run(QStringLiteral("UPDATE Sys_LocalConfig SET isCardInterFace = 'y'"));
        s->dm.OpenLocalConfig(common::GetMachineName());
        open();
        QVERIFY(w->btnSMZJ->isEnabled());
    }

    void insertDefaults_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("secCode");
        QTest::newRow("a department") << "0101" << "0101";
        QTest::newRow("the root") << "01" << "";
    }
    void insertDefaults()
    {
        QFETCH(QString, node);
        QFETCH(QString, secCode);
        open();
        chooseNode(node);
        w->actInsetExecute();
        const common::Record r = w->MainData->current();
        QVERIFY(w->pnlDetail->isVisible());
        QCOMPARE(w->pgcDetail->currentIndex(), 0);
        QVERIFY(r.text(QStringLiteral("pnl")).startsWith(QStringLiteral("HR")));
        QCOMPARE(r.text(QStringLiteral("secCode")), secCode);
        QCOMPARE(r.text(QStringLiteral("Certificate_ID")), QStringLiteral("1"));
        QCOMPARE(r.text(QStringLiteral("Country_ID")), QStringLiteral("CN"));
        QCOMPARE(r.text(QStringLiteral("Country_Nm")), QStringLiteral("中国"));
        QCOMPARE(r.text(QStringLiteral("XJCountry_ID")), QStringLiteral("CN"));
        QCOMPARE(r.text(QStringLiteral("MZ_Code")), QStringLiteral("01"));
        QCOMPARE(r.date(QStringLiteral("EntryDate")), QDate::currentDate());
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        QVERIFY(r.dateTime(QStringLiteral("CreateDateTime")).isValid());
        for (const char *flag : {"isConsultant", "isTrainer", "isBlacklist"})
            QCOMPARE(r.text(QString::fromLatin1(flag)), QStringLiteral("n"));
        QCOMPARE(r.text(QStringLiteral("isSale")), QString());
        QVERIFY(!w->actInset->isEnabled());
        QVERIFY(w->actSave->isEnabled());
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "pname" << "  " << "请输入员工姓名!" << "edtPname";
        QTest::newRow("a number another holds") << "pnl" << "P1" << "工号已存在,请重新输入!" << "edtPnl";
        QTest::newRow("no department") << "secCode" << "" << "请选择部门名称!" << "edtsecCode";
        QTest::newRow("no category") << "pnlTypeCode" << "" << "请选择员工类别!" << "edtpnlTypeCode";
        QTest::newRow("a mobile of 10") << "Mobile" << "1380013800" << "请输入正确的手机号!" << "edtMobile";
        QTest::newRow("a mobile of 12") << "Mobile" << "138001380001" << "请输入正确的手机号!" << "edtMobile";
        QTest::newRow("a mobile of 11") << "Mobile" << "13800138000" << "" << "";
        QTest::newRow("no mobile") << "Mobile" << " " << "" << "";
        QTest::newRow("no number draws one") << "pnl" << "" << "" << "";
    }
    void saveChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        open();
        w->activateWindow();
        insertValid();
        w->MainData->setValue(field, value);
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.count(), 1);
        if (!message.isEmpty()) {
            QCOMPARE(boxes.lastText(), message);
            QVERIFY(w->MainData->isEditing());
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_Personnel")), 1);
            QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
            return;
        }
        QVERIFY(!w->MainData->isEditing());
        const QString pnl = w->MainData->current().text(QStringLiteral("pnl"));
        QVERIFY(pnl.startsWith(QStringLiteral("HR")));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,员工工号:") + pnl);
        QCOMPARE(text(QStringLiteral("SELECT pname FROM HR_Personnel WHERE pnl = ?"), {pnl}), QStringLiteral("孙悦"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_Photo WHERE pnl = ?"), {pnl}), 1);
        QVERIFY(w->actInset->isEnabled());
        QVERIFY(!w->actSave->isEnabled());
    }

    void anEditUnderItsOwnNumberPasses()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        open();
        locate(QStringLiteral("P1"));
        w->actEditExecute();
        QVERIFY(w->MainData->field(QStringLiteral("pnl")).isReadOnly());
        w->MainData->setValue(QStringLiteral("Memo1"), QStringLiteral("备注"));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,员工工号:P1"));
        QCOMPARE(text(QStringLiteral("SELECT Memo1 FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("备注"));
        // Browsing made no photo row; the save did.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_Photo")), 1);
    }

    void browsingWritesNothing()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("0101"));
        open();
        locate(QStringLiteral("P2"));
        locate(QStringLiteral("P1"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_Photo")), 0);
    }

    void identityNumberOnEnter()
    {
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, CS_FullName, SF_Code) VALUES ('110100', '北京', '市辖区', '110000')"));
        open();
        insertValid();
        w->MainData->setValue(QStringLiteral("IDNumber"), QStringLiteral("110105199002301234")); // 30 February
        w->edtZJHMKeyDown();
        QVERIFY(w->MainData->current().isNull(QStringLiteral("Birthday")));
        QVERIFY(w->MainData->current().isNull(QStringLiteral("Sex")));
        w->MainData->setValue(QStringLiteral("IDNumber"), QStringLiteral("110105199003071224"));
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->edtZJHM->setFocus();
        QTest::keyClick(w->edtZJHM, Qt::Key_Return);
        QVERIFY(w->edtHJAddress->hasFocus());
        const common::Record r = w->MainData->current();
        QCOMPARE(r.date(QStringLiteral("Birthday")), QDate(1990, 3, 7));
        QCOMPARE(r.text(QStringLiteral("Sex")), QStringLiteral("2"));
        QCOMPARE(r.text(QStringLiteral("SF_Code")), QStringLiteral("110000"));
        QCOMPARE(r.text(QStringLiteral("XJCS_Code")), QStringLiteral("110100"));
        QCOMPARE(r.text(QStringLiteral("HJAddress")), QStringLiteral("北京市市辖区"));
        QCOMPARE(r.text(QStringLiteral("SX")), QStringLiteral("07"));
        QCOMPARE(r.text(QStringLiteral("XZ")), QStringLiteral("12"));
        QCOMPARE(w->cbxXZ->currentText(), QStringLiteral("双鱼座"));
    }

    void saveIsOneTransaction_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the photo row") << "HR_Photo";
        QTest::newRow("the hobbies") << "HR_AiHao";
        QTest::newRow("the employee row") << "HR_Personnel";
    }
    void saveIsOneTransaction()
    {
        QFETCH(QString, failing);
        open();
        insertValid();
        hobbies(QStringLiteral("01"))->item(0)->setCheckState(Qt::Checked);
        w->memJianLi->setPlainText(QStringLiteral("简历"));
        common::setFileHandler([&](const common::FileRequest &) { return writeFile(QStringLiteral("a.jpg"), jpeg(Qt::red)); });
        w->btnLoadPhoto1->click();
        failInsertsInto(failing);
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        for (const char *table : {"HR_Personnel", "HR_Photo", "HR_AiHao"})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))), 0);
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        QCOMPARE(w->MainData->current().text(QStringLiteral("pname")), QStringLiteral("孙悦"));
        // Once the database takes it again, the same save goes through whole.
        acceptInserts(failing);
        w->actSaveExecute();
        const QString pnl = w->MainData->current().text(QStringLiteral("pnl"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,员工工号:") + pnl);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_AiHao WHERE pnl = ? AND AiHaoTypeCode = '01' AND AiHaoCode = '001'"), {pnl}), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT Photo1 FROM HR_Photo WHERE pnl = ?"), {pnl}).toByteArray(), jpeg(Qt::red));
        QCOMPARE(text(QStringLiteral("SELECT JianLi FROM HR_Photo WHERE pnl = ?"), {pnl}), QStringLiteral("简历"));
    }

    void hobbiesAreRewritten()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        db().run(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('P1', '01', '001')"));
        open();
        QCOMPARE(hobbies(QStringLiteral("01"))->item(0)->checkState(), Qt::Checked);
        w->actEditExecute();
        w->pgcHobby->setCurrentIndex(0);
        w->N1Click();
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_AiHao WHERE pnl = 'P1'")), 2);
        w->actEditExecute();
        w->N2Click();
        w->actSaveExecute();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_AiHao WHERE pnl = 'P1'")), 0);
    }

    void pictures()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("0101"));
        db().run(QStringLiteral("INSERT INTO HR_Photo (pnl, TwoCode) VALUES ('P1', ?)"), {jpeg(Qt::blue)});
        open();
        QVERIFY(!w->imgTwoCode->pixmap().isNull());
        BoxRecorder boxes;
        QString answer = writeFile(QStringLiteral("bad.jpg"), "no picture");
        common::setFileHandler([&](const common::FileRequest &) { return answer; });
        w->btnLoadPhoto1->click(); // browsing: nothing
        QCOMPARE(boxes.count(), 0);
        w->actEditExecute();
        w->btnLoadPhoto1->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("图片文件无法读取,请重新选择!"));
        QVERIFY(w->imgPhoto1->pixmap().isNull());
        answer = writeFile(QStringLiteral("life.jpg"), jpeg(Qt::yellow));
        w->btnLoadPhoto2->click();
        w->btnDelTwoCodeClick();
        // A picture chosen and not saved goes with its employee.
        w->actCancelExecute();
        locate(QStringLiteral("P2"));
        w->actEditExecute();
        w->actSaveExecute();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HR_Photo WHERE pnl = 'P2' AND Photo2 IS NULL")), 1);
        // Saved: the life photo stored byte for byte, the deleted QR picture empty.
        locate(QStringLiteral("P1"));
        w->actEditExecute();
        w->btnLoadPhoto2->click();
        w->btnDelTwoCodeClick();
        w->actSaveExecute();
        QCOMPARE(db().scalar(QStringLiteral("SELECT Photo2 FROM HR_Photo WHERE pnl = 'P1'")).toByteArray(), jpeg(Qt::yellow));
        QVERIFY(db().scalar(QStringLiteral("SELECT TwoCode FROM HR_Photo WHERE pnl = 'P1'")).isNull());
        QVERIFY(QFile::exists(answer)); // the person's own file stays
    }

    void cameraPhoto()
    {
        devices::setVideoSourceFactory([] { return std::make_unique<FakeSource>(); });
        open();
        insertValid();
        ModalScript dialogs;
        dialogs.then([](QDialog &d) {
            auto &dlg = static_cast<TPub_VideoCapDlg &>(d);
            dlg.btnSnapshot->click();
            dlg.btnOKClick();
            return int(QDialog::Accepted);
        });
        w->btnPSZP->click();
        QCOMPARE(dialogs.shown(), 1);
        QVERIFY(!w->imgPhoto2->pixmap().isNull());
        QCOMPARE(QDir(devices::PhotoFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 1);
        BoxRecorder boxes;
        w->actSaveExecute();
        const QString pnl = w->MainData->current().text(QStringLiteral("pnl"));
        QVERIFY(!db().scalar(QStringLiteral("SELECT Photo2 FROM HR_Photo WHERE pnl = ?"), {pnl}).toByteArray().isEmpty());
        // Stored: the snapshot's files are gone.
        QCOMPARE(QDir(devices::PhotoFolder()).entryList(QDir::Files).size(), 0);
    }

    void blacklist()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        addPerson(QStringLiteral("P2"), QStringLiteral("离职"), QStringLiteral("0101"), QStringLiteral("didate"), {QDate(2024, 5, 1)});
        open();
        w->btn1Click();
        w->actOKExecute();
        BoxRecorder boxes;
        locate(QStringLiteral("P1"));
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("需先办理离职手续才能拉黑!"));
        w->actFanShenExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("非黑名单员工!"));
        locate(QStringLiteral("P2"));
        boxes.answer(false);
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否把员工【P2】列入黑名单？"));
        QCOMPARE(text(QStringLiteral("SELECT isBlacklist FROM HR_Personnel WHERE pnl = 'P2'")), QStringLiteral("n"));
        boxes.answer(true);
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("执行成功!"));
        QCOMPARE(text(QStringLiteral("SELECT isBlacklist FROM HR_Personnel WHERE pnl = 'P2'")), QStringLiteral("y"));
        w->actOKExecute(); // the flag shows at the next search
        locate(QStringLiteral("P2"));
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已经是黑名单员工!"));
        boxes.answer(true);
        w->actFanShenExecute();
        QCOMPARE(boxes.boxes().at(boxes.count() - 2).text, QStringLiteral("是否取消员工【P2】黑名单？"));
        QCOMPARE(text(QStringLiteral("SELECT isBlacklist FROM HR_Personnel WHERE pnl = 'P2'")), QStringLiteral("n"));
    }

    // Another desk saved the employee since this desk read him: this desk's save is refused,
    // the list shows the other desk's values, and a second press writes nothing over them.
    void twoDesksSavingOneEmployee()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        open();
        locate(QStringLiteral("P1"));
        w->actEditExecute();
        w->MainData->setValue(QStringLiteral("Mobile"), QStringLiteral("13900000001"));
        const db::Database other = s->database->connect(QStringLiteral("desk2"));
        other.run(QStringLiteral("UPDATE HR_Personnel SET Mobile = '13800000002' WHERE pnl = 'P1'"));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("此数据已被其他工作站修改,保存未执行,请查看后重新编辑!"));
        QVERIFY(!w->MainData->isEditing());
        QCOMPARE(w->MainData->current().text(QStringLiteral("Mobile")), QStringLiteral("13800000002"));
        QVERIFY(w->actInset->isEnabled() && !w->actSave->isEnabled());
        boxes.clear();
        w->actSaveExecute(); // nothing in edit: nothing happens
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(text(QStringLiteral("SELECT Mobile FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("13800000002"));
        // Edited again from what is stored, the save goes through.
        w->actEditExecute();
        w->MainData->setValue(QStringLiteral("Mobile"), QStringLiteral("13900000001"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功,员工工号:P1"));
        QCOMPARE(text(QStringLiteral("SELECT Mobile FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("13900000001"));
    }

    void listColumnsInTheirOrder()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        open();
        const QAbstractItemModel *m = w->DataGridDBTableView2->model();
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"工号", "姓名", "部门名称", "员工类别", "职务", "性别", "移动号码", "证件号码", "证件类型",
                                       "出生日期", "户籍地址", "现居地址", "登记时间", "登记用户"}));
        // The rest of the view is still read, for the record's boxes.
        QCOMPARE(w->MainData->current().text(QStringLiteral("secCode")), QStringLiteral("0101"));
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("keeper");   // what names the employee
        QTest::addColumn<QString>("message");
        QTest::newRow("a member card") << "UPDATE HY_Member SET SalePnl = 'P1'" << "[P1]在【会员资料】已使用,请查证!";
        QTest::newRow("a leave document") << "INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode) VALUES ('2024-05-01', 'P1', '01')"
                                          << "[P1]在【员工请假】已使用,请查证!";
        QTest::newRow("a sparring assignment") << "UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = 'B1' WHERE pnl = 'P1'"
                                               << "[P1]在【开单】已使用,请查证!";
        // A coach of a course or a timetable row, a requisitioner, a buyer.
        QTest::newRow("a course") << "INSERT INTO Sys_Course (CourseCode, CourseName, pnl) VALUES ('01', '瑜伽', 'P1')"
                                  << "[P1]在【课程资料】已使用,请查证!";
        QTest::newRow("a timetable row")
            << "INSERT INTO SY_CourseScheduling (CreateDate, HourCode, CourseCode, pnl) VALUES ('2024-05-01', '01', '01', 'P1')"
            << "[P1]在【排课查询】已使用,请查证!";
        QTest::newRow("a requisition") << "INSERT INTO Sp_mio (vouCode, bill_no, Pnl) VALUES ('LY0001', '05', 'P1')"
                                       << "[P1]在【库存单据】已使用,请查证!";
        QTest::newRow("a purchase order")
            << "INSERT INTO Sp_Supplier (supCode, supName, supTypeCode) VALUES ('S1', '供应商', '01');"
               "INSERT INTO Sp_PO (vouCode, supCode, PODate, POPnl) VALUES ('PO0001', 'S1', '2024-05-01', 'P1')"
            << "[P1]在【采购订单】已使用,请查证!";
        QTest::newRow("nothing") << "" << "";
    }
    void deleteRules()
    {
        QFETCH(QString, keeper);
        QFETCH(QString, message);
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        db().run(QStringLiteral("INSERT INTO HR_Photo (pnl, JianLi) VALUES ('P1', '简历')"));
        db().run(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('P1', '01', '001')"));
        if (keeper.startsWith(u"UPDATE HY_Member"))
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName) VALUES ('C1', 'C1', '会员')"));
        for (const QString &statement : keeper.split(u';', Qt::SkipEmptyParts))
            db().run(statement);
        open();
        locate(QStringLiteral("P1"));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDeleteExecute();
        QCOMPARE(boxes.boxes().value(0).text, QStringLiteral("是否删除此数据？"));
        const int left = message.isEmpty() ? 0 : 1;
        if (!message.isEmpty())
            QCOMPARE(boxes.lastText(), message);
        for (const char *table : {"HR_Personnel", "HR_Photo", "HR_AiHao"})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE pnl = 'P1'").arg(QLatin1StringView(table))), left);
        QCOMPARE(w->MainData->rowCount(), left);
    }

    // The conditions alone and together over a small staff.
    void search_data()
    {
        QTest::addColumn<QVariantMap>("boxes");
        QTest::addColumn<QStringList>("found");
        const auto m = [](std::initializer_list<std::pair<const char *, QVariant>> values) {
            QVariantMap map;
            for (const auto &[k, v] : values)
                map.insert(QString::fromLatin1(k), v);
            return map;
        };
        QTest::newRow("nothing") << m({}) << QStringList{"S1", "S2", "S3", "S4", "S5"};
        QTest::newRow("name begins with") << m({{"edtQPname", "张"}}) << QStringList{"S1", "S2"};
        QTest::newRow("name only contains") << m({{"edtQPname", "三"}}) << QStringList{};
        QTest::newRow("a percent sign is a character") << m({{"edtQPname", "%"}}) << QStringList{"S5"};
        QTest::newRow("a quote is a character") << m({{"edtQMobile", "1'"}}) << QStringList{"S4"};
        QTest::newRow("number equals") << m({{"edtQPnl", "S3"}}) << QStringList{"S3"};
        QTest::newRow("height 160 to 180") << m({{"edtQSGBeg", 160.0}, {"edtQSGEnd", 180.0}}) << QStringList{"S1", "S2"};
        QTest::newRow("height from 175") << m({{"edtQSGBeg", 175.0}}) << QStringList{"S2", "S3"};
        QTest::newRow("employed") << m({{"cbxQZaiZhi", "ZZ"}}) << QStringList{"S1", "S2", "S4", "S5"};
        QTest::newRow("left") << m({{"cbxQZaiZhi", "LZ"}}) << QStringList{"S3"};
        QTest::newRow("blacklisted") << m({{"cbxQBlacklist", "y"}}) << QStringList{"S4"};
        QTest::newRow("not blacklisted, no flag too") << m({{"cbxQBlacklist", "n"}}) << QStringList{"S1", "S2", "S3", "S5"};
        QTest::newRow("a woman") << m({{"cbxQSex", "2"}}) << QStringList{"S2"};
        QTest::newRow("coach") << m({{"ckQTrainer", true}}) << QStringList{"S3"};
        QTest::newRow("province") << m({{"edtQSF", "110000"}}) << QStringList{"S1"};
        QTest::newRow("entry date range") << m({{"dtpEntryBeg", QDate(2024, 2, 1)}, {"dtpEntryEnd", QDate(2024, 2, 29)}})
                                          << QStringList{"S2"};
        QTest::newRow("created on a day") << m({{"dtpCreateBeg", QDate(2024, 3, 1)}, {"dtpCreateEnd", QDate(2024, 3, 1)}})
                                          << QStringList{"S1", "S2", "S3", "S4", "S5"};
        QTest::newRow("left in May") << m({{"dtpDiBeg", QDate(2030, 5, 1)}, {"dtpDiEnd", QDate(2030, 5, 31)}}) << QStringList{};
        QTest::newRow("birthdays in spring") << m({{"dtpBirthBeg", QDate(2000, 3, 1)}, {"dtpBirthEnd", QDate(2000, 4, 30)}})
                                             << QStringList{"S1", "S3"};
        QTest::newRow("birthdays across the year end") << m({{"dtpBirthBeg", QDate(2000, 12, 20)}, {"dtpBirthEnd", QDate(2001, 1, 10)}})
                                                       << QStringList{};
        QTest::newRow("together") << m({{"edtQPname", "张"}, {"cbxQSex", "1"}, {"edtQSGBeg", 160.0}}) << QStringList{"S1"};
    }
    void search()
    {
        QFETCH(QVariantMap, boxes);
        QFETCH(QStringList, found);
        const QString more = QStringLiteral("Sex, SG, Birthday, EntryDate, didate, isBlacklist, isTrainer, SF_Code, Mobile");
        addPerson(QStringLiteral("S1"), QStringLiteral("张三"), QStringLiteral("0101"), more,
                  {QStringLiteral("1"), 170, QDate(1990, 3, 15), QDate(2024, 1, 5), QVariant(), QStringLiteral("n"), QStringLiteral("n"),
                   QStringLiteral("110000"), QStringLiteral("13800000001")});
        addPerson(QStringLiteral("S2"), QStringLiteral("张丽"), QStringLiteral("0102"), more,
                  {QStringLiteral("2"), 180, QDate(1992, 12, 31), QDate(2024, 2, 10), QVariant(), QVariant(), QStringLiteral("n"),
                   QStringLiteral("120000"), QVariant()});
        addPerson(QStringLiteral("S3"), QStringLiteral("李四"), QStringLiteral("0102"), more,
                  {QStringLiteral("1"), 190, QDate(1985, 4, 30), QDate(2023, 1, 1), QDate(2024, 5, 1), QStringLiteral("n"),
                   QStringLiteral("y"), QVariant(), QVariant()});
        addPerson(QStringLiteral("S4"), QStringLiteral("王五"), QStringLiteral("0101"), more,
                  {QStringLiteral("1"), 150, QDate(1988, 7, 1), QVariant(), QVariant(), QStringLiteral("y"), QVariant(), QVariant(),
                   QStringLiteral("1'23")});
        addPerson(QStringLiteral("S5"), QStringLiteral("%百分"), QStringLiteral("0101"), more,
                  {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral(""), QVariant(), QVariant(), QVariant()});
        open();
        w->btn1Click();
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
            QWidget *box = w->searchBox(it.key());
            QVERIFY2(box, qPrintable(it.key()));
            if (auto *d = qobject_cast<common::DatePicker *>(box)) {
                d->setChecked(true);
                d->setDate(it.value().toDate());
            } else if (auto *n = qobject_cast<QDoubleSpinBox *>(box)) {
                n->setValue(it.value().toDouble());
            } else if (auto *list = qobject_cast<QComboBox *>(box)) {
                list->setCurrentIndex(list->findData(it.value()));
                QVERIFY(list->currentIndex() > 0);
            } else if (auto *c = qobject_cast<QCheckBox *>(box)) {
                c->setChecked(it.value().toBool());
            } else {
                qobject_cast<QLineEdit *>(box)->setText(it.value().toString());
            }
        }
        BoxRecorder messages;
        w->actQueryExecute();
        QVERIFY(w->pnlGongYChaX->isVisible());
        w->btnGongYOK->click();
        QVERIFY(!w->pnlGongYChaX->isVisible());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(listed(), found);
    }

    void resetClearsEveryBox()
    {
        open();
        auto *name = qobject_cast<QLineEdit *>(w->searchBox(QStringLiteral("edtQPname")));
        name->setText(QStringLiteral("张"));
        auto *date = qobject_cast<common::DatePicker *>(w->searchBox(QStringLiteral("dtpEntryBeg")));
        date->setChecked(true);
        auto *height = qobject_cast<QDoubleSpinBox *>(w->searchBox(QStringLiteral("edtQSGBeg")));
        height->setValue(170);
        auto *employed = qobject_cast<QComboBox *>(w->searchBox(QStringLiteral("cbxQZaiZhi")));
        QCOMPARE(employed->currentText(), QStringLiteral("在职"));
        QCOMPARE(qobject_cast<QComboBox *>(w->searchBox(QStringLiteral("cbxQBlacklist")))->currentText(), QStringLiteral("非黑名单"));
        QCOMPARE(qobject_cast<QComboBox *>(w->searchBox(QStringLiteral("cbxQSex")))->currentText(), QStringLiteral("全部"));
        w->btn1->click();
        QVERIFY(name->text().isEmpty());
        QVERIFY(!date->isChecked());
        QCOMPARE(height->value(), 0.0);
        QCOMPARE(employed->currentText(), QStringLiteral("全部"));
    }

    void scannerMissing()
    {
        open();
        BoxRecorder boxes;
        w->btnSMZJClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("扫描证件的程序[") + idcardscan::scannerProgram() + QStringLiteral("]不存在!"));
    }

    void scanner_data()
    {
        QTest::addColumn<int>("endsAfter");    // reads until the fake scanner writes its result; 0: never
        QTest::addColumn<QString>("complete");
        QTest::addColumn<bool>("photo");
        QTest::newRow("a card with its photo") << 3 << "y" << true;
        QTest::newRow("a card without photo") << 1 << "y" << false;
        QTest::newRow("no card read") << 2 << "n" << false;
        QTest::newRow("a stale end never taken") << 0 << "y" << false;
    }
    void scanner()
    {
        QFETCH(int, endsAfter);
        QFETCH(QString, complete);
        QFETCH(bool, photo);
        QDir().mkpath(QFileInfo(idcardscan::scannerProgram()).path());
        QFile program(idcardscan::scannerProgram());
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        const QString number = QStringLiteral("110105199003071234");
        const QString photoFile = QFileInfo(idcardscan::scannerProgram()).dir().filePath(number + QStringLiteral(".jpg"));
        QFile::remove(photoFile);
        if (photo) {
            QFile f(photoFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpeg(Qt::cyan));
        }
        // A previous scan's end is in the file.
        common::writeUserSet(QStringLiteral("CardScan"), {{QStringLiteral("vouCode"), QStringLiteral("n")},
                                                          {QStringLiteral("isComplete"), QStringLiteral("y")}});
        int started = 0;
        int waits = 0;
        bool secondRefused = false;
        idcardscan::setStarter([&](const QString &) { return ++started == 1; });
        idcardscan::setWaiter([&](int ms) {
            QCOMPARE(ms, 1000);
            ++waits;
            // A second scan while this one waits starts nothing.
            secondRefused = !w->btnSMZJ->isEnabled() && idcardscan::scanIdCard(w.get()).outcome == idcardscan::Outcome::Refused;
            if (waits == endsAfter)
                common::writeUserSet(QStringLiteral("CardScan"),
                                     {{QStringLiteral("vouCode"), QStringLiteral("n")}, {QStringLiteral("isComplete"), complete},
                                      {QStringLiteral("ClientName"), QStringLiteral("赵六")}, {QStringLiteral("Sex"), QStringLiteral("1")},
                                      {QStringLiteral("IDNumber"), number}, {QStringLiteral("Birthday"), QStringLiteral("1990-03-07")},
                                      {QStringLiteral("HJAddress"), QStringLiteral("北京市朝阳区")}});
        });
        addPerson(QStringLiteral("P1"), QStringLiteral("王丽"), QStringLiteral("0101"));
        open();
        BoxRecorder boxes;
        w->btnSMZJClick();
        QCOMPARE(started, 1);
        QVERIFY(secondRefused);
        QCOMPARE(waits, endsAfter ? endsAfter : idcardscan::kTimeoutSeconds);
        QCOMPARE(boxes.lastText(), endsAfter ? QString() : QStringLiteral("扫描证件超时!"));
        const bool taken = endsAfter && complete == u"y";
        QCOMPARE(w->MainData->isEditing(), taken);
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("pname")), taken ? QStringLiteral("赵六") : QStringLiteral("王丽"));
        if (taken) {
            QCOMPARE(r.text(QStringLiteral("IDNumber")), number);
            QCOMPARE(r.date(QStringLiteral("Birthday")), QDate(1990, 3, 7));
            QCOMPARE(r.text(QStringLiteral("HJAddress")), QStringLiteral("北京市朝阳区"));
            QCOMPARE(r.text(QStringLiteral("MZ_Code")), QStringLiteral("01"));
        }
        QCOMPARE(!w->imgPhoto1->pixmap().isNull(), photo);
        if (taken) {
            w->actSaveExecute();
            QCOMPARE(db().scalar(QStringLiteral("SELECT Photo1 FROM HR_Photo WHERE pnl = 'P1'")).toByteArray().isEmpty(), !photo);
        }
    }
};

ZUR_TEST_MAIN(tst_hr_person)
#include "tst_hr_person.moc"
