#pragma once

#include "Base.h"
#include "common/report/Report.h"

#include <QPointer>

namespace common {
class DataSet;
}

namespace workstation {

// The stored template a runner loads and, after designing, writes back: a Sys_Report row's
// RptFile field in an open data set.
struct TemplateField {
    common::DataSet *dataSet = nullptr;
    QString field = QStringLiteral("RptFile");
};

// The name of a receipt width ("1" -> "POS 58mm" ... "4" -> "POS 114mm"); "" for any other code.
QString receiptFormatName(const QString &code);
// The roll width in millimetres of a receipt width code; 0 for any other code.
double receiptWidthMm(const QString &code);

// The report runner: an invisible form that prints, previews or designs one template
// against the data sets of the window that asks. Create it with the window as owner, set
// OwnerForm, call RunReport once and free it; freeing writes an edited template back.
class TPub_RptDesignfrm : public TBase_frm {
    Q_OBJECT
public:
    enum Mode { Print = 0, Preview = 1, Design = 2 };

    explicit TPub_RptDesignfrm(QWidget *owner = nullptr);
    ~TPub_RptDesignfrm() override;

    // The form whose controls GetControlValue reads.
    QPointer<QWidget> OwnerForm;

    // Loads the template of the field against the owner form's report data sets and prints
    // it (0), previews it (1) or opens the designer (2). Failures are shown in a box and
    // never raised: a print after a committed operation cannot undo it.
    void RunReport(const TemplateField &templateField, QWidget *ownerForm, int mode);

    // What a template's GetControlValue('name') gives: the owner form's control of that
    // name by its kind; "*" for an empty result.
    QVariant GetControlValue(const QString &componentName) const;

    common::report::Report *report() const { return m_report.get(); }

private:
    void exposeDataSets(QWidget *ownerForm);
    bool userFunction(const QString &name, const QVariantList &args, QVariant &result) const;

    std::unique_ptr<common::report::Report> m_report;
    QPointer<common::DataSet> m_templateSet;
    QString m_templateField;
};

} // namespace workstation
