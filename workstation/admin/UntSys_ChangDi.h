#pragma once

// The venue, locker and wristband windows: one design for the three kinds of numbered
// resource the front desk hands out. Each window keeps a type list and the resources of the
// current type; the front-desk screens set and clear a resource's status, and this window
// never overwrites what they set.

#include "workstation/shell/BaseWorkFrm.h"

#include <QStringList>

class QPushButton;

namespace common {
class DataGrid;
}

namespace workstation {

class TBase_frm;

// What differs between venues, lockers and wristbands.
struct ResourceKind {
    QString kind;          // "ChangDi", "ChuWuGui", "ShouPai": the table and field stem
    QString word;          // "场地", "储物柜", "手牌": the messages' noun
    QString caption;       // the window's menu name: "场地资料", "储柜资料", "手牌资料"
    QString listTitle;     // the resource list as a using list: "场地资料", "储物柜资料", "手牌资料"
    QString batchCaption;  // "场地 - 批量增加", ...
    QStringList extraFields; // grid columns between the name and isStop
    bool hasItem = false;    // venues bill an item
    bool hasVouCode = false; // venues and lockers keep their holding bill

    QString typeTable() const { return QStringLiteral("Bas_") + kind + QStringLiteral("Type"); }
    QString table() const { return QStringLiteral("Bas_") + kind; }
    QString typeCodeField() const { return kind + QStringLiteral("TypeCode"); }
    QString typeNameField() const { return kind + QStringLiteral("TypeName"); }
    QString codeField() const { return kind + QStringLiteral("Code"); }
    QString nameField() const { return kind + QStringLiteral("Name"); }

    static const ResourceKind &venues();
    static const ResourceKind &lockers();
    static const ResourceKind &wristbands();
    // nullptr for an unknown kind text.
    static const ResourceKind *byKind(const QString &kind);
};

namespace resources {

// The SQL condition under which a row of the kind's table is not taken: its status free
// ("KX" or empty) or out of service ("TY"), and for venues and lockers no holding bill.
// Anything else means a front-desk screen holds it.
QString freeCondition(const ResourceKind &kind);
// The status a saved row gets from the stored one: stopped gives "TY"; otherwise an
// out-of-service or empty status becomes free "KX" and any other is kept.
QString statusOnSave(const QString &stored, bool stopped);
// Why a venue may not bill the item (the information box's text), or "" when it may: the
// item must exist, need a venue and not be stopped.
QString venueItemRefusal(const db::Database &db, const QString &itemCode);
// The venue-item pick list: items not stopped that need a venue. Fills code and name with
// the chosen item; false when the user cancelled.
bool pickVenueItem(TBase_frm &form, QString *code, QString *name);

} // namespace resources

// The shared window; TSys_ChangDifrm, TSys_ChuWuGuifrm and TSys_ShouPaifrm choose the kind.
class TSys_ResourceFrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    TSys_ResourceFrm(const ResourceKind &kind, QWidget *owner);

    const ResourceKind &Kind;
    // MainData is the type list; qryResource the resources of its current type.
    common::DataSet *qryResource;
    common::DataGrid *cxgrdType;
    common::DataGrid *cxgrdResource;
    QPushButton *btnPLadd;       // "批量增加"
    QPushButton *btnSelectItem;  // venues: picks the item of the venue row in edit

    // Loads the resources of the current type (none without one).
    void reloadResources();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    virtual void btnPLaddClick();
    virtual void btnSelectItemClick();

private:
    bool checkType(common::DataSet &ds);
    bool checkResource(common::DataSet &ds);
    bool checkVenue(common::DataSet &ds);
    bool applyStatusRule(common::DataSet &ds);
    bool deleteResource(common::DataSet &ds);
    QString typeCode() const;
};

class TSys_ChangDifrm : public TSys_ResourceFrm {
    Q_OBJECT
public:
    explicit TSys_ChangDifrm(QWidget *owner = nullptr) : TSys_ResourceFrm(ResourceKind::venues(), owner) {}
};

class TSys_ChuWuGuifrm : public TSys_ResourceFrm {
    Q_OBJECT
public:
    explicit TSys_ChuWuGuifrm(QWidget *owner = nullptr) : TSys_ResourceFrm(ResourceKind::lockers(), owner) {}
};

class TSys_ShouPaifrm : public TSys_ResourceFrm {
    Q_OBJECT
public:
    explicit TSys_ShouPaifrm(QWidget *owner = nullptr) : TSys_ResourceFrm(ResourceKind::wristbands(), owner) {}
};

// Registers the three windows and the batch dialog's users by class name.
void registerResourceForms();

} // namespace workstation
