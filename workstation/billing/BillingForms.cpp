#include "BillingForms.h"

#include "UntFrmSY_EditPriceItem.h"
#include "UntPub_ChangDiChoiceDlg.h"
#include "UntPub_DropDownForm.h"
#include "UntSY_ItemDetailDlg.h"
#include "UntSY_ItemJZDlg.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

namespace {

// A dialog the checkout opens by name before its real class is registered: it shows its
// caption and closes with Cancel, so the checkout goes on unchanged.
class StandInDialog : public TBaseDialog_frm {
public:
    explicit StandInDialog(const QString &caption)
    {
        setWindowTitle(caption);
        btnOK->hide();
    }
};

void registerStandIn(const char *className, const char *caption)
{
    const QString name = QLatin1String(className);
    if (findFormClass(name))
        return;  // the real class is registered already
    const QString title = QString::fromUtf8(caption);
    registerForm({name, QString(), [title]() -> QWidget * { return new StandInDialog(title); }});
}

} // namespace

void registerBillingForms()
{
    // Stand-ins until their real classes register (each real registration replaces its line).
    registerStandIn("TSY_BingDanDlg", "并单结账");
    registerStandIn("TSY_ChaiDanDlg", "拆单结账");
    registerStandIn("TSY_YaJinDetailDlg", "押金明细");

    registerFormClass<TPub_ChangDiChoiceDlg>(QStringLiteral("TPub_ChangDiChoiceDlg"));
    registerFormClass<TFrmSY_EditPriceItem>(QStringLiteral("TFrmSY_EditPriceItem"));
    registerFormClass<TPub_DropDownForm>(QStringLiteral("TPub_DropDownForm"));
    registerFormClass<TSY_ItemDetailDlg>(QStringLiteral("TSY_ItemDetailDlg"));
    registerFormClass<TSY_ItemJZDlg>(QStringLiteral("TSY_ItemJZDlg"));
}

} // namespace workstation
