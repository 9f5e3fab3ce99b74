/*
 * Lays out captions and paints the background for transparent controls. WrapText breaks text into
 * lines by measured width, FitText drops the lines that exceed the height and marks the cut, and
 * FittedTextCache keeps the results with their extents. These steps share CR LF as the line
 * separator, which FitText and the cache split on again. PaintUnderneath is independent of the
 * text code: it renders the parent and the overlapping siblings below a control into a painter.
 */
#include "GraphText.h"

#include <QPainter>
#include <QWidget>

namespace workstation::text {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// A line may end after one of these characters, which stays on that line, though trailing spaces
// are trimmed later.
bool isBreakChar(QChar c)
{
    static const QString breaks = QStringLiteral(" !),-./:;>?\\]}");
    return breaks.contains(c);
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Marks a widget as being painted as a copy for another control, so that a transparent board
// inside it does not paint itself into its own background.
const char *const PaintingCopyProperty = "tileboardPaintingCopy";

class PaintingCopyMark {
public:
    explicit PaintingCopyMark(QWidget *w) : widget(w) { widget->setProperty(PaintingCopyProperty, true); }
    // Setting an invalid variant removes the dynamic property, so the mark lasts exactly as long
    // as this object's scope.
    ~PaintingCopyMark() { widget->setProperty(PaintingCopyProperty, QVariant()); }
    PaintingCopyMark(const PaintingCopyMark &) = delete;
    PaintingCopyMark &operator=(const PaintingCopyMark &) = delete;

private:
    QWidget *widget;
};

} // namespace

QString CutMarker(const QFontMetrics &metrics)
{
    const QChar ellipsis(0x2026);
    return metrics.inFont(ellipsis) ? QString(ellipsis) : QStringLiteral("...");
}

QString WrapText(const QFontMetrics &metrics, const QString &text, int maxWidth)
{
    QString result;
    bool firstLine = true;
    const int n = text.size();
    int i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    while (i < n) {
        const int r = i;
        int last = -1;
        int p = r;
        while (p < n && !isLineEnd(text[p])) {
            // The first character is accepted even if it is too wide; otherwise a narrow maxWidth
            // would leave the loop without progress.
            if (last < 0 || metrics.horizontalAdvance(text.mid(r, p - r + 1)) <= maxWidth) {
                last = p;
                ++p;
            } else {
                break;
            }
        }
        int lineEnd = p;
        int next = p;
        const bool atLineEnd = p < n && isLineEnd(text[p]);
        // The line overflowed. If the overflowing character is a space or tab, the line ends right
        // there; otherwise it goes back to the last break character, or splits the word if there
        // is none. If four characters of "ab cd" fit, the search goes back from "c" to the space,
        // giving "ab" and then "cd".
        if (p < n && !atLineEnd) {
            if (text[p] != u' ' && text[p] != u'\t') {
                int k = last;
                while (k >= r && !isBreakChar(text[k]))
                    --k;
                lineEnd = k >= r ? k + 1 : last + 1;
                next = lineEnd;
            }
        }
        QString line = text.mid(r, lineEnd - r);
        while (line.endsWith(u' '))
            line.chop(1);
        if (atLineEnd) {
            // Two different line-end characters in a row form one break, so CR LF counts once
            // while two LFs leave an empty line between them.
            const QChar c = text[p];
            ++p;
            if (p < n && isLineEnd(text[p]) && text[p] != c)
                ++p;
            next = p;
            // A break at the very end has no following line to add it, so it is appended here: "a"
            // plus LF becomes "a" plus CR LF.
            if (p == n)
                line += LineBreak;
        }
        while (next < n && text[next] == u' ')
            ++next;
        // A flag is needed because the first line may be empty; testing result for emptiness would
        // lose a leading blank line.
        if (firstLine) {
            result = line;
            firstLine = false;
        } else {
            result += LineBreak + line;
        }
        i = next;
    }
    return result;
}

QString FitText(const QFontMetrics &metrics, const QString &text, const GraphRect &rect)
{
    const QString wrapped = WrapText(metrics, text, rect.width());
    QStringList lines = wrapped.split(LineBreak);
    int height = 0;
    int fitting = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        height += metrics.height();
        if (height > rect.height()) {
            fitting = i;
            break;
        }
    }
    if (fitting == lines.size())
        return wrapped;
    if (fitting == 0)
        return QString();
    lines = lines.mid(0, fitting);
    const QString marker = CutMarker(metrics);
    QString line = lines.takeLast() + marker;
    // Characters go from just before the marker, so the marker stays whole. The loop stops when
    // nothing else is left, even if the marker alone is too wide.
    while (metrics.horizontalAdvance(line) > rect.width() && line.size() > marker.size())
        line.remove(line.size() - marker.size() - 1, 1);
    lines.append(line);
    return lines.join(LineBreak);
}

const FittedText &FittedTextCache::fit(const QFont &font, const QString &text, QSize area)
{
    Key key{font, text, area};
    if (const auto found = m_fitted.constFind(key); found != m_fitted.constEnd())
        return *found;
    // Captions of bills come and go: the cache starts afresh rather than grow with them.
    if (m_fitted.size() >= 4096)
        m_fitted.clear();
    const QFontMetrics metrics(font);
    FittedText fitted;
    fitted.shown = FitText(metrics, text, GraphRect(0, 0, area.width(), area.height()));
    const QStringList lines = fitted.shown.split(LineBreak);
    for (const QString &line : lines)
        fitted.width = std::max(fitted.width, metrics.horizontalAdvance(line));
    // Splitting an empty string still yields one element, so empty text is given height 0
    // explicitly.
    fitted.height = fitted.shown.isEmpty() ? 0 : int(lines.size()) * metrics.height();
    // The reference points into the hash, and a later call may clear or rehash it, so use or copy
    // the result before calling fit again.
    return *m_fitted.insert(std::move(key), std::move(fitted));
}

void PaintUnderneath(QWidget *control, QPainter &painter, int x, int y)
{
    if (!control || !control->parentWidget())
        return;
    QWidget *parent = control->parentWidget();
    const PaintingCopyMark parentMark(parent);
    // For a control at (100, 50) and client point (10, 5), the parent is drawn at (-110, -55),
    // which puts its point (110, 55) at the origin. Children are left out of this pass, so the
    // control does not paint itself.
    const QPoint origin(-(x + control->x()), -(y + control->y()));
    parent->render(&painter, origin, QRegion(parent->rect()),
                   QWidget::DrawWindowBackground);
    const GraphRect controlBounds = GraphRect::fromQRect(control->geometry());
    for (QObject *child : parent->children()) {
        // Qt keeps child widgets in stacking order from the bottom up, so those after the control
        // lie above it and do not belong in its background.
        if (child == control)
            break;
        auto *sibling = qobject_cast<QWidget *>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible()
            || !geometry::RectsMeet(GraphRect::fromQRect(sibling->geometry()), controlBounds))
            continue;
        const PaintingCopyMark siblingMark(sibling);
        const QPoint at(sibling->x() - x - control->x(), sibling->y() - y - control->y());
        sibling->render(&painter, at, QRegion(sibling->rect()),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

} // namespace workstation::text
