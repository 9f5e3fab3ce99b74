#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QString>
#include <memory>

namespace workstation::members {
class CardWriter;
}

namespace common {
class DataGrid;
}

namespace devices {
class FingerprintEngine;
}

namespace workstation {

class THY_MemberCardPanel;
class THY_MemberQueryPanel;

// "储值卡会员": the register of stored-value cards. The list of the kind's cards under the
// query panel's condition, the card panel above it for adding, editing and reading a card,
// "充值" (the top-up dialog) and "预售发卡" (a card started from a pre-issued one).
class THY_Memberfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_Memberfrm(QWidget *owner = nullptr);
    ~THY_Memberfrm() override;

    // The card kind of this register ("1" stored value).
    QString MemberType = QStringLiteral("1");

    common::DataGrid *DataGridDBTableView2;
    THY_MemberCardPanel *pnlCard;
    THY_MemberQueryPanel *pnlQuery;

    // Read when the window is shown: "200170", "200250", "200100", "200120", isCardInterFace.
    QString StartDateSetting, MaskSetting, CardMediumSetting, FingerprintSetting;
    // The pending pre-issued card: chip code, card number, card type and its name.
    struct PreIssued {
        QString chipCode, cardCode, cardTypeCode, cardTypeName;
        bool isEmpty() const { return chipCode.isEmpty(); }
    } PendingCard;

    // The save checks 1 to 9, in order; the first that fails shows its message, moves the focus
    // and refuses.
    bool MainDataBeforePost(common::DataSet &ds);
    // Runs the query panel's condition (the per-row reload suspended meanwhile).
    void RunQuery();
    // The per-row reload: hobby tabs and pictures of the current card.
    void MainDataAfterScroll();
    devices::FingerprintEngine *fingerprintEngine() const { return m_engine.get(); }

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actDeleteExecute() override;
    void actOKExecute() override;
    // "充值": the top-up dialog for the current card, unless it is frozen, lost or refunded.
    void actShenHeExecute() override;
    // "预售发卡": a new card from a pre-issued one.
    void actFanShenExecute() override;
    virtual void btnBackClick();
    virtual void DataGridDBTableView2DblClick();
    virtual void btn1Click();
    // Enter in the identity-number box: the identity number's reading.
    virtual void edtZJHMKeyDown();
    // "扫描证件".
    virtual void btnSMZJClick();
    // "写卡": the card onto the club's medium; only the boxes change until the save.
    virtual void btnWriteCardClick();

protected:
    bool SaveInTransaction(common::DataSet &ds) override;
    bool DeleteInTransaction(common::DataSet &ds) override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void setUpList();
    void onStateChanged(common::DataSet::State state);
    void showPanel();
    bool refuse(QWidget *focus, const QString &text, bool select = false);
    void afterBrowse();

    std::unique_ptr<devices::FingerprintEngine> m_engine;
    // The writers and their issued mark, which belongs to the card it was written for.
    std::unique_ptr<members::CardWriter> m_writer;
    QString m_issuedCard;
    bool m_reloadSuspended = false;
    bool m_wasEditing = false;
};

} // namespace workstation
