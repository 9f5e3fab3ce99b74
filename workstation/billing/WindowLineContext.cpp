/*
 * Gathers what the order-line builder needs from a desk window: the workstation and shift from the
 * form, and the database connection, user and store codes from the shared data module. Everything
 * interactive goes in as a callback, so the builder can ask for a venue, read the time or show a
 * notice without knowing any widget.
 */
#include "WindowLineContext.h"

#include "UntPub_ChangDiChoiceDlg.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "workstation/shell/Base.h"

namespace workstation {

namespace {

using db::orderlines::VenuePick;

// The venue picker, modal over the active window.
std::optional<VenuePick> pickWithDialog(const QDateTime &begin, const QDateTime &end, int minutes)
{
    TPub_ChangDiChoiceDlg dlg;
    dlg.ensureCreated();
    // The same dialog fields carry the proposed period in and the picked one out, so they are set
    // before the modal run and read again after it.
    dlg.BegDateTime = begin;
    dlg.EndDateTime = end;
    dlg.MinsTotal = minutes;
    common::execModal(dlg);
    // An empty venue code is the one sign of "nothing picked"; the result of the modal run is not
    // looked at.
    if (dlg.ChangDiCode.isEmpty())
        return std::nullopt;
    return VenuePick{dlg.ChangDiCode, dlg.ChangDiName, dlg.BegDateTime, dlg.EndDateTime, dlg.MinsTotal, dlg.BookingCode};
}

} // namespace

db::orderlines::OrderLineContext windowLineContext(const TBase_frm &form, const QString &billCode)
{
    db::orderlines::OrderLineContext ctx;
    ctx.db = common::PubDM->AdoConn;
    ctx.billCode = billCode;
    ctx.machine = form.MachineName;
    ctx.shift = form.ShiftCodeToWrite();
    ctx.user = common::PubDM->LoginUserId();
    const common::Record desk = common::PubDM->qrySys_LocalConfig->current();
    // Without a valid configuration row both store codes keep the context's defaults.
    if (desk.isValid()) {
        ctx.storeCode = desk.text(QStringLiteral("storeCode")).trimmed();
        ctx.storeSpaceCode = desk.text(QStringLiteral("StoreSpaceCode")).trimmed();
    }
    ctx.pickVenue = pickWithDialog;
    ctx.now = [] { return common::clock::now(); };
    ctx.tell = [](const QString &text) { ShowInfoBox(text); };
    return ctx;
}

} // namespace workstation
