#pragma once

#include "ReportTemplate.h"
#include "common/FieldValue.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QStringList>
#include <functional>

// Measuring printed texts, and the one rule that keeps a printed figure whole: a text that
// does not fit its cell is drawn smaller, down to MinFontSize; only a text that does not fit
// even then makes its cell wider. Report bands and printed lists both lay out by it.
namespace common::report {

inline constexpr double MeasureDpi = 300;  // the resolution texts are measured and printed at
inline constexpr double TextPad = 0.5;     // mm the painter leaves either side of a text
inline constexpr double MinFontSize = 5;   // points: the smallest a text is scaled to
inline constexpr double FitSlack = 0.3;    // mm: a text measured to fit is painted whole, rounding aside
// A column of free text keeps at least the width of this much of its texts, so that a name
// wraps no narrower.
inline constexpr auto ShortText = u"四个汉字";

QFont qfont(const FontSpec &spec);

// Free text may wrap between its words; a value of any other kind (a number, a date) prints
// whole on one line.
inline bool isFreeText(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::Memo; }

// Text widths in millimetres, measured as the painter will draw them.
class TextMeasure {
public:
    explicit TextMeasure(const FontSpec &font);
    const FontSpec &spec() const { return m_spec; }
    double lineHeight() const;
    // The widest line of the text.
    double width(const QString &text) const;
    // The width a text needs so that no line breaks inside a number, a code or a date: the
    // whole text when it is one (whole), else its widest word (a run of letters, digits and
    // signs; a Chinese character is a word of its own).
    double unbroken(const QString &text, bool whole) const;
    // The lines a text takes in a width: wrapped at word boundaries (anywhere in a word
    // longer than the width), or cut to one line ending in "…".
    QStringList lines(const QString &text, double widthMm, bool wrap) const;
    // The height of the text wrapped at word boundaries in a width.
    double wrappedHeight(const QString &text, double widthMm) const;

private:
    FontSpec m_spec;
    QFont m_font;
    QFontMetricsF m_fm;
};

// The font size at which a text needs no more than a width (unbroken, as TextMeasure says):
// the font's own size when it fits, else smaller, never below MinFontSize.
double fittingFontSize(const QString &text, const FontSpec &font, double widthMm, bool whole);

// A table's columns at one font size: the width each would like and the least that breaks
// none of its figures.
struct ColumnWidths {
    QList<double> wanted, least;
    static double sum(const QList<double> &widths);
};
struct FittedColumns {
    double fontSize = 9;
    QList<double> widths;
};
// Columns in a room: while their least widths do not fit, the font is made smaller (down to
// MinFontSize) and the columns measured again at that size; then columns wider together than
// the room are narrowed, in proportion where that leaves each its least width, else from the
// room above the least widths (and in proportion past the smallest font, as they must).
FittedColumns fitColumns(double fontSize, double room, ColumnWidths measured,
                         const std::function<ColumnWidths(double fontSize)> &measureAt);

} // namespace common::report
