/*
 * Builds a small hint window and shows it over the caller's window: showProgress() creates it,
 * sets the text, centres it and lets Qt paint it before returning.
 */
#include "UntPub_ShowProgress.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace common {

TPub_ShowProgressfrm::TPub_ShowProgressfrm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Pub_ShowProgressfrm"));
    setFixedSize(256, 42);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameShape(QFrame::Panel);
    pnlMain->setFrameShadow(QFrame::Raised);
    outer->addWidget(pnlMain);

    auto *row = new QHBoxLayout(pnlMain);
    row->setContentsMargins(6, 4, 6, 4);
    imgIcon = new QLabel(pnlMain);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    row->addWidget(imgIcon);
    lblHint = new QLabel(QStringLiteral("进度提示..."), pnlMain);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    row->addWidget(lblHint, 1);
}

std::unique_ptr<TPub_ShowProgressfrm> showProgress(QWidget *over, const QString &text)
{
    // The window is a child of main and also owned by the returned pointer, so the pointer must be
    // released before main is destroyed.
    QWidget *main = over ? over->window() : nullptr;
    auto progress = std::make_unique<TPub_ShowProgressfrm>(main);
    progress->lblHint->setText(text);
    // Without a main window the rectangle stays invalid, and the window system chooses the place.
    const QRect area = main ? main->frameGeometry() : QRect();
    if (area.isValid())
        progress->move(area.center() - QPoint(progress->width() / 2, progress->height() / 2));
    progress->show();
    // Clicks and keys stay queued, so none can start another action from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return progress;
}

} // namespace common
