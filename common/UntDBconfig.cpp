/*
 * Lets the user edit the four connection settings and store them; it does not try the connection
 * itself. Showing the dialog loads the stored settings into the fields, and it ends as Accepted
 * only after writeDbConn reports success. TPubDM::DataModuleCreate runs it after a failed
 * connection: Accepted makes it read the settings again and retry, any other result ends its
 * attempts.
 */
#include "UntDBconfig.h"

#include "DbConnSettings.h"
#include "PlainTextInput.h"
#include "Pub_MsgBox.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace common {

// The title bar gets no close button, so the ways out are the two buttons and Escape, which
// QDialog treats as a rejection.
TFrmPub_UntDBconfig::TFrmPub_UntDBconfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPub_UntDBconfig"));
    setWindowTitle(QStringLiteral("连接到服务器  "));
    // Fixed size, only the minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(220);
        keepControlCharactersOut(e); // a settings value holds no line break
        return e;
    };
    EdtSvrName = edit("EdtSvrName");
    EdtDBName = edit("EdtDBName");
    EdtUserName = edit("EdtUserName");
    EdtPassWord = edit("EdtPassWord");
    EdtPassWord->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名称"), EdtSvrName);
    form->addRow(QStringLiteral("数据库名称"), EdtDBName);
    form->addRow(QStringLiteral("登录名"), EdtUserName);
    form->addRow(QStringLiteral("密码"), EdtPassWord);

    btnapply = new QPushButton(QStringLiteral("保存"), this);
    btnapply->setObjectName(QStringLiteral("btnapply"));
    btnapply->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("关闭"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnapply, &QPushButton::clicked, this, &TFrmPub_UntDBconfig::btnapplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmPub_UntDBconfig::btnCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnapply);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmPub_UntDBconfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the minimised dialog
    // is restored; loading again then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmPub_UntDBconfig::FormShow()
{
    const db::ConnectionSettings s = readDbConn();
    EdtSvrName->setText(s.server);
    EdtDBName->setText(s.database);
    EdtUserName->setText(s.user);
    EdtPassWord->setText(s.password);
    // Puts the dialog's middle on the middle of the usable screen area: a screen centre of (959,
    // 519) and a dialog centre of (149, 99) give the corner (810, 420).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmPub_UntDBconfig::btnapplyClick()
{
    // The values are matched by position, so their order must follow the members of
    // ConnectionSettings; swapping two texts would still compile.
    const db::ConnectionSettings s{EdtSvrName->text(), EdtDBName->text(), EdtUserName->text(), EdtPassWord->text()};
    if (!writeDbConn(s)) {
        // A settings file that cannot be written (a full disk, a read-only folder) must not
        // pass for saved; the file keeps its old values.
        ShowErrorBox(QStringLiteral("无法保存连接设置!"));
        // The dialog stays open with the typed values, so the user can try again or close it.
        return;
    }
    accept();
}

void TFrmPub_UntDBconfig::btnCancelClick()
{
    reject();
}

} // namespace common
