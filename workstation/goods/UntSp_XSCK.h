#pragma once

#include "UntSp_mio.h"

namespace workstation {

// "销售出库": the sales documents the checkout wrote, listed only.
class TSp_XSCKfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_XSCKfrm(QWidget *owner = nullptr) : TSp_miofrm(QStringLiteral("F3"), owner)
    {
        setObjectName(QStringLiteral("Sp_XSCKfrm"));
    }
};

} // namespace workstation
