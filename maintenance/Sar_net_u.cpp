/*
 * Builds the tool's window and runs its three actions: installing a database, backing one up and
 * importing report templates. Showing the window first fills the boxes from the stored settings
 * and works out the install files. An action checks the database name and takes its settings from
 * the boxes as they stand at that moment. Backup and report import share the member connection,
 * opened just before the work and closed after it, while installing gets the settings only.
 * Results appear in message boxes and the memo.
 */
#include "Sar_net_u.h"

#include "Install.h"
#include "Unt_RptUpdate.h"

#include "common/DbConnSettings.h"
#include "common/FileDialog.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "common/UntPub_ShowProgress.h"
#include "database/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSarnet, "zur.sarnet")

namespace maintenance {

namespace {

// The page has no parent here; the tab widget takes it over in addTab. Adding the button to the
// layout moves it from the window to the page, so the page then owns it.
QWidget *tabWith(QPushButton *button)
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->addStretch();
    layout->addWidget(button);
    layout->addStretch();
    return page;
}

} // namespace

TSar_net::TSar_net(const QString &programDir, QWidget *owner) : QWidget(owner), m_programDir(programDir)
{
    setObjectName(QStringLiteral("Sar_net"));
    setWindowTitle(QStringLiteral("数据库维护工具"));
    resize(640, 360);

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(200);
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit4->setEchoMode(QLineEdit::Password);

    grpDataBase = new QGroupBox(QStringLiteral("数据库信息："), this);
    grpDataBase->setObjectName(QStringLiteral("grpDataBase"));
    auto *form = new QFormLayout(grpDataBase);
    form->addRow(QStringLiteral("服务器名称："), Edit1);
    form->addRow(QStringLiteral("数据库名称："), Edit2);
    form->addRow(QStringLiteral("登录用户："), Edit3);
    form->addRow(QStringLiteral("登录密码："), Edit4);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(100);
        return b;
    };
    btnAZ = button("btnAZ", QStringLiteral("安装"));
    btnBF = button("btnBF", QStringLiteral("备份"));
    btnRptUpdate = button("btnRptUpdate", QStringLiteral("升级"));
    connect(btnAZ, &QPushButton::clicked, this, &TSar_net::btnAZClick);
    connect(btnBF, &QPushButton::clicked, this, &TSar_net::btnBFClick);
    connect(btnRptUpdate, &QPushButton::clicked, this, &TSar_net::btnRptUpdateClick);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setTabPosition(QTabWidget::South);
    RzPageControl1->addTab(tabWith(btnAZ), QStringLiteral("安装数据库"));
    RzPageControl1->addTab(tabWith(btnBF), QStringLiteral("备份数据库"));
    RzPageControl1->addTab(tabWith(btnRptUpdate), QStringLiteral("升级报表"));
    // Connected only after the tabs are in: adding the first tab changes the current index and
    // would run the slot, which uses mmInfo before it is created below.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TSar_net::RzPageControl1Change);

    mmInfo = new QPlainTextEdit(this);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);

    auto *left = new QVBoxLayout;
    left->addWidget(grpDataBase);
    left->addWidget(RzPageControl1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(mmInfo, 2);
}

void TSar_net::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // Together with m_shown this fills the boxes once, so hiding and showing the window again
    // keeps what the user typed.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TSar_net::FormShow()
{
    const db::ConnectionSettings s = common::readDbConn();
    Edit1->setText(s.server);
    Edit2->setText(s.database);
    Edit3->setText(s.user);
    Edit4->setText(s.password);
    const QString mdfName = ReadUserSetValue(QStringLiteral("BackUp"), QStringLiteral("mdfName"));
    const QString ldfName = ReadUserSetValue(QStringLiteral("BackUp"), QStringLiteral("ldfName"));
    BackPath = ReadUserSetValue(QStringLiteral("BackUp"), QStringLiteral("BackPath"));

    // A relative file name from the settings is taken from DataBase/ under the program folder;
    // QDir::filePath returns an absolute one unchanged.
    const QDir folder(QDir(m_programDir).filePath(QStringLiteral("DataBase")));
    mdfFile = folder.filePath(mdfName);
    ldfFile = ldfName.isEmpty() ? QString() : folder.filePath(ldfName);

    // Must come before the check below: a change of tab clears the memo and would wipe the line
    // about a missing file.
    RzPageControl1->setCurrentIndex(0);
    // An empty name names the folder, which is no file. Neither engine keeps a log file: an
    // empty ldfName means none.
    for (const QString &file : {mdfFile, ldfFile}) {
        if (file.isEmpty() || QFileInfo(file).isFile())
            continue;
        memo(QStringLiteral("【") + file + QStringLiteral("】文件不存在"));
        // Only installing needs these files, so the other two buttons stay usable. The loop stops
        // at the first missing file, and the memo names just that one.
        btnAZ->setEnabled(false);
        break;
    }
}

db::ConnectionSettings TSar_net::boxSettings() const
{
    // The password alone is not trimmed, since blanks at its ends may belong to it.
    return {Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(), Edit4->text()};
}

bool TSar_net::checkName()
{
    if (!Edit2->text().trimmed().isEmpty())
        return true;
    ShowHintBox(QStringLiteral("请输入数据库名称"));
    return false;
}

// Drops whatever connection is still held before opening a new one. On failure the user has been
// told already, so callers just return.
bool TSar_net::connectToDatabase()
{
    closeConnection();
    try {
        ADOConn = db::Database::open(boxSettings(), m_programDir, QStringLiteral("ADOConn"));
        return true;
    } catch (const db::DbError &e) {
        // The server's own text goes to the log only.
        qCWarning(lcSarnet).noquote() << "connecting failed:" << e.technical();
        ShowHintBox(QStringLiteral("连接失败"));
        return false;
    }
}

void TSar_net::closeConnection()
{
    ADOConn.close();
}

void TSar_net::memo(const QString &line)
{
    mmInfo->appendPlainText(line);
}

void TSar_net::btnAZClick()
{
    if (!checkName())
        return;
    const db::ConnectionSettings settings = boxSettings();
    if (!AskHint(QStringLiteral("确定要安装【") + settings.database + QStringLiteral("】数据库吗？")))
        return;
    // Only mdfFile is handed over as the source. The memo lines are written to this window through
    // the lambda while the steps run.
    const install::Outcome outcome =
        install::installDatabase(settings, m_programDir, mdfFile, [this](const QString &line) { memo(line); });
    switch (outcome) {
    case install::Outcome::NotConnected:
        ShowHintBox(QStringLiteral("连接失败"));
        break;
    case install::Outcome::Installed:
        ShowHintBox(QStringLiteral("安装成功"));
        break;
    case install::Outcome::Failed:
        ShowHintBox(QStringLiteral("安装失败"));
        break;
    }
}

// Splits the proposed path into the folder the dialog starts in and the file name it offers. A
// name typed without an extension gets "dat", so "club" becomes "club.dat". Cancelling returns an
// empty string, which ends the backup.
QString TSar_net::askBackupFile(const QString &proposed)
{
    common::FileDialog dialog(this, QStringLiteral("备份数据库"), QFileInfo(proposed).absolutePath(), QStringLiteral("*.dat (*.dat)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (common::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TSar_net::btnBFClick()
{
    if (!checkName())
        return;
    const db::ConnectionSettings settings = boxSettings();
    // An embedded database is named by its file.
    const QString name = settings.isEmbedded() ? QFileInfo(settings.database).completeBaseName() : settings.database;
    const QString file =
        askBackupFile(db::backup::proposedFileName(BackPath, m_programDir, common::clock::now(), name));
    // The file is asked for first, so cancelling the dialog opens no connection.
    if (file.isEmpty() || !connectToDatabase())
        return;
    auto progress = common::showProgress(this, QStringLiteral("正在备份数据库,请稍候..."));
    try {
        db::backup::backupDatabase(ADOConn, file);
        // The progress display goes before the message appears, so it does not claim a running
        // backup while the user reads the result.
        progress.reset();
        ShowHintBox(QStringLiteral("备份成功"));
    } catch (const db::DbError &e) {
        qCWarning(lcSarnet).noquote() << "backup failed:" << e.technical();
        progress.reset();
        // A failed backup shows its command in the memo instead of a message box. The text is made
        // from ADOConn, so the connection is closed only afterwards.
        memo(db::backup::commandText(ADOConn, file));
    }
    closeConnection();
}

void TSar_net::btnRptUpdateClick()
{
    if (!checkName() || !connectToDatabase())
        return;
    {
        TRptUpdate_frm dialog(ADOConn, this);
        common::execModal(dialog);
    }
    closeConnection();
}

void TSar_net::RzPageControl1Change()
{
    // The memo's lines belong to the tab they arose on, so changing tabs starts with an empty one.
    mmInfo->clear();
}

} // namespace maintenance
