#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The template document of a report: its page, its bands and the objects on them, kept as a
// JSON document (Sys_Report.RptFile). Measures are millimetres; an object's place is relative
// to its band's top left corner.
namespace common::report {

struct PageSettings {
    enum class Paper { A4, Roll };
    Paper paper = Paper::A4;
    bool landscape = false;      // A4 only
    double rollWidth = 80;       // mm; a roll page is as high as its content
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool showPrintDialog = false; // printing asks for the printer first

    // The page's width (and A4's height) in millimetres.
    double width() const;
    double height() const; // 0 for a roll
    // The width bands lay their objects out in: the page without its side margins.
    double contentWidth() const;
};

struct FontSpec {
    QString family;  // empty: the application's font
    double size = 9; // points
    bool bold = false;
    bool italic = false;
};

struct ReportObject {
    enum class Type { Text, Line, Rect, Picture };
    Type type = Type::Text;
    QRectF rect;                 // mm; a line runs from its top left to its bottom right corner
    // Text: literal text with expressions in square brackets, "[会员资料.姓名]".
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;       // a wrapped text taller than its box grows a stretching band
    bool frame = false;          // a thin rectangle around the text
    double lineWidth = 0.2;      // mm, lines, rectangles and frames
    QByteArray picture;          // Picture: the image file's bytes
};

struct Band {
    enum class Type { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter };
    Type type = Type::MasterData;
    double height = 6;           // mm
    // MasterData: the data set it runs over, by its name or its user name; empty: the
    // report's first data set.
    QString dataSet;
    // GroupHeader: the expression whose change starts a new group of the next master data
    // band; empty: one group over all its rows (a header and footer printed once).
    QString condition;
    bool stretch = false;        // grows to fit its wrapped texts
    // Texts made for every field of the data set, for templates that serve any data set:
    // Columns: side by side across the page (a master band shows the values, a group header
    // the labels); Rows: one line "label: value" per field (a master band).
    enum class AutoFields { None, Columns, Rows };
    AutoFields autoFields = AutoFields::None;
    QList<ReportObject> objects;
};

struct ReportTemplate {
    PageSettings page;
    // The data sets the template was designed against, by user name.
    QStringList dataSets;
    QList<Band> bands;

    QByteArray toJson() const;
    // False (with the reason in error) when the bytes are no template document.
    static bool fromJson(const QByteArray &json, ReportTemplate &out, QString *error = nullptr);
};

QString bandTypeName(Band::Type type);

} // namespace common::report
