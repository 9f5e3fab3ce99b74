/*
 * Shows a camera's live picture beside the last snapshot and hands back the file name of the photo
 * taken. FormCreate fills the device menu and starts the first device, FormShow resets the result
 * and picks the layout from Mode, and each good snapshot is saved to disk at once. PhotoFile
 * carries the outcome, with "n" for none, and m_snapshots remembers the files written so that done
 * can delete those not handed back. PhotoFile must therefore have its final value before done
 * runs.
 */
#include "UntPub_VideoCapDlg.h"

#include "devices/PhotoFiles.h"
#include "devices/VideoSource.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace workstation {

namespace {

// The large layout: two areas side by side in an inner area of 922 x 436 (the menu bar
// comes on top of it); the small one: areas 133 wide in a window of 294 x 300.
constexpr QSize kLargeArea(450, 367);
// The width is the sum of its parts: two areas of 450, the spacing of 6 and a margin of 8 on both
// sides make 922. Changing one of them means changing this as well.
constexpr QSize kLargeInner(922, 436);
constexpr int kSmallAreaWidth = 133;
// Two areas of 133, the spacing of 6 and margins of 16 take 288 of the 294 pixels.
constexpr QSize kSmallWindow(294, 300);
constexpr int kMargin = 8;
constexpr int kSpacing = 6;

} // namespace

TPub_VideoCapDlg::TPub_VideoCapDlg(QWidget *owner) : TBaseDialog_frm(owner), m_source(devices::createVideoSource())
{
    setObjectName(QStringLiteral("Pub_VideoCapDlg"));
    setWindowTitle(QStringLiteral("拍照"));

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuDevice = mnuMain->addMenu(QStringLiteral("请您选择您的视频设备"));
    mnuDevice->setObjectName(QStringLiteral("mnuDevice"));
    m_deviceGroup = new QActionGroup(this);

    grpVideo = new QGroupBox(QStringLiteral("视频区"), pnlMain);
    grpVideo->setObjectName(QStringLiteral("grpVideo"));
    // The source supplies the widget that shows its picture, so m_source has to exist before the
    // controls are built.
    VideoWindow = m_source->createVideoWindow(grpVideo);
    VideoWindow->setObjectName(QStringLiteral("VideoWindow"));
    (new QVBoxLayout(grpVideo))->addWidget(VideoWindow);

    grpSnapshot = new QGroupBox(QStringLiteral("快照区"), pnlMain);
    grpSnapshot->setObjectName(QStringLiteral("grpSnapshot"));
    imgSnapshot = new QLabel(grpSnapshot);
    imgSnapshot->setObjectName(QStringLiteral("imgSnapshot"));
    imgSnapshot->setAlignment(Qt::AlignCenter);
    // A label showing a pixmap otherwise asks for at least the pixmap's size, so a snapshot would
    // press on the layout.
    imgSnapshot->setMinimumSize(1, 1);
    (new QVBoxLayout(grpSnapshot))->addWidget(imgSnapshot);

    auto *areas = new QHBoxLayout(pnlMain);
    areas->setContentsMargins(0, 0, 0, 0);
    areas->setSpacing(kSpacing);
    areas->addWidget(grpVideo);
    areas->addWidget(grpSnapshot);

    btnSnapshot = new QPushButton(QStringLiteral("快照"), this);
    btnSnapshot->setObjectName(QStringLiteral("btnSnapshot"));
    // Push buttons in a dialog are auto-default, so Enter on the focused button would take another
    // picture.
    btnSnapshot->setAutoDefault(false);
    // "快照" opens the row of the dialog's buttons, on the left.
    for (int i = 0; i < layout()->count(); ++i)
        if (auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(i)->layout()); row && row->indexOf(btnOK) >= 0)
            row->insertWidget(0, btnSnapshot);
    layout()->setMenuBar(mnuMain);
    layout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout()->setSpacing(kSpacing);

    connect(btnSnapshot, &QPushButton::clicked, this, &TPub_VideoCapDlg::btnSnapshotClick);
    connect(btnOK, &QPushButton::clicked, this, &TPub_VideoCapDlg::btnOKClick);
    // Mode is not known yet during construction; FormShow sets the layout again once it is.
    setLayoutSize(false);
}

TPub_VideoCapDlg::~TPub_VideoCapDlg()
{
    // Covers a dialog destroyed without passing through done. The member m_source is destroyed
    // before the child widgets, VideoWindow among them.
    m_source->stop();
}

void TPub_VideoCapDlg::FormCreate()
{
    TBaseDialog_frm::FormCreate();
    const QStringList devices = m_source->devices();
    // The menu position doubles as the device index, so entries must be added in the order of the
    // device list and nothing else may go into this menu.
    for (int i = 0; i < devices.size(); ++i) {
        QAction *entry = mnuDevice->addAction(devices.at(i));
        entry->setCheckable(true);
        m_deviceGroup->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, i] { SelectDevice(i); });
    }
    if (!devices.isEmpty())
        SelectDevice(0);
}

void TPub_VideoCapDlg::SelectDevice(int index)
{
    const QList<QAction *> entries = mnuDevice->actions();
    if (index < 0 || index >= entries.size())
        return;
    // setChecked does not emit triggered, so this does not call SelectDevice again. The group is
    // exclusive and unticks the previous device.
    entries.at(index)->setChecked(true);
    m_source->selectDevice(index);
}

void TPub_VideoCapDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    // Clears the result of an earlier showing, which would otherwise let OK pass without a new
    // snapshot.
    PhotoFile = QStringLiteral("n");
    setLayoutSize(Mode == QLatin1String("ZJ"));
}

void TPub_VideoCapDlg::setLayoutSize(bool small)
{
    if (small) {
        for (QGroupBox *area : {grpVideo, grpSnapshot}) {
            area->setMinimumSize(kSmallAreaWidth, 0);
            // The constructor has already fixed the height for the large layout, so the upper
            // limit must be lifted again; only the width stays fixed.
            area->setMaximumSize(kSmallAreaWidth, QWIDGETSIZE_MAX);
        }
        setFixedSize(kSmallWindow);
    } else {
        for (QGroupBox *area : {grpVideo, grpSnapshot})
            area->setFixedSize(kLargeArea);
        // The menu bar takes its height out of the window, so it is added to keep the inner area
        // at full size.
        setFixedSize(kLargeInner + QSize(0, mnuMain->sizeHint().height()));
    }
}

void TPub_VideoCapDlg::btnSnapshotClick()
{
    QImage jpeg;
    const QString jpegFile = devices::saveSnapshot(m_source->currentFrame(), &jpeg);
    // On failure PhotoFile keeps its value, so OK still returns the previous good snapshot if
    // there was one.
    if (jpegFile.isEmpty()) {
        ShowWarningBox(QStringLiteral("快照失败!"));
        return;
    }
    // The snapshot area shows what was saved, so a failed snapshot leaves the last good one.
    imgSnapshot->setPixmap(QPixmap::fromImage(jpeg).scaled(imgSnapshot->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_snapshots << jpegFile;
    PhotoFile = jpegFile;
}

void TPub_VideoCapDlg::btnOKClick()
{
    if (PhotoFile != QLatin1String("n"))
        accept();
    else
        ShowInfoBox(QStringLiteral("请按快照"));
}

void TPub_VideoCapDlg::btnCancelClick()
{
    // Has to come before the base handler closes the dialog: "n" equals no file name, so done then
    // deletes all snapshots of this showing.
    PhotoFile = QStringLiteral("n");
    TBaseDialog_frm::btnCancelClick();
}

void TPub_VideoCapDlg::done(int result)
{
    // Closing lets the camera go and forgets the device list. Only the photo handed back
    // stays on disk: the other snapshots of this showing will never be stored.
    m_source->stop();
    // The loop runs over a copy of the action list, so entries can be deleted on the way.
    // Afterwards the menu is empty until FormCreate fills it again.
    for (QAction *entry : mnuDevice->actions()) {
        m_deviceGroup->removeAction(entry);
        delete entry;
    }
    for (const QString &jpegFile : std::as_const(m_snapshots))
        if (jpegFile != PhotoFile)
            devices::removeSnapshotFiles(jpegFile);
    m_snapshots.clear();
    TBaseDialog_frm::done(result);
}

// Mode is set before the dialog runs because FormShow reads it. The dialog's result code is not
// looked at, only PhotoFile.
QString TakePhoto(const QString &mode)
{
    std::unique_ptr<TPub_VideoCapDlg> dialog(createForm<TPub_VideoCapDlg>());
    dialog->Mode = mode;
    common::execModal(*dialog);
    return dialog->PhotoFile;
}

} // namespace workstation
