/*
 * Runs the ordering dialog modally, then hands the bill number it left behind to a database
 * cleanup; the dialog's Mode and VouCode properties carry the data in and out.
 */
#include "CounterSale.h"

#include "FormRegistry.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"
#include "database/Bills.h"

#include <QDialog>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCounterSale, "zur.countersale")

namespace workstation {

void runCounterSale(QWidget *owner)
{
    const std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_ItemXDDlg"), owner);
    if (!dialog)
        return;
    dialog->setProperty("Mode", QStringLiteral("CS"));
    common::execModal(*dialog);
    // Readable after closing because the unique_ptr keeps the dialog alive until this function
    // returns.
    const QString bill = dialog->property("VouCode").toString();
    if (bill.isEmpty())
        return; // left before it opened a bill
    // A counter sale left without checkout leaves nothing behind.
    try {
        // Reached after a paid sale too, since execModal's result is ignored: telling paid from
        // unpaid is left to this call.
        db::bills::deleteUnpaidCounterSale(common::PubDM->AdoConn, bill);
    } catch (const db::DbError &e) {
        qCWarning(lcCounterSale).noquote() << "counter-sale cleanup failed:" << e.technical();
        ShowErrorBox(QStringLiteral("删除未结账的超市销售单失败!"));
    }
}

} // namespace workstation
