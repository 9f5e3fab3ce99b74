/*
 * Starts the cash drawer's program and prints receipts through two replaceable functions. Each is
 * held in a function-local static, created on first use with the real action, and the setters swap
 * it and hand back the previous one.
 */
#include "CheckoutDevices.h"

#include "workstation/shell/Base.h"

#include <QFileInfo>
#include <QProcess>

namespace workstation::checkoutdevices {

namespace {

bool startDirectly(const QString &program)
{
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

void printTicket(TBase_frm &form, const QString &menuId)
{
    form.PrintPosTicket(menuId);
}

ProgramStarter &starter()
{
    static ProgramStarter s = startDirectly;
    return s;
}

ReceiptPrinter &printer()
{
    static ReceiptPrinter p = printTicket;
    return p;
}

} // namespace

bool startCashDrawer(const QString &program)
{
    return starter()(program);
}

ProgramStarter setCashDrawerStarter(ProgramStarter s)
{
    // An empty function would throw when called, so the real start takes its place.
    return std::exchange(starter(), s ? std::move(s) : ProgramStarter(startDirectly));
}

void printReceipt(TBase_frm &form, const QString &menuId)
{
    printer()(form, menuId);
}

ReceiptPrinter setReceiptPrinter(ReceiptPrinter p)
{
    return std::exchange(printer(), p ? std::move(p) : ReceiptPrinter(printTicket));
}

} // namespace workstation::checkoutdevices
