#pragma once

#include "UntSp_mio.h"

namespace workstation {

// "盘盈入库": the stock-take gain documents, putting goods into a store.
class TSp_PYRKfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_PYRKfrm(QWidget *owner = nullptr) : TSp_miofrm(QStringLiteral("PY"), owner)
    {
        setObjectName(QStringLiteral("Sp_PYRKfrm"));
    }
};

} // namespace workstation
