#pragma once

#include "ReportTemplate.h"

#include <QPointF>

// The editing operations of the report designer on a template, apart from its widgets: bands
// kept in the order the layout reads them, objects kept inside their band.
namespace common::report {

// What is selected: the page (band -1), a band (object -1) or one object of a band.
struct DesignSelection {
    int band = -1;
    int object = -1;
    bool isPage() const { return band < 0; }
    bool isBand() const { return band >= 0 && object < 0; }
    bool isObject() const { return band >= 0 && object >= 0; }
    bool operator==(const DesignSelection &) const = default;
};

class TemplateEditor {
public:
    explicit TemplateEditor(ReportTemplate &document) : m_t(document) {}

    ReportTemplate &document() { return m_t; }
    // The width objects are laid out in: the page without its side margins.
    double contentWidth() const;

    // Inserts a band where the layout expects it and returns its index. The report title,
    // page header, summary and page footer exist once: asking for one that exists returns
    // it. A master data band goes after the section of the band near (or after the last
    // section); a group header goes just before that section's master band and a group
    // footer just after it (the innermost group). -1 when a group band has no master band.
    int insertBand(Band::Type type, int near = -1);
    // Inserts an object of the kind into a band with its default size at a place in the band
    // (kept inside it); returns its index.
    int insertObject(int band, ReportObject::Type type, QPointF at = QPointF());
    // Removes a band (with its objects) or an object; the page cannot be removed. Returns
    // what is selected afterwards.
    DesignSelection remove(const DesignSelection &selection);

    // Moves an object to a place, kept inside its band.
    void moveObjectTo(int band, int object, QPointF topLeft);
    void moveObjectBy(int band, int object, double dx, double dy);
    // Sets an object's size, kept inside its band; lines may be 0 wide or high, other objects
    // are at least kMinSize.
    void resizeObjectTo(int band, int object, QSizeF size);
    void resizeObjectBy(int band, int object, double dw, double dh);
    // Sets a band's height, never below its lowest object.
    void setBandHeight(int band, double height);
    double lowestObjectBottom(int band) const;

    static constexpr double kMinSize = 1.0;     // mm
    static constexpr double kMaxBandHeight = 280; // mm, about an A4 page

private:
    // The master band of the section band belongs to; -1 when it belongs to none.
    int sectionMaster(int band) const;
    int find(Band::Type type) const;
    ReportTemplate &m_t;
};

} // namespace common::report
