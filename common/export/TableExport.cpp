/*
 * Turns a table of typed cells into a file in one of eleven formats, or into tab-separated text on
 * the clipboard. fromDataSet() or fromModel() copies the source into an ExportTable, and write()
 * picks the builder for the format. HTML, RTF, SQL, CSV, plain text and LaTeX are built as one
 * string and stored by writeText(); the other file formats have writers of their own. Display text
 * comes from cellText() and displayText(), while SQL values, spreadsheet numbers and dates, and
 * dBASE numbers, flags and dates are taken from the raw variants. A failure returns false and puts
 * its reason into error if the caller passed one.
 */
#include "TableExport.h"
#include "TablePages.h"

#include "common/DataSet.h"
#include "common/DataSetModel.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

namespace common::exporting {

namespace {

using Column = ExportTable::Column;

// No length is passed, so m must end with a zero.
QString mask(const char16_t *m) { return QString::fromUtf16(m); }

// Characters that take two columns in a fixed-width text (CJK and full-width forms).
int textWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6);
        // A surrogate pair counts as one column, through its high half. "单价A" gives 2 + 2 + 1 = 5.
        width += c.isLowSurrogate() ? 0 : (wide ? 2 : 1);
    }
    return width;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Writes text through a save file, so that a failed export never leaves half a file behind.
bool writeText(const QString &path, const QString &text, bool byteOrderMark, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (byteOrderMark)
        file.write("\xEF\xBB\xBF");
    // The results of the writes are not tested here because QSaveFile remembers a write error and
    // commit() then returns false. Leaving without a commit drops the temporary file and keeps an
    // existing target as it was.
    file.write(text.toUtf8());
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

QString htmlEscaped(const QString &s) { return s.toHtmlEscaped(); }

QString html(const ExportTable &t)
{
    // The charset given here must agree with writeText(), which encodes as UTF-8; write() asks for
    // no byte order mark for this format.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + htmlEscaped(t.title)
        + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>");
    for (const Column &c : t.columns)
        out += QStringLiteral("<th>") + htmlEscaped(c.label) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (int r = 0; r < t.rows.size(); ++r) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < t.columns.size(); ++c) {
            out += isNumber(t.columns.at(c).kind) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            out += htmlEscaped(cellText(t, r, c)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return out;
}

QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text: return QStringLiteral("text");
    case FieldKind::Memo: return QStringLiteral("memo");
    case FieldKind::Integer: return QStringLiteral("integer");
    case FieldKind::Money: return QStringLiteral("money");
    case FieldKind::Boolean: return QStringLiteral("boolean");
    case FieldKind::Date: return QStringLiteral("date");
    case FieldKind::Time: return QStringLiteral("time");
    case FieldKind::DateTime: return QStringLiteral("datetime");
    case FieldKind::Blob: return QStringLiteral("blob");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("text");
}

bool writeXml(const ExportTable &t, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("table"));
    xml.writeAttribute(QStringLiteral("name"), mask(formats::TableName));
    xml.writeAttribute(QStringLiteral("title"), t.title);
    xml.writeStartElement(QStringLiteral("columns"));
    for (const Column &c : t.columns) {
        // The attributes must follow the empty element directly: the writer adds them to the tag
        // that is still open.
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("name"), c.name);
        xml.writeAttribute(QStringLiteral("label"), c.label);
        xml.writeAttribute(QStringLiteral("type"), kindName(c.kind));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    for (int r = 0; r < t.rows.size(); ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int c = 0; c < t.columns.size(); ++c) {
            // A null cell becomes an empty element marked null="true", so a reader can tell it
            // from a cell whose text is empty.
            if (fieldvalue::isNull(t.rows.at(r).value(c))) {
                xml.writeEmptyElement(QStringLiteral("cell"));
                xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
            } else {
                xml.writeTextElement(QStringLiteral("cell"), cellText(t, r, c));
            }
        }
        xml.writeEndElement();
    }
    // Closes rows; the next call closes table.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer's own error is tested first, so a broken document is not committed over an
    // existing file.
    if (xml.hasError() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b", while plain text passes unchanged.
QString csvField(const QString &s)
{
    if (!s.contains(formats::CsvSeparator) && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Serves both CSV and the clipboard. With quote set, separators and line breaks survive inside
// quoted fields; without it tabs and newlines become blanks, because there they would start a new
// cell or row in the program that pastes the text.
QString separated(const ExportTable &t, QChar separator, bool quote)
{
    QString out;
    auto line = [&](const QStringList &cells) {
        QStringList shown;
        for (const QString &c : cells)
            shown << (quote ? csvField(c) : QString(c).replace(u'\t', u' ').replace(u'\n', u' '));
        out += shown.join(separator) + QStringLiteral("\r\n");
    };
    QStringList header;
    for (const Column &c : t.columns)
        header << c.label;
    line(header);
    for (int r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns.size(); ++c)
            cells << cellText(t, r, c);
        line(cells);
    }
    return out;
}

// Columns padded to their widest text, numbers to the right; lines carry no trailing blanks.
QString aligned(const ExportTable &t)
{
    QList<QStringList> lines;
    QStringList header;
    for (const Column &c : t.columns)
        header << c.label;
    lines << header;
    for (int r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        // Line breaks become blanks so that a table row stays on one output line.
        for (int c = 0; c < t.columns.size(); ++c)
            cells << cellText(t, r, c).replace(u'\n', u' ').replace(u'\r', u' ');
        lines << cells;
    }
    QList<int> widths(t.columns.size(), 0);
    for (const QStringList &cells : std::as_const(lines))
        for (int c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], textWidth(cells.at(c)));
    QString out;
    for (int l = 0; l < lines.size(); ++l) {
        QString text;
        for (int c = 0; c < t.columns.size(); ++c) {
            const QString &cell = lines.at(l).at(c);
            // The padding counts display columns, not characters: in a column 6 wide, "单价" takes 4
            // and gets 2 blanks. The count cannot be negative, since widths holds the maximum over
            // these same cells.
            const QString pad(widths.at(c) - textWidth(cell), u' ');
            text += (l > 0 && isNumber(t.columns.at(c).kind)) ? pad + cell : cell + pad;
            if (c + 1 < t.columns.size())
                text += u' ';
        }
        // This also removes blanks that belong to the last cell's own text.
        while (text.endsWith(u' '))
            text.chop(1);
        out += text + QStringLiteral("\r\n");
    }
    return out;
}

QString sqlIdentifier(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// Doubles the quotes inside the literal: it's becomes 'it''s'.
QString sqlString(const QString &s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

QString sql(const ExportTable &t)
{
    // The table name goes into the statements without quotes, unlike the column names, so it must
    // be a plain SQL identifier.
    const QString table = mask(formats::TableName);
    QStringList defs, names;
    // Starts at 1 so that a column without rows or with empty texts gets VARCHAR(1) rather than a
    // length of zero. Lengths count UTF-16 units of the display text; with texts of 3 and 12 units
    // the column becomes VARCHAR(12).
    QList<int> textLength(t.columns.size(), 1);
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.columns.size(); ++c)
            textLength[c] = std::max(textLength[c], int(cellText(t, r, c).size()));
    for (int c = 0; c < t.columns.size(); ++c) {
        const Column &col = t.columns.at(c);
        QString type;
        switch (col.kind) {
        case FieldKind::Text: type = QStringLiteral("VARCHAR(%1)").arg(textLength.at(c)); break;
        case FieldKind::Integer: type = QStringLiteral("BIGINT"); break;
        case FieldKind::Money: type = QStringLiteral("DECIMAL(19,4)"); break;
        case FieldKind::Boolean: type = QStringLiteral("BOOLEAN"); break;
        case FieldKind::Date: type = QStringLiteral("DATE"); break;
        case FieldKind::Time: type = QStringLiteral("TIME"); break;
        case FieldKind::DateTime: type = QStringLiteral("TIMESTAMP"); break;
        case FieldKind::Memo:
        case FieldKind::Blob: type = QStringLiteral("TEXT"); break;
        }
        names << sqlIdentifier(col.name);
        defs << QStringLiteral("  ") + sqlIdentifier(col.name) + u' ' + type;
    }
    QString out = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n") + defs.join(QStringLiteral(",\n"))
        + QStringLiteral("\n);\n");
    // Values as SQL literals: plain numbers, ISO dates, quoted texts; never the display masks.
    for (const QVariantList &row : t.rows) {
        QStringList values;
        for (int c = 0; c < t.columns.size(); ++c) {
            // value() gives an invalid variant when the row is shorter than the column list, where
            // at() would be out of range.
            const QVariant v = row.value(c);
            // NULL is written without quotes, which keeps it apart from an empty text, written as
            // ''.
            if (fieldvalue::isNull(v)) {
                values << QStringLiteral("NULL");
                continue;
            }
            switch (t.columns.at(c).kind) {
            case FieldKind::Integer: values << QString::number(v.toLongLong()); break;
            // Four decimals, to match the DECIMAL(19,4) declared for this kind above.
            case FieldKind::Money: values << v.value<db::Money>().toString(4); break;
            case FieldKind::Boolean: values << (v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
            case FieldKind::Date: values << sqlString(v.toDate().toString(Qt::ISODate)); break;
            case FieldKind::Time: values << sqlString(v.toTime().toString(QStringLiteral("HH:mm:ss"))); break;
            case FieldKind::DateTime: values << sqlString(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); break;
            default: values << sqlString(v.toString()); break;
            }
        }
        out += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    return out;
}

// Works character by character, so the backslashes and braces it adds are not escaped again. The
// {} after a command ends its name: a\b becomes a\textbackslash{}b, and without the braces the b
// would be read as part of the command. Line breaks become blanks, since an empty line would start
// a new paragraph inside the cell.
QString latexEscaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\textbackslash{}"); break;
        case u'&': case u'%': case u'$': case u'#': case u'_': case u'{': case u'}': out += u'\\' + QString(c); break;
        case u'~': out += QStringLiteral("\\textasciitilde{}"); break;
        case u'^': out += QStringLiteral("\\textasciicircum{}"); break;
        case u'\n': case u'\r': out += u' '; break;
        default: out += c;
        }
    }
    return out;
}

// A document for XeLaTeX (Chinese through xeCJK), the table as a longtable across pages.
QString latex(const ExportTable &t)
{
    // One letter per column, r for numbers and l for the rest. Splitting at the empty string
    // yields the single letters, so "lrr" ends up as {|l|r|r|}.
    QString spec;
    for (const Column &c : t.columns)
        spec += isNumber(c.kind) ? u'r' : u'l';
    QString out = QStringLiteral("\\documentclass{article}\n\\usepackage{xeCJK}\n\\usepackage{longtable}\n"
                                 "\\begin{document}\n\\begin{longtable}{|")
        + spec.split(QString(), Qt::SkipEmptyParts).join(u'|') + QStringLiteral("|}\n\\hline\n");
    QStringList header;
    for (const Column &c : t.columns)
        header << latexEscaped(c.label);
    // What stands before \endhead is the heading that longtable repeats at the top of each page.
    out += header.join(QStringLiteral(" & ")) + QStringLiteral(" \\\\\n\\hline\n\\endhead\n");
    for (int r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns.size(); ++c)
            cells << latexEscaped(cellText(t, r, c));
        out += cells.join(QStringLiteral(" & ")) + QStringLiteral(" \\\\\n\\hline\n");
    }
    out += QStringLiteral("\\end{longtable}\n\\end{document}\n");
    return out;
}

QString rtfEscaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u == u'\n')
            out += QStringLiteral("\\line ");
        else if (u == u'\r')
            continue;
        else if (u < 0x80)
            out += c;
        else // RTF takes a signed 16-bit code unit, followed by a fallback character
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

QString rtf(const ExportTable &t)
{
    // Shares 9600 twips among the columns but gives none less than 800: 4 columns get 2400 each,
    // while 20 columns would get 480 and are raised to 800, which makes the table wider. The test
    // for no columns avoids a division by zero.
    const int cellTwips = t.columns.isEmpty() ? 0 : std::max(800, 9600 / int(t.columns.size()));
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    // \cellx takes the right edge of the cell measured from the row's start, not its width, hence
    // the product with c counted from 1: 4 columns end at 2400, 4800, 7200 and 9600.
    for (int c = 1; c <= t.columns.size(); ++c)
        rowStart += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(c * cellTwips);
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs18\n");
    // The row definition is repeated for each row, as RTF keeps it per row. The blank after \intbl
    // or \b is the delimiter of the control word and is not shown; without it a text beginning
    // with a letter would run into the word.
    auto line = [&](const QStringList &cells, bool bold) {
        out += rowStart;
        for (const QString &cell : cells)
            out += QStringLiteral("\\pard\\intbl") + (bold ? QStringLiteral("\\b ") : QStringLiteral(" ")) + rtfEscaped(cell)
                + (bold ? QStringLiteral("\\b0") : QString()) + QStringLiteral("\\cell");
        out += QStringLiteral("\\row\n");
    };
    QStringList header;
    for (const Column &c : t.columns)
        header << c.label;
    line(header, true);
    for (int r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns.size(); ++c)
            cells << cellText(t, r, c);
        line(cells, false);
    }
    out += QStringLiteral("\\pard\n}\n");
    return out;
}

// The table as a text document (the OpenDocument export): headings bold.
void fillDocument(const ExportTable &t, QTextDocument &doc)
{
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setBorder(0.5);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // One row more than the data for the headings, and at least one column, because a text table
    // cannot be made with none.
    QTextTable *table = cursor.insertTable(int(t.rows.size()) + 1, std::max<int>(1, int(t.columns.size())), format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < t.columns.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(t.columns.at(c).label, bold);
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.columns.size(); ++c) {
            // Data row r sits in table row r + 1, below the headings. The alignment belongs to the
            // cell's text block and is set before the text goes in.
            QTextCursor cell = table->cellAt(r + 1, c).firstCursorPosition();
            if (isNumber(t.columns.at(c).kind)) {
                QTextBlockFormat right;
                right.setAlignment(Qt::AlignRight);
                cell.setBlockFormat(right);
            }
            cell.insertText(cellText(t, r, c));
        }
}

bool writeOdt(const ExportTable &t, const QString &path, QString *error)
{
    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentTitle, t.title);
    fillDocument(t, doc);
    // The format is named outright, so the file is OpenDocument whatever extension the path has.
    QTextDocumentWriter writer(path, "odf");
    if (!writer.write(&doc))
        return fail(error, writer.device() ? writer.device()->errorString() : QStringLiteral("cannot write"));
    return true;
}

bool writePdf(const ExportTable &t, const QString &path, QString *error)
{
    QFile probe(path); // QPdfWriter reports no failure to open its file
    if (!probe.open(QIODevice::WriteOnly))
        return fail(error, probe.errorString());
    // The probe has served its purpose and lets go of the path before QPdfWriter opens it.
    probe.close();
    QPdfWriter writer(path);
    writer.setTitle(t.title);
    writer.setCreator(QStringLiteral("Zuraver"));
    // Must be set before painting, because the device measures that painting works with depend on
    // the resolution.
    writer.setResolution(300);
    if (!paintPages(t, writer))
        return fail(error, QStringLiteral("cannot paint the PDF"));
    return true;
}

bool writeXlsx(const ExportTable &t, const QString &path, QString *error)
{
    // Nothing returns between a successful workbook_new() and workbook_close(), and that must stay
    // so: the close is what writes the file and frees the book with its sheets and formats.
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    if (!book)
        return fail(error, QStringLiteral("cannot create the workbook"));
    const QByteArray sheetName = mask(formats::SheetTitle).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.constData());
    const QByteArray footer = "&C" + mask(formats::PageFooter).toUtf8(); // centred
    worksheet_set_footer(sheet, footer.constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    // The workbook owns the formats made here, so they are not freed separately.
    auto numberFormat = [&](const QByteArray &code) {
        lxw_format *f = workbook_add_format(book);
        format_set_num_format(f, code.constData());
        return f;
    };
    // Spreadsheet number codes: the same masks, dates in the spreadsheet's own letters.
    lxw_format *integer = numberFormat(mask(formats::IntegerMask).toUtf8());
    lxw_format *money = numberFormat(mask(formats::MoneyMask).toUtf8());
    lxw_format *decimal = numberFormat(mask(formats::DecimalMask).toUtf8());
    lxw_format *date = numberFormat("yyyy/mm/dd");
    lxw_format *time = numberFormat("hh:mm");
    lxw_format *dateTime = numberFormat("yyyy/mm/dd hh:mm");

    // The width comes from the widest display text or heading plus 2, at most 60: a heading of 8
    // and a longest cell of 11 give 13, while a text of 200 columns stays at 60.
    for (int c = 0; c < t.columns.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), t.columns.at(c).label.toUtf8().constData(), bold);
        int width = textWidth(t.columns.at(c).label);
        for (int r = 0; r < t.rows.size(); ++r)
            width = std::max(width, textWidth(cellText(t, r, c)));
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(60, width + 2), nullptr);
    }
    for (int r = 0; r < t.rows.size(); ++r) {
        // Row 0 holds the headings.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < t.columns.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const QVariant v = t.rows.at(r).value(c);
            // A null leaves the cell empty instead of writing a zero or an empty text.
            if (fieldvalue::isNull(v))
                continue;
            const FieldKind kind = t.columns.at(c).kind;
            // Numbers go in as real numbers and the mask only as the cell's format, so the
            // spreadsheet can calculate with them. Integers use the integer mask; other numbers
            // use the money or the decimal mask, as the column's money flag says.
            if (isNumber(kind)) {
                const bool whole = kind == FieldKind::Integer;
                worksheet_write_number(sheet, row, col, whole ? double(v.toLongLong()) : v.value<db::Money>().toDouble(),
                                       whole ? integer : t.columns.at(c).money ? money : decimal);
                continue;
            }
            switch (kind) {
            case FieldKind::Boolean: worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr); break;
            case FieldKind::Date: {
                const QDate d = v.toDate();
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &when, date);
                break;
            }
            case FieldKind::Time: {
                const QTime tm = v.toTime();
                // A zero year makes the library store a time without a date, as a fraction of a
                // day: 18:00 becomes 0.75.
                lxw_datetime when{0, 0, 0, tm.hour(), tm.minute(), double(tm.second())};
                worksheet_write_datetime(sheet, row, col, &when, time);
                break;
            }
            case FieldKind::DateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime when{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                  dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(sheet, row, col, &when, dateTime);
                break;
            }
            // The remaining kinds are written as their display text, without a number format.
            default: worksheet_write_string(sheet, row, col, cellText(t, r, c).toUtf8().constData(), nullptr); break;
            }
        }
    }
    // Errors in writing the file show up here, so its result decides whether the export succeeded.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return fail(error, QString::fromUtf8(lxw_strerror(result)));
    return true;
}

// dBASE III: field names of at most 10 ASCII letters, digits or "_", unique.
QList<QByteArray> dbfNames(const ExportTable &t)
{
    QList<QByteArray> names;
    for (int c = 0; c < t.columns.size(); ++c) {
        QByteArray name;
        // Characters outside ASCII are dropped, not transcribed, so a column named "单价" has
        // nothing left after this loop.
        for (const QChar ch : t.columns.at(c).name)
            if (ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'_'))
                name += char(ch.toUpper().unicode());
        name = name.left(10);
        // A name that is empty or begins with a digit or "_" is replaced by F and the column's
        // number counted from 1, such as F3 for the third column.
        if (name.isEmpty() || !QChar(name.at(0)).isLetter())
            name = "F" + QByteArray::number(c + 1);
        QByteArray unique = name;
        // The suffix replaces the end of the name, so the length stays within 10: two columns
        // named PRODUCTNAME become PRODUCTNAM and PRODUCTNA2. The loop compares with the finished
        // names and ends because each n gives another candidate.
        for (int n = 2; names.contains(unique); ++n) {
            const QByteArray suffix = QByteArray::number(n);
            unique = name.left(10 - suffix.size()) + suffix;
        }
        names << unique;
    }
    return names;
}

// Character fields hold their texts in GB18030, and the header's language driver byte names
// code page 936 (GBK), which GB18030 extends: the programs that read the mark (spreadsheets,
// database tools) show the Chinese texts. A text outside GBK keeps its GB18030 bytes.
constexpr char DbfCodePageMark = char(0x7A);
constexpr int DbfCodePageMarkAt = 29;

QByteArray dbfBytes(QStringView text)
{
    QStringEncoder encode("GB18030");
    return encode(text);
}

// The text of a character field, cut at a whole character within the width.
QByteArray dbfText(const QString &text, int width)
{
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size();) {
        // A surrogate pair is encoded as one unit, since its halves have no encoding of their own.
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QByteArray character = dbfBytes(QStringView(text).mid(at, length));
        // Stops before a character that does not fit whole: in a width of 5, three characters of
        // two bytes each give two characters and one blank. Cutting the bytes instead could leave
        // half a character at the end.
        if (bytes.size() + character.size() > width)
            break;
        bytes += character;
        at += length;
    }
    return bytes.leftJustified(width, ' ');
}

// Builds the whole file in memory in the order the format needs: a header, one descriptor per
// field, a terminator, records of fixed width and an end mark. The widths chosen in fields feed
// recordSize, the descriptors and the records, so the three must agree or a reader loses its
// place.
bool writeDbf(const ExportTable &t, const QString &path, QString *error)
{
    struct DbfField {
        char type;
        int width;
        int decimals;
    };
    QList<DbfField> fields;
    for (int c = 0; c < t.columns.size(); ++c) {
        switch (t.columns.at(c).kind) {
        case FieldKind::Integer: fields.append({'N', 19, 0}); break;
        case FieldKind::Money: fields.append({'N', 20, 4}); break;
        case FieldKind::Boolean: fields.append({'L', 1, 0}); break;
        case FieldKind::Date: fields.append({'D', 8, 0}); break;
        // Texts, memos, times and timestamps become character fields as wide as their longest
        // display text in encoded bytes, not characters. The width is at least 1 and at most 254,
        // as the descriptor stores it in a single byte; longer texts are cut by dbfText().
        default: {
            int width = 1;
            for (int r = 0; r < t.rows.size(); ++r)
                width = std::max(width, int(dbfBytes(cellText(t, r, c)).size()));
            fields.append({'C', std::min(254, width), 0});
        }
        }
    }
    const QList<QByteArray> names = dbfNames(t);
    // The extra byte is the deletion mark in front of each record.
    int recordSize = 1;
    for (const DbfField &f : fields)
        recordSize += f.width;
    // 32 bytes of file header, 32 for each field and 1 for the terminator: 3 fields give 32 + 96 +
    // 1 = 129, the offset of the first record.
    const int headerSize = 32 + 32 * int(fields.size()) + 1;
    // Low byte first, whatever the machine's own order: 300 is written as 2C 01. le32 writes the
    // low half before the high half in the same way.
    auto le16 = [](QByteArray &b, int v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, int(v & 0xFFFF)); le16(b, int(v >> 16)); };

    QByteArray out;
    const QDate today = QDate::currentDate();
    out += char(0x03);
    // The year is stored as an offset from 1900 in one byte, so 2030 becomes 130.
    out += char(today.year() - 1900);
    out += char(today.month());
    out += char(today.day());
    le32(out, quint32(t.rows.size()));
    le16(out, headerSize);
    le16(out, recordSize);
    // 12 bytes are written so far, so 17 zeros bring the mark to offset 29; with the mark and the
    // two zeros after it the header is 32 bytes long.
    out += QByteArray(DbfCodePageMarkAt - out.size(), '\0');
    out += DbfCodePageMark;
    out += QByteArray(2, '\0');
    for (int c = 0; c < fields.size(); ++c) {
        // A descriptor is 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes, as headerSize assumes. Names have at
        // most 10 bytes, so the 11 always end in a zero.
        QByteArray descriptor = names.at(c).leftJustified(11, '\0', true);
        descriptor += fields.at(c).type;
        descriptor += QByteArray(4, '\0');
        descriptor += char(fields.at(c).width);
        descriptor += char(fields.at(c).decimals);
        descriptor += QByteArray(14, '\0');
        out += descriptor;
    }
    out += char(0x0D);
    for (const QVariantList &row : t.rows) {
        // A blank marks the record as not deleted.
        out += ' ';
        for (int c = 0; c < fields.size(); ++c) {
            const DbfField &f = fields.at(c);
            const QVariant v = row.value(c);
            const bool null = fieldvalue::isNull(v);
            switch (f.type) {
            case 'N': {
                // A null number becomes a field of blanks, not a zero. Having decimals is what
                // tells a Money field from an Integer one here.
                const QByteArray n = null ? QByteArray()
                    : (f.decimals ? v.value<db::Money>().toString(4).toLatin1() : QByteArray::number(v.toLongLong()));
                // Right-aligned, with longer text cut, so that the field takes exactly f.width
                // bytes.
                out += n.rightJustified(f.width, ' ', true);
                break;
            }
            // A question mark is the format's sign for a logical value that is not set.
            case 'L': out += null ? '?' : (v.toBool() ? 'T' : 'F'); break;
            case 'D': out += null ? QByteArray(8, ' ') : v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1(); break;
            default: out += dbfText(null ? QString() : displayText(v, t.columns.at(c).kind, t.columns.at(c).money), f.width);
            }
        }
    }
    // The end-of-file mark, which is not counted in the header's sizes.
    out += char(0x1A);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    file.write(out);
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace

QString displayText(const QVariant &value, FieldKind kind, bool money)
{
    // The null test and the conversions below work on the normalised value, not on the one passed
    // in.
    const QVariant v = fieldvalue::normalise(value, kind);
    if (fieldvalue::isNull(v))
        return QStringLiteral("");
    switch (kind) {
    // Integers are turned into a Money value so that one mask formatter serves both number kinds.
    case FieldKind::Integer: return fieldvalue::formatMask(mask(formats::IntegerMask), db::Money::fromWhole(v.toLongLong()));
    case FieldKind::Money:
        return fieldvalue::formatMask(mask(money ? formats::MoneyMask : formats::DecimalMask), v.value<db::Money>());
    case FieldKind::Boolean: return mask(v.toBool() ? formats::TrueText : formats::FalseText);
    case FieldKind::Date: return v.toDate().toString(mask(formats::DateFormat));
    case FieldKind::Time: return v.toTime().toString(mask(formats::TimeFormat));
    case FieldKind::DateTime: return v.toDateTime().toString(mask(formats::DateTimeFormat));
    default: return fieldvalue::displayText(v, kind);
    }
}

ExportTable fromDataSet(const DataSet &ds, const QString &title)
{
    ExportTable t;
    t.title = title;
    // Holds the data set's index for each exported column. With field 1 of 0, 1, 2 hidden it is
    // {0, 2}, so table column 1 reads field 2; headings and values stay in step because both
    // follow this list.
    QList<int> fields;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const Field &f = ds.field(i);
        if (!f.isVisible() || f.kind() == FieldKind::Blob)
            continue; // pictures and templates have no text form
        fields << i;
        t.columns.append({f.name(), f.label(), f.kind(), 0, {}, f.isMoney()});
    }
    for (int r = 0; r < ds.rowCount(); ++r) {
        QVariantList values;
        const Record rec = ds.row(r);
        for (int i : std::as_const(fields))
            values << rec.value(i);
        t.rows.append(values);
    }
    return t;
}

ExportTable fromModel(const QAbstractItemModel &model, const QString &title)
{
    // A data set's model is exported from the data set itself, which keeps the field kinds and so
    // typed numbers and dates. dataSet() is dereferenced at once and must not be null.
    if (const auto *dsModel = qobject_cast<const DataSetModel *>(&model))
        return fromDataSet(*dsModel->dataSet(), title);
    ExportTable t;
    t.title = title;
    // For other models the heading serves as both name and label, and each column counts as text,
    // so numbers arrive as they are displayed. Only top-level rows are read.
    for (int c = 0; c < model.columnCount(); ++c)
        t.columns.append({model.headerData(c, Qt::Horizontal).toString(), model.headerData(c, Qt::Horizontal).toString(),
                          FieldKind::Text, 0, {}});
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < model.columnCount(); ++c)
            values << model.index(r, c).data(Qt::DisplayRole).toString();
        t.rows.append(values);
    }
    return t;
}

QString extension(Format format)
{
    switch (format) {
    case Format::Excel: return QStringLiteral(".xlsx");
    case Format::Rtf: return QStringLiteral(".rtf");
    case Format::OpenDocument: return QStringLiteral(".odt");
    case Format::Pdf: return QStringLiteral(".pdf");
    case Format::Html: return QStringLiteral(".html");
    case Format::Xml: return QStringLiteral(".xml");
    case Format::Dbf: return QStringLiteral(".dbf");
    case Format::Sql: return QStringLiteral(".sql");
    case Format::Csv: return QStringLiteral(".csv");
    case Format::Text: return QStringLiteral(".txt");
    case Format::LaTeX: return QStringLiteral(".tex");
    // The clipboard has no file and therefore no extension.
    case Format::Clipboard: return QString();
    }
    return QString();
}

bool write(const ExportTable &table, Format format, const QString &path, QString *error)
{
    // Among the formats stored by writeText(), CSV and plain text get a byte order mark, because
    // neither has a place inside to name its encoding.
    switch (format) {
    case Format::Excel: return writeXlsx(table, path, error);
    case Format::Rtf: return writeText(path, rtf(table), false, error);
    case Format::OpenDocument: return writeOdt(table, path, error);
    case Format::Pdf: return writePdf(table, path, error);
    case Format::Html: return writeText(path, html(table), false, error);
    case Format::Xml: return writeXml(table, path, error);
    case Format::Dbf: return writeDbf(table, path, error);
    case Format::Sql: return writeText(path, sql(table), false, error);
    case Format::Csv: return writeText(path, separated(table, formats::CsvSeparator, true), true, error);
    case Format::Text: return writeText(path, aligned(table), true, error);
    case Format::LaTeX: return writeText(path, latex(table), false, error);
    // The path plays no part here.
    case Format::Clipboard:
        if (!QGuiApplication::clipboard())
            return fail(error, QStringLiteral("no clipboard"));
        QGuiApplication::clipboard()->setText(separated(table, u'\t', false));
        return true;
    }
    return fail(error, QStringLiteral("unknown format"));
}


QString cellText(const ExportTable &t, int row, int column)
{
    // row and column must be in range, as at() demands; a row with fewer values than columns
    // yields an invalid variant through value().
    const ExportTable::Column &c = t.columns.at(column);
    return displayText(t.rows.at(row).value(column), c.kind, c.money);
}

} // namespace common::exporting
