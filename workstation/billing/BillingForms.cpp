#include "BillingForms.h"

#include "UntFrmSY_EditPriceItem.h"
#include "UntPub_ChangDiChoiceDlg.h"
#include "UntPub_DropDownForm.h"
#include "UntSY_ItemDetailDlg.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerBillingForms()
{
    registerFormClass<TPub_ChangDiChoiceDlg>(QStringLiteral("TPub_ChangDiChoiceDlg"));
    registerFormClass<TFrmSY_EditPriceItem>(QStringLiteral("TFrmSY_EditPriceItem"));
    registerFormClass<TPub_DropDownForm>(QStringLiteral("TPub_DropDownForm"));
    registerFormClass<TSY_ItemDetailDlg>(QStringLiteral("TSY_ItemDetailDlg"));
}

} // namespace workstation
