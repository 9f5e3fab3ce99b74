#pragma once

#include "UntSp_mio.h"

namespace workstation {

// "盘亏出库": the stock-take loss documents, taking goods out of a store.
class TSp_PKCKfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_PKCKfrm(QWidget *owner = nullptr) : TSp_miofrm(QStringLiteral("PK"), owner)
    {
        setObjectName(QStringLiteral("Sp_PKCKfrm"));
    }
};

} // namespace workstation
