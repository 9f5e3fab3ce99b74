/*
 * Lays out a report template with its data into finished pages, and starts their printing, preview
 * and design. Report::prepare runs a Layout, which walks the bands, evaluates their texts through
 * expandText and collects placed items page by page. Layout is itself the ExpressionContext, so
 * what a text reads depends on the row and group that printSection has set when the band is built.
 * Errors and the page limit both end a run by returning false through the calls; the stopped flag
 * tells them apart. print works on what the last prepare left behind.
 */
#include "Report.h"

#include "Expression.h"
#include "Output.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "TextFit.h"
#include "common/DataSet.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Money.h"

#include <QHash>
#include <QRegularExpression>

namespace common::report {

namespace {

// An empty slot means the built-in designer window; Report::design and setDesigner share it.
Report::Designer &designerSlot()
{
    static Report::Designer designer;
    return designer;
}

// A value is printed whole, never broken across lines, unless it is free text.
bool isWhole(const QVariant &value)
{
    // An invalid value, as expandText gives for a text mixed from several parts, counts as free
    // text and may be broken.
    return value.isValid() && !isFreeText(fieldvalue::kindOf(value.metaType()));
}

// Keeps a laid-out text whole in its cell: drawn smaller where it does not fit, and where
// even the smallest size does not, its cell widened (towards the side it is not aligned to)
// as far as the band's width allows.
void keepWhole(PreparedItem &item, double bandWidth)
{
    // Works on the evaluated text and its value, so it must run after expandText. It may change
    // both the font size and the rectangle.
    if (item.text.isEmpty())
        return;
    const bool whole = !item.wordWrap || isWhole(item.value);
    const double room = item.rect.width() - 2 * TextPad - FitSlack;
    item.font.size = fittingFontSize(item.text, item.font, room, whole);
    if (item.font.size > MinFontSize)
        return; // it fits at that size
    const double needed = TextMeasure(item.font).unbroken(item.text, whole) + 2 * TextPad + FitSlack;
    if (needed <= item.rect.width())
        return;
    // Never narrower than the cell already is, even when that cell is wider than the band.
    const double width = std::min(needed, std::max(bandWidth, item.rect.width()));
    // The aligned edge stays put. A right-aligned cell from 50 to 70 mm that needs 30 mm becomes
    // 40 to 70; a centred one grows to both sides.
    double left = item.rect.left();
    if (item.align & Qt::AlignRight)
        left = item.rect.right() - width;
    else if (item.align & Qt::AlignHCenter)
        left = item.rect.center().x() - width / 2;
    // A cell that stood inside the band is kept inside. One that already reached beyond it is left
    // where the template put it.
    if (item.rect.left() >= 0 && item.rect.right() <= bandWidth)
        left = std::clamp(left, 0.0, std::max(0.0, bandWidth - width));
    // setLeft keeps the right edge and so changes the width; the width therefore has to be set
    // last.
    item.rect.setLeft(left);
    item.rect.setWidth(width);
}

// The layout of one preparation: walks the bands, evaluates their texts and places them on
// pages.
class Layout : public ExpressionContext {
public:
    // Keeps references to the report, its template and the handler, which must outlive the layout.
    // A layout is good for one run, as its pages and state are not reset.
    Layout(const Report &report, const Report::FunctionHandler &handler, int totalPages, int pageLimit)
        : r(report), t(report.document()), handler(handler), totalPages(totalPages), pageLimit(pageLimit)
    {
    }

    bool run(PreparedReport &out, QString &error)
    {
        const Band *title = find(Band::Type::ReportTitle);
        pageHeader = find(Band::Type::PageHeader);
        pageFooter = find(Band::Type::PageFooter);
        const Band *summary = find(Band::Type::Summary);
        roll = t.page.paper == PageSettings::Paper::Roll;

        // The report title opens the first page, above its page header.
        auto sections = [this] {
            // Only master data bands start a section. Their group headers and footers are printed
            // by printSection, not from here.
            for (int i = 0; i < t.bands.size(); ++i)
                if (t.bands[i].type == Band::Type::MasterData && !printSection(i))
                    return false;
            return true;
        };
        // The steps run in this order and the first false ends them. When the page limit stops the
        // run, the last page has already been finished by printBand, so finishPage must not run
        // again.
        const bool laidOut = startPage(title) && sections() && (!summary || printBand(*summary)) && finishPage();
        if (!laidOut && !stopped)
            return fail(error);
        // A run stopped by the limit still hands over the pages it completed.
        out = prepared;
        return true;
    }

    // True when the page limit ended the layout before its end.
    bool stoppedEarly() const { return stopped; }

    // ---- ExpressionContext ----
    bool isDataSet(const QString &name) const override { return r.findDataSet(name) != nullptr; }

    std::optional<QVariant> field(const QString &dataSet, const QString &label) const override
    {
        const ReportDataSet *ds = r.findDataSet(dataSet);
        if (!ds || !ds->source)
            return std::nullopt;
        // An unknown label is an error, but a known field without a row is not: an empty data set
        // gives an invalid value, which prints as nothing.
        const QString fieldName = fieldOf(*ds, label);
        if (fieldName.isEmpty())
            return std::nullopt;
        // The band's own data set reads its current row; any other its first row.
        int row = (ds == current) ? currentRow : 0;
        if (row < 0 || row >= ds->source->rowCount())
            return QVariant();
        return ds->source->row(row).value(fieldName);
    }

    std::optional<QVariant> name(const QString &n) const override
    {
        // The order decides between equal names: variables first, then the built-ins, then fields
        // of the band's data set. Variables must match in case, built-ins need not.
        for (const Variable &v : r.variables())
            if (v.name == n)
                return v.value;
        // Finished pages are counted, so the one being filled is one more. This holds in the page
        // footer too, because finishPage appends the page after placing it.
        if (n.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            return qlonglong(prepared.pages.size() + 1);
        if (n.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
            return qlonglong(totalPages);
        if (n.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return common::clock::now().date();
        if (n.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return common::clock::now();
        if (n.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return qlonglong(currentRow - groupStart + 1);
        if (current)
            return field(current->name, n);
        return std::nullopt;
    }

    std::optional<QVariant> aggregate(const QString &fn, const QString &dataSet, const QString &label) const override
    {
        // Without a data set: the band's own, else the one a master band without a name reads.
        const ReportDataSet *ds = !dataSet.isEmpty() ? r.findDataSet(dataSet) : current ? current : firstDataSet();
        // A report without any data set (a window that offers none) counts no rows, as its
        // master band prints none.
        if (!ds && dataSet.isEmpty() && fn == QLatin1String("COUNT"))
            return qlonglong(0);
        if (!ds || !ds->source)
            return std::nullopt;
        int from = 0, to = ds->source->rowCount();
        // Only group headers and footers narrow the range. In a master data band inGroup is false,
        // so SUM there runs over all rows, even when the report has groups.
        if (ds == current && inGroup) {
            from = groupStart;
            to = groupEnd;
        }
        if (fn == QLatin1String("COUNT"))
            return qlonglong(to - from);
        const QString fieldName = fieldOf(*ds, label);
        if (fieldName.isEmpty())
            return std::nullopt;
        db::Money sum;
        for (int i = from; i < to; ++i)
            sum += db::Money::fromVariantOrZero(ds->source->row(i).value(fieldName));
        return QVariant::fromValue(sum);
    }

    // The name must be declared in the report and the handler must accept it; otherwise the
    // expression fails. The handler gets the name as the text spells it, which may differ in case
    // from the declaration.
    std::optional<QVariant> call(const QString &fn, const QVariantList &args) const override
    {
        bool registered = false;
        for (const UserFunction &f : r.functions())
            if (f.name().compare(fn, Qt::CaseInsensitive) == 0)
                registered = true;
        QVariant result;
        if (!registered || !handler || !handler(fn, args, result))
            return std::nullopt;
        return result;
    }

private:
    const Report &r;
    const ReportTemplate &t;
    const Report::FunctionHandler &handler;
    int totalPages;
    int pageLimit; // 0: no limit
    // Tells a run ended by the page limit from one ended by an error, as both return false.
    bool stopped = false;
    bool roll = false;
    const Band *pageHeader = nullptr;
    const Band *pageFooter = nullptr;
    // One line of automatic columns: the fields on it, by their place among the aliases, and
    // their widths and font.
    struct AutoLine {
        QList<int> fields;
        FittedColumns fitted;
    };
    // Filled by const methods, hence mutable. Measuring reads all rows of a data set, so it is
    // done once for each; the data must not change during a run. A reference into it holds only
    // until the next insertion.
    mutable QHash<const ReportDataSet *, QList<AutoLine>> autoColumnCache;

    // The finished pages; the page being filled is kept apart in page until finishPage appends it.
    PreparedReport prepared;
    PreparedPage page;
    double y = 0;            // mm from the page's top
    // Set by body bands, not by the title or page header. A band too tall for any page is thus
    // placed on a fresh one instead of breaking again without end.
    bool pageHasBody = false;
    QString failedExpression;

    // The row the band being printed reads, and the group it belongs to.
    const ReportDataSet *current = nullptr;
    // -1 while no section is being printed.
    int currentRow = -1;
    bool inGroup = false;
    // The group's rows run from groupStart up to but not including groupEnd.
    int groupStart = 0, groupEnd = 0;

    // Display labels are tried on all fields before field names, so a label wins over another
    // field's name. Labels must match exactly; names match in any case.
    static QString fieldOf(const ReportDataSet &ds, const QString &label)
    {
        for (const auto &[name, alias] : ds.aliases)
            if (alias == label)
                return name;
        for (const auto &[name, alias] : ds.aliases)
            if (name.compare(label, Qt::CaseInsensitive) == 0)
                return name;
        return {};
    }

    const ReportDataSet *firstDataSet() const { return r.dataSets().isEmpty() ? nullptr : &r.dataSets().first(); }

    // The first band of a type is used; a second page header or summary in the template is passed
    // over.
    const Band *find(Band::Type type) const
    {
        for (const Band &b : t.bands)
            if (b.type == type)
                return &b;
        return nullptr;
    }

    bool fail(QString &error)
    {
        error = failedExpression;
        return false;
    }

    double contentWidth() const { return t.page.contentWidth(); }
    // Uses the footer's height from the template. A 297 mm page with a 10 mm bottom margin and an
    // 8 mm footer leaves room down to 279 mm.
    double bottomLimit() const
    {
        return t.page.height() - t.page.marginBottom - (pageFooter ? pageFooter->height : 0);
    }

    bool startPage(const Band *title = nullptr)
    {
        // The position and the body flag start afresh for each page. The page header comes from
        // the same place here for the first and all later pages.
        page = PreparedPage();
        y = t.page.marginTop;
        pageHasBody = false;
        if (title && !place(*title))
            return false;
        return !pageHeader || place(*pageHeader);
    }

    bool finishPage()
    {
        if (pageFooter) {
            // On a sheet the footer moves down to the bottom; on a roll it follows the content
            // directly. The maximum keeps it below content that already runs past the limit.
            if (!roll)
                y = qMax(y, bottomLimit());
            if (!place(*pageFooter))
                return false;
        }
        // A roll's page is cut to its content: the position after the footer plus the bottom
        // margin.
        page.size = QSizeF(t.page.width(), roll ? y + t.page.marginBottom : t.page.height());
        prepared.pages.append(page);
        return true;
    }

    // The lines of automatic columns a band prints (one unless the columns of its data set do
    // not fit across the page even in the smallest font).
    int lineCountOf(const Band &band) const
    {
        if (band.autoFields != Band::AutoFields::Columns || !current || current->aliases.isEmpty())
            return 1;
        return int(autoColumns(*current).size());
    }

    // The band's objects on one of its lines, the automatic field texts included (the band's
    // own objects stand on its first line).
    QList<ReportObject> objectsOf(const Band &band, int line) const
    {
        QList<ReportObject> objects = line == 0 ? band.objects : QList<ReportObject>();
        if (band.autoFields == Band::AutoFields::None || !current || current->aliases.isEmpty())
            return objects;
        // The automatic texts are written as expressions, so they are evaluated, formatted and
        // checked by the same path as texts from the template.
        auto valueOf = [this](const QString &label) -> QString {
            return QStringLiteral("[") + fieldReference(current->name, label) + QStringLiteral("]");
        };
        // Doubles opening brackets, so that a label such as "金额[元" is printed as it is and not
        // read as an expression. Takes a copy, because replace changes the string.
        auto literal = [](QString text) -> QString { return text.replace(u'[', QStringLiteral("[[")); };
        if (band.autoFields == Band::AutoFields::Rows) {
            // The offset within the band; it hides the member y, which is the position on the
            // page.
            double y = 0;
            for (const auto &[name, label] : current->aliases) {
                ReportObject o;
                o.rect = QRectF(0, y, contentWidth(), 4.5);
                o.wordWrap = true;
                o.font.size = 8;
                o.text = literal(label) + QStringLiteral(": ") + valueOf(label);
                objects.append(o);
                y += 4.5;
            }
            return objects;
        }
        // A heading band and its master band take their widths from the same cached lines, which
        // keeps the headings above their values.
        const AutoLine &columns = autoColumns(*current).at(line);
        double x = 0;
        for (int i = 0; i < columns.fields.size(); ++i) {
            const QString &label = current->aliases.at(columns.fields.at(i)).second;
            const double w = columns.fitted.widths.at(i);
            ReportObject o;
            o.rect = QRectF(x, 0, w, band.height);
            o.frame = true;
            o.wordWrap = true;
            o.font.size = columns.fitted.fontSize;
            // The master data band prints the values, any other band with automatic columns the
            // labels in bold. Number columns are right-aligned; a field that the source does not
            // know keeps the default alignment.
            if (band.type == Band::Type::MasterData) {
                o.text = valueOf(label);
                if (const int f = current->source->fieldIndex(current->aliases.at(columns.fields.at(i)).first);
                    f >= 0 && isNumber(current->source->field(f).kind()))
                    o.align = Qt::AlignRight | Qt::AlignVCenter;
            } else {
                o.text = literal(label);
                o.font.bold = true;
                o.align = Qt::AlignHCenter | Qt::AlignVCenter;
            }
            objects.append(o);
            x += w;
        }
        return objects;
    }

    // A data set's automatic columns share the band's width where every text fits its share;
    // else they are sized by their texts as printed lists are (fitColumns). Where even the
    // smallest font does not fit them across, they go on as many lines as they need.
    const QList<AutoLine> &autoColumns(const ReportDataSet &ds) const
    {
        // The result depends on the data set and the page width, not on the band, so the data
        // set's address is enough as the key.
        const auto found = autoColumnCache.constFind(&ds);
        if (found != autoColumnCache.cend())
            return *found;
        const double pad = 2 * TextPad + FitSlack;
        // Finds the least width of each given column at one font size: the widest piece that must
        // not be broken, in the label or any row. Free text also asks for its full width, capped
        // at that of a short name, so it is not squeezed to its longest word.
        auto measureAt = [&](double size, const QList<int> &fields) {
            const TextMeasure plain({QString(), size, false, false}), bold({QString(), size, true, false});
            QList<double> least, freeText; // the widest free text, up to a short name
            for (int f : fields) {
                least << bold.unbroken(ds.aliases.at(f).second, false);
                freeText << 0;
            }
            const double shortText = plain.width(QString::fromUtf16(ShortText));
            for (int row = 0; row < ds.source->rowCount(); ++row) {
                const Record record = ds.source->row(row);
                for (int i = 0; i < fields.size(); ++i) {
                    const QVariant v = record.value(ds.aliases.at(fields.at(i)).first);
                    const QString text = formatValue(v);
                    least[i] = std::max(least.at(i), plain.unbroken(text, isWhole(v)));
                    if (!isWhole(v))
                        freeText[i] = std::max(freeText.at(i), std::min(shortText, plain.width(text)));
                }
            }
            ColumnWidths w;
            for (int i = 0; i < fields.size(); ++i) {
                const double l = std::max(least.at(i), freeText.at(i)) + pad;
                w.least << l;
                // With 190 mm for 5 columns each wants its share of 38 mm, but one that needs 50
                // mm wants 50.
                w.wanted << std::max(contentWidth() / double(fields.size()), l);
            }
            return w;
        };
        constexpr double AutoFontSize = 8;
        QList<int> all;
        for (int f = 0; f < ds.aliases.size(); ++f)
            all << f;
        const ColumnWidths first = measureAt(AutoFontSize, all);
        QList<AutoLine> fitted;
        auto fit = [&](const QList<int> &fields, const ColumnWidths &measured, double size) {
            fitted.append({fields, fitColumns(size, contentWidth(), measured,
                                              [&](double smaller) { return measureAt(smaller, fields); })});
        };
        // The smallest font is measured only when the normal size does not fit, because measuring
        // goes through all rows again.
        const ColumnWidths smallest = ColumnWidths::sum(first.least) > contentWidth() ? measureAt(MinFontSize, all) : first;
        if (ColumnWidths::sum(smallest.least) <= contentWidth()) {
            fit(all, first, AutoFontSize);
            return *autoColumnCache.insert(&ds, fitted);
        }
        // As few lines as the smallest font allows, as even as they fit, in one font.
        auto split = [&](int perLine) {
            // Fills lines from left to right and opens a new one when the count or the width is
            // used up. A line takes its first column unconditionally, so one wider than the page
            // stands alone and no line stays empty.
            QList<QList<int>> lines(1);
            double used = 0;
            for (int f : std::as_const(all)) {
                const bool full = lines.last().size() == perLine || used + smallest.least.at(f) > contentWidth();
                if (!lines.last().isEmpty() && full) {
                    lines.append(QList<int>());
                    used = 0;
                }
                lines.last() << f;
                used += smallest.least.at(f);
            }
            return lines;
        };
        const int fewest = int(split(int(all.size())).size());
        // Spreads the columns evenly: 10 columns that need 3 lines are tried with 4 to a line,
        // giving 4, 4 and 2. If the widths then force more lines than needed, the tight split is
        // taken instead.
        QList<QList<int>> lines = split(int((all.size() + fewest - 1) / fewest));
        if (lines.size() > fewest)
            lines = split(int(all.size()));
        double size = AutoFontSize;
        for (const QList<int> &line : std::as_const(lines)) {
            fit(line, measureAt(AutoFontSize, line), AutoFontSize);
            // The first pass only finds the smallest font that any line needs, so its results are
            // thrown away. The second pass fits all lines again from that size.
            size = std::min(size, fitted.takeLast().fitted.fontSize);
        }
        for (const QList<int> &line : std::as_const(lines))
            fit(line, measureAt(size, line), size);
        return *autoColumnCache.insert(&ds, fitted);
    }

    // Evaluates a band's objects into items at the band's origin, and the band's height; the
    // lines of automatic columns one below the other.
    bool build(const Band &band, QList<PreparedItem> &items, double &height)
    {
        // printBand builds a band a second time after a page break, so earlier results must not
        // remain.
        items.clear();
        height = 0;
        for (int line = 0; line < lineCountOf(band); ++line) {
            QList<PreparedItem> lineItems;
            double lineHeight = 0;
            if (!buildLine(band, objectsOf(band, line), lineItems, lineHeight))
                return false;
            for (PreparedItem &item : lineItems) {
                // Moves the line below the ones before it, by the heights they really took.
                item.rect.translate(0, height);
                items.append(item);
            }
            height += lineHeight;
        }
        return true;
    }

    // Items keep positions relative to the line. The height is at least the band's own and grows
    // only with stretched bands and automatic rows. Making framed cells equally high needs a
    // second pass, because the final height is known after the last object; it takes in those that
    // begin at the top.
    bool buildLine(const Band &band, const QList<ReportObject> &objects, QList<PreparedItem> &items, double &height)
    {
        height = band.height;
        // The automatic "label: value" rows stand one below the other: a row that grew pushes
        // the rows after it down.
        const bool stacked = band.autoFields == Band::AutoFields::Rows;
        double pushed = 0;
        for (const ReportObject &o : objects) {
            PreparedItem item = PreparedItem::of(o);
            if (stacked)
                item.rect.translate(0, pushed);
            if (o.type == ReportObject::Type::Text) {
                // Stores the text and its value together. On failure the faulty expression is kept
                // for run() to report.
                if (!expandText(o.text, *this, item.text, &failedExpression, &item.value))
                    return false;
                // Must come before the height is measured, since a smaller font or a wider cell
                // changes how the text wraps.
                keepWhole(item, contentWidth());
                if (band.stretch && o.wordWrap) {
                    const double needed =
                        TextMeasure(item.font).wrappedHeight(item.text, item.rect.width() - 2 * TextPad) + 0.6;
                    if (needed > item.rect.height()) {
                        // An automatic row of 4.5 mm whose text needs 8 mm grows by 3.5 mm, and
                        // the rows after it start that much lower.
                        pushed += needed - item.rect.height();
                        item.rect.setHeight(needed);
                    }
                }
            }
            if (band.stretch || band.autoFields == Band::AutoFields::Rows)
                height = qMax(height, item.rect.bottom());
            items.append(item);
        }
        // Framed cells of a stretched row grow together.
        if (band.stretch)
            for (PreparedItem &item : items)
                if (item.type == ReportObject::Type::Text && item.frame && qFuzzyCompare(item.rect.top() + 1, 1.0))
                    item.rect.setHeight(qMax(item.rect.height(), height));
        return true;
    }

    // The step from band to page coordinates: the left margin and the current position are added
    // here, once, and the position moves on.
    void commit(QList<PreparedItem> &items, double height)
    {
        for (PreparedItem &item : items) {
            item.rect.translate(t.page.marginLeft, y);
            page.items.append(item);
        }
        y += height;
    }

    // Places a band at the current position (no page break).
    bool place(const Band &band)
    {
        // Used for title, page header and page footer. startPage and finishPage rely on it never
        // breaking the page, as they would otherwise call each other again.
        QList<PreparedItem> items;
        double height = 0;
        if (!build(band, items, height))
            return false;
        commit(items, height);
        return true;
    }

    // Places a body band, starting a new page first when it does not fit there.
    bool printBand(const Band &band)
    {
        // The band is built before the page is chosen, because its real height is known only then.
        // Nothing is placed on the page until commit, so a band that does not fit can be dropped
        // and built again.
        QList<PreparedItem> items;
        double height = 0;
        if (!build(band, items, height))
            return false;
        // The small tolerance keeps rounding from pushing a band that exactly fills the page onto
        // the next one.
        if (!roll && pageHasBody && y + height > bottomLimit() + 1e-6) {
            if (!finishPage())
                return false;
            // Checked after finishing a page and before starting the next, so the result has
            // exactly the limit's number of pages, each with its footer.
            if (pageLimit > 0 && prepared.pages.size() >= pageLimit)
                return stop();
            if (!startPage())
                return false;
            if (!build(band, items, height)) // its page number has changed
                return false;
        }
        commit(items, height);
        pageHasBody = true;
        // A roll never breaks: its limit is as many A4 lengths of paper.
        if (roll && pageLimit > 0 && y > pageLimit * PageSettings().height())
            return finishPage() && stop();
        return true;
    }

    // Returns false so that callers unwind as they do for an error; run() looks at the flag and
    // treats the result as good.
    bool stop()
    {
        stopped = true;
        return false;
    }

    // A master data band with its group headers before it and group footers after it.
    bool printSection(int masterIndex)
    {
        // Groups are runs of neighbouring rows with equal keys. The data must come sorted by the
        // group conditions: a key that returns after another one opens a new group.
        const Band &master = t.bands[masterIndex];
        QList<const Band *> headers, footers;
        // Walks upwards from the master band, so each header found goes in front; the list then
        // runs from the outermost level to the innermost.
        for (int i = masterIndex - 1; i >= 0 && t.bands[i].type == Band::Type::GroupHeader; --i)
            headers.prepend(&t.bands[i]);
        for (int i = masterIndex + 1; i < t.bands.size() && t.bands[i].type == Band::Type::GroupFooter; ++i)
            footers.append(&t.bands[i]);
        const ReportDataSet *ds = master.dataSet.isEmpty() ? firstDataSet() : r.findDataSet(master.dataSet);
        // A section without data prints nothing and is no error.
        if (!ds || !ds->source)
            return true;
        const int rows = ds->source->rowCount();
        const int levels = int(headers.size());
        // Has to be set before the keys are made, because the conditions read the fields of the
        // current row.
        current = ds;

        // The group key of each row at each level.
        QList<QStringList> keys(rows);
        // All keys are made before printing, since a group header may show a sum and needs to know
        // where its group ends. The key is the display text of the condition; an empty condition
        // puts all rows into one group.
        for (int row = 0; row < rows; ++row) {
            currentRow = row;
            for (const Band *h : headers) {
                QString key;
                if (!h->condition.isEmpty() && !expandText(QStringLiteral("[") + h->condition + QStringLiteral("]"), *this, key,
                                                           &failedExpression))
                    return false;
                keys[row].append(key);
            }
        }
        // Compares the outer levels too, so a change further out also ends the inner groups, even
        // where their own key stays the same. A level of -1 compares nothing and is always true.
        auto sameGroup = [&](int a, int b, int level) {
            for (int l = 0; l <= level; ++l)
                if (keys[a][l] != keys[b][l])
                    return false;
            return true;
        };
        // With keys A, A, B the group from row 0 ends at 2, the first row that is not in it.
        auto groupEndOf = [&](int start, int level) {
            int end = start + 1;
            while (end < rows && sameGroup(start, end, level))
                ++end;
            return end;
        };
        // Footer of level l is the one paired with header l (innermost footer first).
        auto footerOf = [&](int level) -> const Band * {
            // With two headers, level 1 takes the first footer and level 0 the second. A level
            // without a footer gives null and is skipped.
            const int index = levels - 1 - level;
            return index >= 0 && index < footers.size() ? footers[index] : nullptr;
        };
        // Sets what the expressions see: sums run over the group, fields read its first row, in
        // footers as well. inGroup is cleared afterwards so that the master band does not inherit
        // the range.
        auto printGroupBand = [&](const Band *band, int start, int level) {
            inGroup = true;
            groupStart = start;
            groupEnd = groupEndOf(start, level);
            currentRow = start;
            const bool ok = printBand(*band);
            inGroup = false;
            return ok;
        };

        // The first row of the group now open at each level.
        QList<int> starts(levels, 0);
        for (int row = 0; row < rows; ++row) {
            // The outermost level whose key changed; equal to levels when none did. With keys
            // (A,x), (A,y), (B,y), row 1 gives 1 and reopens just the inner group, while row 2
            // gives 0 and reopens both.
            int changed = levels;
            if (row == 0)
                changed = 0;
            else
                for (int l = 0; l < levels; ++l)
                    if (!sameGroup(row - 1, row, l)) {
                        changed = l;
                        break;
                    }
            // Closes the old groups from the inside out. This must happen before the headers below
            // overwrite starts, which the footers still need.
            if (row > 0)
                for (int l = levels - 1; l >= changed; --l)
                    if (const Band *f = footerOf(l); f && !printGroupBand(f, starts[l], l))
                        return false;
            for (int l = changed; l < levels; ++l) {
                starts[l] = row;
                if (!printGroupBand(headers[l], row, l))
                    return false;
            }
            currentRow = row;
            // The group bands have moved the range, so it is set again for the master band; Line
            // counts from here.
            groupStart = levels ? starts[levels - 1] : 0;
            if (!printBand(master))
                return false;
        }
        // The loop closes a group when the next one begins, so the last ones are still open here.
        if (rows > 0)
            for (int l = levels - 1; l >= 0; --l)
                if (const Band *f = footerOf(l); f && !printGroupBand(f, starts[l], l))
                    return false;
        // Footers beyond the headers' count close the whole run of rows.
        for (int i = levels; i < footers.size(); ++i)
            if (rows > 0 && !printGroupBand(footers[i], 0, -1))
                return false;
        // The summary band comes after all sections and must not read the last one's row; COUNT()
        // there falls back to the first data set.
        current = nullptr;
        currentRow = -1;
        return true;
    }
};

} // namespace

// "function GetControlValue(...)" gives GetControlValue. A declaration without that keyword is
// taken as the name itself.
QString UserFunction::name() const
{
    static const QRegularExpression re(QStringLiteral("^\\s*function\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declaration);
    return m.hasMatch() ? m.captured(1) : declaration.trimmed();
}

// Takes over the text unevaluated and leaves value unset; Layout::buildLine fills in both for text
// objects.
PreparedItem PreparedItem::of(const ReportObject &o)
{
    PreparedItem item;
    item.type = o.type;
    item.rect = o.rect;
    item.text = o.text;
    item.font = o.font;
    item.align = o.align;
    item.wordWrap = o.wordWrap;
    item.frame = o.frame;
    item.lineWidth = o.lineWidth;
    item.picture = o.picture;
    return item;
}

QStringList PreparedReport::texts() const
{
    QStringList out;
    for (const PreparedPage &p : pages)
        for (const PreparedItem &i : p.items)
            if (i.type == ReportObject::Type::Text)
                out.append(i.text);
    return out;
}

Report::Report() = default;

bool Report::loadFromBytes(const QByteArray &bytes, QString *error)
{
    // Reads into a template of its own first. On failure the report is left with an empty
    // template, not with the one it had before.
    ReportTemplate loaded;
    if (!ReportTemplate::fromJson(bytes, loaded, error)) {
        m_document = ReportTemplate();
        return false;
    }
    m_document = loaded;
    return true;
}

const ReportDataSet *Report::findDataSet(const QString &name) const
{
    // Names are tried on all data sets before user names, so a user name cannot hide another set's
    // name. The pointer leads into the report's list and holds as long as that list is not
    // changed.
    for (const ReportDataSet &ds : m_dataSets)
        if (ds.name == name)
            return &ds;
    for (const ReportDataSet &ds : m_dataSets)
        if (ds.userName == name)
            return &ds;
    return nullptr;
}

void Report::removeUnmatchedDataSets()
{
    m_document.dataSets.removeIf([this](const QString &name) { return findDataSet(name) == nullptr; });
}

void Report::addVariable(const QString &category, const QString &name, const QVariant &value)
{
    // Equal names are not replaced: Layout::name takes the first match, so the value added first
    // stays in force.
    m_variables.append({category, name, value});
}

// Clears the last result first, so after a failure the report has no pages and m_error names the
// expression.
bool Report::prepare(int pageLimit)
{
    m_prepared = PreparedReport();
    m_complete = true;
    m_error.clear();
    // Twice when the page count is printed: the first run counts the pages.
    PreparedReport first;
    Layout counting(*this, m_handler, 0, pageLimit);
    if (!counting.run(first, m_error))
        return false;
    m_complete = !counting.stoppedEarly();
    // Looks for the word anywhere in the template. A mere mention costs a second run but does not
    // change the result.
    if (!m_document.toJson().contains("TotalPages")) {
        m_prepared = first;
        return true;
    }
    // With a page limit the total is the number of pages the first run laid out, not that of the
    // whole report.
    return Layout(*this, m_handler, int(first.pages.size()), pageLimit).run(m_prepared, m_error);
}

bool Report::print()
{
    // Prints the pages of the last prepare(), which has to be called first.
    return printReport(m_prepared, m_document.page);
}

bool Report::showPreview(QWidget *parent)
{
    // Prepares afresh, so the preview shows the present data. False means that this failed; how
    // the window was closed makes no difference.
    if (!prepare())
        return false;
    ReportPreview preview(*this, parent);
    common::execModal(preview);
    return true;
}

void Report::design(QWidget *parent)
{
    if (designerSlot()) {
        designerSlot()(*this, parent);
        return;
    }
    ReportDesigner designer(*this, parent);
    common::execModal(designer);
}

// Returns the designer installed before, so the caller can restore it; an empty one brings back
// the built-in window.
Report::Designer Report::setDesigner(Designer designer)
{
    Designer previous = std::move(designerSlot());
    designerSlot() = std::move(designer);
    return previous;
}

} // namespace common::report
