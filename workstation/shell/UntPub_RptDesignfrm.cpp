/*
 * Prints, previews or designs one stored report template against the data sets of the window that
 * asks for it. RunReport builds a fresh report, registers the window's named queries, loads the
 * template bytes from the field, adds the company variables and the GetControlValue function, and
 * only then acts on the mode. Saving is not part of that call: the destructor writes the report
 * back, and only while the template's data set is still in edit state. An owner that wants a
 * design kept must therefore free the runner before it posts or cancels the row.
 */
#include "UntPub_RptDesignfrm.h"

#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/report/Output.h"
#include "database/schema/DefaultReports.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>

namespace workstation {

namespace {

Q_LOGGING_CATEGORY(lcReport, "zur.report")

const db::schema::ReceiptWidth *receiptFormat(const QString &code)
{
    // The code must match exactly: "1" finds its entry, while "01" or an empty code gives null,
    // which the two lookups below turn into "" and 0.
    for (const db::schema::ReceiptWidth &w : db::schema::receiptWidths())
        if (code == QLatin1String(w.code))
            return &w;
    return nullptr;
}

} // namespace

QString receiptFormatName(const QString &code)
{
    const db::schema::ReceiptWidth *f = receiptFormat(code);
    return f ? QString::fromLatin1(f->name) : QString();
}

double receiptWidthMm(const QString &code)
{
    const db::schema::ReceiptWidth *f = receiptFormat(code);
    return f ? f->mm : 0;
}

TPub_RptDesignfrm::TPub_RptDesignfrm(QWidget *owner) : TBase_frm(owner)
{
    setObjectName(QStringLiteral("Pub_RptDesignfrm"));
}

// m_templateSet is a guarded pointer, so a data set destroyed before the runner reads as null and
// the write is skipped. The bytes go into the field without a post here, so storing the row stays
// with whoever put it into edit state.
TPub_RptDesignfrm::~TPub_RptDesignfrm()
{
    // An edited template goes back into its field; a template whose data set is browsing
    // (printed or previewed from a list) is never written.
    if (m_report && m_templateSet && m_templateSet->isEditing())
        m_templateSet->setValue(m_templateField, m_report->saveToBytes());
}

// Needs m_report to exist already. Without an owner form the report simply gets no data sets.
void TPub_RptDesignfrm::exposeDataSets(QWidget *ownerForm)
{
    if (!ownerForm)
        return;
    // Every query of the form with a report name is offered, named by its position among
    // the form's components.
    const QList<QObject *> components = ownerForm->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively);
    // The index counts all descendants, skipped ones included: a query at position 7 becomes
    // frxDataSet7 even if it is the only one offered. Adding or removing a control ahead of it
    // therefore changes its name, while userName stays the report name.
    for (qsizetype i = 0; i < components.size(); ++i) {
        auto *ds = qobject_cast<common::DataSet *>(components[i]);
        if (!ds || !ds->isQuery() || ds->reportName().isEmpty() || ds->objectName().isEmpty())
            continue;
        if (ds->isActive())
            ds->fetchAll(); // a report prints the whole list, also when only its first pages were read
        common::report::ReportDataSet entry;
        entry.name = QStringLiteral("frxDataSet") + QString::number(i);
        entry.userName = ds->reportName();
        entry.source = ds;
        // Hidden fields get no alias; a visible one pairs its field name with the label the user
        // knows.
        for (int f = 0; f < ds->fieldCount(); ++f)
            if (ds->field(f).isVisible())
                entry.aliases.append({ds->field(f).name(), ds->field(f).label()});
        m_report->addDataSet(entry);
    }
}

void TPub_RptDesignfrm::RunReport(const TemplateField &templateField, QWidget *ownerForm, int mode)
{
    try {
        m_report = std::make_unique<common::report::Report>();
        m_report->setFunctionHandler([this](const QString &name, const QVariantList &args, QVariant &result) {
            return userFunction(name, args, result);
        });
        m_report->clearVariables();
        m_report->clearDataSets();
        exposeDataSets(ownerForm);

        // Remembered before loading because the destructor needs to know where an edited template
        // belongs. A null field skips the loading and leaves the new report blank, which is how
        // the design of a new template starts.
        m_templateSet = templateField.dataSet;
        m_templateField = templateField.field;
        if (m_templateSet && !m_templateSet->current().isNull(m_templateField)) {
            QString why;
            const QByteArray bytes = m_templateSet->current().value(m_templateField).toByteArray();
            if (!m_report->loadFromBytes(bytes, &why)) {
                qCWarning(lcReport) << "template not readable:" << why;
                m_templateSet = nullptr; // an unreadable document is never written back as empty
                ShowErrorBox(QStringLiteral("报表模板无法读取,请重新设计!"));
                return;
            }
        }

        // Without the shared data module the variables are still defined, with empty text, so
        // expressions that name them keep resolving.
        auto club = [](const char *field) {
            return common::PubDM ? common::PubDM->qryParameter->current().text(QLatin1String(field)) : QString();
        };
        const QString category = QStringLiteral("自定义变量");
        m_report->addVariable(category, QStringLiteral("公司名称"), club("cm_name"));
        m_report->addVariable(category, QStringLiteral("公司地址"), club("cm_addr"));
        m_report->addVariable(category, QStringLiteral("公司电话"), club("cm_tel"));
        m_report->addFunction({QStringLiteral("function GetControlValue(CName: string): Variant;"),
                               QStringLiteral("UserFunction"), QStringLiteral("获取窗体控件的属性值")});
        // Placed after both the form's data sets and the template have been brought in, as
        // matching needs the two sides.
        m_report->removeUnmatchedDataSets();

        // Printing takes two steps, so a faulty expression and a printer problem get separate
        // messages. A mode outside the three does nothing.
        switch (mode) {
        case Print:
            if (!m_report->prepare()) {
                ShowErrorBox(QStringLiteral("报表生成失败,表达式有误:") + m_report->errorText());
                return;
            }
            if (!m_report->print())
                ShowErrorBox(QStringLiteral("打印失败,请检查打印机!"));
            break;
        case Preview:
            if (!m_report->showPreview(ownerForm))
                ShowErrorBox(QStringLiteral("报表生成失败,表达式有误:") + m_report->errorText());
            break;
        case Design:
            m_report->design(ownerForm);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        qCWarning(lcReport) << "report failed:" << e.what();
        ShowErrorBox(QStringLiteral("报表打印失败!"));
    }
}

// Date boxes give the date alone, such as 2024-03-05, with any time dropped. An unticked
// DatePicker counts as empty, whereas a plain date box has no tick to ask. A missing control or
// one of another kind ends as "*" too.
QVariant TPub_RptDesignfrm::GetControlValue(const QString &componentName) const
{
    QString value;
    QObject *component = OwnerForm ? OwnerForm->findChild<QObject *>(componentName, Qt::FindChildrenRecursively) : nullptr;
    if (auto *picker = qobject_cast<QDateTimeEdit *>(component)) {
        auto *checked = qobject_cast<common::DatePicker *>(picker);
        // A box that shows no date (its lowest value stands for none) is empty too.
        const bool hasDate = picker->dateTime() != picker->minimumDateTime() || picker->specialValueText().isEmpty();
        if ((!checked || checked->isChecked()) && hasDate)
            value = picker->date().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        value = edit->text();
    } else if (auto *label = qobject_cast<QLabel *>(component)) {
        value = label->text();
    }
    return value.isEmpty() ? QStringLiteral("*") : value;
}

// Returning false tells the report that the name is not handled here. The name is compared without
// regard to case, and a call without arguments looks up an empty control name.
bool TPub_RptDesignfrm::userFunction(const QString &name, const QVariantList &args, QVariant &result) const
{
    if (name.compare(QLatin1String("GetControlValue"), Qt::CaseInsensitive) != 0)
        return false;
    result = GetControlValue(args.isEmpty() ? QString() : args.first().toString());
    return true;
}

} // namespace workstation
