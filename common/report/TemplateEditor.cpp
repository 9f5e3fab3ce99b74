/*
 * Changes a template in place while keeping its bands in an order the layout can use and its
 * objects inside band and page. Group headers, a master band and group footers that adjoin form a
 * section, found anew from the band list on each call; inserting and removing bands use it to keep
 * headers paired with their footers. Object moves and sizes go through two clamping functions that
 * round to tenths. Bands and objects are addressed by index, so an insertion or removal makes
 * indexes held by the caller out of date.
 */
#include "TemplateEditor.h"

#include <algorithm>
#include <cmath>

namespace common::report {

namespace {

// Places and sizes are kept to a tenth of a millimetre.
double tenth(double mm)
{
    // 12.34 becomes 123.4, then 123, then 12.3.
    return std::round(mm * 10) / 10;
}

// These bands may occur many times; the other types exist at most once as far as insertBand is
// concerned.
bool isSectionBand(Band::Type type)
{
    return type == Band::Type::GroupHeader || type == Band::Type::MasterData || type == Band::Type::GroupFooter;
}

QSizeF defaultSize(ReportObject::Type type)
{
    switch (type) {
    case ReportObject::Type::Text: return {30, 5};
    // A new line has no height, so it starts out horizontal.
    case ReportObject::Type::Line: return {30, 0};
    case ReportObject::Type::Rect: return {30, 10};
    case ReportObject::Type::Picture: return {20, 20};
    }
    return {30, 5};
}

} // namespace

int TemplateEditor::find(Band::Type type) const
{
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (m_t.bands[i].type == type)
            return i;
    return -1;
}

// In page header, header, header, master, footer (0 to 4), bands 1 to 4 all give master 3, first 1
// and last 4. Band 0 belongs to no section and gives the default Section, which callers recognise
// by a negative master.
TemplateEditor::Section TemplateEditor::sectionOf(int band) const
{
    const auto typeAt = [this](int i) { return m_t.bands[i].type; };
    const int n = int(m_t.bands.size());
    Section s;
    if (band < 0 || band >= n)
        return s;
    // Headers run forward to their master band, footers back to theirs.
    int i = band;
    while (i < n && typeAt(i) == Band::Type::GroupHeader)
        ++i;
    while (i >= 0 && i < n && typeAt(i) == Band::Type::GroupFooter)
        --i;
    // Headers with no master after them, or footers with none before them, end up here and form no
    // section.
    if (i < 0 || i >= n || typeAt(i) != Band::Type::MasterData)
        return s;
    s.master = s.first = s.last = i;
    while (s.first > 0 && typeAt(s.first - 1) == Band::Type::GroupHeader)
        --s.first;
    while (s.last + 1 < n && typeAt(s.last + 1) == Band::Type::GroupFooter)
        ++s.last;
    return s;
}

int TemplateEditor::insertBand(Band::Type type, int near)
{
    // A band that may exist once is not doubled: the caller gets the index of the present one and
    // can select it.
    if (!isSectionBand(type)) {
        if (const int existing = find(type); existing >= 0)
            return existing;
    }
    Section section = sectionOf(near);
    // For a group band asked for outside any section, the loop runs on to the end, so the last
    // master band's section is taken.
    if (section.master < 0 && type != Band::Type::MasterData)
        for (int i = 0; i < m_t.bands.size(); ++i)
            if (m_t.bands[i].type == Band::Type::MasterData)
                section = sectionOf(i);
    Band b;
    b.type = type;
    b.height = type == Band::Type::ReportTitle ? 10 : 6;
    int at = int(m_t.bands.size());
    switch (type) {
    case Band::Type::ReportTitle:
        at = 0;
        break;
    case Band::Type::PageHeader:
        // find gives -1 without a report title, so the page header then goes to 0.
        at = find(Band::Type::ReportTitle) + 1;
        break;
    case Band::Type::Summary:
        if (const int footer = find(Band::Type::PageFooter); footer >= 0)
            at = footer;
        break;
    case Band::Type::PageFooter:
        break;
    case Band::Type::MasterData:
        if (section.master >= 0) {
            // Below the section's footers, as a master placed between them and their own master
            // would take them over.
            at = section.last + 1;
        } else {
            for (int i = 0; i < m_t.bands.size(); ++i)
                if (m_t.bands[i].type == Band::Type::Summary || m_t.bands[i].type == Band::Type::PageFooter) {
                    at = i;
                    break;
                }
        }
        break;
    case Band::Type::GroupHeader:
        if (section.master < 0)
            return -1;
        // Directly above the master, so the new group is the innermost one.
        at = section.master;
        if (section.last > section.master) {
            // Footers close groups from the innermost outward: the new innermost group needs
            // one too, or every footer would close the group inside its own.
            Band footer;
            footer.type = Band::Type::GroupFooter;
            footer.height = 0;
            // Header A, master, footer A becomes header A, new header, master, empty footer,
            // footer A. The footer goes in below the master, so the position in at stays valid for
            // the header.
            m_t.bands.insert(section.master + 1, footer);
        }
        break;
    case Band::Type::GroupFooter:
        if (section.master < 0)
            return -1;
        // The empty footer a group header brought is the one this group was waiting for.
        for (int i = section.master + 1; i <= section.last; ++i)
            if (m_t.bands[i].height == 0 && m_t.bands[i].objects.isEmpty()) {
                m_t.bands[i].height = b.height;
                return i;
            }
        at = section.last + 1;
        break;
    }
    m_t.bands.insert(at, b);
    return at;
}

int TemplateEditor::insertObject(int band, ReportObject::Type type, std::optional<QPointF> at)
{
    const double width = m_t.page.contentWidth();
    ReportObject o;
    o.type = type;
    o.rect = QRectF(QPointF(0, 0), defaultSize(type));
    // On a narrow roll a new object is cut to the content width so that it fits from the left
    // edge.
    o.rect.setWidth(qMin(o.rect.width(), width));
    if (type == ReportObject::Type::Text)
        o.text = QStringLiteral("文本");
    QPointF place;
    if (at) {
        place = *at;
    } else {
        // Beside the last row of objects (those starting lowest), else a row below them all.
        const QList<ReportObject> &objects = m_t.bands[band].objects;
        // With a content width of 190 and a lowest row ending at 60, a text 30 wide goes to 60 in
        // that row. If the row ended at 170, the text would reach 200 and starts a new row at 0
        // instead.
        double rowTop = 0, right = 0;
        for (const ReportObject &other : objects)
            rowTop = qMax(rowTop, other.rect.top());
        // One is added to both sides because qFuzzyCompare does not work against zero, and rows at
        // the top of a band lie at 0.
        for (const ReportObject &other : objects)
            if (qFuzzyCompare(other.rect.top() + 1, rowTop + 1))
                right = qMax(right, other.rect.right());
        place = right + o.rect.width() <= width + 1e-6 ? QPointF(right, rowTop) : QPointF(0, lowestObjectBottom(band));
    }
    Band &b = m_t.bands[band];
    // The band must grow before the object is moved, since moveObjectTo keeps it within the band's
    // height. For a given point only the object's own height is made room for, so a low point is
    // pulled up.
    b.height = qMin(kMaxBandHeight, qMax(b.height, (at ? 0 : place.y()) + o.rect.height()));
    b.objects.append(o);
    const int index = int(b.objects.size()) - 1;
    moveObjectTo(band, index, place);
    return index;
}

QList<int> TemplateEditor::removalOf(int band) const
{
    const Section s = sectionOf(band);
    const Band::Type type = m_t.bands[band].type;
    // Taking out an inner footer would make the outer ones close the wrong groups; the empty list
    // tells remove to blank the band instead.
    if (type == Band::Type::GroupFooter && band < s.last)
        return {};
    // Headers and footers have no meaning without their master, so the whole section goes.
    if (type == Band::Type::MasterData) {
        QList<int> all;
        for (int i = s.first; i <= s.last; ++i)
            all.append(i);
        return all;
    }
    if (type == Band::Type::GroupHeader && s.master >= 0) {
        // Of n headers, header l (outermost 0) is closed by footer n-1-l of the footers.
        const int levels = s.master - s.first, level = band - s.first;
        // With headers 2 and 3, master 4 and footers 5 and 6, header 2 has level 0 and footer 5 +
        // (2 - 1 - 0) = 6, and header 3 has footer 5. A result past the last footer means the
        // header has none and goes alone.
        const int footer = s.master + 1 + (levels - 1 - level);
        if (footer <= s.last)
            return {band, footer};
    }
    return {band};
}

DesignSelection TemplateEditor::remove(const DesignSelection &selection)
{
    if (selection.isObject()) {
        m_t.bands[selection.band].objects.removeAt(selection.object);
        return {selection.band, -1};
    }
    if (!selection.isBand())
        return selection;
    QList<int> gone = removalOf(selection.band);
    // The band stays at height 0 as a placeholder, the same form insertBand looks for when a group
    // footer is added later.
    if (gone.isEmpty()) {
        Band &b = m_t.bands[selection.band];
        b.objects.clear();
        b.height = 0;
        return selection;
    }
    std::sort(gone.begin(), gone.end());
    // From the highest index down, so that the lower ones still point at the right bands.
    for (auto i = gone.size() - 1; i >= 0; --i)
        m_t.bands.removeAt(gone[i]);
    if (m_t.bands.isEmpty())
        return {};
    return {qMin(gone.first(), int(m_t.bands.size()) - 1), -1}; // the band that took its place
}

void TemplateEditor::moveObjectTo(int band, int object, QPointF topLeft)
{
    const Band &b = m_t.bands[band];
    QRectF &r = m_t.bands[band].objects[object].rect;
    // An object wider than the page has an upper bound of 0 and so lands at the left edge; the
    // same holds for y and the band's height.
    const double x = qBound(0.0, tenth(topLeft.x()), qMax(0.0, m_t.page.contentWidth() - r.width()));
    const double y = qBound(0.0, tenth(topLeft.y()), qMax(0.0, b.height - r.height()));
    r.moveTopLeft(QPointF(x, y));
}

void TemplateEditor::moveObjectBy(int band, int object, double dx, double dy)
{
    // The sum is rounded again, so from a place on a tenth a step below 0.05 mm moves nothing.
    moveObjectTo(band, object, m_t.bands[band].objects[object].rect.topLeft() + QPointF(dx, dy));
}

void TemplateEditor::resizeObjectTo(int band, int object, QSizeF size)
{
    const Band &b = m_t.bands[band];
    ReportObject &o = m_t.bands[band].objects[object];
    // A line may shrink to 0 in either direction, as horizontal and vertical lines need; other
    // objects stay large enough by kMinSize.
    const double least = o.type == ReportObject::Type::Line ? 0.0 : kMinSize;
    // The top left corner stays put and the size ends at the page or band edge, unless less than
    // the minimum is left there.
    const double w = qBound(least, tenth(size.width()), qMax(least, m_t.page.contentWidth() - o.rect.x()));
    const double h = qBound(least, tenth(size.height()), qMax(least, b.height - o.rect.y()));
    o.rect.setSize(QSizeF(w, h));
}

void TemplateEditor::resizeObjectBy(int band, int object, double dw, double dh)
{
    const QRectF &r = m_t.bands[band].objects[object].rect;
    resizeObjectTo(band, object, QSizeF(r.width() + dw, r.height() + dh));
}

double TemplateEditor::lowestObjectBottom(int band) const
{
    double bottom = 0;
    for (const ReportObject &o : m_t.bands[band].objects)
        bottom = qMax(bottom, o.rect.bottom());
    return bottom;
}

void TemplateEditor::keepObjectsOnPage()
{
    // Sizes are kept: a page narrowed by mistake and widened again gets its layout back (an
    // object wider than the page starts at its left edge and is cut at its right).
    for (int i = 0; i < m_t.bands.size(); ++i)
        for (int j = 0; j < m_t.bands[i].objects.size(); ++j)
            moveObjectTo(i, j, m_t.bands[i].objects[j].rect.topLeft());
}

void TemplateEditor::setBandHeight(int band, double height)
{
    // A band cannot be made lower than its objects reach: with one ending at 12.5, asking for 8
    // gives 12.5.
    m_t.bands[band].height = qBound(lowestObjectBottom(band), tenth(height), kMaxBandHeight);
}

} // namespace common::report
