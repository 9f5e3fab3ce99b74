#include "BillingForms.h"

#include "UntFrmSY_EditPriceItem.h"
#include "UntPub_ChangDiChoiceDlg.h"
#include "UntPub_DropDownForm.h"
#include "UntSY_ItemDetailDlg.h"
#include "UntSY_ItemXDDlg.h"
#include "UntSY_SPKDDlg.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

namespace {

// Stands in for a front-desk window another library of this folder has not registered yet;
// the real class's registration below (or later) replaces it.
class StandInBillDialog : public TBaseDialog_frm {
public:
    explicit StandInBillDialog(const QString &caption) { setWindowTitle(caption); }
};

} // namespace

void registerBillingForms()
{
    // Stand-ins first, so that every real registration replaces its own.
    const QList<std::pair<const char *, const char *>> standIns{
        {"TSY_ItemJZDlg", "结账"},
    };
    for (const auto &[cls, caption] : standIns)
        registerForm({QString::fromLatin1(cls), QString(), [c = QString::fromUtf8(caption)]() -> QWidget * {
                          return createForm<StandInBillDialog>(c);
                      }});
    registerFormClass<TPub_ChangDiChoiceDlg>(QStringLiteral("TPub_ChangDiChoiceDlg"));
    registerFormClass<TFrmSY_EditPriceItem>(QStringLiteral("TFrmSY_EditPriceItem"));
    registerFormClass<TPub_DropDownForm>(QStringLiteral("TPub_DropDownForm"));
    registerFormClass<TSY_ItemDetailDlg>(QStringLiteral("TSY_ItemDetailDlg"));
    registerFormClass<TSY_ItemXDDlg>(QStringLiteral("TSY_ItemXDDlg"), QStringLiteral("超市销售"));
    registerFormClass<TSY_SPKDDlg>(QStringLiteral("TSY_SPKDDlg"));
    registerFormClass<TFrmSY_MainPaiChoiceDlg>(QStringLiteral("TFrmSY_MainPaiChoiceDlg"));
}

} // namespace workstation
