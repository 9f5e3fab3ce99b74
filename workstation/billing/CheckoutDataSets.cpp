#include "CheckoutDataSets.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::frontdesk {

void openCardConsumption(common::DataSet &ds, const QString &checkoutNumber)
{
    ds.close();
    ds.setQuery(common::PubDM->AdoConn,
                QStringLiteral("SELECT c.*, m.MemberName, t.CardTypeName FROM HY_Cardio c LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                               "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode WHERE c.bill_no = 'XF' AND c.lvouCode = ? "
                               "ORDER BY c.vouCode"),
                {checkoutNumber});
    ds.open();
}

} // namespace workstation::frontdesk
