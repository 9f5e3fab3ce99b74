#include "TemplateEditor.h"

#include <cmath>

namespace common::report {

namespace {

// Places and sizes are kept to a tenth of a millimetre.
double tenth(double mm)
{
    return std::round(mm * 10) / 10;
}

bool isSectionBand(Band::Type type)
{
    return type == Band::Type::GroupHeader || type == Band::Type::MasterData || type == Band::Type::GroupFooter;
}

QSizeF defaultSize(ReportObject::Type type)
{
    switch (type) {
    case ReportObject::Type::Text: return {30, 5};
    case ReportObject::Type::Line: return {30, 0};
    case ReportObject::Type::Rect: return {30, 10};
    case ReportObject::Type::Picture: return {20, 20};
    }
    return {30, 5};
}

} // namespace

double TemplateEditor::contentWidth() const
{
    return qMax(0.0, m_t.page.width() - m_t.page.marginLeft - m_t.page.marginRight);
}

int TemplateEditor::find(Band::Type type) const
{
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (m_t.bands[i].type == type)
            return i;
    return -1;
}

int TemplateEditor::sectionMaster(int band) const
{
    if (band < 0 || band >= m_t.bands.size())
        return -1;
    int i = band;
    // Headers run forward to their master band, footers back to theirs.
    while (i < m_t.bands.size() && m_t.bands[i].type == Band::Type::GroupHeader)
        ++i;
    while (i >= 0 && i < m_t.bands.size() && m_t.bands[i].type == Band::Type::GroupFooter)
        --i;
    return i >= 0 && i < m_t.bands.size() && m_t.bands[i].type == Band::Type::MasterData ? i : -1;
}

int TemplateEditor::insertBand(Band::Type type, int near)
{
    const bool once = !isSectionBand(type);
    if (once) {
        if (const int existing = find(type); existing >= 0)
            return existing;
    }
    int master = sectionMaster(near);
    if (master < 0 && type != Band::Type::MasterData)
        for (int i = 0; i < m_t.bands.size(); ++i)
            if (m_t.bands[i].type == Band::Type::MasterData)
                master = i;
    int at = int(m_t.bands.size());
    switch (type) {
    case Band::Type::ReportTitle:
        at = 0;
        break;
    case Band::Type::PageHeader:
        at = find(Band::Type::ReportTitle) + 1;
        break;
    case Band::Type::Summary:
        if (const int footer = find(Band::Type::PageFooter); footer >= 0)
            at = footer;
        break;
    case Band::Type::PageFooter:
        break;
    case Band::Type::MasterData:
        if (master >= 0) {
            at = master + 1;
            while (at < m_t.bands.size() && m_t.bands[at].type == Band::Type::GroupFooter)
                ++at;
        } else {
            for (int i = 0; i < m_t.bands.size(); ++i)
                if (m_t.bands[i].type == Band::Type::Summary || m_t.bands[i].type == Band::Type::PageFooter) {
                    at = i;
                    break;
                }
        }
        break;
    case Band::Type::GroupHeader:
        if (master < 0)
            return -1;
        at = master;
        break;
    case Band::Type::GroupFooter:
        if (master < 0)
            return -1;
        at = master + 1;
        break;
    }
    Band b;
    b.type = type;
    b.height = type == Band::Type::ReportTitle ? 10 : 6;
    m_t.bands.insert(at, b);
    return at;
}

int TemplateEditor::insertObject(int band, ReportObject::Type type, QPointF at)
{
    Band &b = m_t.bands[band];
    ReportObject o;
    o.type = type;
    o.rect = QRectF(QPointF(0, 0), defaultSize(type));
    if (type == ReportObject::Type::Text)
        o.text = QStringLiteral("文本");
    o.rect.setWidth(qMin(o.rect.width(), contentWidth()));
    b.height = qMax(b.height, o.rect.height());
    b.objects.append(o);
    const int index = int(b.objects.size()) - 1;
    moveObjectTo(band, index, at);
    return index;
}

DesignSelection TemplateEditor::remove(const DesignSelection &selection)
{
    if (selection.isObject()) {
        m_t.bands[selection.band].objects.removeAt(selection.object);
        return {selection.band, -1};
    }
    if (selection.isBand()) {
        m_t.bands.removeAt(selection.band);
        if (m_t.bands.isEmpty())
            return {};
        return {qMin(selection.band, int(m_t.bands.size()) - 1), -1}; // the band that took its place
    }
    return selection;
}

void TemplateEditor::moveObjectTo(int band, int object, QPointF topLeft)
{
    const Band &b = m_t.bands[band];
    QRectF &r = m_t.bands[band].objects[object].rect;
    const double x = qBound(0.0, tenth(topLeft.x()), qMax(0.0, contentWidth() - r.width()));
    const double y = qBound(0.0, tenth(topLeft.y()), qMax(0.0, b.height - r.height()));
    r.moveTopLeft(QPointF(x, y));
}

void TemplateEditor::moveObjectBy(int band, int object, double dx, double dy)
{
    moveObjectTo(band, object, m_t.bands[band].objects[object].rect.topLeft() + QPointF(dx, dy));
}

void TemplateEditor::resizeObjectTo(int band, int object, QSizeF size)
{
    const Band &b = m_t.bands[band];
    ReportObject &o = m_t.bands[band].objects[object];
    const double least = o.type == ReportObject::Type::Line ? 0.0 : kMinSize;
    const double w = qBound(least, tenth(size.width()), qMax(least, contentWidth() - o.rect.x()));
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

void TemplateEditor::setBandHeight(int band, double height)
{
    m_t.bands[band].height = qBound(lowestObjectBottom(band), tenth(height), kMaxBandHeight);
}

} // namespace common::report
