#pragma once

#include "TerminalBase.h"

#include "database/Database.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace common {
class DataGrid;
class DataSet;
class FieldBinder;
}

namespace terminal {

// "会员信息": the terminal's read-only view of one member card: the member's data with photos
// and hobbies, and seven lists of the card's records over a date range. It writes nothing but
// the empty photo row of a card that has none.
class THY_MemDetailDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemDetailDlg(QWidget *owner = nullptr);

    // Set by the caller before the dialog shows.
    QString CardCode;

    QLabel *lblMemberType;
    QLabel *lblCreateDateTime;
    QLabel *lblCreateUser;
    QDateEdit *edtStartDate;
    QDateEdit *edtEndDate;
    QPushButton *btnFind;
    QTabWidget *pgc;
    QTabWidget *pgcMember;   // 基本信息, 详细信息, 生活彩照
    QTabWidget *rzpgcntrl1;  // the hobby tabs
    QGroupBox *GJiCi;
    QLabel *imgPhoto;
    QLabel *imgTwoCode;
    QLabel *imgLifePhoto;

    common::DataSet *qryMember;
    common::DataSet *qryRcFree;       // 入场费用
    common::DataSet *qryCardio;       // 充值消费
    common::DataSet *qryCheckOrder;   // 结账账单
    common::DataSet *qryOrderDetail;  //   its bill lines
    common::DataSet *qryCheckDetail;  //   its payments
    common::DataSet *qryDeposita;     //   the deposits of its bill
    common::DataSet *qryChuWu;        // 储柜租用
    common::DataSet *qryPrivateTeach; // 私教购买
    common::DataSet *qryJFDH;         // 积分兑换
    common::DataSet *qryJFDHDetail;   //   its lines
    common::DataSet *qryLeave;        // 请假销假
    common::DataGrid *grdDeposita;

    // The member's hobby tabs: one per hobby type in use, each a read-only check list.
    void BuildHobbyTabs();
    void AddHobbyTab(const QString &typeCode, const QString &typeName);
    // The member photo, the life photo and the two-dimensional code; a card without a photo
    // row gets an empty one.
    void LoadMemberPhotos();

public Q_SLOTS:
    void FormShow() override;
    void pgcChange(int index);
    void btnFindClick();
    void qryMemberAfterScroll();
    void qryCheckOrderAfterScroll();
    void qryJFDHAfterScroll();

private:
    // A record tab: its list, read with {card}, {from} and the day after {to}.
    struct RecordList {
        QWidget *page;
        common::DataSet *data;
        QString sql;
        QList<std::pair<QString, QString>> labels; // field, column heading
    };
    QWidget *buildMemberTabs();
    QWidget *simpleRecordPage(common::DataSet *data, const char *countField, std::initializer_list<const char *> sums);
    void addRecordTab(const QString &caption, common::DataSet *data, const QString &sql,
                      std::initializer_list<std::pair<const char *, const char *>> labels, QWidget *page);
    common::DataGrid *grid(QWidget *parent, common::DataSet *data, const char *name);
    // Reopens a list (the lists under another run with the number of the row in focus).
    void openList(common::DataSet *data, const QString &sql, const db::Params &params,
                  const QList<std::pair<QString, QString>> &labels);
    void applyKindToJournal();

    QList<RecordList> m_lists;
};

} // namespace terminal
