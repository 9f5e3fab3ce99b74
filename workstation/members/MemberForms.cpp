#include "MemberForms.h"

#include "UntHY_JiChuZL.h"
#include "UntHY_Member.h"
#include "UntHY_MemYFKDlg.h"
#include "UntHY_YuFaKa.h"
#include "UntHY_YuFaKaDlg.h"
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
        {"THY_MemCzDlg", "会员卡充值"}, {"THY_MemberDlg", "会员选择"}};
    for (const auto &[cls, caption] : standIns)
        if (!findFormClass(QString::fromLatin1(cls)))
            registerForm({QString::fromLatin1(cls), QString(), [c = QString::fromUtf8(caption)]() -> QWidget * {
                              return createForm<StandInMemberDialog>(c);
                          }});
    registerFormClass<THY_JiChuZLfrm>(QStringLiteral("THY_JiChuZLfrm"), QStringLiteral("会员基础资料"));
    registerFormClass<THY_Memberfrm>(QStringLiteral("THY_Memberfrm"), QStringLiteral("储值卡会员"));
    registerFormClass<THY_YuFaKaDlg>(QStringLiteral("THY_YuFaKaDlg"), QStringLiteral("预售发卡"));
    registerFormClass<THY_MemYFKDlg>(QStringLiteral("THY_MemYFKDlg"), QStringLiteral("预发卡"));
    registerFormClass<THY_YuFaKa>(QStringLiteral("THY_YuFaKa"), QStringLiteral("会员卡预售"));
}

} // namespace workstation
