/*
 * Makes the report pages known to the shell's form registry under their class names. Pages in the
 * report page table are registered together with the entry member found there, and the report main
 * form goes in by name alone. The full form headers are included because the registry template is
 * instantiated with each class.
 */
#include "ReportForms.h"

#include "UntRpt_CWSSPH.h"
#include "UntRpt_CardTypeCzXf.h"
#include "UntRpt_CardTypeSLBB.h"
#include "UntRpt_CardTypeFLFX.h"
#include "UntRpt_CzXsTcfrm.h"
#include "UntRpt_DiDianDetail.h"
#include "UntRpt_HRTongJiFenXi.h"
#include "UntRpt_HYCheckDetail.h"
#include "UntRpt_HYTongJiFenXi.h"
#include "UntRpt_LZYYFX.h"
#include "UntRpt_Main.h"
#include "UntRpt_MemberCzXfDetail.h"
#include "UntRpt_MemberDayCz.h"
#include "UntRpt_MemberMonthXF.h"
#include "UntRpt_RYYSR.h"
#include "UntRpt_SYJB.h"
#include "UntRpt_XMQX.h"
#include "UntRpt_XMTxTc.h"
#include "UntRpt_XMXSDB.h"
#include "UntRpt_XMZS.h"
#include "UntRpt_XmShiShouFenXi.h"
#include "UntRpt_XmXsMx.h"
#include "UntRpt_YYDBFX.h"
#include "UntRpt_YYHZ.h"
#include "UntRpt_YYJCFX.h"
#include "UntRpt_YaJinSR.h"

#include "database/ReportPages.h"
#include "workstation/shell/FormRegistry.h"

namespace workstation {

namespace {

// The class name is both the key into the report page table and the registry's key. It must have a
// row in that table, since the row is read straight away. The compiler cannot compare the string
// with the template argument, so a new page needs both written alike; ReportPageCore later looks
// up the same table with the name its page passes.
template <class Form>
void registerPage(const char *className)
{
    const db::reports::ReportPage *page = db::reports::findReportPage(QLatin1String(className));
    registerFormClass<Form>(QLatin1String(className), page->entry);
}

} // namespace

void registerReportForms()
{
    registerPage<reports::TRpt_HYCheckDetailfrm>("TRpt_HYCheckDetailfrm");
    registerPage<reports::TRpt_MemberCzXfDetailfrm>("TRpt_MemberCzXfDetailfrm");
    registerPage<reports::TRpt_DiDianDetailfrm>("TRpt_DiDianDetailfrm");
    registerPage<reports::TRpt_YaJinSRfrm>("TRpt_YaJinSRfrm");
    registerPage<reports::TRpt_RYYSRfrm>("TRpt_RYYSRfrm");
    registerPage<reports::TRpt_YYHZfrm>("TRpt_YYHZfrm");
    registerPage<reports::TRpt_YYJCFXfrm>("TRpt_YYJCFXfrm");
    registerPage<reports::TRpt_CWSSPHfrm>("TRpt_CWSSPHfrm");
    registerPage<reports::TRpt_MemberDayCzfrm>("TRpt_MemberDayCzfrm");
    registerPage<reports::TRpt_CardTypeCzXffrm>("TRpt_CardTypeCzXffrm");
    registerPage<reports::TRpt_CardTypeSLBBfrm>("TRpt_CardTypeSLBBfrm");
    registerPage<reports::TRpt_XmShiShouFenXifrm>("TRpt_XmShiShouFenXifrm");
    registerPage<reports::TRpt_SYJBfrm>("TRpt_SYJBfrm");
    registerPage<reports::TRpt_HYTongJiFenXifrm>("TRpt_HYTongJiFenXifrm");
    registerPage<reports::TRpt_HRTongJiFenXifrm>("TRpt_HRTongJiFenXifrm");
    registerPage<reports::TRpt_CardTypeFLFXfrm>("TRpt_CardTypeFLFXfrm");
    registerPage<reports::TRpt_HRLZYYFXfrm>("TRpt_HRLZYYFXfrm");
    // This form is registered directly, without a lookup in the report page table, so it needs no
    // row there.
    registerFormClass<reports::TRptMain_frm>(QStringLiteral("TRptMain_frm"));
    registerPage<reports::TRpt_XmXsMxfrm>("TRpt_XmXsMxfrm");
    registerPage<reports::TRpt_XMQXfrm>("TRpt_XMQXfrm");
    registerPage<reports::TRpt_XMZSfrm>("TRpt_XMZSfrm");
    registerPage<reports::TRpt_XMTxTcfrm>("TRpt_XMTxTcfrm");
    registerPage<reports::TRpt_CzXsTcfrm>("TRpt_CzXsTcfrm");
    registerPage<reports::TRpt_YYDBFXfrm>("TRpt_YYDBFXfrm");
    registerPage<reports::TRpt_XMXSDBfrm>("TRpt_XMXSDBfrm");
    registerPage<reports::TRpt_MemberMonthXFfrm>("TRpt_MemberMonthXFfrm");
}

} // namespace workstation
