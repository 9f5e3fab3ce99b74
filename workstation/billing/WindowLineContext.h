#pragma once

#include "database/desk/OrderLineBuilder.h"

namespace workstation {

class TBase_frm;

// The line builders' context of a window of this desk: its workstation name and shift
// (InitBusinessDay), the signed-in user and this workstation's store and storage space; the
// venue picker (TPub_ChangDiChoiceDlg) asks for a line's venue, the business clock gives the
// moment and the builder's notices show in an information box.
db::orderlines::OrderLineContext windowLineContext(const TBase_frm &form, const QString &billCode);

} // namespace workstation
