#pragma once

#include "StatisticsPage.h"

#include "database/Money.h"

#include <QDate>
#include <optional>

namespace workstation::reports {

namespace cardtypeanalysis {
// The measures of RGQuery, in its order.
enum Measure { Balance, Cards, TopUpMoney, TopUps, SpendMoney, Spends };
inline bool isCount(int measure) { return measure % 2 == 1; }
// Money / number rounded to a whole number, halves to the even neighbour; none when the
// number is not above 0.
std::optional<db::Money> average(const db::Money &money, qint64 number);
// The share of a value in the total as a percentage with two decimals (value / total x 10000
// rounded to a whole number, halves to the even neighbour, / 100); none when the total is not
// above 0. Values are in ten-thousandths (Money units) or plain counts alike.
std::optional<db::Money> rate(qint64 value, qint64 total);
} // namespace cardtypeanalysis

// "卡类型分类分析": the card types compared by one of six measures (cards and their balance,
// top-ups or consumption, as an amount or a count), each type's average and share, beside
// the pie "卡类型分类比率图", with the cards or journal rows of the current type below.
class TRpt_CardTypeFLFXfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_CardTypeFLFXfrm(QWidget *owner = nullptr);

    StatisticsCore *stat;
    common::DataSet *qryTJFX;   // in memory: the groups with their average and share
    common::DataSet *qrySum;
    common::DataGrid *cxgrd1, *cxgrd3;
    QGroupBox *RGQuery;
    // The total of the measure of the last run (0 when nothing was found).
    double GrandTotal = 0;

public Q_SLOTS:
    void actOKExecute() override;
    void edtCardTypeButtonClick();
    void qryTJFXAfterScroll();
    void qryTJFXCalcFields();
    void DataGridDBTableView2DblClick();

private:
    // The measure's rows (CardCode, CardTypeCode, their amount m) and the conditions of the
    // last run on them (alias s).
    struct Source {
        QString rows;
        db::reports::Conditions where;
    };
    Source source(int measure) const;
    StatDimensionGroup m_group;
    int m_measure = 0;
    QDate m_from, m_to; // the range of the last run
};

} // namespace workstation::reports
