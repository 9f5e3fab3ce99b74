#pragma once

#include <QByteArray>
#include <QString>

class QLabel;

namespace workstation {

// One picture box of a record (a head photo, a QR code, a life photo) with the picture chosen
// for it since the record's pictures were last shown: a file, a camera photo or a scanned
// photo. The chosen file is read whole when it is chosen and stored byte for byte by the
// record's save; a camera photo's file lies in the photo service's private folder and is
// removed once stored or dropped. Showing the stored pictures again drops what was chosen,
// so a picture chosen for one record is never stored with another.
class PictureSlot {
public:
    explicit PictureSlot(QLabel *box) : m_box(box) {}
    ~PictureSlot() { drop(); }
    PictureSlot(const PictureSlot &) = delete;
    PictureSlot &operator=(const PictureSlot &) = delete;

    QLabel *box() const { return m_box; }
    // Shows a stored picture: empty or undecodable data empties the box, without a message.
    // Drops the pending picture.
    void showStored(const QByteArray &data);
    // Takes a picture file as the pending picture and shows it; a file that cannot be read
    // as a picture is refused with "图片文件无法读取,请重新选择!" and changes nothing. An owned
    // file (the photo dialog's) is released when the picture is stored or dropped.
    bool take(const QString &file, bool owned = false);
    // The delete button: empties the box and drops the pending picture.
    void clear();
    // The box shows a picture, and one was chosen since the pictures were shown.
    bool hasPending() const { return m_shown && !m_pending.isEmpty(); }
    const QByteArray &pending() const { return m_pending; }
    // The pending picture is in the database now: forgets it and releases its file.
    void stored() { drop(); }
    // Forgets the pending picture and releases its file.
    void drop();

private:
    void show(const QByteArray &data);
    QLabel *m_box;
    QByteArray m_pending;
    QString m_owned;
    bool m_shown = false;
};

} // namespace workstation
