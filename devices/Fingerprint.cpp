/*
 * Carries out the simulated engine's presses, enrolment end and picture output, and holds the
 * replaceable factory that engines are made with. Presses and results count only while an
 * enrolment runs, so beginCapture and then beginEnroll must come first. The last picture pressed
 * is what gets drawn and saved.
 */
#include "Fingerprint.h"

#include <QPainter>
#include <QSaveFile>

namespace devices {

void SimulatedFingerprintEngine::printImageAt(QPainter &painter, const QRect &rect, const QColor &background)
{
    painter.fillRect(rect, background);
    if (!m_picture.isNull())
        painter.drawImage(rect, m_picture);
}

bool SimulatedFingerprintEngine::saveJPG(const QString &path)
{
    if (m_picture.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the picture is written, so its bytes go into a file that only the owner can read.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return m_picture.save(&file, "JPG") && file.commit();
}

void SimulatedFingerprintEngine::press(int quality, const QImage &picture)
{
    if (!m_enrolling)
        return;
    // Stored before the signals, so a slot on imageReceived can already draw the new picture.
    m_picture = picture;
    Q_EMIT imageReceived();
    Q_EMIT featureInfo(quality);
}

void SimulatedFingerprintEngine::finishEnrolment(bool result, const QString &templateText)
{
    if (!m_enrolling)
        return;
    m_enrolling = false;
    m_capturing = false;
    // A failed enrolment keeps the earlier template, while the signal carries an empty text.
    if (result)
        m_template = templateText;
    Q_EMIT enrolled(result, result ? templateText : QString());
}

namespace {

FingerprintEngineFactory &factory()
{
    static FingerprintEngineFactory f;
    return f;
}

} // namespace

std::unique_ptr<FingerprintEngine> createFingerprintEngine()
{
    if (factory())
        return factory()();
    return std::make_unique<SimulatedFingerprintEngine>(false);
}

FingerprintEngineFactory setFingerprintEngineFactory(FingerprintEngineFactory f)
{
    return std::exchange(factory(), std::move(f));
}

} // namespace devices
