#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QString>
#include <memory>

namespace workstation::members {
class CardWriter;
}

namespace common {
class DataGrid;
class DataSet;
}

namespace devices {
class FingerprintEngine;
}

namespace workstation {

class THY_MemberCardPanel;
class THY_MemberQueryPanel;

// What sets the four card registers apart: one row per card kind.
struct MemberRegisterKind {
    QString memberType;     // "1" stored value, "2" count, "3" time period, "4" lesson minutes
    QString objectName;     // "HY_Memberfrm"
    QString caption;        // window caption and title label: the rights, templates and log key
    QString reportName;     // the list's data set in report templates
    QString topUpDialog;    // the class "充值" opens, preset through its CardCode field
    QString frozenWord;     // the query panel's third card state
    bool fillsValidity;     // the save fills empty validity dates when "200170" is "0"
};
// The kind of a register by its MemberType ("1" to "4").
const MemberRegisterKind &memberRegisterKind(const QString &memberType);

// The columns of HY_MemberView a card data set reads for the card panel (never the stored
// password), and the kinds of its money, date and date-time fields, declared before it opens.
// The grid's columns of the kind come first, in the grid's order.
QStringList memberCardColumns(const QString &memberType = QStringLiteral("1"));
void declareMemberCardFields(common::DataSet &cards);

// "储值卡会员": the register of stored-value cards. The list of the kind's cards under the
// query panel's condition, the card panel above it for adding, editing and reading a card,
// "充值" (the top-up dialog) and "预售发卡" (a card started from a pre-issued one).
class THY_Memberfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_Memberfrm(QWidget *owner = nullptr);
    ~THY_Memberfrm() override;

    const MemberRegisterKind &kind() const { return m_kind; }
    // The cards the list reads at a time.
    static constexpr int ListPage = 200;
    // The card kind of this register ("1" stored value).
    QString MemberType;

    common::DataGrid *DataGridDBTableView2;
    THY_MemberCardPanel *pnlCard;
    THY_MemberQueryPanel *pnlQuery;

    // Read at each showing of the window: "200170", "200250", "200100", "200120".
    QString StartDateSetting, MaskSetting, CardMediumSetting, FingerprintSetting;
    // Whether "200100" names a card medium to write.
    bool writesCards() const;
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
    THY_Memberfrm(QWidget *owner, const MemberRegisterKind &kind);
    bool SaveInTransaction(common::DataSet &ds) override;
    bool DeleteInTransaction(common::DataSet &ds) override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    const MemberRegisterKind &m_kind;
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

// The count, time-period and lesson-minute registers: the register above with their kind.
class THY_JiCiCardfrm : public THY_Memberfrm {
    Q_OBJECT
public:
    explicit THY_JiCiCardfrm(QWidget *owner = nullptr);
};
class THY_ShiDuanCardfrm : public THY_Memberfrm {
    Q_OBJECT
public:
    explicit THY_ShiDuanCardfrm(QWidget *owner = nullptr);
};
class THY_KeShiCardfrm : public THY_Memberfrm {
    Q_OBJECT
public:
    explicit THY_KeShiCardfrm(QWidget *owner = nullptr);
};

} // namespace workstation
