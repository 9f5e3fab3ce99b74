#pragma once

#include "database/desk/WristbandOpening.h"
#include "workstation/shell/BaseDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class CardReadControl;
}

// "选择主手牌号": the main wristband of a group, chosen from the opening's list.
class TFrmSY_MainPaiChoiceDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TFrmSY_MainPaiChoiceDlg(QWidget *owner = nullptr);
    common::DataSet *BandList = nullptr;   // in: the opening dialog's list
    QString MainShouPaiCode;               // out: the focused row's wristband on OK
    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
};

// "手牌开单 - 主手牌号：%s": opens bills on one or more free wristbands, with a locker each
// and a member card for the party. Mode "ShouPaiCode" starts on the wristband KeyCode (the
// main one), "CardCode" on the card KeyCode. OK after a successful opening.
class TSY_SPKDDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString KeyCode MEMBER KeyCode)
public:
    explicit TSY_SPKDDlg(QWidget *owner = nullptr);
    ~TSY_SPKDDlg() override;

    QString Mode;
    QString KeyCode;

    common::DataSet *mtTab;
    common::DataSet *qryCard;
    common::DataGrid *cxgrdTab;
    QTreeWidget *tv;
    QLineEdit *edtShouPaiCode, *edtCardCode, *edtMemberName, *edtCardTypeName, *edtCardYuE, *edtMemo;
    QLabel *imgKeRen;
    QPushButton *btnShouPaiPick, *btnAdd, *btnDel, *btnChuWuGui, *btnReadCard, *btnXD;

    // The bills of the last opening, in list order, and its group.
    db::spkd::Opening LastOpening;

public Q_SLOTS:
    void FormFirstShow() override;
    void edtShouPaiCodeReturn();
    void btnShouPaiPickClick();
    void tvDblClick();
    void btnDelClick();
    void btnChuWuGuiClick();
    void LookupCard(const QString &code);
    virtual void btnOKClick();
    void btnXDClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void fillTree();
    void append(const QString &code, const QString &typeName);
    bool hasBand(const QString &code) const;
    void clearCard();
    bool openBands();

    QString m_limit, m_masking;
    std::unique_ptr<members::CardReadControl> m_reader;
};

} // namespace workstation
