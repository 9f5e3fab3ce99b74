#pragma once

#include "workstation/shell/BasePageDetail.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace workstation {

class TSys_ResourceFrm;

// "批量增加": creates a run of numbered resources of one type (prefix + number, the number
// without leading zeros) through the caller's resource list, so that each row passes the
// same save checks as a row typed by hand, and lists the outcome of each number. A run is
// one transaction: a database failure leaves nothing of it behind.
class TSys_PLaddDlg : public TBase_PageDetailfrm {
    Q_OBJECT
public:
    explicit TSys_PLaddDlg(QWidget *owner = nullptr);

    // Set by the caller before showing: "ChangDi", "ChuWuGui" or "ShouPai", the current
    // type of its window, and the window whose resource list receives the rows.
    QString Kind;
    QString TypeCode;
    TSys_ResourceFrm *Resources = nullptr;

    QLineEdit *edtStart;     // "起始号"
    QLineEdit *edtEnd;       // "终止号"
    QLineEdit *edtPrefix;    // "前缀"
    QWidget *pnlItem;        // venues only: "场地项目"
    QLineEdit *edtItemCode;
    QPushButton *btnItemCode;
    QLineEdit *edtItemName;
    QListWidget *lstResult;  // hidden until the first run

public Q_SLOTS:
    void FormShow() override;
    void actSaveExecute() override;
    virtual void btnItemCodeClick();

private:
    bool readNumber(QLineEdit *box, const QString &what, qlonglong *number);
    bool checkItem();
    void run(qlonglong start, qlonglong end, const QString &prefix);
};

} // namespace workstation
