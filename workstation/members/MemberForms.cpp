#include "MemberForms.h"

#include "UntHY_CardTopUp.h"
#include "UntHY_JCKCzDlg.h"
#include "UntHY_JiChuZL.h"
#include "UntHY_MemCzDlg.h"
#include "UntHY_Member.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

namespace {

// An empty dialog standing for a member dialog whose own window is not built yet: the
// registers open it by its class name, set its fields as properties and read them back.
class StandInMemberDialog : public TBaseDialog_frm {
public:
    explicit StandInMemberDialog(const QString &caption) { setWindowTitle(caption); }
};

} // namespace

void registerMemberForms()
{
    // The stand-ins first: the registration of each real dialog replaces its stand-in.
    const std::pair<const char *, const char *> standIns[] = {
        {"THY_YuFaKaDlg", "预售卡选择"}, {"THY_MemberDlg", "会员选择"}};
    for (const auto &[cls, caption] : standIns)
        if (!findFormClass(QString::fromLatin1(cls)))
            registerForm({QString::fromLatin1(cls), QString(), [c = QString::fromUtf8(caption)]() -> QWidget * {
                              return createForm<StandInMemberDialog>(c);
                          }});
    registerFormClass<THY_JiChuZLfrm>(QStringLiteral("THY_JiChuZLfrm"), QStringLiteral("会员基础资料"));
    registerFormClass<THY_Memberfrm>(QStringLiteral("THY_Memberfrm"), QStringLiteral("储值卡会员"));
    registerFormClass<THY_MemCzDlg>(QStringLiteral("THY_MemCzDlg"), QStringLiteral("储值卡充值"));
    registerFormClass<THY_JCKCzDlg>(QStringLiteral("THY_JCKCzDlg"), QStringLiteral("计次卡充值"));
    registerFormClass<THY_KSKCzDlg>(QStringLiteral("THY_KSKCzDlg"), QStringLiteral("课时卡充值"));
    registerFormClass<THY_SDKCzDlg>(QStringLiteral("THY_SDKCzDlg"), QStringLiteral("时段卡充值"));
    registerFormClass<THY_CardTopUp>(QStringLiteral("THY_CardTopUp"), QStringLiteral("会卡充值"));
}

} // namespace workstation
