/*
 * Builds a small record editor whose actions, shortcuts and buttons end in virtual slots that a
 * descendant fills in. Closing by button, Esc or the window system meets in actCloseExecute, which
 * settles an open edit of EditData first and only then rejects the dialog. The opener sets
 * EditData; while it is null, closing asks nothing.
 */
#include "BasePageDetail.h"

#include "common/Pub_MsgBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace workstation {

TBase_PageDetailfrm::TBase_PageDetailfrm(QWidget *owner) : TBase_frm(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const auto action = [this](QAction *&a, const char *name, const char *caption, const QKeySequence &key) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // Keeps the shortcut active only while the focus is in this window, so the same keys
        // elsewhere do not clash.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut works only once its action belongs to a widget. For actDelete, which gets no
        // button here, this is what makes Ctrl+D work.
        addAction(a);
    };
    action(actInset, "actInset", "连增", QKeySequence(QStringLiteral("Ctrl+I")));
    action(actSave, "actSave", "保存", QKeySequence(QStringLiteral("Ctrl+S")));
    action(actClose, "actClose", "关闭", QKeySequence());  // Esc comes through the key preview
    action(actDelete, "actDelete", "删除", QKeySequence(QStringLiteral("Ctrl+D")));
    // The slots are virtual, so these connections reach a descendant's overrides.
    connect(actInset, &QAction::triggered, this, &TBase_PageDetailfrm::actInsetExecute);
    connect(actSave, &QAction::triggered, this, &TBase_PageDetailfrm::actSaveExecute);
    connect(actClose, &QAction::triggered, this, &TBase_PageDetailfrm::actCloseExecute);
    connect(actDelete, &QAction::triggered, this, &TBase_PageDetailfrm::actDeleteExecute);

    const auto button = [this](QPushButton *&b, const char *name, QAction *a) {
        b = new QPushButton(a->text(), this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter in a dialog could press the button, while FormKeyDown uses Enter to move
        // the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // Carries visibility and enabling over to the button, so callers change the action alone.
        // The caption is copied once, above.
        connect(a, &QAction::changed, b, [a, b] { b->setVisible(a->isVisible()); b->setEnabled(a->isEnabled()); });
    };
    button(btnInset, "btnInset", actInset);
    button(btnSave, "btnSave", actSave);
    button(btnClose, "btnClose", actClose);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnInset);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pnlMain, 1);
}

void TBase_PageDetailfrm::actInsetExecute() {}
void TBase_PageDetailfrm::actSaveExecute() {}
void TBase_PageDetailfrm::actDeleteExecute() {}

void TBase_PageDetailfrm::actCloseExecute()
{
    if (EditData && EditData->isEditing()) {
        if (AskConfirm(QStringLiteral("数据未保存,是否保存?"))) {
            actSave->trigger(); // the editor's own save, with its checks; the window stays
            return;
        }
        EditData->cancel();
    }
    // Set before reject(), which can itself deliver a close event; closeEvent would otherwise
    // ignore it and come back here.
    m_closing = true;
    reject();
}

void TBase_PageDetailfrm::closeEvent(QCloseEvent *event)
{
    // The window's close box goes the same way as "关闭".
    if (!m_closing) {
        event->ignore();
        actCloseExecute();
        return;
    }
    TBase_frm::closeEvent(event);
}

bool TBase_PageDetailfrm::FormKeyPress(QKeyEvent *event)
{
    // Taken before FormKeyDown, so an override of that method cannot lose Esc, and the dialog's
    // own Esc handling does not bypass the question about unsaved data.
    if (event->key() == Qt::Key_Escape) {
        actClose->trigger();
        return true;
    }
    return FormKeyDown(event);
}

bool TBase_PageDetailfrm::FormKeyDown(QKeyEvent *event)
{
    return moveFocusOnEnter(event);
}

} // namespace workstation
