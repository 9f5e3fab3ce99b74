#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QFrame;

namespace common {

// The small progress window shown while a long database operation runs: borderless,
// 256 x 42, an icon and one line of text. It does nothing by itself; callers use
// showProgress() and free it when done.
class TPub_ShowProgressfrm : public QWidget {
    Q_OBJECT
public:
    explicit TPub_ShowProgressfrm(QWidget *owner = nullptr);

    QFrame *pnlMain;
    QLabel *imgIcon;
    QLabel *lblHint; // "进度提示..." until the caller sets its text
};

// Shows the progress window with a text, centred on the window of over, and lets pending
// events run so it is drawn before the caller goes on. Deleting the result frees it.
std::unique_ptr<TPub_ShowProgressfrm> showProgress(QWidget *over, const QString &text);

} // namespace common
