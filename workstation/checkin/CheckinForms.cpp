/*
 * Enters the check-in windows in the shell's form registry, each under a text key, some with a
 * title.
 */
#include "CheckinForms.h"

#include "UntSY_KRLC.h"
#include "UntSY_KRRC.h"
#include "UntSY_KRRCCheck.h"
#include "UntSY_KRWLC.h"
#include "UntSY_KSJZ.h"
#include "UntSY_KSKRCCheck.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

void registerCheckinForms()
{
    // The key is plain text beside the template argument, so renaming a class does not change it;
    // both must be kept in step.
    registerFormClass<TSY_KRLC>(QStringLiteral("TSY_KRLC"), QStringLiteral("刷卡离场"));
    registerFormClass<TSY_KRWLC>(QStringLiteral("TSY_KRWLC"), QStringLiteral("未离清场"));
    registerFormClass<TSY_KRQC>(QStringLiteral("TSY_KRQC"), QStringLiteral("全部清场"));
    registerFormClass<TSY_KRRC>(QStringLiteral("TSY_KRRC"), QStringLiteral("刷卡入场"));
    // From here on the classes are registered without a title.
    registerFormClass<TFrmSY_KRRCCheck>(QStringLiteral("TFrmSY_KRRCCheck"));
    registerFormClass<TFrmSY_SubPhotoCheckDlg>(QStringLiteral("TFrmSY_SubPhotoCheckDlg"));
    registerFormClass<TFrmSY_KSKRCCheck>(QStringLiteral("TFrmSY_KSKRCCheck"));
    registerFormClass<TSY_KSJZ>(QStringLiteral("TSY_KSJZ"));
}

} // namespace workstation
