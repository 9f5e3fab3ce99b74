/*
 * Base for report pages whose grid has one column per day of the chosen range, between fixed
 * leading and trailing columns. On OK the range is checked, the columns are laid out afresh, and
 * only then is the report run, because the run's callbacks use the field lists of that layout. A
 * database error is remembered in m_failed during the run and shown once the progress window is
 * gone.
 */
#include "DayColumnsPage.h"

#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/UntPub_ShowProgress.h"
#include "database/Errors.h"

#include <QHeaderView>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDayColumns, "zur.reports.days")

namespace workstation::reports {

TRpt_DayColumnsBase::TRpt_DayColumnsBase(const QString &className, QWidget *owner) : TRpt_Basefrm(className, owner)
{
    DataGrid = addMainGrid(*this);
    DataGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // On an error the result has the laid-out columns and no rows, so the run can finish with an
    // empty grid. The flag tells actOKExecute to show the message.
    core.main.procedure = [this]() -> db::proc::ResultSet {
        const QDate from = pickedDate(core.kit, "edtRptBegDate"), to = pickedDate(core.kit, "edtRptEndDate");
        try {
            return procedure(from, to);
        } catch (const db::DbError &e) {
            qCWarning(lcDayColumns).noquote() << objectName() << e.what();
            m_failed = true;
            db::proc::ResultSet empty;
            for (const QByteArray &f : std::as_const(m_fields))
                empty.columns << QString::fromLatin1(f);
            return empty;
        }
    };
}

void TRpt_DayColumnsBase::layoutColumns(const QDate &from, const QDate &to)
{
    m_fields.clear();
    m_captions.clear();
    QList<std::pair<int, bool>> kinds; // width, money
    for (const DayColumn &c : std::as_const(leading)) {
        m_fields << c.field;
        m_captions << c.caption;
        kinds << std::pair{c.width, c.money};
    }
    const QStringList days = db::proc::dayColumns(dayPrefix, from, to);
    // Day n of the list is captioned with from plus n days: a range from 30 March gives 03-30,
    // 03-31, 04-01.
    for (int n = 0; n < days.size(); ++n) {
        m_fields << days.at(n).toLatin1();
        m_captions << from.addDays(n).toString(QStringLiteral("MM-dd")).toUtf8();
        kinds << std::pair{60, true};
    }
    for (const DayColumn &c : std::as_const(trailing)) {
        m_fields << c.field;
        m_captions << c.caption;
        kinds << std::pair{c.width, c.money};
    }
    // The day fields change from run to run: their kind comes from the procedure's result, its
    // values or, on a range without any, its column types (no declaration that a shorter run
    // would miss); the footer sums follow the fields that came.
    core.main.columns.clear();
    core.main.footers.clear();
    QStringList summed;
    bool summing = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        const bool day = i >= leading.size() && i < leading.size() + days.size();
        const bool money = kinds.at(i).second;
        // The columns are handed raw character pointers into m_fields and m_captions. These hold
        // only while both lists stay untouched, which is why the lists are members and are filled
        // completely before this loop.
        core.main.columns << Column{m_fields.at(i).constData(), m_captions.at(i).constData(), true,
                                    money && !day ? common::FieldKind::Money : common::FieldKind::Text};
        // Sums start at the column named by sumsFrom, or at the first day column when it equals
        // dayPrefix, and take in every money column after it. An empty sumsFrom means no sums.
        if (!sumsFrom.isEmpty() && (m_fields.at(i) == sumsFrom.toLatin1() || (sumsFrom == dayPrefix && day)))
            summing = true;
        if (summing && money)
            summed << QString::fromLatin1(m_fields.at(i));
    }
    // Runs once the result is in, since only then is it known which fields came and of what kind.
    // Fields that are missing get neither a sum nor a width.
    core.afterRun = [this, kinds, summed] {
        DataGrid->clearSummaries();
        for (const QString &f : summed)
            if (MainData->hasField(f) && MainData->field(f).kind() == common::FieldKind::Money)
                DataGrid->addSummary(f, common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
        const auto *model = qobject_cast<const common::DataSetModel *>(DataGrid->model());
        if (!model)
            return;
        for (int i = 0; i < m_fields.size(); ++i) {
            const int field = MainData->fieldIndex(QString::fromLatin1(m_fields.at(i)));
            if (field >= 0 && model->columnOf(field) >= 0)
                DataGrid->setColumnWidth(model->columnOf(field), kinds.at(i).first);
        }
    };
}

void TRpt_DayColumnsBase::actOKExecute()
{
    TBasePage_frm::actOKExecute();
    const QDate from = pickedDate(core.kit, "edtRptBegDate"), to = pickedDate(core.kit, "edtRptEndDate");
    // The difference excludes the first day: 1 to 31 January is 30 and passes, 1 January to 1
    // February is 31 and is refused. A reversed range is measured the same way.
    if (qAbs(from.daysTo(to)) >= 31) {
        ShowInfoBox(QStringLiteral("日期跨度不能超过30天,请重新选择!"));
        return;
    }
    layoutColumns(from, to);
    m_failed = false;
    {
        // The inner block destroys the progress window before an error box can open.
        const std::unique_ptr<common::TPub_ShowProgressfrm> progress = common::showProgress(this, QStringLiteral("正在检索,请稍候......"));
        core.run();
    }
    if (m_failed)
        ShowErrorBox(QStringLiteral("查询失败!"));
}

} // namespace workstation::reports
