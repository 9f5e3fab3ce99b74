#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QRect;

namespace devices {

// The fingerprint engine the member registers enrol two fingers with. The register calls
// setSensorIndex(0) and initEngine() when it is shown, and for each enrolment beginCapture(),
// EnrollCount = 2 and beginEnroll(); the engine then reports each press (featureInfo with its
// quality, 0 good; imageReceived when its picture is ready) and the finished enrolment
// (enrolled with its result and the template as text). The images and templates are the
// engine's own affair.
class FingerprintEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The presses an enrolment needs.
    int EnrollCount = 0;

    virtual void setSensorIndex(int index) = 0;
    // 0 when the engine started.
    virtual int initEngine() = 0;
    virtual void beginCapture() = 0;
    virtual void beginEnroll() = 0;
    // Draws the last press's picture into a rectangle over a background colour.
    virtual void printImageAt(QPainter &painter, const QRect &rect, const QColor &background) = 0;
    // Saves the last press's picture as a JPEG file; false when it cannot be written.
    virtual bool saveJPG(const QString &path) = 0;
    // The last enrolled template as text.
    virtual QString templateAsString() = 0;

Q_SIGNALS:
    void featureInfo(int quality);
    void imageReceived();
    void enrolled(bool result, const QString &templateText);
};

// An engine without a device: it starts when told it has a sensor, and reports the presses
// and enrolments a test or a demonstration gives it.
class SimulatedFingerprintEngine : public FingerprintEngine {
    Q_OBJECT
public:
    explicit SimulatedFingerprintEngine(bool sensorPresent, QObject *parent = nullptr)
        : FingerprintEngine(parent), m_sensor(sensorPresent)
    {
    }

    void setSensorIndex(int index) override { m_index = index; }
    int initEngine() override { return m_sensor && m_index == 0 ? 0 : 1; }
    void beginCapture() override { m_capturing = true; }
    void beginEnroll() override { m_enrolling = m_capturing; }
    void printImageAt(QPainter &painter, const QRect &rect, const QColor &background) override;
    bool saveJPG(const QString &path) override;
    QString templateAsString() override { return m_template; }

    // A press of a quality (0 good) with its picture: the picture first, then its quality,
    // as a reader reports them. Nothing while no enrolment runs.
    void press(int quality, const QImage &picture);
    // The enrolment's end with its result and template.
    void finishEnrolment(bool result, const QString &templateText);
    bool isEnrolling() const { return m_enrolling; }

private:
    bool m_sensor;
    int m_index = -1;
    bool m_capturing = false;
    bool m_enrolling = false;
    QImage m_picture;
    QString m_template;
};

// The engine of a register: the device backend, or what a test installed. Without a device
// backend it is a simulated engine without a sensor, which reports that it did not start.
std::unique_ptr<FingerprintEngine> createFingerprintEngine();
using FingerprintEngineFactory = std::function<std::unique_ptr<FingerprintEngine>()>;
// Installs a factory; an empty one brings back the default. Returns the previous one.
FingerprintEngineFactory setFingerprintEngineFactory(FingerprintEngineFactory factory);

} // namespace devices
