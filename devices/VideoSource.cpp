/*
 * Supplies pictures from a Qt Multimedia camera unless a factory is installed. The capture session
 * links the chosen camera to the video widget, and a still is taken from the widget's sink. The
 * device list has to be fetched before a device is selected, since the selection is an index into
 * that stored list.
 */
#include "VideoSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace devices {

namespace {

Q_LOGGING_CATEGORY(lcCamera, "zur.camera")

// The workstation's cameras through Qt Multimedia: the capture session renders the chosen
// camera into a video widget, whose sink holds the frame on screen.
class CameraSource : public VideoSource {
public:
    ~CameraSource() override { stop(); }

    QStringList devices() override
    {
        m_inputs = QMediaDevices::videoInputs();
        QStringList names;
        for (const QCameraDevice &d : m_inputs)
            names << d.description();
        return names;
    }

    QWidget *createVideoWindow(QWidget *parent) override
    {
        // A parent deletes the widget along with itself; the QPointer then turns null, which
        // currentFrame checks.
        m_window = new QVideoWidget(parent);
        m_session.setVideoOutput(m_window.data());
        return m_window;
    }

    void selectDevice(int index) override
    {
        stop();
        // The old camera is already stopped here, so an index such as -1 just leaves none running.
        if (index < 0 || index >= m_inputs.size())
            return;
        m_camera = std::make_unique<QCamera>(m_inputs.at(index));
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                         [](QCamera::Error, const QString &text) { qCWarning(lcCamera) << text; });
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }

    QImage currentFrame() override
    {
        if (!m_window || !m_camera)
            return {};
        return m_window->videoSink()->videoFrame().toImage();
    }

    void stop() override
    {
        if (!m_camera)
            return;
        m_camera->stop();
        // The session lets go of the camera before the camera is destroyed.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

private:
    QList<QCameraDevice> m_inputs;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QPointer<QVideoWidget> m_window;
};

VideoSourceFactory &factory()
{
    // Starts out empty, which createVideoSource takes as the choice of the real cameras.
    static VideoSourceFactory f;
    return f;
}

} // namespace

std::unique_ptr<VideoSource> createVideoSource()
{
    if (factory())
        return factory()();
    return std::make_unique<CameraSource>();
}

VideoSourceFactory setVideoSourceFactory(VideoSourceFactory f)
{
    return std::exchange(factory(), std::move(f));
}

} // namespace devices
