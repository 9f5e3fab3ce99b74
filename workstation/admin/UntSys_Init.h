#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace workstation {

// "系统初始化": clears the business data of one module, or of the whole system, back to the
// state of a new installation, and backs the database up to a file first.
class TSys_Init : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_Init(QWidget *owner = nullptr);

    // The top group: the whole system.
    QGroupBox *grpSystem;
    QPushButton *btnBackUp;  // "备份数据库"
    QPushButton *btnSysInit; // "系统初始化"
    // One group per module, each with its "初始化".
    QGroupBox *grpJS, *grpHY, *grpHR, *grpSP, *grpSys;
    QPushButton *btnJS, *btnHY, *btnHR, *btnSP, *btnSys;

    // The proposed backup file, from BackPath (read on show) and the current time.
    QString ProposedBackupFile() const;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnBackUpClick();
    virtual void btnSysInitClick();
    // The "初始化" of the module with this code.
    virtual void InitModule(const QString &code);

private:
    // Asks, logs, shows the progress and clears the modules one after the other; each module
    // is cleared in its own transaction, the first one with the log row.
    void RunClearing(const QStringList &codes, const QString &question, const QString &memo,
                     const QString &progressText, const QString &successText, const QString &failurePrefix);

    QString m_backPath;
};

void registerSysInitForms();

} // namespace workstation
