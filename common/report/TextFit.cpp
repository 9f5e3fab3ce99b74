/*
 * Measures texts in millimetres at the print resolution and finds the font sizes and column widths
 * at which they fit. TextMeasure prepares its font metrics once and converts each pixel result by
 * PxPerMm. fittingFontSize builds a new TextMeasure for each size it tries, while fitColumns
 * leaves measuring to its callback and works on the sums. Both only go down in size and stop at
 * MinFontSize, where a text can still be too wide.
 */
#include "TextFit.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <numeric>

namespace common::report {

namespace {

constexpr double PxPerMm = MeasureDpi / 25.4;

const QImage &measureDevice()
{
    // Only the resolution of this image matters; nothing is painted on it. QImage takes whole dots
    // per metre, so 300 / 0.0254 becomes 11811.
    static const QImage image = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(MeasureDpi / 0.0254));
        img.setDotsPerMeterY(int(MeasureDpi / 0.0254));
        return img;
    }();
    return image;
}

} // namespace

QFont qfont(const FontSpec &spec)
{
    QFont f;
    if (!spec.family.isEmpty())
        f.setFamily(spec.family);
    f.setPointSizeF(spec.size > 0 ? spec.size : 9);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    return f;
}

TextMeasure::TextMeasure(const FontSpec &font) : m_spec(font), m_font(qfont(font)), m_fm(m_font, &measureDevice()) {}

double TextMeasure::lineHeight() const
{
    return std::max(m_fm.height(), m_fm.lineSpacing()) / PxPerMm;
}

double TextMeasure::width(const QString &text) const
{
    if (!text.contains(u'\n'))
        return m_fm.horizontalAdvance(text) / PxPerMm;
    double widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, m_fm.horizontalAdvance(line) / PxPerMm);
    return widest;
}

double TextMeasure::unbroken(const QString &text, bool whole) const
{
    if (whole)
        return width(text);
    // "AB-12 四个" yields "AB-12", "四" and "个"; spaces match neither branch and so add no width.
    static const QRegularExpression word(QStringLiteral("[^\\s\\p{Han}]+|\\p{Han}"));
    double widest = 0;
    for (auto it = word.globalMatch(text); it.hasNext();)
        widest = std::max(widest, width(it.next().captured()));
    return widest;
}

QStringList TextMeasure::lines(const QString &text, double widthMm, bool wrap) const
{
    const double px = widthMm * PxPerMm;
    const bool multiLine = text.contains(u'\n');
    if (!multiLine && m_fm.horizontalAdvance(text) <= px)
        return {text};
    if (!wrap) {
        QString one = text;
        one.replace(u'\n', u' ');
        return {m_fm.elidedText(one, Qt::ElideRight, px)};
    }
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(u'\n')) {
        // Empty paragraphs take this path too, so a blank line in the text stays a line in the
        // result.
        if (m_fm.horizontalAdvance(paragraph) <= px) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, m_font, &measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(px);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out << piece;
        }
        layout.endLayout();
    }
    return out;
}

double TextMeasure::wrappedHeight(const QString &text, double widthMm) const
{
    return m_fm.boundingRect(QRectF(0, 0, widthMm * PxPerMm, 1e6), Qt::TextWordWrap, text).height() / PxPerMm;
}

double fittingFontSize(const QString &text, const FontSpec &font, double widthMm, bool whole)
{
    double size = font.size > 0 ? font.size : 9;
    FontSpec spec = font;
    // A text needing 30 mm in a 20 mm cell at 9 points is tried next at 6 points and measured
    // again. Taking at least 0.1 off each time makes the loop end. A font already below
    // MinFontSize keeps its own size.
    for (;;) {
        spec.size = size;
        const double needed = TextMeasure(spec).unbroken(text, whole);
        if (needed <= widthMm || size <= MinFontSize)
            return size;
        // Text widths grow about in proportion to the size; a tenth of a point less until it fits.
        size = std::max(MinFontSize, std::min(size - 0.1, std::floor(size * widthMm / needed * 10) / 10));
    }
}

double ColumnWidths::sum(const QList<double> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

FittedColumns fitColumns(double fontSize, double room, ColumnWidths w, const std::function<ColumnWidths(double fontSize)> &measureAt)
{
    // Least widths of 120 in a room of 100 turn 9 points into 7.5. The widths must belong to the
    // current fontSize, hence the new measurement before the next test.
    while (ColumnWidths::sum(w.least) > room && fontSize > MinFontSize) {
        fontSize = std::max(MinFontSize, std::floor(fontSize * room / ColumnWidths::sum(w.least) * 10) / 10);
        w = measureAt(fontSize);
    }
    const double wanted = ColumnWidths::sum(w.wanted), least = ColumnWidths::sum(w.least);
    FittedColumns out{fontSize, w.wanted};
    if (wanted <= room)
        return out;
    const double scale = room / wanted;
    bool breaks = false;
    for (int c = 0; c < out.widths.size(); ++c)
        breaks = breaks || w.wanted.at(c) * scale < w.least.at(c);
    // With wanted 60 and 60, least 60 and 20 and a room of 100, plain scaling gives 50 and 50 and
    // breaks the first column. Each then gets its least plus half of what it wants beyond that: 60
    // and 40. The divisor is above zero, since here wanted > room > least.
    const bool fromRoom = breaks && least < room;
    for (int c = 0; c < out.widths.size(); ++c)
        out.widths[c] = fromRoom ? w.least.at(c) + (w.wanted.at(c) - w.least.at(c)) * (room - least) / (wanted - least)
                                 : w.wanted.at(c) * scale;
    return out;
}

} // namespace common::report
