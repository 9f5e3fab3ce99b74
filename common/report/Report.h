#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <functional>

class QWidget;

namespace common {
class DataSet;
}

// The report engine: a template, the data sets and variables it reads, and the prepared
// pages it lays out. It knows nothing of forms: a caller hands it data sets and answers its
// user functions.
namespace common::report {

// One data set a report reads: read row by row, its cursor is never moved.
struct ReportDataSet {
    QString name;     // unique within the report ("frxDataSet3")
    QString userName; // what templates call it (the data set's report name)
    QPointer<const common::DataSet> source;
    // Field name and display label of each field the template may read, in order.
    QList<std::pair<QString, QString>> aliases;
};

struct Variable {
    QString category;
    QString name;
    QVariant value; // handed over as a value: never parsed as an expression
};

struct UserFunction {
    QString declaration; // "function GetControlValue(CName: string): Variant;"
    QString category;
    QString description;
    QString name() const; // the identifier of the declaration
};

// One painted item of a prepared page, in millimetres from the page's top left corner.
struct PreparedItem {
    ReportObject::Type type = ReportObject::Type::Text;
    QRectF rect;
    QString text;
    FontSpec font;
    Qt::Alignment align;
    bool wordWrap = false;
    bool frame = false;
    double lineWidth = 0.2;
    QByteArray picture;
    // A text that is one value alone (a field, a sum, the page number): that value, so that
    // an export keeps a number a number and a code a text; else invalid.
    QVariant value;

    // The item of an object as it stands in its band, its text not yet evaluated.
    static PreparedItem of(const ReportObject &object);
};

struct PreparedPage {
    QSizeF size; // mm
    QList<PreparedItem> items;
};

struct PreparedReport {
    QList<PreparedPage> pages;
    QStringList texts() const; // every text of every page, in order (for checks and export)
};

class Report {
public:
    Report();

    // ---- the template ----
    ReportTemplate &document() { return m_document; }
    const ReportTemplate &document() const { return m_document; }
    // Replaces the template by a stored document; false (and the template left empty) when
    // the bytes are no template.
    bool loadFromBytes(const QByteArray &bytes, QString *error = nullptr);
    QByteArray saveToBytes() const { return m_document.toJson(); }

    // ---- data ----
    void clearDataSets() { m_dataSets.clear(); }
    void addDataSet(const ReportDataSet &dataSet) { m_dataSets.append(dataSet); }
    const QList<ReportDataSet> &dataSets() const { return m_dataSets; }
    // By name first, else the first with that user name; null when none.
    const ReportDataSet *findDataSet(const QString &name) const;
    // Drops the template's data-set entries that name none of the report's data sets.
    void removeUnmatchedDataSets();

    void clearVariables() { m_variables.clear(); }
    void addVariable(const QString &category, const QString &name, const QVariant &value);
    const QList<Variable> &variables() const { return m_variables; }

    // The functions a template may call, and the one handler that answers them (false: the
    // handler does not know the name).
    using FunctionHandler = std::function<bool(const QString &name, const QVariantList &args, QVariant &result)>;
    void addFunction(const UserFunction &function) { m_functions.append(function); }
    const QList<UserFunction> &functions() const { return m_functions; }
    void setFunctionHandler(FunctionHandler handler) { m_handler = std::move(handler); }
    const FunctionHandler &functionHandler() const { return m_handler; }

    // ---- output ----
    // Lays the template out over the data into pages, discarding any previous result;
    // false with errorText() when an expression cannot be evaluated. With a page limit the
    // layout stops after that many pages, a roll after as many A4 lengths (a quick look; the
    // page count is then of those pages).
    bool prepare(int pageLimit = 0);
    // False when the page limit of the last preparation cut it short.
    bool preparedComplete() const { return m_complete; }
    const PreparedReport &prepared() const { return m_prepared; }
    const QString &errorText() const { return m_error; }
    // Prints the prepared report through the print seam (Output.h); false when printing failed.
    bool print();
    // Prepares and shows the preview window modally; false when preparing failed.
    bool showPreview(QWidget *parent);
    // Opens the designer on this report (modal); closing it leaves the template as designed.
    void design(QWidget *parent);
    using Designer = std::function<void(Report &report, QWidget *parent)>;
    // Installs another designer in place of ReportDesigner (an empty one restores it);
    // returns the previous one.
    static Designer setDesigner(Designer designer);

private:
    ReportTemplate m_document;
    QList<ReportDataSet> m_dataSets;
    QList<Variable> m_variables;
    QList<UserFunction> m_functions;
    FunctionHandler m_handler;
    PreparedReport m_prepared;
    bool m_complete = true;
    QString m_error;
};

} // namespace common::report
