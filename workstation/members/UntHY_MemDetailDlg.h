#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QDateEdit;
class QLabel;
class QTabWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

class THY_MemberCardPanel;

// "会员信息": one member card with everything recorded about it, read-only: the card panel
// and, for a date range, its entries with a fee, card journal, checkouts, locker hires,
// coaching purchases, points redemptions and leaves. Only "取消(ESC)" closes it.
class THY_MemDetailDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
public:
    explicit THY_MemDetailDlg(QWidget *owner = nullptr);
    ~THY_MemDetailDlg() override;

    // The card to show, set before the dialog is shown.
    QString CardCode;

    QLabel *lblMemberType, *lblCreateDateTime, *lblCreateUser;
    QTabWidget *pgc;
    THY_MemberCardPanel *pnlCard;
    QWidget *pnlDate;
    QDateEdit *edtStartDate, *edtEndDate;
    QPushButton *btnFind;

    common::DataSet *qryMember, *qryRcFree, *qryCzXf, *qryCheckOrder, *qryOrderDetail, *qryCheckDetail, *qryDeposit,
        *qryCWG, *qrySJGM, *qryJFDH, *qryJFDHDetail, *qryLeave;
    common::DataGrid *grdRcFree, *grdCzXf, *grdCheckOrder, *grdOrderDetail, *grdCheckDetail, *grdDeposit, *grdCWG,
        *grdSJGM, *grdJFDH, *grdJFDHDetail, *grdLeave;

public Q_SLOTS:
    void FormShow() override;
    virtual void pgcChange(int index);
    virtual void btnFindClick();
    virtual void qryMemberAfterScroll();
    virtual void qryCheckOrderAfterScroll();
    virtual void qryJFDHAfterScroll();

private:
    struct List;
    List *list(common::DataSet *ds) const;
    common::DataSet *addList(const char *name, common::DataGrid *&grid, QWidget *page, QStringList tables, QString sql,
                             QStringList columns, bool count, QStringList sums);
    void openList(common::DataSet *ds, const QVariantList &params);
    void showKind(const QString &memberType);
    void loadMember();

    std::vector<std::unique_ptr<List>> m_lists;
    bool m_detailsSuspended = false;
};

} // namespace workstation
