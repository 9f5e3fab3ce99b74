/*
 * Draws the toolbar and menu images in code instead of loading picture files. An index selects a
 * glyph and a colour from a fixed table, drawImage scales a 16-unit drawing to the wanted size,
 * and icon() joins two sizes into one QIcon. Finished icons stay in a static table, so later calls
 * from other lists reuse them. The position in the image table is the public index, so entries
 * must keep their order.
 */
#include "ImageList.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace workstation {

namespace {

// Document comes first and so has the value 0, which a table entry without an initialiser would
// get. A new glyph also needs a case in drawGlyph, or its image stays transparent.
enum class Glyph { Document, Chart, Person, People, Card, Gear, Box, BoxIn, BoxOut, Cart, Calendar, Clock, Coin, Key, Magnifier, Book, Truck, Gift, Arrows, Bell };

struct Image {
    Glyph glyph;
    // Written as 0xRRGGBB without alpha; the QColor constructor for a QRgb ignores alpha, so the
    // colours are still opaque.
    QRgb colour;
};

// The list in index order. The entries name their images by index: 16 the business reports,
// 19 the member reports, 32 the personnel reports; the other hubs use the rest.
constexpr Image kImages[TImageList::Count] = {
    {Glyph::Card, 0x2e7d32},      {Glyph::Document, 0x1565c0}, {Glyph::Gear, 0x546e7a},     {Glyph::Person, 0x6a1b9a},
    {Glyph::Document, 0x00838f},  {Glyph::Book, 0x4e342e},     {Glyph::Calendar, 0xc62828}, {Glyph::Key, 0xef6c00},
    {Glyph::Bell, 0xf9a825},      {Glyph::Gift, 0xad1457},     {Glyph::Gear, 0x37474f},     {Glyph::People, 0x283593},
    {Glyph::Box, 0x8d6e63},       {Glyph::Clock, 0x00695c},    {Glyph::Coin, 0xf57f17},     {Glyph::Arrows, 0x0277bd},
    {Glyph::Chart, 0x1565c0},     {Glyph::Calendar, 0xd84315}, {Glyph::Key, 0x6d4c41},      {Glyph::Person, 0x2e7d32},
    {Glyph::Card, 0x0277bd},      {Glyph::Cart, 0xe65100},     {Glyph::Coin, 0xc49000},     {Glyph::Document, 0x5d4037},
    {Glyph::Bell, 0x7b1fa2},      {Glyph::BoxIn, 0x2e7d32},    {Glyph::BoxOut, 0xc62828},   {Glyph::Card, 0xb8860b},
    {Glyph::Clock, 0x1565c0},     {Glyph::Gift, 0xc2185b},     {Glyph::Chart, 0x00897b},    {Glyph::Magnifier, 0x37474f},
    {Glyph::People, 0x6a1b9a},    {Glyph::Arrows, 0x558b2f},   {Glyph::Document, 0x283593}, {Glyph::Truck, 0x455a64},
    {Glyph::Book, 0x1b5e20},      {Glyph::Gear, 0x8e24aa},     {Glyph::Calendar, 0x0d47a1}, {Glyph::Magnifier, 0xbf360c},
};

// Draws one glyph in a 16 x 16 square (the painter scaled to the pixmap).
void drawGlyph(QPainter &p, const Image &image)
{
    // Sets a common start for the glyphs: a darker outline and a light fill, both derived from the
    // one table colour. A case changes pen or brush only where it differs, and later shapes paint
    // over earlier ones.
    const QColor colour(image.colour);
    const QColor light = colour.lighter(170);
    // The width is in drawing units and scales too: 1.2 becomes 2.4 pixels in the 32-pixel image.
    const QPen outline(colour.darker(130), 1.2);
    p.setPen(outline);
    p.setBrush(light);
    switch (image.glyph) {
    case Glyph::Document:
        p.drawPolygon(QPolygonF({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}));
        for (qreal y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    case Glyph::Chart:
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
        p.setBrush(colour);
        // The three bars differ in top and height but share the bottom edge at 14: 8 + 6, 4 + 10
        // and 6 + 8.
        p.drawRect(QRectF(2.5, 8, 3, 6));
        p.drawRect(QRectF(6.5, 4, 3, 10));
        p.drawRect(QRectF(10.5, 6, 3, 8));
        break;
    case Glyph::Person:
        p.setBrush(colour);
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 9, 11, 6), 3, 3);
        break;
    case Glyph::People:
        // The rear figure is drawn first in the light fill, so the front one in full colour
        // overlaps it.
        p.drawEllipse(QRectF(8.5, 2, 5, 5));
        p.drawRoundedRect(QRectF(7.5, 8, 7.5, 6), 2.5, 2.5);
        p.setBrush(colour);
        p.drawEllipse(QRectF(2.5, 3, 5.5, 5.5));
        p.drawRoundedRect(QRectF(1, 9.5, 8.5, 5.5), 2.5, 2.5);
        break;
    case Glyph::Card:
        p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
        p.setBrush(colour);
        p.drawRect(QRectF(1.5, 5.5, 13, 2));
        p.drawLine(QPointF(3.5, 10.5), QPointF(8, 10.5));
        break;
    case Glyph::Gear: {
        p.setBrush(colour);
        // Eight teeth at steps of 45 degrees. Each turn starts from the saved state; without save
        // and restore the shifts and rotations would add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.2, -7, 2.4, 3));
            p.restore();
        }
        // The disc of radius 4.8 hides the inner ends of the teeth, which reach in to radius 4.
        p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
        break;
    }
    case Glyph::Box:
    case Glyph::BoxIn:
    case Glyph::BoxOut:
        p.drawRect(QRectF(2.5, 7.5, 11, 7));
        p.drawLine(QPointF(2.5, 10), QPointF(13.5, 10));
        if (image.glyph != Glyph::Box) {
            // An arrow into or out of the box.
            p.setPen(QPen(colour, 1.8));
            p.drawLine(QPointF(8, 1), QPointF(8, 6.5));
            // For BoxIn the tip at 6.5 lies below the back at 4, so the head points down into the
            // box; for BoxOut the tip at 1 lies above 3.5 and it points up.
            const qreal tip = image.glyph == Glyph::BoxIn ? 6.5 : 1;
            const qreal back = image.glyph == Glyph::BoxIn ? 4 : 3.5;
            p.drawPolyline(QPolygonF({{5.5, back}, {8, tip}, {10.5, back}}));
        } else {
            p.drawPolygon(QPolygonF({{2.5, 7.5}, {5, 3.5}, {11, 3.5}, {13.5, 7.5}}));
        }
        break;
    case Glyph::Cart:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{0.5, 2}, {3, 2}, {5, 10.5}, {13, 10.5}}));
        p.setBrush(light);
        p.drawPolygon(QPolygonF({{3.8, 4.5}, {14.5, 4.5}, {13, 8.5}, {4.6, 8.5}}));
        p.setBrush(colour);
        p.drawEllipse(QPointF(6, 13.5), 1.4, 1.4);
        p.drawEllipse(QPointF(12, 13.5), 1.4, 1.4);
        break;
    case Glyph::Calendar:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3, 13, 11.5));
        p.setBrush(colour);
        p.drawRect(QRectF(1.5, 3, 13, 3));
        // Six day marks: columns at x 3.5, 7 and 10.5, rows at y 8 and 11.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(3.5 + col * 3.5, 8 + row * 3, 1.5, 1.5));
        break;
    case Glyph::Clock:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(colour, 1.6));
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Glyph::Coin:
        p.setBrush(light);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
        p.setPen(QPen(colour.darker(130), 1.4));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    case Glyph::Key:
        p.setBrush(colour);
        p.drawEllipse(QPointF(4.8, 8), 3.5, 3.5);
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(8, 8), QPointF(15, 8));
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11));
        p.drawLine(QPointF(14.5, 8), QPointF(14.5, 10.5));
        // The hole gets no outline, because the 2-unit pen used for the shaft would nearly fill
        // it.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(4.3, 8), 1.2, 1.2);
        break;
    case Glyph::Magnifier:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
        p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        break;
    case Glyph::Book:
        p.setBrush(colour);
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 1.2, 13));
        p.drawRect(QRectF(7, 4, 4, 2.5));
        break;
    case Glyph::Truck:
        p.drawRect(QRectF(0.5, 4, 9, 7.5));
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({{9.5, 6.5}, {13, 6.5}, {15.5, 9}, {15.5, 11.5}, {9.5, 11.5}}));
        p.setBrush(Qt::white);
        // The wheels come last so that they cover the lower edge of the load and the cab at 11.5.
        p.drawEllipse(QPointF(4, 12.5), 1.7, 1.7);
        p.drawEllipse(QPointF(12, 12.5), 1.7, 1.7);
        break;
    case Glyph::Gift:
        p.drawRect(QRectF(2, 6.5, 12, 8));
        p.drawRect(QRectF(1, 4, 14, 3));
        p.setBrush(colour);
        p.drawRect(QRectF(7, 4, 2, 10.5));
        // Leaves the two loops of the bow hollow; they meet at x 8, the middle of the ribbon.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 1, 4, 3));
        p.drawEllipse(QRectF(8, 1, 4, 3));
        break;
    case Glyph::Arrows:
        p.setPen(QPen(colour, 1.8));
        p.drawLine(QPointF(2, 5), QPointF(13, 5));
        p.drawPolyline(QPolygonF({{10, 2}, {13.5, 5}, {10, 8}}));
        p.drawLine(QPointF(3, 11), QPointF(14, 11));
        p.drawPolyline(QPolygonF({{6, 8}, {2.5, 11}, {6, 14}}));
        break;
    case Glyph::Bell: {
        p.setBrush(colour);
        QPainterPath bell;
        bell.moveTo(2.5, 12.5);
        // The two curves mirror each other about x 8: control points 4.5 and 3.5 on the left
        // answer 11.5 and 12.5 on the right. A change to one side needs the same on the other.
        bell.cubicTo(4.5, 10, 3.5, 3, 8, 3);
        bell.cubicTo(12.5, 3, 11.5, 10, 13.5, 12.5);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(8, 14), 1.5, 1.5);
        break;
    }
    }
}

QPixmap drawImage(const Image &image, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it is cleared before painting; the parts no glyph
    // covers stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 16.0 forces floating-point division: size 32 gives 2, and a size such as 24 would give
    // 1.5 instead of 1.
    p.scale(size / 16.0, size / 16.0);
    drawGlyph(p, image);
    return pixmap;
}

} // namespace

QIcon TImageList::icon(int index) const
{
    // Guards the array access below; an index outside the list gives an empty icon, not an error.
    if (index < 0 || index >= Count)
        return {};
    // Drawn once per run: every hub shares the same list.
    static QHash<int, QIcon> drawn;
    auto it = drawn.find(index);
    if (it == drawn.end()) {
        QIcon icon;
        // Each size is drawn on its own rather than enlarged from the smaller one, so lines stay
        // sharp at 32 pixels.
        for (int size : {16, 32})
            icon.addPixmap(drawImage(kImages[index], size));
        // insert returns the iterator to the new entry, so both paths end with it pointing at a
        // stored icon.
        it = drawn.insert(index, icon);
    }
    return *it;
}

} // namespace workstation
