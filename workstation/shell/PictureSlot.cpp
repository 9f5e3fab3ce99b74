/*
 * Reads a chosen picture into memory and test-decodes it before its bytes become pending.
 * Replacing, clearing or showing a stored picture goes through drop first, then show, which scales
 * the picture to the box's current size.
 */
#include "PictureSlot.h"

#include "common/Pub_MsgBox.h"
#include "devices/PhotoFiles.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

namespace workstation {

void PictureSlot::show(const QByteArray &data)
{
    QPixmap picture;
    m_shown = !data.isEmpty() && picture.loadFromData(data);
    if (!m_shown) {
        m_box->clear();
        return;
    }
    m_box->setPixmap(picture.scaled(m_box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureSlot::showStored(const QByteArray &data)
{
    drop();
    show(data);
}

bool PictureSlot::take(const QString &file, bool owned)
{
    QFile f(file);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    QPixmap check;
    if (data.isEmpty() || !check.loadFromData(data)) {
        // A refused file never reaches m_owned, so drop would not release it.
        if (owned)
            devices::ReleasePhoto(file);
        ShowInfoBox(QStringLiteral("图片文件无法读取,请重新选择!"));
        return false;
    }
    // The earlier choice goes only now, so a refused file leaves it pending.
    drop();
    m_pending = data;
    if (owned)
        m_owned = file;
    show(data);
    return true;
}

void PictureSlot::clear()
{
    drop();
    show({});
}

void PictureSlot::drop()
{
    m_pending.clear();
    if (!m_owned.isEmpty())
        devices::ReleasePhoto(m_owned);
    m_owned.clear();
}

} // namespace workstation
