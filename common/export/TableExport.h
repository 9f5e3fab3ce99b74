#pragma once

#include "common/FieldValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

namespace common {
class DataSet;
}

// Writing a list of rows to files: the formats of the list-export dialog and of the grid
// exports. No widgets here: a data set or a grid's model goes in, a file comes out.
namespace common::exporting {

// The rows to write: one column per visible field, under its display label. Values are held
// as the data set holds them (fieldvalue::normalise), NULL as an invalid QVariant.
struct ExportTable {
    struct Column {
        QString name;   // the field name (SQL and DBF column names)
        QString label;  // the display label (headings)
        FieldKind kind = FieldKind::Text;
        // Printing only: the grid's column width in screen pixels (0: as wide as its texts)
        // and the grid footer's summary under the column.
        double width = 0;
        QString footer{};
        bool money = true; // a Money column holds amounts ("¥"); false: quantities, rates, points
    };
    QString title;      // the window caption: document titles and print headers
    QList<Column> columns;
    QList<QVariantList> rows;
    bool wordWrap = true; // printing: long texts wrap (else they are cut, as the grid shows them)
};

// Every shown row of a data set (after its row filter, in its sort order), visible fields only.
ExportTable fromDataSet(const DataSet &ds, const QString &title);
// Every row of a grid's model: a data set's model gives the data set's typed values; any
// other model gives its display texts.
ExportTable fromModel(const QAbstractItemModel &model, const QString &title);

enum class Format {
    Excel,      // .xlsx, sheet "Sheet 1", footer "Page &P of &N", typed cells
    Rtf,
    OpenDocument, // .odt text document with a table
    Pdf,
    Html,
    Xml,
    Dbf,        // dBASE III table, texts in GB18030 under the mark of code page 936
    Sql,        // CREATE TABLE EXPORT_TABLE and one INSERT per row
    Csv,        // text, "," separated, quoted where needed
    Text,       // text aligned in columns, no separator, no quoting (the grid's text export)
    LaTeX,
    Clipboard,  // tab-separated text on the clipboard, no file
};

// The fixed display formats of the exports.
namespace formats {
inline constexpr char16_t DecimalSeparator = u'.';
inline constexpr char16_t ThousandsSeparator = u',';
inline constexpr auto TrueText = u"true";
inline constexpr auto FalseText = u"false";
inline constexpr auto IntegerMask = u"#,###,##0";
inline constexpr auto DecimalMask = u"#,###,##0.00";
inline constexpr auto MoneyMask = u"¥#,###,##0.00";
inline constexpr auto DateFormat = u"yyyy/MM/dd";
inline constexpr auto TimeFormat = u"hh:mm";
inline constexpr auto DateTimeFormat = u"yyyy/MM/dd hh:mm";
inline constexpr char16_t CsvSeparator = u',';
inline constexpr auto SheetTitle = u"Sheet 1";
inline constexpr auto PageFooter = u"Page &P of &N";
inline constexpr auto TableName = u"EXPORT_TABLE";
} // namespace formats

// A value as the text exports show it, by the formats above; "" for NULL. A Money value that
// is no amount of money (money false) shows as a plain decimal.
QString displayText(const QVariant &value, FieldKind kind, bool money = true);
// A cell of the table as text (displayText of its value).
QString cellText(const ExportTable &table, int row, int column);

// The file name extension of a format, with its dot ("" for the clipboard).
QString extension(Format format);

// Writes the table; false with a technical reason in *error when the file cannot be written.
bool write(const ExportTable &table, Format format, const QString &path, QString *error = nullptr);

} // namespace common::exporting
