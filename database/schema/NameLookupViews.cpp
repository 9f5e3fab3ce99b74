// The views that give a record with the names of its codes: each name is looked up by its own
// sub-select on the code's key (each lookup table holds a code once, so this is the left join
// it replaces, row for row). A statement that reads few of the names, or only the record's own
// columns (a count or the sums of a long list), then reads only those: SQLite works out every
// left join of a view whether its columns are used or not.
#include "../Schema.h"

namespace db::schema {

void applyNameLookupViews(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("DROP VIEW HY_MemberView"));
    ctx.ddl(QStringLiteral(R"(CREATE VIEW HY_MemberView AS
        SELECT a.*,
               (SELECT t.CardTypeName FROM HY_CardType t WHERE t.CardTypeCode = a.CardTypeCode) AS CardTypeName,
               CASE a.CardStatus WHEN '1' THEN '使用' WHEN '2' THEN '冻结' WHEN '3' THEN '挂失'
                                 WHEN '4' THEN '预发' WHEN '5' THEN '退卡' ELSE '' END AS CardStatusName,
               CASE a.MemberType WHEN '1' THEN '储值卡' WHEN '2' THEN '计次卡' WHEN '3' THEN '时段卡'
                                 WHEN '4' THEN '课时卡' ELSE '' END AS MemberTypeName,
               CASE a.Sex WHEN '1' THEN '男' WHEN '2' THEN '女' ELSE '' END AS SexName,
               (SELECT c.Certificate_Nm FROM sys_certificate c WHERE c.Certificate_ID = a.Certificate_ID) AS Certificate_Nm,
               (SELECT m.MZ_Name FROM sys_MinZu m WHERE m.MZ_Code = a.MZ_Code) AS MZ_Name,
               (SELECT n.Country_Nm FROM sys_country n WHERE n.Country_ID = a.Country_ID) AS Country_Nm,
               (SELECT sf.SF_Name FROM sys_ShengFen sf WHERE sf.SF_Code = a.SF_Code) AS SF_Name,
               (SELECT cs.CS_Name FROM sys_ChengShi cs WHERE cs.CS_Code = a.CS_Code) AS Cs_Name,
               (SELECT qy.QY_Name FROM sys_QuYu qy WHERE qy.QY_Code = a.QY_Code) AS QY_Name,
               (SELECT xsf.SF_Name FROM sys_ShengFen xsf WHERE xsf.SF_Code = a.XJSF_Code) AS XJSF_Name,
               (SELECT xcs.CS_Name FROM sys_ChengShi xcs WHERE xcs.CS_Code = a.XJCS_Code) AS XJCs_Name,
               (SELECT xqy.QY_Name FROM sys_QuYu xqy WHERE xqy.QY_Code = a.XJQY_Code) AS XJQY_Name,
               (SELECT zy.ZYName FROM Sys_ZY zy WHERE zy.ZYCode = a.ZYCode) AS ZYName,
               (SELECT zw.ZWName FROM Sys_ZW zw WHERE zw.ZWCode = a.ZWCode) AS ZWName,
               (SELECT zj.ZJXYName FROM Sys_ZJXY zj WHERE zj.ZJXYCode = a.ZJXYCode) AS ZJXYName,
               (SELECT tr.pname FROM HR_Personnel tr WHERE tr.pnl = a.TrainerPnl) AS TrainerPname,
               (SELECT co.pname FROM HR_Personnel co WHERE co.pnl = a.ConsultantPnl) AS ConsultantPame,
               (SELECT sa.pname FROM HR_Personnel sa WHERE sa.pnl = a.SalePnl) AS SalePname
        FROM HY_Member a)"));
    ctx.ddl(QStringLiteral("DROP VIEW HR_PersonnelView"));
    ctx.ddl(QStringLiteral(R"(CREATE VIEW HR_PersonnelView AS
        SELECT p.*,
               (SELECT s.secName FROM HR_Sec s WHERE s.secCode = p.secCode) AS secName,
               (SELECT t.pnlTypeName FROM HR_PersonnelType t WHERE t.pnlTypeCode = p.pnlTypeCode) AS pnlTypeName,
               (SELECT z.zwName FROM HR_zw z WHERE z.zwCode = p.zwCode) AS zwName,
               (SELECT d.diName FROM HR_dimissType d WHERE d.diCode = p.diCode) AS diName,
               CASE p.Sex WHEN '1' THEN '男' WHEN '2' THEN '女' ELSE '' END AS SexName,
               (SELECT c.Certificate_Nm FROM sys_certificate c WHERE c.Certificate_ID = p.Certificate_ID) AS Certificate_Nm,
               (SELECT n.Country_Nm FROM sys_country n WHERE n.Country_ID = p.Country_ID) AS Country_Nm,
               (SELECT m.MZ_Name FROM sys_MinZu m WHERE m.MZ_Code = p.MZ_Code) AS MZ_Name,
               (SELECT sf.SF_Name FROM sys_ShengFen sf WHERE sf.SF_Code = p.SF_Code) AS SF_Name,
               (SELECT cs.CS_Name FROM sys_ChengShi cs WHERE cs.CS_Code = p.CS_Code) AS Cs_Name,
               (SELECT qy.QY_Name FROM sys_QuYu qy WHERE qy.QY_Code = p.QY_Code) AS QY_Name,
               (SELECT xsf.SF_Name FROM sys_ShengFen xsf WHERE xsf.SF_Code = p.XJSF_Code) AS XJSF_Name,
               (SELECT xcs.CS_Name FROM sys_ChengShi xcs WHERE xcs.CS_Code = p.XJCS_Code) AS XJCs_Name,
               (SELECT xqy.QY_Name FROM sys_QuYu xqy WHERE xqy.QY_Code = p.XJQY_Code) AS XJQY_Name,
               (SELECT r.ZJXYName FROM Sys_ZJXY r WHERE r.ZJXYCode = p.ZJXYCode) AS ZJXYName
        FROM HR_Personnel p)"));
}

} // namespace db::schema
