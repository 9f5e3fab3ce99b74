#include "CheckinForms.h"

#include "UntSY_KRLC.h"
#include "UntSY_KRWLC.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerCheckinForms()
{
    registerFormClass<TSY_KRLC>(QStringLiteral("TSY_KRLC"), QStringLiteral("刷卡离场"));
    registerFormClass<TSY_KRWLC>(QStringLiteral("TSY_KRWLC"), QStringLiteral("未离清场"));
    registerFormClass<TSY_KRQC>(QStringLiteral("TSY_KRQC"), QStringLiteral("全部清场"));
}

} // namespace workstation
