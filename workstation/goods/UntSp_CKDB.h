#pragma once

#include "UntSp_mio.h"

namespace workstation {

// "仓库调拨": goods from the issuing store and space ("调出", storeCode1/StoreSpaceCode1)
// to the receiving ones ("调入", the document's storeCode/StoreSpaceCode); no money.
class TSp_CKDBfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_CKDBfrm(QWidget *owner = nullptr);

    suppliers::PickBox edtstoreCode1, edtStoreSpaceCode1;
    suppliers::PickBox edtCKMC1, edtCWMC1;

public Q_SLOTS:
    void MainDataAfterInsert(common::DataSet &ds) override;
    virtual void edtstoreCode1ButtonClick();
    virtual void edtStoreSpaceCode1ButtonClick();
    virtual void edtCKMC1ButtonClick();
    virtual void edtCWMC1ButtonClick();

protected:
    void BindKindFields() override;
    void LabelKindFields() override;
    void KindFilters(suppliers::QueryConditions &conditions) override;
    bool PlaceCheck(common::DataSet &ds) override;
};

// What the requisition and the return to stock share: the department (required, one of the
// departments below the root) and the person, with their query boxes.
class TSp_DeptDocfrm : public TSp_miofrm {
    Q_OBJECT
public:
    TSp_DeptDocfrm(const QString &billNo, const QString &departmentCaption, const QString &personCaption, QWidget *owner);

    suppliers::PickBox edtsecCode, edtPnl;
    suppliers::PickBox edtBMMC, edtYGXM;

    // The departments the pickers offer: every one but the root ("部门编码", "部门名称").
    static QString departmentList();

public Q_SLOTS:
    virtual void edtsecCodeButtonClick();
    virtual void edtPnlButtonClick();
    virtual void edtBMMCButtonClick();
    virtual void edtYGXMButtonClick();

protected:
    void BindKindFields() override;
    void LabelKindFields() override;
    void KindFilters(suppliers::QueryConditions &conditions) override;
    bool CounterpartCheck(common::DataSet &ds) override;

private:
    QString m_department, m_person;
};

// "领料出库": goods out of a store to a department, picked from the stock of the place.
class TSp_LLCKfrm : public TSp_DeptDocfrm {
    Q_OBJECT
public:
    explicit TSp_LLCKfrm(QWidget *owner = nullptr)
        : TSp_DeptDocfrm(QStringLiteral("F2"), QStringLiteral("领料部门"), QStringLiteral("领料人"), owner)
    {
        setObjectName(QStringLiteral("Sp_LLCKfrm"));
    }
};

// "退料入库": goods a department returns into a store.
class TSp_TLRKfrm : public TSp_DeptDocfrm {
    Q_OBJECT
public:
    explicit TSp_TLRKfrm(QWidget *owner = nullptr)
        : TSp_DeptDocfrm(QStringLiteral("E2"), QStringLiteral("退料部门"), QStringLiteral("退料人"), owner)
    {
        setObjectName(QStringLiteral("Sp_TLRKfrm"));
    }
};

} // namespace workstation
