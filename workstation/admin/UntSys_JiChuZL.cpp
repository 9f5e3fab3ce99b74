/*
 * Builds the dictionary window, a tab control with one generic page per entry of a description
 * table, so tables, columns, checks and page kinds are data and the code is shared. Each page
 * keeps a ListView record per data set, with the code its rows are filtered by and a load that
 * waits for an edit to end; showRowsOf is the one place that loads rows. Control runs down a
 * chain: the province tree selects cities, the current city selects districts and mobile prefixes,
 * and on two-level pages the upper row selects the lower rows. The window wires these links in its
 * constructor, but loads nothing until its first show.
 */
#include "UntSys_JiChuZL.h"

#include "UntSys_TongYong.h"
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "workstation/shell/FormRegistry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace workstation {

namespace {

using Column = DictionaryColumn;
using Usage = masterdata::Usage;

// These two texts are the third member of a Usage, so they label the register in which a code is
// still referenced when a deletion is checked.
const QString kMember = QStringLiteral("会员资料");
const QString kStaff = QStringLiteral("人事档案");

// The member and staff records keep a place both as registered domicile and as residence.
QList<Usage> placeUsages(const QString &field)
{
    // The residence column has the same name with XJ in front: SF_Code gives SF_Code and
    // XJSF_Code, each looked up in HY_Member and HR_Personnel, so one call yields four usages.
    const QString residence = QStringLiteral("XJ") + field;
    return {{QStringLiteral("HY_Member"), field, kMember},
            {QStringLiteral("HY_Member"), residence, kMember},
            {QStringLiteral("HR_Personnel"), field, kStaff},
            {QStringLiteral("HR_Personnel"), residence, kStaff}};
}

// Each entry is filled by position: name, caption, kind, load rule, remark panel, count mask, main
// list, optional lower list. A list in turn gives name, report name, table, key field and prompt,
// name field and prompt, sort column, columns, usages and link field. Keep that order when adding
// a page. A page with the remark panel switched on must also select a Remark column, because the
// panel is bound to it.
QList<DictionaryPageSpec> describePages()
{
    using Load = DictionaryPageSpec::Load;
    using Kind = DictionaryPageSpec::Kind;
    // The masks differ only in the colon, full-width here and ASCII with a space below; the
    // two-level pages take the second one.
    const QString count = QStringLiteral("行数：###");
    const QString countTwoLevel = QStringLiteral("行数: ###");
    // The empty label makes declareColumns hide the column in the grid. It is still selected, so
    // the remark panel can show and store it.
    const Column remark{QStringLiteral("Remark"), QString(), 1000};
    // A flag is one character wide, has no fixed choices and is drawn as a check box because of
    // the final true. The label goes through fromUtf8 since it holds Chinese text, while field
    // names are plain ASCII.
    const auto flag = [](const char *field, const char *label) {
        return Column{QString::fromLatin1(field), QString::fromUtf8(label), 1, {}, true};
    };
    const Column isStop = flag("isStop", "是否停用");
    const Column orderId{QStringLiteral("OrderID"), QStringLiteral("序号")};

    QList<DictionaryPageSpec> pages;

    // A flat page without a lower list or link field, so its rows are selected without a WHERE
    // clause. It is the only list with isJW, which the new-row handler presets.
    pages.append({QStringLiteral("Certificate"), QStringLiteral("证件类型"), Kind::Flat, Load::EveryTime, false, count,
                  {QStringLiteral("Certificate"), QStringLiteral("证件类型"), QStringLiteral("sys_certificate"),
                   QStringLiteral("Certificate_ID"), QStringLiteral("证件类型编号"), QStringLiteral("Certificate_Nm"),
                   QStringLiteral("证件类型名称"), QStringLiteral("Certificate_ID"),
                   {{QStringLiteral("Certificate_ID"), QStringLiteral("证件类型编号"), 1},
                    {QStringLiteral("Certificate_Nm"), QStringLiteral("证件类型名称"), 32},
                    flag("isJW", "是否境外证件"),
                    {QStringLiteral("PLID"), QStringLiteral("公安接口编号"), 8},
                    isStop},
                   {{QStringLiteral("HY_Member"), QStringLiteral("Certificate_ID"), kMember},
                    {QStringLiteral("HR_Personnel"), QStringLiteral("Certificate_ID"), kStaff}}},
                  std::nullopt});

    // The four usages here follow the same pattern as placeUsages: the plain field and its XJ twin
    // in both registers.
    pages.append({QStringLiteral("Country"), QStringLiteral("国籍资料"), Kind::Flat, Load::EveryTime, true, count,
                  {QStringLiteral("Country"), QStringLiteral("国籍资料"), QStringLiteral("sys_country"),
                   QStringLiteral("Country_ID"), QStringLiteral("国籍编码"), QStringLiteral("Country_Nm"),
                   QStringLiteral("国籍名称"), QStringLiteral("Country_ID"),
                   {{QStringLiteral("Country_ID"), QStringLiteral("国码"), 6},
                    {QStringLiteral("Country_Code"), QStringLiteral("国家英文代码"), 32},
                    {QStringLiteral("Country_Nm"), QStringLiteral("国家简称"), 32},
                    {QStringLiteral("Country_FullNm"), QStringLiteral("国家全称"), 64},
                    {QStringLiteral("Country_TelCode"), QStringLiteral("电话国码"), 16},
                    {QStringLiteral("Country_ShiCha"), QStringLiteral("与本国时差"), 16},
                    {QStringLiteral("Country_Zhou"), QStringLiteral("隶属洲"), 16,
                     {QStringLiteral("亚洲"), QStringLiteral("欧洲"), QStringLiteral("非洲"), QStringLiteral("北美洲"),
                      QStringLiteral("南美洲"), QStringLiteral("大洋洲"), QStringLiteral("南极洲")}},
                    remark},
                   {{QStringLiteral("HY_Member"), QStringLiteral("Country_ID"), kMember},
                    {QStringLiteral("HY_Member"), QStringLiteral("XJCountry_ID"), kMember},
                    {QStringLiteral("HR_Personnel"), QStringLiteral("Country_ID"), kStaff},
                    {QStringLiteral("HR_Personnel"), QStringLiteral("XJCountry_ID"), kStaff}}},
                  std::nullopt});

    // A province is checked against the cities first and then the four place columns, five usages
    // in all. Saving or reloading this list also rebuilds the tree on the city page.
    pages.append({QStringLiteral("ShengFen"), QStringLiteral("省份资料"), Kind::Flat, Load::EveryTime, true, count,
                  {QStringLiteral("ShengFen"), QStringLiteral("省份资料"), QStringLiteral("sys_ShengFen"),
                   QStringLiteral("SF_Code"), QStringLiteral("省份编码"), QStringLiteral("SF_Name"),
                   QStringLiteral("省份名称"), QStringLiteral("SF_Code"),
                   {{QStringLiteral("SF_Code"), QStringLiteral("省份代码"), 10},
                    {QStringLiteral("SF_Tag"), QStringLiteral("省份缩写"), 20},
                    {QStringLiteral("SF_Nm"), QStringLiteral("省份简称"), 10},
                    {QStringLiteral("SF_Name"), QStringLiteral("省份名称"), 50},
                    {QStringLiteral("SF_FullName"), QStringLiteral("省份全称"), 100},
                    {QStringLiteral("SF_Type"), QStringLiteral("省份类型"), 16,
                     {QStringLiteral("直辖市"), QStringLiteral("普通行政省"), QStringLiteral("民族自治区"),
                      QStringLiteral("特别行政区")}},
                    {QStringLiteral("SF_DiQu"), QStringLiteral("归属区域"), 16,
                     {QStringLiteral("华东地区"), QStringLiteral("华南地区"), QStringLiteral("华中地区"),
                      QStringLiteral("华北地区"), QStringLiteral("西北地区"), QStringLiteral("西南地区"),
                      QStringLiteral("东北地区"), QStringLiteral("港澳台地区")}},
                    remark},
                   QList<Usage>{{QStringLiteral("sys_ChengShi"), QStringLiteral("SF_Code"), QStringLiteral("城市资料")}}
                       + placeUsages(QStringLiteral("SF_Code"))},
                  std::nullopt});

    // Load::Chain means that opening the tab loads nothing; the rows come from the province tree.
    // The link field SF_Code is what the tree's choice filters on and what a new city receives. A
    // city code is checked against districts, mobile prefixes and the four place columns, six
    // usages.
    pages.append({QStringLiteral("ChengShi"), QStringLiteral("城市资料"), Kind::ProvinceTree, Load::Chain, true, count,
                  {QStringLiteral("ChengShi"), QStringLiteral("城市资料"), QStringLiteral("sys_ChengShi"),
                   QStringLiteral("CS_Code"), QStringLiteral("城市编码"), QStringLiteral("CS_Name"),
                   QStringLiteral("城市名称"), QStringLiteral("CS_Code"),
                   {{QStringLiteral("CS_Code"), QStringLiteral("城市代码"), 10},
                    {QStringLiteral("CS_Tag"), QStringLiteral("城市缩写"), 20},
                    {QStringLiteral("CS_Name"), QStringLiteral("城市简称"), 50},
                    {QStringLiteral("CS_FullName"), QStringLiteral("城市全称"), 100},
                    {QStringLiteral("CS_Type"), QStringLiteral("城市类型"), 16,
                     {QStringLiteral("直辖市"), QStringLiteral("首府"), QStringLiteral("省会"), QStringLiteral("地级市县")}},
                    {QStringLiteral("CS_DengJi"), QStringLiteral("城市等级"), 16,
                     {QStringLiteral("一级"), QStringLiteral("二级"), QStringLiteral("三级"), QStringLiteral("四级"),
                      QStringLiteral("五级"), QStringLiteral("六级"), QStringLiteral("台湾")}},
                    {QStringLiteral("CS_QuHao"), QStringLiteral("电话区号"), 10},
                    {QStringLiteral("CS_ChePaiHao"), QStringLiteral("车牌号"), 10},
                    {QStringLiteral("SF_Code"), QStringLiteral("省份代码"), 10},
                    remark},
                   QList<Usage>{{QStringLiteral("sys_QuYu"), QStringLiteral("CS_Code"), QStringLiteral("地区资料")},
                                {QStringLiteral("sys_MobilePhone"), QStringLiteral("CS_Code"), QStringLiteral("手机号归属")}}
                       + placeUsages(QStringLiteral("CS_Code")),
                   QStringLiteral("SF_Code")},
                  std::nullopt});

    // CS_Code has no label and so stays out of sight, but it must remain among the columns: the
    // new-row handler writes the current city's code into it.
    pages.append({QStringLiteral("QuYu"), QStringLiteral("地区资料"), Kind::CityHeader, Load::Chain, true, count,
                  {QStringLiteral("QuYu"), QStringLiteral("地区资料"), QStringLiteral("sys_QuYu"),
                   QStringLiteral("QY_Code"), QStringLiteral("地区编码"), QStringLiteral("QY_Name"),
                   QStringLiteral("地区名称"), QStringLiteral("QY_Code"),
                   {{QStringLiteral("QY_Code"), QStringLiteral("区域代码"), 10},
                    {QStringLiteral("QY_Tag"), QStringLiteral("区域缩写"), 20},
                    {QStringLiteral("QY_Name"), QStringLiteral("区域简称"), 50},
                    {QStringLiteral("QY_FullName"), QStringLiteral("区域全称"), 100},
                    {QStringLiteral("QY_Type"), QStringLiteral("区域类型"), 16,
                     {QStringLiteral("县级市"), QStringLiteral("县"), QStringLiteral("自治县"), QStringLiteral("区"),
                      QStringLiteral("旗"), QStringLiteral("自治旗"), QStringLiteral("岛屿")}},
                    {QStringLiteral("QY_YouBian"), QStringLiteral("区域邮编"), 6},
                    {QStringLiteral("CS_Code"), QString(), 10},
                    remark},
                   placeUsages(QStringLiteral("QY_Code")),
                   QStringLiteral("CS_Code")},
                  std::nullopt});

    // With an empty name field the save check asks only for the key, and with no usages the delete
    // check has no list to search. Remark carries a label here, so it appears as a grid column in
    // place of the panel.
    pages.append({QStringLiteral("MobilePhone"), QStringLiteral("手机号归属"), Kind::CityHeader, Load::Chain, false, count,
                  {QStringLiteral("MobilePhone"), QStringLiteral("手机号归属"), QStringLiteral("sys_MobilePhone"),
                   QStringLiteral("SJ_Code"), QStringLiteral("手机号码前7位"), QString(), QString(), QStringLiteral("SJ_Code"),
                   {{QStringLiteral("SJ_Code"), QStringLiteral("手机号码"), 7},
                    {QStringLiteral("CS_Code"), QString(), 10},
                    {QStringLiteral("Remark"), QStringLiteral("手机卡类型"), 1000}},
                   {},
                   QStringLiteral("CS_Code")},
                  std::nullopt});

    // Remark is loaded here but shown nowhere: its label is empty and the page has no remark
    // panel.
    pages.append({QStringLiteral("MinZu"), QStringLiteral("民族资料"), Kind::Flat, Load::EveryTime, false, count,
                  {QStringLiteral("MinZu"), QStringLiteral("民族资料"), QStringLiteral("sys_MinZu"),
                   QStringLiteral("MZ_Code"), QStringLiteral("民族编码"), QStringLiteral("MZ_Name"),
                   QStringLiteral("民族名称"), QStringLiteral("MZ_Code"),
                   {{QStringLiteral("MZ_Code"), QStringLiteral("民族编码"), 2},
                    {QStringLiteral("MZ_Tag"), QStringLiteral("民族缩写"), 20},
                    {QStringLiteral("MZ_Name"), QStringLiteral("民族简称"), 50},
                    {QStringLiteral("MZ_FullName"), QStringLiteral("民族全称"), 100},
                    remark},
                   {{QStringLiteral("HY_Member"), QStringLiteral("MZ_Code"), kMember},
                    {QStringLiteral("HR_Personnel"), QStringLiteral("MZ_Code"), kStaff}}},
                  std::nullopt});

    // The upper list holds the types and the lower one the entries of the current type, joined by
    // AiHaoTypeCode. That field is hidden in the lower list and filled for new rows. Sys_AiHao is
    // also among the usages of the upper list, so a type's own entries count as uses of its code.
    pages.append({QStringLiteral("AiHao"), QStringLiteral("兴趣爱好"), Kind::TwoLevel, Load::EveryTime, false, countTwoLevel,
                  {QStringLiteral("AiHaoType"), QStringLiteral("兴趣爱好类型"), QStringLiteral("Sys_AiHaoType"),
                   QStringLiteral("AiHaoTypeCode"), QStringLiteral("爱好类型编码"), QStringLiteral("AiHaoTypeName"),
                   QStringLiteral("爱好类型名称"), QStringLiteral("OrderID"),
                   {{QStringLiteral("AiHaoTypeCode"), QStringLiteral("类型编码"), 2},
                    {QStringLiteral("AiHaoTypeName"), QStringLiteral("类型名称"), 30},
                    isStop, orderId},
                   {{QStringLiteral("Sys_AiHao"), QStringLiteral("AiHaoTypeCode"), QStringLiteral("兴趣爱好资料")},
                    {QStringLiteral("HY_AiHao"), QStringLiteral("AiHaoTypeCode"), kMember},
                    {QStringLiteral("HR_AiHao"), QStringLiteral("AiHaoTypeCode"), kStaff}}},
                  DictionaryList{QStringLiteral("AiHaoDetail"), QStringLiteral("兴趣爱好"), QStringLiteral("Sys_AiHao"),
                                 QStringLiteral("AiHaoCode"), QStringLiteral("爱好编码"), QStringLiteral("AiHaoName"),
                                 QStringLiteral("爱好名称"), QStringLiteral("OrderID"),
                                 {{QStringLiteral("AiHaoCode"), QStringLiteral("兴趣爱好编码"), 3},
                                  {QStringLiteral("AiHaoTypeCode"), QString(), 2},
                                  {QStringLiteral("AiHaoName"), QStringLiteral("兴趣爱好名称"), 30},
                                  isStop, orderId},
                                 {{QStringLiteral("HY_AiHao"), QStringLiteral("AiHaoCode"), kMember},
                                  {QStringLiteral("HR_AiHao"), QStringLiteral("AiHaoCode"), kStaff}},
                                 QStringLiteral("AiHaoTypeCode")}});

    // Built like the hobby page with ZYCode as the link, except that these codes are looked up
    // only in the member register and, for the upper list, in Sys_ZW.
    pages.append({QStringLiteral("ZhiWei"), QStringLiteral("职位"), Kind::TwoLevel, Load::EveryTime, false, countTwoLevel,
                  {QStringLiteral("ZY"), QStringLiteral("职业"), QStringLiteral("Sys_ZY"),
                   QStringLiteral("ZYCode"), QStringLiteral("职业编码"), QStringLiteral("ZYName"),
                   QStringLiteral("职业名称"), QStringLiteral("OrderID"),
                   {{QStringLiteral("ZYCode"), QStringLiteral("职业编码"), 2},
                    {QStringLiteral("ZYName"), QStringLiteral("职业名称"), 30},
                    isStop, orderId},
                   {{QStringLiteral("Sys_ZW"), QStringLiteral("ZYCode"), QStringLiteral("职位资料")},
                    {QStringLiteral("HY_Member"), QStringLiteral("ZYCode"), kMember}}},
                  DictionaryList{QStringLiteral("ZW"), QStringLiteral("职位"), QStringLiteral("Sys_ZW"),
                                 QStringLiteral("ZWCode"), QStringLiteral("职位编码"), QStringLiteral("ZWName"),
                                 QStringLiteral("职位名称"), QStringLiteral("OrderID"),
                                 {{QStringLiteral("ZWCode"), QStringLiteral("职位编码"), 3},
                                  {QStringLiteral("ZYCode"), QString(), 2},
                                  {QStringLiteral("ZWName"), QStringLiteral("职位名称"), 30},
                                  isStop, orderId},
                                 {{QStringLiteral("HY_Member"), QStringLiteral("ZWCode"), kMember}},
                                 QStringLiteral("ZYCode")}});

    // The one page with Load::FirstTime: activate loads it on the first visit and leaves it alone
    // afterwards, whereas the EveryTime pages reload at each visit.
    pages.append({QStringLiteral("ZJXY"), QStringLiteral("宗教信仰"), Kind::Flat, Load::FirstTime, false, count,
                  {QStringLiteral("ZJXY"), QStringLiteral("宗教信仰"), QStringLiteral("Sys_ZJXY"),
                   QStringLiteral("ZJXYCode"), QStringLiteral("宗教信仰编码"), QStringLiteral("ZJXYName"),
                   QStringLiteral("宗教信仰名称"), QStringLiteral("OrderID"),
                   {{QStringLiteral("ZJXYCode"), QStringLiteral("宗教信仰编码"), 2},
                    {QStringLiteral("ZJXYName"), QStringLiteral("宗教信仰"), 30},
                    isStop, orderId},
                   {{QStringLiteral("HY_Member"), QStringLiteral("ZJXYCode"), kMember},
                    {QStringLiteral("HR_Personnel"), QStringLiteral("ZJXYCode"), kStaff}}},
                  std::nullopt});
    return pages;
}

// The lists that exist in this database. The member and staff registers create their tables
// and columns in their own schema steps; until a list exists, it keeps no code.
QList<Usage> existingUsages(const db::Database &db, const QList<Usage> &usages)
{
    QList<Usage> out;
    for (const Usage &u : usages) {
        // PostgreSQL keeps unquoted names in lower case and its catalogue is asked that way.
        const QSqlRecord columns =
            db.handle().record(db.engine() == db::Engine::PostgreSQL ? u.table.toLower() : u.table);
        // One test covers both cases: Qt returns an empty record for a table that does not exist,
        // and indexOf gives -1 for an unknown column. Field names are compared without regard to
        // case, so only the table name had to be lowered.
        if (columns.indexOf(u.field) >= 0)
            out.append(u);
    }
    return out;
}

// Names the columns in the order of the description instead of using an asterisk. For the lower
// hobby list with linked set, the text is SELECT AiHaoCode, AiHaoTypeCode, AiHaoName, isStop,
// OrderID FROM Sys_AiHao WHERE AiHaoTypeCode = ? ORDER BY OrderID. The caller must then supply one
// value, and linked may be set only for a list that has a link field.
QString selectText(const DictionaryList &list, bool linked)
{
    QStringList fields;
    for (const DictionaryColumn &c : list.columns)
        fields << c.field;
    // The four texts go in through a single arg call, which replaces all markers in one pass, so a
    // percent sign inside an inserted text would not be taken for a marker.
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(fields.join(QStringLiteral(", ")), list.table,
             linked ? QString(QStringLiteral(" WHERE ") + list.linkField + QStringLiteral(" = ?")) : QString(), list.orderBy);
}

} // namespace

// The descriptions are built on the first call and live until the program ends; later calls return
// the same list. Its order is also the order of the tabs.
const QList<DictionaryPageSpec> &dictionaryPages()
{
    static const QList<DictionaryPageSpec> pages = describePages();
    return pages;
}

// Gives the code under which the current row is known in the database, which is what dependent
// lists must filter by. The result is trimmed, and it is a null string when there is no stored
// row.
QString storedCode(const common::DataSet &ds, const QString &keyField)
{
    switch (ds.state()) {
    // A row being added has no stored code yet, even if one has been typed already.
    case common::DataSet::State::Insert:
    case common::DataSet::State::Inactive:
        return QString();
    case common::DataSet::State::Edit:
        // During an edit the key may have been typed over, while dependent rows still carry the
        // old one. If 01 is being changed to 05, this returns 01 until the row is saved.
        return db::value::trimmed(ds.oldValue(keyField));
    case common::DataSet::State::Browse:
        break;
    }
    return ds.current().isValid() ? ds.current().text(keyField).trimmed() : QString();
}

// ---- the generic page ----

TSys_JiChuZLPage::TSys_JiChuZLPage(const DictionaryPageSpec &spec, QWidget *parent) : QWidget(parent), m_spec(spec)
{
    using Kind = DictionaryPageSpec::Kind;
    setObjectName(QStringLiteral("ts") + spec.name);

    qryList = new common::DataSet(this);
    cxgrdList = new common::DataGrid(this);
    // This must come before the connections below, since it creates the list's ListView entry and
    // connects the handler for waiting loads. Qt calls slots in the order they were connected, so
    // a waiting load of the upper list runs before the lower list follows it.
    setUpList(qryList, cxgrdList, m_spec.list);

    // The column is made without a parent because its place depends on the page kind: it ends up
    // either directly in the page or in the right half of a splitter.
    auto *column = new QVBoxLayout;
    if (spec.kind == Kind::CityHeader) {
        auto *header = new QHBoxLayout;
        edtCityName = new QLineEdit(this);
        edtCityName->setObjectName(QStringLiteral("edtCityName"));
        edtCityCode = new QLineEdit(this);
        edtCityCode->setObjectName(QStringLiteral("edtCityCode"));
        header->addWidget(new QLabel(QStringLiteral("城市简称"), this));
        header->addWidget(edtCityName);
        header->addWidget(new QLabel(QStringLiteral("城市代码"), this));
        header->addWidget(edtCityCode);
        header->addStretch();
        // These boxes only display the current city; followCity overwrites them whenever the city
        // changes.
        for (QLineEdit *e : {edtCityName, edtCityCode})
            e->setReadOnly(true);
        column->addLayout(header);
    }
    column->addWidget(cxgrdList, 1);

    if (m_spec.lower) {
        qryLower = new common::DataSet(this);
        cxgrdLower = new common::DataGrid(this);
        setUpList(qryLower, cxgrdLower, *m_spec.lower);
        column->addWidget(cxgrdLower, 1);
        // The lower list shows the rows of the upper list's current row, except while that
        // row is being added or edited; once it is saved or cancelled the lower list reloads.
        connect(qryList, &common::DataSet::currentRowChanged, this, [this] { followUpper(false); });
        connect(qryList, &common::DataSet::dataChanged, this, [this] { followUpper(false); });
        // The reload is forced because the code may be the same as before the edit, and a
        // comparison alone would then skip it.
        connect(qryList, &common::DataSet::stateChanged, this, [this](common::DataSet::State s) {
            if (s == common::DataSet::State::Browse)
                followUpper(true);
        });
    }

    if (m_spec.remarkPanel) {
        pnlRemark = new QGroupBox(QStringLiteral("描述"), this);
        pnlRemark->setObjectName(QStringLiteral("pnlRemark"));
        mmoRemark = new QPlainTextEdit(pnlRemark);
        mmoRemark->setObjectName(QStringLiteral("mmoRemark"));
        (new QVBoxLayout(pnlRemark))->addWidget(mmoRemark);
        (new common::FieldBinder(qryList, this))->bind(mmoRemark, QStringLiteral("Remark"));
        column->addWidget(pnlRemark);
        // The panel's visibility depends on the row, its contents and the edit state, so all three
        // signals lead to the same method.
        connect(qryList, &common::DataSet::dataChanged, this, &TSys_JiChuZLPage::updateRemarkPanel);
        connect(qryList, &common::DataSet::currentRowChanged, this, &TSys_JiChuZLPage::updateRemarkPanel);
        connect(qryList, &common::DataSet::stateChanged, this, &TSys_JiChuZLPage::updateRemarkPanel);
        // No rows are loaded yet, so this first call hides the panel until a row with a remark
        // becomes current.
        updateRemarkPanel();
    }

    auto *layout = new QHBoxLayout(this);
    if (spec.kind == Kind::ProvinceTree) {
        tvShengFen = new QTreeWidget(this);
        tvShengFen->setObjectName(QStringLiteral("tvShengFen"));
        tvShengFen->setHeaderHidden(true);
        // Choosing the root gives no province and therefore lists all cities; choosing a province
        // filters by its code.
        connect(tvShengFen, &QTreeWidget::currentItemChanged, this, [this] { showRowsOf(qryList, selectedProvince()); });
        auto *right = new QWidget(this);
        right->setLayout(column);
        auto *splitter = new QSplitter(this);
        splitter->addWidget(tvShengFen);
        splitter->addWidget(right);
        // Index 1 is the right half, so the list rather than the tree takes the extra width when
        // the window grows.
        splitter->setStretchFactor(1, 1);
        layout->addWidget(splitter);
    } else {
        layout->addLayout(column);
    }
}

// The handlers below capture list by reference and the ListView keeps its address, so it must live
// as long as the page. The constructor passes the lists inside m_spec; a temporary would leave
// dangling references.
void TSys_JiChuZLPage::setUpList(common::DataSet *ds, common::DataGrid *grid, const DictionaryList &list)
{
    ds->setObjectName(QStringLiteral("qry") + list.name);
    ds->setReportName(list.reportName);
    ds->setUpdateTable(list.table, {list.keyField});
    ds->setReadOnly(true);
    grid->setObjectName(QStringLiteral("cxgrd") + list.name);
    grid->setInPlaceEditing(true);
    (new common::FieldBinder(ds, this))->bind(grid);
    // Made in place: copying a view whose codes are still empty trips GCC's -Wmaybe-uninitialized
    // in an optimised build.
    ListView &view = m_views[ds];
    view.list = &list;
    view.grid = grid;

    ds->setOnNewRow([this, grid, &list](common::DataSet &row) {
        masterdata::startNewRow(row);
        // Only the certificate list selects isJW, so the field test lets the other lists share
        // this handler.
        if (row.hasField(QStringLiteral("isJW")))
            row.setValue(QStringLiteral("isJW"), QStringLiteral("n"));
        // The link code is the one the visible rows were loaded with, not whatever is current
        // elsewhere by now. If the lower hobby list shows type 02, the new row gets AiHaoTypeCode
        // 02 and stays within the filter. With no code the field is set to an empty text rather
        // than to NULL.
        if (!list.linkField.isEmpty()) {
            const QString code = m_views[&row].shown.value_or(QString());
            row.setValue(list.linkField, code.isNull() ? QStringLiteral("") : code);
        }
        // Moves the grid to the first column of the new row.
        grid->setCurrentIndex(grid->model()->index(row.currentRow(), 0));
    });
    // The checks run from left to right and stop at the first that fails: key filled, name filled
    // if the list has a name field, code not yet taken. The duplicate check comes last because it
    // needs a key to look for.
    ds->setBeforePost([&list](common::DataSet &row) {
        return masterdata::requireFilled(row, list.keyField, list.keyPrompt)
            && (list.nameField.isEmpty() || masterdata::requireFilled(row, list.nameField, list.namePrompt))
            && masterdata::refuseDuplicateCode(row, list.table, list.keyField);
    });
    // The usages are narrowed down at each deletion rather than once, so a register table created
    // while the window is open is taken into account.
    ds->setBeforeDelete([&list](common::DataSet &row) {
        const db::Database &db = row.database();
        return masterdata::refuseUsedCode(db, row.current().text(list.keyField).trimmed(), existingUsages(db, list.usages));
    });
    // A load asked for while a row was in edit runs once the row is saved or cancelled.
    connect(ds, &common::DataSet::stateChanged, this, [this, ds](common::DataSet::State s) {
        // showRowsOf takes its code by value, so it works on a copy and can clear the waiting
        // entry before it loads.
        const ListView &view = m_views[ds];
        if (s == common::DataSet::State::Browse && view.waiting)
            showRowsOf(ds, *view.waiting);
    });
}

// Runs once per list, after its first load, when the data set has its fields. Visibility, labels,
// count and editors all follow from the column descriptions.
void TSys_JiChuZLPage::declareColumns(common::DataSet *ds)
{
    const ListView &view = m_views[ds];
    for (const DictionaryColumn &c : view.list->columns) {
        common::Field &f = ds->field(c.field);
        f.setVisible(!c.label.isEmpty());
        if (!c.label.isEmpty())
            f.setLabel(c.label);
        f.setShowAsCheck(c.check);
    }
    // The row count sits under the key column, using the page's own mask.
    view.grid->addSummary(view.list->keyField, common::DataGrid::Summary::Count, m_spec.countMask);
    // Typing stops at the column's width; a column with a fixed list of texts is a choice of them.
    for (const DictionaryColumn &c : view.list->columns) {
        // Choices win over the width: Country_Zhou has width 16 but gets a combo box. Each choice
        // uses the same text as stored value and as display. A column with neither choices nor a
        // positive width keeps the editor it has.
        if (!c.choices.isEmpty()) {
            common::ColumnEditor choice{common::ColumnEditor::Kind::Combo, 0, {}, {}};
            for (const QString &text : c.choices)
                choice.choices.append({text, text});
            view.grid->setColumnEditor(c.field, choice);
        } else if (c.width > 0) {
            view.grid->setColumnEditor(c.field, {common::ColumnEditor::Kind::Text, c.width, {}, {}});
        }
    }
    // Comes last so that the widths are worked out from the final labels and visible columns.
    view.grid->sizeColumnsToContent();
}

// Loads the rows for one code, or the whole table when code has no value. An empty text is not the
// same as no value: it still filters, which keeps a dependent list from showing everything when
// nothing is selected above it.
void TSys_JiChuZLPage::showRowsOf(common::DataSet *ds, std::optional<QString> code)
{
    ListView &view = m_views[ds];
    // Reloading would disturb the row being edited, so the request is only noted. A later request
    // replaces an earlier one, and the state handler in setUpList runs the last one when the edit
    // ends.
    if (ds->isEditing()) {
        view.waiting = code;
        return;
    }
    // Cleared before loading, so that a state change raised by the load itself does not start the
    // same request again.
    view.waiting.reset();
    const bool first = !view.loaded;
    // The same choice on an open list needs only a refresh; a different code, a first load or a
    // closed list needs the query to be set anew.
    if (view.loaded && view.shown == code && ds->isActive()) {
        ds->refresh();
    } else {
        view.shown = code; // before the rows arrive: whoever follows this list reads it
        const db::Database &db = common::PubDM->AdoConn;
        if (code)
            ds->setQuery(db, selectText(*view.list, true), {*code});
        else
            ds->setQuery(db, selectText(*view.list, false));
        ds->open();
    }
    view.loaded = true;
    // The columns are declared after open and only the first time, so later loads add no second
    // count and leave the column widths alone.
    if (first)
        declareColumns(ds);
}

// Reloads the lower list when the upper row's stored code differs from the one shown, or in any
// case when force is set. Moving from type 01 to 02 loads the rows of 02, while a further signal
// for 02 does nothing. The code passed on always has a value, so an empty upper list never brings
// up the whole lower table.
void TSys_JiChuZLPage::followUpper(bool force)
{
    if (qryList->isEditing() || !qryList->isActive())
        return;
    const QString code = storedCode(*qryList, m_spec.list.keyField);
    const ListView &view = m_views[qryLower];
    if (force || !view.loaded || view.shown != code)
        showRowsOf(qryLower, code);
}

void TSys_JiChuZLPage::followCity(common::DataSet *cities)
{
    // The header and the list follow the city that is current once it is stored.
    const auto follow = [this, cities](bool force) {
        // While a city is being added or edited, header and rows stay as they are; the return to
        // Browse then triggers a forced follow.
        if (cities->isEditing() || !cities->isActive())
            return;
        const common::Record city = cities->current();
        edtCityName->setText(city.text(QStringLiteral("CS_Name")));
        edtCityCode->setText(city.text(QStringLiteral("CS_Code")));
        const QString code = storedCode(*cities, QStringLiteral("CS_Code"));
        const ListView &view = m_views[qryList];
        // The header has changed already at this point, but if this page's own list is in edit,
        // showRowsOf postpones the rows until that edit ends.
        if (force || !view.loaded || view.shown != code)
            showRowsOf(qryList, code);
    };
    // Each connection holds its own copy of the lambda. Passing this as context ends the
    // connections when the page is destroyed.
    connect(cities, &common::DataSet::currentRowChanged, this, [follow] { follow(false); });
    connect(cities, &common::DataSet::dataChanged, this, [follow] { follow(false); });
    connect(cities, &common::DataSet::stateChanged, this, [follow](common::DataSet::State s) {
        if (s == common::DataSet::State::Browse)
            follow(true);
    });
}

void TSys_JiChuZLPage::updateRemarkPanel()
{
    // Shown while the row has a stored remark, and while a row is being added.
    bool shown = qryList->state() == common::DataSet::State::Insert;
    if (!shown && qryList->isActive() && qryList->current().isValid()) {
        // An edit is judged by the old value, so the panel does not vanish under the user's hands
        // when the remark is emptied; it closes once the row is saved that way. A remark of blanks
        // only counts as empty.
        const QVariant stored = qryList->state() == common::DataSet::State::Edit
                                    ? qryList->oldValue(QStringLiteral("Remark"))
                                    : qryList->current().value(QStringLiteral("Remark"));
        shown = !db::value::trimmed(stored).isEmpty();
    }
    pnlRemark->setVisible(shown);
}

// Called each time the tab is opened, and applies the page's load rule. Chain pages return at
// once, since their rows arrive through the tree or the current city.
void TSys_JiChuZLPage::activate()
{
    using Load = DictionaryPageSpec::Load;
    if (m_spec.load == Load::Chain || (m_spec.load == Load::FirstTime && m_activated))
        return;
    m_activated = true;
    // From the second visit on, the code shown is again no value, so this becomes a refresh of the
    // open list.
    showRowsOf(qryList, std::nullopt);
    // Forced, because the upper row may have kept its code while the rows below it changed in the
    // database.
    if (qryLower)
        followUpper(true);
}

// Reads the provinces from the table itself, so the tree can be filled before the province tab has
// been opened. The root stands for all provinces, and the previous choice is restored where it
// still exists.
void TSys_JiChuZLPage::buildProvinceTree()
{
    // Must be read before clear, which destroys the items.
    const std::optional<QString> selected = selectedProvince();
    {
        // Without the blocker, clearing the tree and setting the current item would each fire
        // currentItemChanged and load cities for a passing state. The single load needed is
        // decided after this block.
        QSignalBlocker block(tvShengFen);
        tvShengFen->clear();
        auto *root = new QTreeWidgetItem(tvShengFen, {QStringLiteral("全部")});
        // The root is the fallback: if the selected province has been deleted, or none was
        // selected, the tree returns to all cities.
        QTreeWidgetItem *current = root;
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT SF_Code, SF_Name FROM sys_ShengFen ORDER BY SF_Code"));
        while (q.next()) {
            const QString code = db::value::text(q.value(0));
            auto *item = new QTreeWidgetItem(root, {db::value::text(q.value(1))});
            // The item shows the name, but the code kept under UserRole is what selectedProvince
            // returns and the city query filters by.
            item->setData(0, Qt::UserRole, code);
            if (selected == code)
                current = item;
        }
        tvShengFen->expandAll();
        tvShengFen->setCurrentItem(current);
    }
    // The cities follow the choice, unless they show that province already.
    const std::optional<QString> now = selectedProvince();
    // Comparing with the code shown avoids reloading the cities after a rebuild that left the
    // choice unchanged, for example when only a province's name was edited.
    const ListView &view = m_views[qryList];
    if (!view.loaded || view.shown != now)
        showRowsOf(qryList, now);
}

// Gives no value both when nothing is selected and for the root, which is the only item without a
// parent.
std::optional<QString> TSys_JiChuZLPage::selectedProvince() const
{
    const QTreeWidgetItem *item = tvShengFen->currentItem();
    if (!item || !item->parent())
        return std::nullopt;
    return item->data(0, Qt::UserRole).toString();
}

// ---- the window ----

TSys_JiChuZLfrm::TSys_JiChuZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_JiChuZLfrm"));
    setWindowTitle(QStringLiteral("系统字典"));
    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // Pages and tabs are appended together, so a tab's index is also its index in pages;
    // pgcMainChange relies on this.
    for (const DictionaryPageSpec &spec : dictionaryPages()) {
        auto *p = new TSys_JiChuZLPage(spec, pgcMain);
        pages.append(p);
        pgcMain->addTab(p, spec.caption);
    }
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);

    // The place chain: the districts and the mobile prefixes follow the current city; the
    // province tree follows the province list.
    TSys_JiChuZLPage *cities = page(QStringLiteral("ChengShi"));
    // Only the city page's data set is shared, so both dependents follow the same current row
    // without knowing of each other. The city page must already exist here, which is why this
    // comes after the loop.
    page(QStringLiteral("QuYu"))->followCity(cities->qryList);
    page(QStringLiteral("MobilePhone"))->followCity(cities->qryList);
    common::DataSet *provinces = page(QStringLiteral("ShengFen"))->qryList;
    connect(provinces, &common::DataSet::dataChanged, this, [this, provinces, cities] {
        if (!provinces->isEditing() && m_opened) // the tree is built when the window opens
            cities->buildProvinceTree();
    });
    // Connected after the tabs were added, because QTabWidget reports a change when its first tab
    // arrives and that would load data while the window is still being built.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TSys_JiChuZLfrm::pgcMainChange);
}

// Returns null for an unknown name. The callers here use the result unchecked, so a name changed
// in describePages must be changed in these calls too.
TSys_JiChuZLPage *TSys_JiChuZLfrm::page(const QString &name) const
{
    for (TSys_JiChuZLPage *p : pages)
        if (p->spec().name == name)
            return p;
    return nullptr;
}

void TSys_JiChuZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Set before the first load, so that the province handler may rebuild the tree from now on.
    m_opened = true;
    HideActions({actQuery, actShenHe, actFanShen});
    {
        // Selecting tab 0 emits a change only if another tab was current. Blocking the signal and
        // calling pgcMainChange directly makes the first page load exactly once either way.
        QSignalBlocker block(pgcMain);
        pgcMain->setCurrentIndex(0);
    }
    pgcMainChange(0);
    // Starts the place chain: the tree loads the cities, and the current city then brings in the
    // districts and mobile prefixes, even though none of those tabs has been opened.
    page(QStringLiteral("ChengShi"))->buildProvinceTree();
}

void TSys_JiChuZLfrm::pgcMainChange(int index)
{
    // QTabWidget reports -1 when there is no current tab.
    if (index < 0 || index >= pages.size())
        return;
    TSys_JiChuZLPage *p = pages[index];
    p->activate();
    p->cxgrdList->setFocus();
}

void TSys_JiChuZLfrm::actInsetExecute()
{
    // A city belongs to the province chosen in the tree; a district or a mobile prefix to
    // the current city.
    common::DataSet *target = genericTarget();
    TSys_JiChuZLPage *cities = page(QStringLiteral("ChengShi"));
    // With no target, or with a row already in edit, the base class handles the action unaltered.
    if (target && !target->isEditing()) {
        // With the root selected the list shows all cities, and a new row would get an empty
        // province code from the new-row handler.
        if (target == cities->qryList && !cities->selectedProvince()) {
            ShowInfoBox(QStringLiteral("请选择省份!"));
            return;
        }
        // storedCode is empty when there is no current city and also while a city is still being
        // added, so nothing can be attached to a city that is not stored yet.
        if ((target == page(QStringLiteral("QuYu"))->qryList || target == page(QStringLiteral("MobilePhone"))->qryList)
            && storedCode(*cities->qryList, QStringLiteral("CS_Code")).isEmpty()) {
            ShowInfoBox(QStringLiteral("请选择城市资料!"));
            return;
        }
    }
    TBase_WorkFrm::actInsetExecute();
}

void registerDictionaryForms()
{
    // The first text is the name under which the form is registered, the second its caption; the
    // general information window is registered here along with this one.
    registerFormClass<TSys_JiChuZLfrm>(QStringLiteral("TSys_JiChuZLfrm"), QStringLiteral("系统字典"));
    registerFormClass<TSys_TongYongfrm>(QStringLiteral("TSys_TongYongfrm"), QStringLiteral("通用信息"));
}

} // namespace workstation
