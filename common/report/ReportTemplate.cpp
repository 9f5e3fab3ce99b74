/*
 * Converts a report template to and from its JSON document and works out the page measures bands
 * are laid out in. Writing leaves out many settings that are unset or do not apply, and reading
 * fills such gaps with defaults, so the defaults in the two directions belong together. Two name
 * tables serve both directions for bands and objects. Reading builds a separate template and hands
 * it over only when everything was accepted, while unknown band or object types end it with a
 * reason.
 */
#include "ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace common::report {

namespace {

struct Named { Band::Type type; const char *name; };
// These names are stored in templates: after renaming one, existing documents that use it are
// refused as having an unknown band type.
constexpr Named kBandNames[] = {
    {Band::Type::ReportTitle, "reportTitle"}, {Band::Type::PageHeader, "pageHeader"},
    {Band::Type::GroupHeader, "groupHeader"}, {Band::Type::MasterData, "masterData"},
    {Band::Type::GroupFooter, "groupFooter"}, {Band::Type::Summary, "summary"},
    {Band::Type::PageFooter, "pageFooter"},
};

// A type added to the enum needs an entry here too, otherwise it is written without a type and
// refused when read back.
constexpr std::pair<ReportObject::Type, const char *> kObjectNames[] = {
    {ReportObject::Type::Text, "text"}, {ReportObject::Type::Line, "line"},
    {ReportObject::Type::Rect, "rect"}, {ReportObject::Type::Picture, "picture"},
};

QString alignName(Qt::Alignment a)
{
    // Only the horizontal part is stored; alignFrom adds vertical centring again for every text.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

Qt::Alignment alignFrom(const QString &name)
{
    // A missing or unknown name counts as left, which also covers lines, rectangles and pictures,
    // whose alignment is not written.
    const Qt::Alignment h = name == QLatin1String("center") ? Qt::AlignHCenter
                          : name == QLatin1String("right")  ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

QJsonObject objectToJson(const ReportObject &o)
{
    QJsonObject j;
    for (const auto &[type, name] : kObjectNames)
        if (type == o.type)
            j[QStringLiteral("type")] = QLatin1String(name);
    j[QStringLiteral("x")] = o.rect.x();
    j[QStringLiteral("y")] = o.rect.y();
    j[QStringLiteral("w")] = o.rect.width();
    j[QStringLiteral("h")] = o.rect.height();
    // Only what the object's type uses is written, so values set for another type come back as
    // defaults after a save and load.
    switch (o.type) {
    case ReportObject::Type::Text: {
        j[QStringLiteral("text")] = o.text;
        QJsonObject f;
        // An absent family is read back as an empty string, which stands for the application's
        // font.
        if (!o.font.family.isEmpty())
            f[QStringLiteral("family")] = o.font.family;
        f[QStringLiteral("size")] = o.font.size;
        if (o.font.bold)
            f[QStringLiteral("bold")] = true;
        if (o.font.italic)
            f[QStringLiteral("italic")] = true;
        j[QStringLiteral("font")] = f;
        j[QStringLiteral("align")] = alignName(o.align);
        if (o.wordWrap)
            j[QStringLiteral("wrap")] = true;
        // The line width of a text goes with its frame: an unframed text set to 0.5 comes back
        // with 0.2.
        if (o.frame) {
            j[QStringLiteral("frame")] = true;
            j[QStringLiteral("lineWidth")] = o.lineWidth;
        }
        break;
    }
    case ReportObject::Type::Line:
    case ReportObject::Type::Rect:
        j[QStringLiteral("lineWidth")] = o.lineWidth;
        break;
    case ReportObject::Type::Picture:
        // JSON has no binary type, so the bytes go in as Base64, four characters for three bytes:
        // a 300,000 byte image takes 400,000 characters.
        j[QStringLiteral("data")] = QString::fromLatin1(o.picture.toBase64());
        break;
    }
    return j;
}

bool objectFromJson(const QJsonObject &j, ReportObject &o, QString &error)
{
    const QString type = j.value(QStringLiteral("type")).toString();
    bool known = false;
    for (const auto &[t, name] : kObjectNames)
        if (type == QLatin1String(name)) {
            o.type = t;
            known = true;
        }
    // Decided before anything else is read, so an object of unknown type leaves o as it was.
    if (!known) {
        error = QStringLiteral("unknown object type: ") + type;
        return false;
    }
    // All fields are read whatever the type, since absent ones simply yield defaults; a missing
    // coordinate or size becomes 0.
    o.rect = QRectF(j.value(QStringLiteral("x")).toDouble(), j.value(QStringLiteral("y")).toDouble(),
                    j.value(QStringLiteral("w")).toDouble(), j.value(QStringLiteral("h")).toDouble());
    o.text = j.value(QStringLiteral("text")).toString();
    const QJsonObject f = j.value(QStringLiteral("font")).toObject();
    o.font.family = f.value(QStringLiteral("family")).toString();
    // The fallbacks 9 here and 0.2 for the line width repeat the defaults in FontSpec and
    // ReportObject and should change with them.
    o.font.size = f.value(QStringLiteral("size")).toDouble(9);
    o.font.bold = f.value(QStringLiteral("bold")).toBool();
    o.font.italic = f.value(QStringLiteral("italic")).toBool();
    o.align = alignFrom(j.value(QStringLiteral("align")).toString());
    o.wordWrap = j.value(QStringLiteral("wrap")).toBool();
    o.frame = j.value(QStringLiteral("frame")).toBool();
    o.lineWidth = j.value(QStringLiteral("lineWidth")).toDouble(0.2);
    o.picture = QByteArray::fromBase64(j.value(QStringLiteral("data")).toString().toLatin1());
    return true;
}

} // namespace

double PageSettings::width() const
{
    if (paper == Paper::Roll)
        return rollWidth;
    // Landscape swaps the two A4 sides, so height() has to make the opposite choice.
    return landscape ? 297 : 210;
}

double PageSettings::contentWidth() const
{
    // A roll of 80 with side margins of 10 leaves 60. Margins wider than the paper give 0 instead
    // of a negative width, which the editor relies on when it clamps places and sizes.
    return qMax(0.0, width() - marginLeft - marginRight);
}

double PageSettings::height() const
{
    if (paper == Paper::Roll)
        return 0;
    return landscape ? 210 : 297;
}

QString bandTypeName(Band::Type type)
{
    for (const Named &n : kBandNames)
        if (n.type == type)
            return QLatin1String(n.name);
    return {};
}

QByteArray ReportTemplate::toJson() const
{
    QJsonObject p;
    p[QStringLiteral("paper")] = page.paper == PageSettings::Paper::Roll ? QStringLiteral("roll") : QStringLiteral("A4");
    // Each paper stores only its own setting: a landscape choice is lost when a roll is saved, and
    // a roll width returns to 80 after saving as A4.
    if (page.paper == PageSettings::Paper::Roll)
        p[QStringLiteral("width")] = page.rollWidth;
    else if (page.landscape)
        p[QStringLiteral("landscape")] = true;
    // Margins are stored by position as left, top, right, bottom, and fromJson reads them in the
    // same order.
    p[QStringLiteral("margins")] = QJsonArray{page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    p[QStringLiteral("printDialog")] = page.showPrintDialog;

    QJsonArray bandArray;
    for (const Band &b : bands) {
        QJsonObject jb;
        jb[QStringLiteral("type")] = bandTypeName(b.type);
        jb[QStringLiteral("height")] = b.height;
        // Empty and unset band properties are left out; reading turns their absence back into an
        // empty string, false or None.
        if (!b.dataSet.isEmpty())
            jb[QStringLiteral("dataSet")] = b.dataSet;
        if (!b.condition.isEmpty())
            jb[QStringLiteral("condition")] = b.condition;
        if (b.stretch)
            jb[QStringLiteral("stretch")] = true;
        if (b.autoFields != Band::AutoFields::None)
            jb[QStringLiteral("auto")] = b.autoFields == Band::AutoFields::Rows ? QStringLiteral("rows") : QStringLiteral("columns");
        QJsonArray objs;
        for (const ReportObject &o : b.objects)
            objs.append(objectToJson(o));
        jb[QStringLiteral("objects")] = objs;
        bandArray.append(jb);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = QStringLiteral("zreport");
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("page")] = p;
    root[QStringLiteral("dataSets")] = QJsonArray::fromStringList(dataSets);
    root[QStringLiteral("bands")] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportTemplate::fromJson(const QByteArray &json, ReportTemplate &out, QString *error)
{
    QString why;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A parse failure yields a null document, so this one test refuses both broken JSON and a
    // valid document whose top level is an array.
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("zreport"))
        return fail(QStringLiteral("not a report template"));

    // Filled apart from out, which is assigned only at the end: a document refused halfway leaves
    // the caller's template untouched.
    ReportTemplate t;
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    t.page.paper = p.value(QStringLiteral("paper")).toString() == QLatin1String("roll") ? PageSettings::Paper::Roll
                                                                                        : PageSettings::Paper::A4;
    // A4 documents carry no width and get 80 here, so the minimum below does not get in their way.
    t.page.rollWidth = p.value(QStringLiteral("width")).toDouble(80);
    if (t.page.rollWidth < 20)
        return fail(QStringLiteral("roll width too small"));
    t.page.landscape = p.value(QStringLiteral("landscape")).toBool();
    const QJsonArray m = p.value(QStringLiteral("margins")).toArray();
    // Any other number of entries, including a missing array, keeps the default margins of 10.
    if (m.size() == 4) {
        t.page.marginLeft = m[0].toDouble();
        t.page.marginTop = m[1].toDouble();
        t.page.marginRight = m[2].toDouble();
        t.page.marginBottom = m[3].toDouble();
    }
    t.page.showPrintDialog = p.value(QStringLiteral("printDialog")).toBool();
    for (const QJsonValue &v : root.value(QStringLiteral("dataSets")).toArray())
        t.dataSets.append(v.toString());

    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject jb = bv.toObject();
        Band b;
        const QString type = jb.value(QStringLiteral("type")).toString();
        bool known = false;
        for (const Named &n : kBandNames)
            if (type == QLatin1String(n.name)) {
                b.type = n.type;
                known = true;
            }
        if (!known)
            return fail(QStringLiteral("unknown band type: ") + type);
        // A missing height is read as 0, not as the 6 a new Band starts with. Zero is allowed
        // because the editor uses bands of no height as placeholders.
        b.height = jb.value(QStringLiteral("height")).toDouble();
        if (b.height < 0)
            return fail(QStringLiteral("negative band height"));
        b.dataSet = jb.value(QStringLiteral("dataSet")).toString();
        b.condition = jb.value(QStringLiteral("condition")).toString();
        b.stretch = jb.value(QStringLiteral("stretch")).toBool();
        const QString autoFields = jb.value(QStringLiteral("auto")).toString();
        // An unknown value is taken as None and does not refuse the document, unlike an unknown
        // band type.
        b.autoFields = autoFields == QLatin1String("rows")      ? Band::AutoFields::Rows
                     : autoFields == QLatin1String("columns") ? Band::AutoFields::Columns
                                                              : Band::AutoFields::None;
        for (const QJsonValue &ov : jb.value(QStringLiteral("objects")).toArray()) {
            ReportObject o;
            // One bad object refuses the whole template, with the reason objectFromJson left in
            // why.
            if (!objectFromJson(ov.toObject(), o, why))
                return fail(why);
            b.objects.append(o);
        }
        t.bands.append(b);
    }
    out = t;
    return true;
}

} // namespace common::report
