/*
 * Runs the photo dialog against a camera made of plain data and checks its layouts, its device
 * menu, the ways it closes and the files it leaves in the photo folder. Each test gets a fresh
 * temporary data directory and a fresh Camera; the Camera is shared with the FakeSource that the
 * installed factory builds, so a test can change the picture or read the selected device while the
 * dialog is open. Tests that go through TakePhoto queue a ModalScript first, because that call
 * returns only when the dialog has closed. The others create the dialog directly and drive it
 * without a modal loop.
 */
#include "devices/PhotoFiles.h"
#include "devices/VideoSource.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "workstation/shell/UntPub_VideoCapDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using namespace workstation;
using namespace devices;

namespace {

// What the dialog did with the camera, and the picture the camera shows.
struct Camera {
    QStringList devices;
    QImage frame;
    // -1 means that no device is selected; currentFrame() then gives a null image even if a frame
    // is set.
    int selected = -1;
    int stops = 0;
};

// A camera without hardware: its live picture is a label, its frame the image it was given.
class FakeSource : public VideoSource {
public:
    // Ownership is shared because the test still reads selected and stops after the dialog and its
    // source are gone.
    explicit FakeSource(std::shared_ptr<Camera> camera) : m_camera(std::move(camera)) {}
    QStringList devices() override { return m_camera->devices; }
    QWidget *createVideoWindow(QWidget *parent) override { return new QLabel(parent); }
    void selectDevice(int index) override { m_camera->selected = index; }
    QImage currentFrame() override { return m_camera->selected >= 0 ? m_camera->frame : QImage(); }
    void stop() override
    {
        // Deselecting makes a stopped camera deliver no picture until selectDevice() is called
        // again.
        m_camera->selected = -1;
        ++m_camera->stops;
    }

private:
    std::shared_ptr<Camera> m_camera;
};

QImage filled(QColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Keys go where a person's would: to the focused control, else to the dialog.
void press(QDialog &d, Qt::Key key)
{
    // The focused widget may be missing or belong to another window; in both cases the key goes to
    // the dialog itself.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &d ? focus : &d, key);
}

TPub_VideoCapDlg &photoDialog(QDialog &d)
{
    // The cast is unchecked, so a script may use this only when the modal dialog it is handed is
    // the photo dialog.
    return static_cast<TPub_VideoCapDlg &>(d);
}

} // namespace

class tst_videocap : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> data;
    // Replaced in init(), so neither a selection nor a stop count carries over between tests.
    std::shared_ptr<Camera> camera;

    QStringList photoFiles() const
    {
        // Sorting by name puts the .bmp of a pair before its .jpg, an order secondSnapshotCounts()
        // relies on.
        return QDir(PhotoFolder()).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<QTemporaryDir>();
        // Must be set before the dialog asks for its folder: the tests count files exactly, so
        // photos from an earlier test or from the user's own data would break them.
        qputenv("XDG_DATA_HOME", data->path().toUtf8());
        camera = std::make_shared<Camera>();
        camera->devices = QStringList{QStringLiteral("前台摄像头"), QStringLiteral("USB Camera")};
        camera->frame = filled(QColor(200, 40, 40));
        // The lambda holds its own reference to the Camera, and each source it makes works on that
        // same object.
        setVideoSourceFactory([c = camera] { return std::make_unique<FakeSource>(c); });
    }
    void cleanup() { setVideoSourceFactory({}); }

    void layouts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("window");
        QTest::newRow("large") << "" << QSize(450, 367) << QSize(922, 436);
        // A height of -1 is not compared, so in this row only the width of the two group boxes is
        // checked.
        QTest::newRow("small") << "ZJ" << QSize(133, -1) << QSize(294, 300);
    }
    void layouts()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, area);
        QFETCH(QSize, window);
        std::unique_ptr<TPub_VideoCapDlg> d(createForm<TPub_VideoCapDlg>());
        d->Mode = mode;
        d->show();
        QCOMPARE(d->windowTitle(), QStringLiteral("拍照"));
        QCOMPARE(d->mnuDevice->title(), QStringLiteral("请您选择您的视频设备"));
        QCOMPARE(d->grpVideo->title(), QStringLiteral("视频区"));
        QCOMPARE(d->grpSnapshot->title(), QStringLiteral("快照区"));
        QCOMPARE(d->btnSnapshot->text(), QStringLiteral("快照"));
        QVERIFY(d->VideoWindow->isVisible());
        for (QGroupBox *g : {d->grpVideo, d->grpSnapshot}) {
            QCOMPARE(g->width(), area.width());
            if (area.height() > 0)
                QCOMPARE(g->height(), area.height());
        }
        QVERIFY(d->grpSnapshot->x() >= d->grpVideo->geometry().right());
        QCOMPARE(d->grpSnapshot->y(), d->grpVideo->y());
        // The large window's inner area lies below the menu bar.
        const int menu = mode.isEmpty() ? d->mnuMain->height() : 0;
        // With an empty Mode and a menu bar 22 high, for example, the expected size is 922x458; in
        // "ZJ" mode it stays 294x300.
        QCOMPARE(d->size(), window + QSize(0, menu));
        QVERIFY(d->btnSnapshot->geometry().bottom() < d->height());
    }

    void devicesByDescription()
    {
        std::unique_ptr<TPub_VideoCapDlg> d(createForm<TPub_VideoCapDlg>());
        QStringList names;
        for (QAction *entry : d->mnuDevice->actions())
            names << entry->text();
        // The order counts as well as the names, since an entry's position is the index that
        // selectDevice() receives.
        QCOMPARE(names, camera->devices);
        // The first is taken at once.
        QCOMPARE(camera->selected, 0);
        QVERIFY(d->mnuDevice->actions().at(0)->isChecked());
        d->mnuDevice->actions().at(1)->trigger();
        QCOMPARE(camera->selected, 1);
        QVERIFY(!d->mnuDevice->actions().at(0)->isChecked());
    }

    void snapshotIsAJpegThatReadsBack()
    {
        ModalScript script;
        script.then([](QDialog &d) {
            photoDialog(d).btnSnapshot->click();
            photoDialog(d).btnOK->click();
            return d.result();
        });
        const QString photo = TakePhoto(QString());
        QCOMPARE(script.shown(), 1);

        const QFileInfo info(photo);
        QCOMPARE(info.absoluteDir(), QDir(PhotoFolder()));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{17}\\.jpg$")).match(info.fileName()).hasMatch(), qPrintable(photo));
        QVERIFY(QFile::exists(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bmp")));
        QImageReader reader(photo);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage jpeg = reader.read();
        QCOMPARE(jpeg.size(), QSize(320, 240));
        const QColor centre = jpeg.pixelColor(160, 120);
        // JPEG is lossy, so each channel may be off by up to 7: red from 193 to 207, green and
        // blue from 33 to 47.
        QVERIFY2(qAbs(centre.red() - 200) < 8 && qAbs(centre.green() - 40) < 8 && qAbs(centre.blue() - 40) < 8,
                 qPrintable(centre.name()));
        // The photo folder is the program's own.
        QCOMPARE(QFile::permissions(PhotoFolder()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QVERIFY(camera->stops > 0);

        // Once the caller has stored the photo its files go.
        ReleasePhoto(photo);
        // Only the .jpg path was handed over, so an empty folder shows that the .bmp beside it
        // went too.
        QCOMPARE(photoFiles(), QStringList());
    }

    void secondSnapshotCounts()
    {
        ModalScript script;
        // Results are carried out of the script and checked later, because QVERIFY and QCOMPARE
        // return without a value on failure and cannot stand in a lambda that returns the dialog's
        // result.
        QStringList whileOpen;
        bool shown = false;
        script.then([&](QDialog &d) {
            photoDialog(d).btnSnapshot->click();
            shown = !photoDialog(d).imgSnapshot->pixmap().isNull();
            camera->frame = filled(Qt::blue);
            photoDialog(d).btnSnapshot->click();
            whileOpen = photoFiles();
            // F5 is OK.
            press(d, Qt::Key_F5);
            return d.result();
        });
        const QString photo = TakePhoto(QString());
        QVERIFY(shown);
        QCOMPARE(whileOpen.size(), 4); // two pairs of .bmp and .jpg
        // The names sort as first .bmp, first .jpg, second .bmp, second .jpg, so the last one is
        // the newer photo.
        QCOMPARE(QFileInfo(photo).fileName(), whileOpen.last());
        // The first frame had a blue value of 40, so more than 200 can only come from the second.
        QVERIFY(QImage(photo).pixelColor(10, 10).blue() > 200);
        // The first snapshot, never handed back, is gone with the dialog.
        QCOMPARE(photoFiles(), whileOpen.mid(2));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("photoReturned");
        QTest::newRow("Esc after a snapshot keeps it") << true << "esc" << true;
        QTest::newRow("Cancel after a snapshot") << true << "cancel" << false;
        QTest::newRow("Esc without a snapshot") << false << "esc" << false;
    }
    void closing()
    {
        QFETCH(bool, snapshot);
        QFETCH(QString, close);
        QFETCH(bool, photoReturned);
        ModalScript script;
        script.then([&](QDialog &d) {
            if (snapshot)
                photoDialog(d).btnSnapshot->click();
            if (close == QLatin1String("esc"))
                press(d, Qt::Key_Escape);
            else
                photoDialog(d).btnCancel->click();
            return d.result();
        });
        const QString photo = TakePhoto(QString());
        QCOMPARE(photo != QLatin1String("n"), photoReturned);
        // A kept photo is a .bmp and .jpg pair; otherwise the snapshot's files must be gone as
        // well.
        QCOMPARE(photoFiles().size(), photoReturned ? 2 : 0);
        if (photoReturned)
            QVERIFY(QFile::exists(photo));
    }

    void okWantsASnapshot()
    {
        // A workstation without a camera: no devices, no picture, OK keeps asking.
        camera->devices.clear();
        BoxRecorder boxes;
        ModalScript script;
        script.then([&](QDialog &d) {
            auto &dlg = photoDialog(d);
            // The inner lambda returns nothing, so the checks compile, and a failed one leaves
            // only this block: Cancel is still clicked and TakePhoto can return.
            [&] {
                QVERIFY(dlg.mnuDevice->actions().isEmpty());
                dlg.btnOK->click();
                dlg.btnOK->click();
                QVERIFY(dlg.isVisible());
                dlg.btnSnapshot->click();
                QCOMPARE(dlg.PhotoFile, QStringLiteral("n"));
                dlg.btnOK->click();
                QVERIFY(dlg.isVisible());
            }();
            dlg.btnCancel->click();
            return d.result();
        });
        QCOMPARE(TakePhoto(QStringLiteral("ZJ")), QStringLiteral("n"));
        QStringList texts;
        for (const common::BoxRequest &b : boxes.boxes())
            texts << b.title + u':' + b.text;
        // One box for each click in order: OK twice, the failed snapshot, then OK again.
        QCOMPARE(texts, (QStringList{"提示信息:请按快照", "提示信息:请按快照", "操作提示:快照失败!", "提示信息:请按快照"}));
        QCOMPARE(photoFiles(), QStringList());
    }

    void snapshotThatCannotBeWritten()
    {
        BoxRecorder boxes;
        std::unique_ptr<TPub_VideoCapDlg> d(createForm<TPub_VideoCapDlg>());
        d->show();
        d->btnSnapshot->click();
        const QString first = d->PhotoFile;
        QVERIFY(QFile::exists(first));
        // A pixmap's cache key changes with its content, so an equal key later means the picture
        // was not replaced.
        const qint64 shown = d->imgSnapshot->pixmap().cacheKey();
        // Something that is not a folder now stands where the photo folder belongs.
        QVERIFY(QDir().rename(PhotoFolder(), PhotoFolder() + QStringLiteral(".old")));
        // A plain file under the folder's name means that no photo can be written below that path
        // and no folder created there.
        QFile blocker(PhotoFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        camera->frame = filled(Qt::blue);
        d->btnSnapshot->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("快照失败!"));
        // The last good snapshot still counts and is still the one shown.
        QCOMPARE(d->PhotoFile, first);
        QCOMPARE(d->imgSnapshot->pixmap().cacheKey(), shown);
    }

    void workstationCameras()
    {
        // The dialog on the machine's own cameras (usually none here) opens and closes cleanly.
        setVideoSourceFactory({});
        // Which boxes appear depends on the machine, so they are recorded but not checked.
        BoxRecorder boxes;
        ModalScript script;
        script.then([](QDialog &d) {
            photoDialog(d).btnCancel->click();
            return d.result();
        });
        QCOMPARE(TakePhoto(QString()), QStringLiteral("n"));
        QCOMPARE(script.shown(), 1);
    }

    void releaseTouchesOnlyPhotos()
    {
        QTemporaryDir elsewhere;
        // The name ends in .jpg like a photo, so only its place outside the photo folder tells it
        // apart.
        const QString other = elsewhere.filePath(QStringLiteral("member.jpg"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ReleasePhoto(other);
        // "n" is what TakePhoto returns when there is no photo, so it has to be accepted here too.
        ReleasePhoto(QStringLiteral("n"));
        QVERIFY(QFile::exists(other));
    }
};

ZUR_TEST_MAIN(tst_videocap)
#include "tst_videocap.moc"
