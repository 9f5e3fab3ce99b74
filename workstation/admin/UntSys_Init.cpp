/*
 * Resets the data of one module or of all five, and backs the database up to a file the user
 * picks. The module buttons and the system button both end in RunClearing, which asks, shows
 * progress and calls the clearing procedure once for each code, each in a transaction of its own.
 * The kModules table supplies the codes, the captions and the order of a full reset. The backup
 * proposes a file name from the path read in FormShow, so the window has to be shown before that
 * path counts.
 */
#include "UntSys_Init.h"

#include "common/FileDialog.h"
#include "common/IniFile.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "common/UntPub_ShowProgress.h"
#include "database/Backup.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "workstation/shell/FormRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSysInit, "zuraver.admin.init")

namespace workstation {

namespace {

// One module: its code, group caption and the module's name in its texts.
struct Module {
    const char *code;
    const char *caption;
};

// The order matters twice: a full reset clears the modules in this sequence, and the constructor
// pairs the entries by index with its arrays of group and button members.
const Module kModules[] = {
    {"JS", "健身中心"}, {"HY", "会员中心"}, {"HR", "人事管理"}, {"SP", "项目管理"}, {"Sys", "系统管理"},
};

QGroupBox *group(QWidget *parent, const QString &name, const QString &caption, const QString &label,
                 const QList<QPushButton *> &buttons)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    auto *text = new QLabel(label, box);
    // The three-letter prefix is replaced: "grpJS" gives "lblJS".
    text->setObjectName(QStringLiteral("lbl") + name.mid(3));
    row->addWidget(text, 1);
    for (QPushButton *b : buttons) {
        // The buttons are created without a parent; from here on the group box owns and deletes
        // them.
        b->setParent(box);
        row->addWidget(b);
    }
    return box;
}

QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

// The statement the workstation runs for a module, as the failure message names it.
QString clearStatement(const QString &code)
{
    // Only text for the message box; the clearing itself goes through db::proc::call.
    return QStringLiteral("exec Pro_ClearTableData  '%1' ").arg(code);
}

} // namespace

TSys_Init::TSys_Init(QWidget *owner) : TBase_WorkFrm(owner)
{
    setWindowTitle(QStringLiteral("系统初始化"));
    auto *layout = new QVBoxLayout(pnlMain);

    btnBackUp = button(QStringLiteral("btnBackUp"), QStringLiteral("备份数据库"));
    btnSysInit = button(QStringLiteral("btnSysInit"), QStringLiteral("系统初始化"));
    grpSystem = group(pnlMain, QStringLiteral("grpSystem"), QStringLiteral("系统初始化  ->  建议执行初始化之前先备份数据库"),
                      QStringLiteral("此操作将整个系统数据恢复至初用时的状态！"), {btnBackUp, btnSysInit});
    layout->addWidget(grpSystem);
    connect(btnBackUp, &QPushButton::clicked, this, &TSys_Init::btnBackUpClick);
    connect(btnSysInit, &QPushButton::clicked, this, &TSys_Init::btnSysInitClick);

    // Addresses of the members, so that the loop can fill them. Both arrays must follow the order
    // of kModules, and the loop bound of 5 must match the length of all three.
    QGroupBox **groups[] = {&grpJS, &grpHY, &grpHR, &grpSP, &grpSys};
    QPushButton **buttons[] = {&btnJS, &btnHY, &btnHR, &btnSP, &btnSys};
    for (int i = 0; i < 5; ++i) {
        const QString code = QString::fromLatin1(kModules[i].code);
        const QString caption = QString::fromUtf8(kModules[i].caption);
        *buttons[i] = button(QStringLiteral("btn") + code, QStringLiteral("初始化"));
        *groups[i] = group(pnlMain, QStringLiteral("grp") + code, caption,
                           QStringLiteral("此操作将【%1】模块恢复至系统初用时的状态！").arg(caption), {*buttons[i]});
        layout->addWidget(*groups[i]);
        // The code is captured by value because the local string is gone by the time the button is
        // clicked.
        connect(*buttons[i], &QPushButton::clicked, this, [this, code] { InitModule(code); });
    }
    layout->addStretch(1);
}

void TSys_Init::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actCancel, actSave, actDelete, actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint});
    // Read again on each showing, so a changed backup folder is picked up without restarting.
    m_backPath = common::readUserSetValue(QStringLiteral("BackUp"), QStringLiteral("BackPath"));
}

// The code selects the texts as well as the data to clear; a code that is not in kModules does
// nothing, not even ask.
void TSys_Init::InitModule(const QString &code)
{
    for (const Module &m : kModules) {
        if (code != QLatin1String(m.code))
            continue;
        const QString name = QString::fromUtf8(m.caption);
        RunClearing({code}, QStringLiteral("此操作将把【%1】模块恢复至系统初用时的状态,确定要继续吗?").arg(name),
                    name + QStringLiteral("模块初始化"), name + QStringLiteral("模块初始化中,请稍候..."),
                    QStringLiteral("初始化成功"), QStringLiteral("初始化失败->"));
        return;
    }
}

void TSys_Init::btnSysInitClick()
{
    QStringList codes;
    for (const Module &m : kModules)
        codes << QString::fromLatin1(m.code);
    RunClearing(codes, QStringLiteral("此操作将恢复至系统初用时的状态,确定要继续吗?"), QStringLiteral("系统初始化"),
                QStringLiteral("系统初始化中,请稍候..."), QStringLiteral("系统初始化成功"),
                QStringLiteral("系统初始化失败->"));
}

// If "JS" succeeds and "HY" fails, "JS" stays cleared, "HR", "SP" and "Sys" are not touched, and
// the message names the statement for "HY".
void TSys_Init::RunClearing(const QStringList &codes, const QString &question, const QString &memo,
                            const QString &progressText, const QString &successText, const QString &failurePrefix)
{
    if (!AskConfirm(question))
        return;
    const db::Database &db = common::PubDM->AdoConn;
    auto progress = common::showProgress(this, progressText);
    for (int i = 0; i < codes.size(); ++i) {
        try {
            // A module is cleared wholly or not at all; the modules before a failing one stay
            // cleared and the later ones are not run.
            db::Transaction tx(db);
            // One log entry covers the whole run. It belongs to the first module's transaction, so
            // it is kept only if that module is cleared, and it remains when a later one fails.
            if (i == 0)
                WriteLog(windowTitle(), QStringLiteral("5"), memo);
            db::proc::call(db, QStringLiteral("Pro_ClearTableData"), {codes[i]});
            tx.commit();
        } catch (const db::DbError &e) {
            qCWarning(lcSysInit).noquote() << "clearing" << codes[i] << "failed:" << e.technical();
            // The progress display is taken down before the message box opens, here and after
            // success, so that it does not linger while the user reads.
            progress.reset();
            ShowInfoBox(failurePrefix + clearStatement(codes[i]));
            return;
        }
    }
    progress.reset();
    ShowInfoBox(successText);
}

// Only works out a name and writes nothing; the user may still change folder and file in the
// dialog.
QString TSys_Init::ProposedBackupFile() const
{
    const QString name = common::readUserSetValue(QStringLiteral("DBConn"), QStringLiteral("DataBase")).trimmed();
    const db::Database &db = common::PubDM->AdoConn;
    // An embedded database is named by its file.
    const QString databaseName = db.engine() == db::Engine::SQLite ? QFileInfo(name).completeBaseName() : name;
    return db::backup::proposedFileName(m_backPath, QCoreApplication::applicationDirPath(), common::clock::now(),
                                        databaseName);
}

void TSys_Init::btnBackUpClick()
{
    const QString proposed = ProposedBackupFile();
    // The proposal is split in two: its folder opens the dialog and its file name is preselected
    // below.
    common::FileDialog dialog(this, QStringLiteral("备份数据库"), QFileInfo(proposed).absolutePath(), QStringLiteral("*.dat (*.dat)"));
    dialog.setObjectName(QStringLiteral("dlgBackUp"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.selectFile(QFileInfo(proposed).fileName());
    // Cancelling, or accepting without a file, ends here before any progress is shown.
    if (common::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();

    auto progress = common::showProgress(this, QStringLiteral("正在备份数据库,请稍候..."));
    try {
        db::backup::backupDatabase(common::PubDM->AdoConn, file);
    } catch (const db::DbError &e) {
        qCWarning(lcSysInit).noquote() << "backup failed:" << e.technical();
        progress.reset();
        // The failure message carries the backup command for the chosen file, while the technical
        // error goes to the log only.
        ShowInfoBox(QStringLiteral("备份失败->") + db::backup::commandText(common::PubDM->AdoConn, file));
        return;
    }
    progress.reset();
    ShowInfoBox(QStringLiteral("备份成功"));
}

// Has to run before the window is requested by its class name, since this call is what enters it
// in the form registry.
void registerSysInitForms()
{
    registerFormClass<TSys_Init>(QStringLiteral("TSys_Init"), QStringLiteral("系统初始化"));
}

} // namespace workstation
