#pragma once

#include "BaseDialog.h"

#include <QStringList>
#include <memory>

class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;

namespace devices {
class VideoSource;
}

namespace workstation {

// "拍照": the live picture of a camera beside the last snapshot. "快照" saves the frame on
// screen as a JPEG in the photo folder; OK hands its name back in PhotoFile.
class TPub_VideoCapDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TPub_VideoCapDlg(QWidget *owner = nullptr);
    ~TPub_VideoCapDlg() override;

    // "ZJ" for the small layout; anything else for the large one. Set before showing.
    QString Mode;
    // "n" until a snapshot was taken; then the full name of the last snapshot's JPEG.
    QString PhotoFile = QStringLiteral("n");

    QMenuBar *mnuMain;
    QMenu *mnuDevice;       // "请您选择您的视频设备": one entry per video input device
    QGroupBox *grpVideo;    // "视频区"
    QWidget *VideoWindow;   // the live picture
    QGroupBox *grpSnapshot; // "快照区"
    QLabel *imgSnapshot;
    QPushButton *btnSnapshot;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void btnSnapshotClick();
    void btnOKClick();
    void btnCancelClick() override;
    // Binds the device of the device menu's entry at the position and starts its live picture.
    void SelectDevice(int index);

protected:
    void done(int result) override;

private:
    void setLayoutSize(bool small);

    std::unique_ptr<devices::VideoSource> m_source;
    QActionGroup *m_deviceGroup;
    // The JPEG of every snapshot of this showing, the last one included.
    QStringList m_snapshots;
};

// Shows the photo dialog modally in a layout mode ("ZJ" small) and returns the full name of
// the photo's JPEG file, or "n" when no photo was taken. The file lies in the photo folder
// until the caller has stored the photo and calls devices::ReleasePhoto.
QString TakePhoto(const QString &mode);

} // namespace workstation
