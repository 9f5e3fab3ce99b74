#pragma once

#include "ReportTemplate.h"

#include <QPointF>
#include <optional>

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

    // Inserts a band where the layout expects it and returns its index. The report title,
    // page header, summary and page footer exist once: asking for one that exists returns
    // it. A master data band goes after the section of the band near (or after the last
    // section). A group header becomes the innermost group of that section's master band;
    // when the section has group footers it gets an empty one of its own (height 0), so that
    // each footer keeps closing the group it closed. A group footer takes the place of such
    // an empty footer, else closes the innermost group that has none yet (after the
    // section's last footer). -1 when a group band has no master band.
    int insertBand(Band::Type type, int near = -1);
    // Inserts an object of the kind into a band with its default size, at a place (kept
    // inside the band) or else beside the last row of objects, or a row below when it does
    // not fit there (the band grows to hold it); returns its index.
    int insertObject(int band, ReportObject::Type type, std::optional<QPointF> at = std::nullopt);
    // The bands removing a band takes with it: a master band its whole section, a group
    // header its footer. Empty for a group footer that outer footers follow: it can only be
    // emptied (it keeps their groups apart).
    QList<int> removalOf(int band) const;
    // Removes an object, or a band with what removalOf names (or empties it when that is
    // nothing). The page cannot be removed. Returns what is selected afterwards.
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
    // After the page changed: objects moved back onto the paper, their sizes kept.
    void keepObjectsOnPage();

    static constexpr double kMinSize = 1.0;       // mm
    static constexpr double kMaxBandHeight = 280; // mm, about an A4 page

private:
    // The bands of the section a band belongs to (its group headers, master band and group
    // footers); master -1 when it belongs to none.
    struct Section {
        int first = -1, master = -1, last = -1;
    };
    Section sectionOf(int band) const;
    int find(Band::Type type) const;
    ReportTemplate &m_t;
};

} // namespace common::report
