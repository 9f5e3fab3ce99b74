#pragma once

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace devices {

// The camera behind the photo dialog: the video input devices by their description, a live
// picture and the frame on screen. The program uses the workstation's cameras; a test
// installs a source of its own, so the dialog runs without a camera.
class VideoSource {
public:
    virtual ~VideoSource() = default;
    // The descriptions of the video input devices, in the system's order.
    virtual QStringList devices() = 0;
    // Makes the widget that shows the live picture, a child of the parent.
    virtual QWidget *createVideoWindow(QWidget *parent) = 0;
    // Stops the device in use, binds the device at the position and starts its live picture.
    virtual void selectDevice(int index) = 0;
    // The frame on screen now; a null image when no picture has arrived.
    virtual QImage currentFrame() = 0;
    // Stops the live picture and lets the device go.
    virtual void stop() = 0;
};

// Makes the source of each photo dialog: the workstation's cameras, or what a test installed.
std::unique_ptr<VideoSource> createVideoSource();
using VideoSourceFactory = std::function<std::unique_ptr<VideoSource>()>;
// Installs a factory in place of the cameras; an empty one brings them back. Returns the
// previous one.
VideoSourceFactory setVideoSourceFactory(VideoSourceFactory factory);

} // namespace devices
