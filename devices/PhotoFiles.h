#pragma once

#include <QImage>
#include <QString>

// The files of camera snapshots: a private folder of the program (readable by its user only),
// each snapshot as a bitmap and the JPEG made from it, named by the time it was taken.
namespace devices {

// The program's private folder of snapshot files ("" when the system gives no data folder).
QString PhotoFolder();

// Saves a frame as a new snapshot pair in the photo folder; the JPEG's full name, or "" when
// the folder or a file could not be written (nothing is left behind then). *saved receives
// the image as the JPEG holds it.
QString saveSnapshot(const QImage &frame, QImage *saved);

// Removes a snapshot's JPEG and the bitmap it was made from.
void removeSnapshotFiles(const QString &jpegFile);

// Removes the files of a photo handed out by the photo dialog, once its caller has stored
// it. Only files of the photo folder: the name may come from anywhere in the caller.
void ReleasePhoto(const QString &photoFile);

} // namespace devices
