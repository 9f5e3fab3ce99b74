#pragma once

#include "UntSp_mio.h"

namespace workstation {

// "销售退货": the sales returns the checkout wrote, listed only.
class TSp_XSTHfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_XSTHfrm(QWidget *owner = nullptr) : TSp_miofrm(QStringLiteral("E3"), owner)
    {
        setObjectName(QStringLiteral("Sp_XSTHfrm"));
    }
};

} // namespace workstation
