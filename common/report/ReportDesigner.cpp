/*
 * Shows a report template as an editable page beside its structure tree, its data tree, a property
 * panel and a live preview. Edits go straight into the report's template, through the template
 * editor or a property handler, and then mostly pass through changed(), which refreshes the tree,
 * panel and page and restarts the preview timer. One selection of band and object index is shared
 * by the page, the tree and the panel, so it must be valid before any of them is refreshed. While
 * m_loading is set the designer is filling its own widgets, and their signals are ignored.
 */
#include "ReportDesigner.h"

#include "Expression.h"
#include "Output.h"
#include "ReportPreview.h"
#include "common/Pub_MsgBox.h"
#include "common/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace common::report {

namespace {

// Ties a band type to the object name of its menu action and to the caption shown for it. The
// table below feeds both the insert menu, in this order, and bandCaption().
struct BandKind {
    Band::Type type;
    const char *action;
    const char *caption;
};
constexpr BandKind kBandKinds[] = {
    {Band::Type::ReportTitle, "actBandReportTitle", "报表标题"},
    {Band::Type::PageHeader, "actBandPageHeader", "页眉"},
    {Band::Type::GroupHeader, "actBandGroupHeader", "分组页眉"},
    {Band::Type::MasterData, "actBandMasterData", "主数据"},
    {Band::Type::GroupFooter, "actBandGroupFooter", "分组页脚"},
    {Band::Type::Summary, "actBandSummary", "报表合计"},
    {Band::Type::PageFooter, "actBandPageFooter", "页脚"},
};

// By Band::AutoFields: None, Columns, Rows.
constexpr const char *kAutoFieldNames[] = {"无", "全部字段横向排列", "全部字段逐行排列"};

// The caption of a band in the tree, on its strip and in its panel. A master band on data set
// "Orders" with its fields laid out as columns gives "主数据: Orders  [全部字段横向排列]".
QString bandCaption(const Band &b)
{
    QString caption;
    for (const BandKind &k : kBandKinds)
        if (k.type == b.type)
            caption = QString::fromUtf8(k.caption);
    if (b.type == Band::Type::MasterData)
        caption += QStringLiteral(": ") + (b.dataSet.isEmpty() ? QStringLiteral("(第一个数据集)") : b.dataSet);
    if (b.type == Band::Type::GroupHeader && !b.condition.isEmpty())
        caption += QStringLiteral(": ") + b.condition;
    // The enum value is the index into the names, so kAutoFieldNames must keep the order of
    // Band::AutoFields.
    if (b.autoFields != Band::AutoFields::None)
        caption += QStringLiteral("  [") + QString::fromUtf8(kAutoFieldNames[int(b.autoFields)]) + u']';
    return caption;
}

// A one-line caption for the structure tree.
QString objectCaption(const ReportObject &o)
{
    switch (o.type) {
    case ReportObject::Type::Text: {
        // Line breaks and runs of blanks become single blanks, so that a text of several lines
        // fits one tree row; one of 30 characters then shows its first 24 and an ellipsis.
        QString text = o.text.simplified();
        if (text.size() > 24)
            text = text.left(24) + QStringLiteral("…");
        return QStringLiteral("文本: ") + text;
    }
    case ReportObject::Type::Line: return QStringLiteral("线条");
    case ReportObject::Type::Rect: return QStringLiteral("矩形");
    case ReportObject::Type::Picture: return QStringLiteral("图片");
    }
    return {};
}

// A band's objects as items of a page the size of the band, their texts as written.
PreparedPage designedBand(const Band &band, double width)
{
    PreparedPage page;
    page.size = QSizeF(width, band.height);
    // The rects stay relative to the band, so whoever paints this page first moves the painter to
    // the band's body.
    for (const ReportObject &o : band.objects)
        page.items.append(PreparedItem::of(o));
    return page;
}

// What a template calls a data set: its report name, unless that is no plain name or an
// earlier data set has it too (two queries of a form may share one); then its unique name.
QString calledName(const Report &report, const ReportDataSet &ds)
{
    // The addresses are compared, so ds must be an element of the report's own list: a copy would
    // not be recognised and would be called by its unique name. If two data sets share the report
    // name "Orders", the first is called "Orders" and the second by its unique name.
    return isPlainName(ds.userName) && report.findDataSet(ds.userName) == &ds ? ds.userName : ds.name;
}

// A data set as the designer lists it: its report name, with the name it is called by when
// that differs.
QString displayName(const Report &report, const ReportDataSet &ds)
{
    const QString called = calledName(report, ds);
    return called == ds.userName ? called : ds.userName + QStringLiteral(" (") + called + u')';
}

// An image file's bytes; false after a message when it is too large or no image.
bool readPicture(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    // The size is asked before reading, so that a huge file is not first pulled into memory.
    if (file.size() > ReportDesigner::kMaxPictureBytes) {
        ShowErrorBox(QStringLiteral("图片太大,不能超过2MB!"));
        return false;
    }
    // A file that cannot be opened gives no bytes, which then fail to decode and end in the same
    // message as a file that is no image.
    const QByteArray read = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (QImage::fromData(read).isNull()) {
        ShowErrorBox(QStringLiteral("图片无法读取!"));
        return false;
    }
    // Written only on success, so the caller's bytes are untouched on failure. The file's own
    // bytes are kept, not the decoded image, which serves only as a check.
    bytes = read;
    return true;
}

// Callers take an empty path as a cancelled dialog and leave the template as it is.
QString askPictureFile()
{
    return common::askOpenFileName({QStringLiteral("载入图片"), QString(), QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)")});
}

// The zoom of the small preview pane; the design page has its own, changed from the toolbar.
constexpr double kPreviewZoom = 0.6;
constexpr int kPad = 12;   // px around the page
constexpr int kStrip = 18; // px, the caption strip above each band
constexpr int kGrip = 4;   // px, how near the pointer must be to a handle or band edge

} // namespace

// The page being designed: each band under its caption strip with its objects; a click
// selects, dragging moves an object, its corner handle sizes it, a band's lower edge sets
// its height; arrow keys move (Shift: size) by a millimetre, Ctrl by a tenth.
class DesignPageView : public QWidget {
public:
    DesignPageView(ReportDesigner &designer, QWidget *parent) : QWidget(parent), d(designer)
    {
        setObjectName(QStringLiteral("pgvDesign"));
        // The page needs the keyboard focus for the arrow keys and Delete.
        setFocusPolicy(Qt::StrongFocus);
        // Move events are wanted without a pressed button too, since the cursor shape tells what a
        // drag would do.
        setMouseTracking(true);
    }

    // Set by the zoom actions, which call relayout() afterwards because the size of the page
    // depends on it.
    double zoom = 1.0;

    // Pixels for a millimetre: at 96 dpi and zoom 1 this is 96 / 25.4, about 3.78. Both painting
    // and hit testing go through it, so they agree at any zoom.
    double pxPerMm() const { return logicalDpiX() / 25.4 * zoom; }
    double pageWidthPx() const { return d.document().page.width() * pxPerMm(); }
    // Objects are placed from the left margin and not from the paper's edge, hence the margin in
    // the sum.
    double bodyLeft() const { return kPad + d.document().page.marginLeft * pxPerMm(); }
    // The top of a band's body (below its strip); the index one past the last gives the end.
    double bodyTop(int band) const
    {
        // With two bands of 10 mm at 4 px per mm the bodies start at 12 + 18 = 30 and 12 + 58 + 18
        // = 88. Index 2 gives 146, which still counts one strip that is not there: callers wanting
        // the end of the last band take kStrip off and get 128.
        double y = kPad;
        const QList<Band> &bands = d.document().bands;
        for (int i = 0; i < band && i < bands.size(); ++i)
            y += kStrip + bands[i].height * pxPerMm();
        return y + kStrip;
    }
    // Turns a rect in millimetres within a band's body into widget pixels. Painting, hit testing
    // and viewPoint() share it.
    QRectF objectRectPx(int band, const QRectF &mm) const
    {
        const double s = pxPerMm();
        return QRectF(bodyLeft() + mm.x() * s, bodyTop(band) + mm.y() * s, mm.width() * s, mm.height() * s);
    }

    // To be called when the zoom, the paper or a band height changes: the scroll area learns the
    // extent of the page from this minimum size.
    void relayout()
    {
        const int bands = int(d.document().bands.size());
        setMinimumSize(int(pageWidthPx()) + 2 * kPad, int(bodyTop(bands) - kStrip) + kPad + 40);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const ReportTemplate &t = d.document();
        const double s = pxPerMm();
        const double width = d.document().page.contentWidth();
        // The lower end of the last band; bodyTop() one past the last includes a strip that has to
        // come off again.
        const double bottom = bodyTop(int(t.bands.size())) - kStrip;
        p.fillRect(QRectF(kPad, kPad, pageWidthPx(), bottom - kPad), Qt::white);
        for (int i = 0; i < t.bands.size(); ++i) {
            const Band &b = t.bands[i];
            const double top = bodyTop(i);
            // An object's selection carries its band's index too, so the strip of the band is also
            // highlighted while one of its objects is selected.
            const bool selectedBand = d.m_selection.band == i;
            p.fillRect(QRectF(kPad, top - kStrip, pageWidthPx(), kStrip), selectedBand ? QColor(170, 200, 235) : QColor(221, 232, 245));
            p.setPen(Qt::black);
            p.drawText(QRectF(kPad + 4, top - kStrip, pageWidthPx() - 8, kStrip), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(b));
            // The shift and the clip apply to this band's contents only; without the restore
            // below, the lines and outlines that follow would be moved and cut as well.
            p.save();
            p.translate(bodyLeft(), top);
            // What sticks out of the band is cut off here. The extra pixel leaves room for a line
            // drawn right on the right or lower edge.
            p.setClipRect(QRectF(0, 0, width * s + 1, b.height * s + 1));
            paintPage(p, designedBand(b, width), s);
            p.restore();
            p.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
            p.drawLine(QPointF(kPad, top + b.height * s), QPointF(kPad + pageWidthPx(), top + b.height * s));
            for (int j = 0; j < b.objects.size(); ++j) {
                const QRectF r = objectRectPx(i, b.objects[j].rect);
                // Outlines are drawn after the contents and outside the clip, so that the handle
                // on the corner stays whole even when the object ends at the band's edge.
                if (d.m_selection == DesignSelection{i, j}) {
                    p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
                    p.drawRect(r);
                    p.fillRect(handle(r), QColor(0, 90, 200));
                } else if (b.objects[j].type == ReportObject::Type::Text && !b.objects[j].frame) {
                    // A text without a frame has no visible bounds of its own, so a faint dotted
                    // outline shows where it is.
                    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
                    p.drawRect(r);
                }
            }
        }
        // The side margins.
        p.setPen(QPen(QColor(230, 180, 180), 1, Qt::DashLine));
        p.drawLine(QPointF(bodyLeft(), kPad), QPointF(bodyLeft(), bottom));
        p.drawLine(QPointF(bodyLeft() + width * s, kPad), QPointF(bodyLeft() + width * s, bottom));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Taking the focus makes a number box that had it give up its typed value while the old
        // selection still stands. It comes before the hit test, which then sees the resulting
        // sizes.
        setFocus();
        // Reset before the button is looked at, so that pressing another button ends a running
        // drag.
        m_drag = Drag::None;
        m_moved = false;
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = event->position();
        const Hit hit = hitAt(m_pressed);
        // Selecting comes before the drag starts; a click on empty ground gives an empty target
        // and so selects the page.
        d.select(hit.target);
        if (hit.drag != Drag::None)
            startDrag(hit.drag, hit.target);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A drag also ends its effect here when the left button is no longer down, as when its
        // release went elsewhere.
        if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
            // The pointer tells what a drag from here would do.
            switch (hitAt(event->position()).drag) {
            case Drag::Move: setCursor(Qt::SizeAllCursor); break;
            case Drag::Size: setCursor(Qt::SizeFDiagCursor); break;
            case Drag::BandHeight: setCursor(Qt::SizeVerCursor); break;
            case Drag::None: unsetCursor(); break;
            }
            return;
        }
        // Measured from the point of the press and applied to the rect of that moment, not to the
        // last step. Bounds applied by the editor on the way therefore do not add up: 8 px to the
        // right at 4 px per mm is 2 mm from the start, however many events came between.
        const QPointF delta = (event->position() - m_pressed) / pxPerMm();
        // A hand trembling by a pixel during a click must not shift the object. Once the drag has
        // begun the threshold no longer counts, so the object can be brought back to its start.
        if (!m_moved && (event->position() - m_pressed).manhattanLength() < 2)
            return;
        m_moved = true;
        TemplateEditor &e = d.m_editor;
        switch (m_drag) {
        case Drag::Move: e.moveObjectTo(m_target.band, m_target.object, m_start.topLeft() + delta); break;
        case Drag::Size: e.resizeObjectTo(m_target.band, m_target.object, m_start.size() + QSizeF(delta.x(), delta.y())); break;
        // Only the height of m_start matters for a band: 10 mm at the press and 20 px downwards at
        // 4 px per mm give 15 mm.
        case Drag::BandHeight: e.setBandHeight(m_target.band, m_start.height() + delta.y()); break;
        case Drag::None: break;
        }
        // Runs on each step of the drag; the preview follows only when the steps pause, because
        // its timer starts anew.
        d.changed();
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_drag = Drag::None; }

    // Double-clicking a text goes to its content to type.
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        // The first click of the pair has already selected what is under the pointer, so asking
        // for the selected object is enough.
        if (const ReportObject *o = d.selectedObject(); o && o->type == ReportObject::Type::Text)
            d.m_text->setFocus();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The selection by value: the steps below work on the indices that held when the key came.
        const DesignSelection sel = d.m_selection;
        double dx = 0, dy = 0;
        switch (event->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        case Qt::Key_Delete:
            d.deleteSelection();
            return;
        default:
            // Other keys go on to the base class, so that the dialog still gets those it handles,
            // such as Escape.
            QWidget::keyPressEvent(event);
            return;
        }
        // Ctrl and Shift combine: Ctrl+Shift+Right widens the selected object by 0.1 mm, Right
        // alone moves it by 1 mm.
        const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : 1.0;
        const bool size = event->modifiers() & Qt::ShiftModifier;
        if (sel.isObject()) {
            if (size)
                d.m_editor.resizeObjectBy(sel.band, sel.object, dx * step, dy * step);
            else
                d.m_editor.moveObjectBy(sel.band, sel.object, dx * step, dy * step);
        } else if (sel.isBand() && size && dy != 0) {
            // A selected band has no place to be moved to, so only Shift with Up or Down acts on
            // it: Shift+Down makes it 1 mm higher.
            d.m_editor.setBandHeight(sel.band, d.document().bands[sel.band].height + dy * step);
        } else {
            // Nothing was changed, so the refresh and the new preview are spared.
            return;
        }
        d.changed();
    }

private:
    enum class Drag { None, Move, Size, BandHeight };
    // The answer of the hit test, used for the press and for the cursor shape alike, so that the
    // cursor shows what the press would start.
    struct Hit {
        DesignSelection target; // what a click there selects
        Drag drag = Drag::None;  // what dragging from there does
    };

    // Finds what lies under a point, in the order handle of the selected object, object, lower
    // band edge, band. The default answer, no target and no drag, stands for the page.
    Hit hitAt(QPointF pos) const
    {
        const ReportTemplate &t = d.document();
        // The selected object's handle first: it may lie over another object.
        if (d.m_selection.isObject()) {
            const QRectF r = objectRectPx(d.m_selection.band, t.bands[d.m_selection.band].objects[d.m_selection.object].rect);
            // The handle is 6 px wide and reacts 4 px further out on each side: a square of 14 px
            // centred on the corner.
            if (handle(r).adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(pos))
                return {d.m_selection, Drag::Size};
        }
        for (int i = 0; i < t.bands.size(); ++i) {
            const double top = bodyTop(i);
            const double end = top + t.bands[i].height * pxPerMm();
            // A band answers from the top of its strip to 4 px below its end, and the first one
            // that fits wins. With a body from 30 to 70, a point at 72 still belongs to this
            // band's edge, although the next strip has begun.
            if (pos.y() < top - kStrip || pos.y() > end + kGrip)
                continue;
            // On the strip objects count only within its last 4 px, so a click on the caption
            // selects the band.
            const auto object = pos.y() >= top - kGrip ? objectAt(i, pos) : std::nullopt;
            // An object at this spot goes before the edge, so an object reaching down to the end
            // of its band can still be grabbed; the edge is free to drag beside it.
            if (std::abs(pos.y() - end) <= kGrip && !object)
                return {{i, -1}, Drag::BandHeight};
            if (object)
                return {{i, *object}, Drag::Move};
            return {{i, -1}, Drag::None};
        }
        return {};
    }

    // The square on the lower right corner, shared by painting and hit testing.
    static QRectF handle(const QRectF &r) { return QRectF(r.right() - 3, r.bottom() - 3, 6, 6); }

    // The topmost object of a band under a point (lines and thin objects are easier to hit).
    std::optional<int> objectAt(int band, QPointF pos) const
    {
        const QList<ReportObject> &objects = d.document().bands[band].objects;
        // Backwards, because later objects are painted over earlier ones.
        for (int j = int(objects.size()) - 1; j >= 0; --j)
            if (objectRectPx(band, objects[j].rect).adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(pos))
                return j;
        return std::nullopt;
    }

    // Remembers the geometry at the press, from which mouseMoveEvent() computes the steps. The
    // target must be a band or an object: its band index is used unchecked.
    void startDrag(Drag drag, const DesignSelection &target)
    {
        m_drag = drag;
        m_target = target;
        const Band &b = d.document().bands[target.band];
        m_start = target.isObject() ? b.objects[target.object].rect : QRectF(0, 0, 0, b.height);
    }

    ReportDesigner &d;
    Drag m_drag = Drag::None;
    // Band and object index stay valid during a drag, as moving and sizing neither add nor remove
    // anything.
    DesignSelection m_target;
    // An object's rect at the press in millimetres; for a band only the height is filled.
    QRectF m_start;
    QPointF m_pressed;
    // True once the pointer has left the threshold around the press.
    bool m_moved = false;
};

// Builds the widgets first, then connects them, and fills them last: select() reaches into the
// tree, the panels and the page, so they must all exist by then.
ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_editor(report.document())
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);
    auto *layout = new QVBoxLayout(this);
    // The toolbar comes before the page view exists; its actions look up m_view only when
    // triggered.
    buildToolBar(layout);

    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split, 1);

    auto *left = new QTabWidget(split);
    left->setObjectName(QStringLiteral("tabTrees"));
    m_structure = new QTreeWidget(left);
    m_structure->setObjectName(QStringLiteral("tvStructure"));
    m_structure->setHeaderHidden(true);
    left->addTab(m_structure, QStringLiteral("结构"));
    auto *dataPage = new QWidget(left);
    auto *dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    m_data = new QTreeWidget(dataPage);
    m_data->setObjectName(QStringLiteral("tvData"));
    m_data->setHeaderHidden(true);
    dataLayout->addWidget(m_data, 1);
    auto *insert = new QPushButton(QStringLiteral("插入表达式"), dataPage);
    insert->setObjectName(QStringLiteral("btnInsertExpression"));
    dataLayout->addWidget(insert);
    left->addTab(dataPage, QStringLiteral("数据"));

    auto *scroll = new QScrollArea(split);
    m_view = new DesignPageView(*this, scroll);
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *right = new QSplitter(Qt::Vertical, split);
    m_properties = new QStackedWidget(right);
    m_properties->setObjectName(QStringLiteral("stkProperties"));
    // loadProperties() picks a panel by its index: 0 page, 1 band, 2 object. The order here must
    // match.
    m_properties->addWidget(buildPageProperties());
    m_properties->addWidget(buildBandProperties());
    m_properties->addWidget(buildObjectProperties());

    auto *previewBox = new QWidget(right);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto *previewBar = new QHBoxLayout;
    previewBar->addWidget(new QLabel(QStringLiteral("预览 第"), previewBox));
    m_previewPage = new QSpinBox(previewBox);
    m_previewPage->setObjectName(QStringLiteral("spnPreviewPage"));
    m_previewPage->setMinimum(1);
    previewBar->addWidget(m_previewPage);
    m_previewStatus = new QLabel(previewBox);
    m_previewStatus->setObjectName(QStringLiteral("lblPreviewStatus"));
    m_previewStatus->setWordWrap(true);
    previewBar->addWidget(m_previewStatus, 1);
    previewLayout->addLayout(previewBar);
    auto *previewScroll = new QScrollArea(previewBox);
    m_previewView = new PreparedPageView(m_preview.prepared(), previewScroll);
    m_previewView->setObjectName(QStringLiteral("pvPreview"));
    previewScroll->setWidget(m_previewView);
    previewScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    previewLayout->addWidget(previewScroll, 1);

    split->setStretchFactor(1, 1);
    split->setSizes({240, 640, 320});
    right->setSizes({420, 380});

    m_previewTimer = new QTimer(this);
    // Single shot with a short interval: a run of changes, such as a drag, leads to one layout
    // after the last of them.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(300);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    // The box counts pages from 1, the view from 0.
    connect(m_previewPage, &QSpinBox::valueChanged, this, [this](int page) { m_previewView->showPage(page - 1, kPreviewZoom); });

    connect(m_structure, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The tree's current item is also set by updateStructure(); without the m_loading check
        // that would come back here as a new selection.
        if (item && !m_loading)
            select({item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt()});
    });
    auto insertCurrent = [this] {
        // Headings of variable categories, system variables and functions carry no expression and
        // are passed over. A data set's own row does carry one, its row count.
        if (QTreeWidgetItem *item = m_data->currentItem(); item && !item->data(0, Qt::UserRole).toString().isEmpty())
            insertExpression(item->data(0, Qt::UserRole).toString());
    };
    connect(m_data, &QTreeWidget::itemDoubleClicked, this, insertCurrent);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_structure, [this] { deleteSelection(); });
    // Only while the tree itself has the focus: with a wider context Delete would remove the
    // selection while someone edits text in a panel.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(insert, &QPushButton::clicked, this, insertCurrent);

    // The data tree is filled from the report as it is now; data sets and variables added later do
    // not show up by themselves.
    fillDataTree();
    updateStructure();
    // Starts with the page selected. This is select() and not changed(), since opening the
    // designer is no edit.
    select({});
    m_view->relayout();
    // Called directly, so that the first preview does not wait for the timer.
    refreshPreview();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildToolBar(QVBoxLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    // Adds one action with an object name by which it can be found, and connects it to the given
    // handler.
    auto add = [&](const char *name, const QString &text, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto *bands = new QMenu(this);
    for (const BandKind &k : kBandKinds) {
        QAction *a = bands->addAction(QString::fromUtf8(k.caption));
        a->setObjectName(QLatin1String(k.action));
        // The type is captured by value, because the loop variable is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, type = k.type] { insertBand(type); });
    }
    QAction *bandAction = bar->addAction(QStringLiteral("插入区域"));
    bandAction->setObjectName(QStringLiteral("actInsertBand"));
    bandAction->setMenu(bands);
    // The action has no handler of its own, so a plain click on the button should open the menu at
    // once.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bandAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    add("actInsertText", QStringLiteral("文本"), [this] { insertObject(ReportObject::Type::Text); });
    add("actInsertLine", QStringLiteral("线条"), [this] { insertObject(ReportObject::Type::Line); });
    add("actInsertRect", QStringLiteral("矩形"), [this] { insertObject(ReportObject::Type::Rect); });
    add("actInsertPicture", QStringLiteral("图片"), [this] { insertObject(ReportObject::Type::Picture); });
    add("actDelete", QStringLiteral("删除"), [this] { deleteSelection(); });
    bar->addSeparator();
    add("actZoomIn", QStringLiteral("放大"), [this] {
        // Steps of a quarter, held between 0.25 and 4, the same factor up and down.
        m_view->zoom = qMin(4.0, m_view->zoom * 1.25);
        m_view->relayout();
    });
    add("actZoomOut", QStringLiteral("缩小"), [this] {
        m_view->zoom = qMax(0.25, m_view->zoom / 1.25);
        m_view->relayout();
    });
    add("actPreview", QStringLiteral("预览"), [this] {
        commitTypedValue();
        // The preview prepares a copy, so the pages and the error text of the report being
        // designed stay as they were. The error is read from the same copy.
        Report copy = m_report;
        if (!copy.showPreview(this))
            ShowErrorBox(QStringLiteral("报表生成失败,表达式有误:") + copy.errorText());
    });
    bar->addSeparator();
    // There is nothing to store on closing: the template already holds the edits.
    add("actClose", QStringLiteral("关闭"), [this] { accept(); });
    layout->addWidget(bar);
}

// Guards the property editors: a value set by loadProperties() also emits a signal and must not be
// taken for input, so this is false while m_loading is set.
bool ReportDesigner::editable(const QWidget *editor) const
{
    // An editor of a panel no longer shown (its band or object was just deleted) can still
    // report a value when it loses the focus: it has nothing to write to.
    return !m_loading && m_properties->currentWidget()->isAncestorOf(editor);
}

// A panel's form, its rows at the top however tall the panel is.
QFormLayout *ReportDesigner::formOf(QWidget *panel)
{
    auto *outer = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch(1);
    return form;
}

// The one path from an editor's signal into the template: check, apply, refresh. Sender is
// separate from Box because the signal may belong to a base class, as toggled does for a check
// box. std::type_identity_t keeps apply out of the deduction, so that a plain lambda can be passed
// and converted.
template <typename Box, typename Sender, typename Value>
void ReportDesigner::onEdit(Box *box, void (Sender::*signal)(Value), std::function<void(std::type_identity_t<Value>)> apply)
{
    connect(box, signal, this, [this, box, apply = std::move(apply)](Value value) {
        // Handlers rely on this check: they use selectedBand() or selectedObject() without asking
        // for null, which holds because loadProperties() shows a panel only for a matching
        // selection.
        if (!editable(box))
            return;
        apply(value);
        changed();
    });
}

// A number box bound to one value of the template. The range is set before the connection, so that
// adjusting the start value to it is not reported.
QDoubleSpinBox *ReportDesigner::spin(QFormLayout *form, const char *name, const QString &label, double min, double max,
                                     std::function<void(double)> apply)
{
    auto *box = new QDoubleSpinBox(form->parentWidget());
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    // A value with more decimals is shown rounded, but loading it does not write the rounded
    // number back.
    box->setDecimals(1);
    box->setSingleStep(0.5);
    // The value is reported when typing is done and not for each digit: 120 would otherwise be
    // applied as 1 and 12 on the way. This is why commands call commitTypedValue() first.
    box->setKeyboardTracking(false);
    form->addRow(label, box);
    onEdit(box, &QDoubleSpinBox::valueChanged, std::move(apply));
    return box;
}

QCheckBox *ReportDesigner::check(QFormLayout *form, const char *name, const QString &text, std::function<void(bool)> apply)
{
    auto *box = new QCheckBox(text, form->parentWidget());
    box->setObjectName(QLatin1String(name));
    form->addRow(QString(), box);
    onEdit(box, &QCheckBox::toggled, std::move(apply));
    return box;
}

// A choice box whose handler gets both the index and the data of the chosen item: fixed lists go
// by the index, lists of names by the data.
QComboBox *ReportDesigner::combo(QFormLayout *form, const char *name, const QString &label,
                                 const QList<std::pair<QString, QVariant>> &items, std::function<void(int, const QVariant &)> apply)
{
    auto *box = new QComboBox(form->parentWidget());
    box->setObjectName(QLatin1String(name));
    for (const auto &[text, data] : items)
        box->addItem(text, data);
    form->addRow(label, box);
    onEdit(box, &QComboBox::currentIndexChanged, [box, apply = std::move(apply)](int index) {
        // An emptied box reports index -1, which has no item to apply.
        if (index >= 0)
            apply(index, box->itemData(index));
    });
    return box;
}

QWidget *ReportDesigner::buildPageProperties()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("pnlPageProperties"));
    m_pageForm = formOf(w);
    // The handlers below keep this reference, so the page settings must stay at their place in
    // memory for as long as the panel lives.
    PageSettings &page = document().page;
    m_paper = combo(m_pageForm, "cbxPaper", QStringLiteral("纸张"), {{QStringLiteral("A4"), {}}, {QStringLiteral("小票"), {}}},
                    [&page](int index, const QVariant &) { page.paper = index == 1 ? PageSettings::Paper::Roll : PageSettings::Paper::A4; });
    m_landscape = check(m_pageForm, "chkLandscape", QStringLiteral("横向"), [&page](bool on) { page.landscape = on; });
    m_rollWidth = spin(m_pageForm, "edtRollWidth", QStringLiteral("小票宽度(mm)"), 20, 120, [&page](double v) { page.rollWidth = v; });
    m_marginLeft = spin(m_pageForm, "edtMarginLeft", QStringLiteral("左边距(mm)"), 0, 50, [&page](double v) { page.marginLeft = v; });
    m_marginTop = spin(m_pageForm, "edtMarginTop", QStringLiteral("上边距(mm)"), 0, 50, [&page](double v) { page.marginTop = v; });
    m_marginRight = spin(m_pageForm, "edtMarginRight", QStringLiteral("右边距(mm)"), 0, 50, [&page](double v) { page.marginRight = v; });
    m_marginBottom = spin(m_pageForm, "edtMarginBottom", QStringLiteral("下边距(mm)"), 0, 50, [&page](double v) { page.marginBottom = v; });
    m_printDialog = check(m_pageForm, "chkPrintDialog", QStringLiteral("打印前选择打印机"), [&page](bool on) { page.showPrintDialog = on; });
    return w;
}

QWidget *ReportDesigner::buildBandProperties()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("pnlBandProperties"));
    m_bandForm = formOf(w);
    m_bandType = new QLabel(w);
    m_bandType->setObjectName(QStringLiteral("lblBandType"));
    m_bandForm->addRow(QStringLiteral("区域"), m_bandType);
    m_bandHeight = spin(m_bandForm, "edtBandHeight", QStringLiteral("高度(mm)"), 0, TemplateEditor::kMaxBandHeight,
                        [this](double v) { m_editor.setBandHeight(m_selection.band, v); });
    // Starts empty; loadProperties() fills it whenever a band is shown. The item data is the name
    // templates call the data set by, while the text may carry more.
    m_bandDataSet = combo(m_bandForm, "cbxBandDataSet", QStringLiteral("数据集"), {}, [this](int, const QVariant &called) {
        selectedBand()->dataSet = called.toString();
        noteDataSet(called.toString());
    });
    m_conditionRow = new QWidget(w);
    auto *conditionLayout = new QHBoxLayout(m_conditionRow);
    conditionLayout->setContentsMargins(0, 0, 0, 0);
    m_condition = new QLineEdit(m_conditionRow);
    m_condition->setObjectName(QStringLiteral("edtCondition"));
    m_condition->setPlaceholderText(QStringLiteral("数据集.字段"));
    conditionLayout->addWidget(m_condition, 1);
    auto *pick = new QPushButton(QStringLiteral("取所选字段"), m_conditionRow);
    pick->setObjectName(QStringLiteral("btnConditionField"));
    conditionLayout->addWidget(pick);
    m_bandForm->addRow(QStringLiteral("分组条件"), m_conditionRow);
    onEdit(m_condition, &QLineEdit::textChanged, [this](const QString &text) {
        // The condition is an expression without the brackets texts put around fields.
        QString condition = text.trimmed();
        // Brackets come off only when a single pair encloses the whole text: "[Orders.City]"
        // becomes "Orders.City", while "[a.x] + [a.y]" stays, as its last opening bracket is not
        // at the start.
        if (condition.lastIndexOf(u'[') == 0 && condition.indexOf(u']') == condition.size() - 1)
            condition = condition.mid(1, condition.size() - 2).trimmed();
        selectedBand()->condition = condition;
    });
    connect(pick, &QPushButton::clicked, this, [this] {
        // The field's expression comes with brackets. Setting the text runs the handler above,
        // which stores it without them, and the refresh then shows the stored form, since the line
        // edit does not have the focus.
        if (QTreeWidgetItem *item = m_data->currentItem(); item && !item->data(0, Qt::UserRole).toString().isEmpty())
            m_condition->setText(item->data(0, Qt::UserRole).toString());
    });
    m_stretch = check(m_bandForm, "chkStretch", QStringLiteral("随内容伸展"), [this](bool on) { selectedBand()->stretch = on; });
    QList<std::pair<QString, QVariant>> autoFields;
    for (const char *name : kAutoFieldNames)
        autoFields.append({QString::fromUtf8(name), {}});
    m_autoFields = combo(m_bandForm, "cbxAutoFields", QStringLiteral("自动字段"), autoFields,
                         [this](int index, const QVariant &) { selectedBand()->autoFields = Band::AutoFields(index); });
    return w;
}

QWidget *ReportDesigner::buildObjectProperties()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("pnlObjectProperties"));
    m_objectForm = formOf(w);
    // Changes one coordinate and keeps the other: moveTo(12, std::nullopt) on an object at (5, 8)
    // asks for (12, 8). It goes through the editor, as dragging does, so the same bounds apply.
    auto moveTo = [this](std::optional<double> x, std::optional<double> y) {
        const QRectF &r = selectedObject()->rect;
        m_editor.moveObjectTo(m_selection.band, m_selection.object, QPointF(x.value_or(r.x()), y.value_or(r.y())));
    };
    auto sizeTo = [this](std::optional<double> width, std::optional<double> height) {
        const QRectF &r = selectedObject()->rect;
        m_editor.resizeObjectTo(m_selection.band, m_selection.object, QSizeF(width.value_or(r.width()), height.value_or(r.height())));
    };
    m_left = spin(m_objectForm, "edtLeft", QStringLiteral("左(mm)"), 0, 300, [=](double v) { moveTo(v, std::nullopt); });
    m_top = spin(m_objectForm, "edtTop", QStringLiteral("上(mm)"), 0, 300, [=](double v) { moveTo(std::nullopt, v); });
    m_width = spin(m_objectForm, "edtWidth", QStringLiteral("宽(mm)"), 0, 300, [=](double v) { sizeTo(v, std::nullopt); });
    m_height = spin(m_objectForm, "edtHeight", QStringLiteral("高(mm)"), 0, 300, [=](double v) { sizeTo(std::nullopt, v); });

    m_text = new QPlainTextEdit(w);
    m_text->setObjectName(QStringLiteral("memText"));
    m_text->setMaximumHeight(90);
    m_objectForm->addRow(QStringLiteral("内容"), m_text);
    // Connected by hand, because textChanged carries no value for onEdit() to pass on; the steps
    // are the same.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!editable(m_text) || !selectedObject())
            return;
        selectedObject()->text = m_text->toPlainText();
        changed();
    });
    // The text of the first entry is only a label; its data is an empty family name.
    QList<std::pair<QString, QVariant>> families{{QStringLiteral("(默认字体)"), QString()}};
    for (const QString &family : QFontDatabase::families())
        families.append({family, family});
    m_fontFamily = combo(m_objectForm, "cbxFontFamily", QStringLiteral("字体"), families,
                         [this](int, const QVariant &family) { selectedObject()->font.family = family.toString(); });
    m_fontSize = spin(m_objectForm, "edtFontSize", QStringLiteral("字号"), 4, 72, [this](double v) { selectedObject()->font.size = v; });
    m_bold = check(m_objectForm, "chkBold", QStringLiteral("粗体"), [this](bool on) { selectedObject()->font.bold = on; });
    m_italic = check(m_objectForm, "chkItalic", QStringLiteral("斜体"), [this](bool on) { selectedObject()->font.italic = on; });
    m_align = combo(m_objectForm, "cbxAlign", QStringLiteral("对齐"),
                    {{QStringLiteral("左对齐"), int(Qt::AlignLeft)}, {QStringLiteral("居中"), int(Qt::AlignHCenter)},
                     {QStringLiteral("右对齐"), int(Qt::AlignRight)}},
                    [this](int, const QVariant &side) {
                        Qt::Alignment &align = selectedObject()->align;
                        // Only the horizontal part is replaced, the vertical alignment of the text
                        // is kept.
                        align = (align & ~Qt::AlignHorizontal_Mask) | Qt::Alignment(side.toInt());
                    });
    m_wordWrap = check(m_objectForm, "chkWordWrap", QStringLiteral("自动换行"), [this](bool on) { selectedObject()->wordWrap = on; });
    m_frame = check(m_objectForm, "chkFrame", QStringLiteral("边框"), [this](bool on) { selectedObject()->frame = on; });
    m_lineWidth = spin(m_objectForm, "edtLineWidth", QStringLiteral("线宽(mm)"), 0.1, 5, [this](double v) { selectedObject()->lineWidth = v; });
    m_loadPicture = new QPushButton(QStringLiteral("载入图片..."), w);
    m_loadPicture->setObjectName(QStringLiteral("btnLoadPicture"));
    m_objectForm->addRow(QString(), m_loadPicture);
    connect(m_loadPicture, &QPushButton::clicked, this, [this] {
        if (const QString path = askPictureFile(); !path.isEmpty())
            loadPicture(path);
    });
    return w;
}

// Fills the data tree with items whose user data is the expression to insert. Data sets come first
// and in the report's order: insertBand() relies on this to get from a top-level row to a data
// set.
void ReportDesigner::fillDataTree()
{
    m_data->clear();
    auto add = [](QTreeWidgetItem *parent, const QString &text, const QString &expression) {
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, Qt::UserRole, expression);
        return item;
    };
    for (const ReportDataSet &ds : m_report.dataSets()) {
        const QString called = calledName(m_report, ds);
        auto *top = new QTreeWidgetItem(m_data, {displayName(m_report, ds)});
        // The row of the data set itself inserts its number of records.
        top->setData(0, Qt::UserRole, QString(QStringLiteral("[COUNT(") + called + QStringLiteral(")]")));
        // The label stands in for the field name both in the row and in the expression; a field
        // without a label goes by its name.
        for (const auto &[name, label] : ds.aliases)
            add(top, label.isEmpty() ? name : label, QStringLiteral("[") + fieldReference(called, label.isEmpty() ? name : label) + u']');
    }
    QMap<QString, QTreeWidgetItem *> categories;
    for (const Variable &v : m_report.variables()) {
        // A reference into the map: a category met for the first time gives a null entry, filled
        // just below, so that its later variables join the same heading.
        QTreeWidgetItem *&top = categories[v.category];
        if (!top)
            top = new QTreeWidgetItem(m_data, {v.category});
        add(top, v.name, QStringLiteral("[") + v.name + u']');
    }
    auto *system = new QTreeWidgetItem(m_data, {QStringLiteral("系统变量")});
    add(system, QStringLiteral("页码"), QStringLiteral("[Page]"));
    add(system, QStringLiteral("总页数"), QStringLiteral("[TotalPages]"));
    add(system, QStringLiteral("日期"), QStringLiteral("[Date]"));
    add(system, QStringLiteral("时间"), QStringLiteral("[Time|HH:mm]"));
    add(system, QStringLiteral("行号"), QStringLiteral("[Line]"));
    auto *functions = new QTreeWidgetItem(m_data, {QStringLiteral("函数")});
    add(functions, QStringLiteral("合计 SUM(数据集.字段)"), QStringLiteral("[SUM(数据集.字段)|0.00]"));
    add(functions, QStringLiteral("行数 COUNT(数据集)"), QStringLiteral("[COUNT(数据集)]"));
    for (const UserFunction &f : m_report.functions()) {
        // The inserted call has one empty text as its argument, to be completed by the user; the
        // tooltip shows the full declaration.
        auto *item = add(functions, f.name() + QStringLiteral("  ") + f.description, QStringLiteral("[") + f.name() + QStringLiteral("('')]"));
        item->setToolTip(0, f.declaration);
    }
    m_data->expandAll();
}

// Brings the tree in line with the template and makes the selected item current. m_selection must
// be in range, since it is used as child indices without a check.
void ReportDesigner::updateStructure()
{
    m_loading = true;
    const PageSettings &page = document().page;
    const QString pageCaption = page.paper == PageSettings::Paper::Roll ? QStringLiteral("页面: 小票 %1mm").arg(page.rollWidth)
                              : page.landscape                           ? QStringLiteral("页面: A4 横向")
                                                                         : QStringLiteral("页面: A4");
    const QList<Band> &bands = document().bands;
    // Items stand for bands and objects by position: the tree is rebuilt only when bands or
    // objects came or went, else its captions are brought up to date in place (it may be
    // its own item change that asked).
    QTreeWidgetItem *root = m_structure->topLevelItem(0);
    // Only the numbers of bands and objects are compared. If two bands with equal numbers of
    // objects change places, new captions are enough.
    bool sameShape = root && root->childCount() == bands.size();
    for (int i = 0; sameShape && i < bands.size(); ++i)
        sameShape = root->child(i)->childCount() == bands[i].objects.size();
    // Stores the position in the item, where the handler for the current item reads it back.
    auto item = [](QTreeWidgetItem *parent, DesignSelection sel) {
        auto *i = new QTreeWidgetItem(parent);
        i->setData(0, Qt::UserRole, sel.band);
        i->setData(0, Qt::UserRole + 1, sel.object);
        return i;
    };
    if (!sameShape) {
        m_structure->clear();
        // The default selection stands for the page, so clicking the root selects the page.
        root = item(nullptr, {});
        m_structure->addTopLevelItem(root);
        for (int i = 0; i < bands.size(); ++i) {
            QTreeWidgetItem *bandItem = item(root, {i, -1});
            for (int j = 0; j < bands[i].objects.size(); ++j)
                item(bandItem, {i, j});
        }
        m_structure->expandAll();
    }
    root->setText(0, pageCaption);
    for (int i = 0; i < bands.size(); ++i) {
        root->child(i)->setText(0, bandCaption(bands[i]));
        for (int j = 0; j < bands[i].objects.size(); ++j)
            root->child(i)->child(j)->setText(0, objectCaption(bands[i].objects[j]));
    }
    QTreeWidgetItem *current = m_selection.isPage() ? root : root->child(m_selection.band);
    if (m_selection.isObject())
        current = current->child(m_selection.object);
    // m_loading is still set, so this does not lead back into select().
    m_structure->setCurrentItem(current);
    m_loading = false;
}

// Null when the page is selected. The pointer is into the list of bands, so it must not be kept
// over an insertion or a removal.
Band *ReportDesigner::selectedBand()
{
    return m_selection.band >= 0 && m_selection.band < document().bands.size() ? &document().bands[m_selection.band] : nullptr;
}

// Null unless an object within the selected band's range is selected; the pointer is as
// short-lived as the one from selectedBand().
ReportObject *ReportDesigner::selectedObject()
{
    Band *b = selectedBand();
    return b && m_selection.object >= 0 && m_selection.object < b->objects.size() ? &b->objects[m_selection.object] : nullptr;
}

// Takes any selection and brings it into range before the widgets use it: an unknown band falls
// back to the page, an unknown object to its band. The template is not changed, so no preview is
// started.
void ReportDesigner::select(const DesignSelection &selection)
{
    m_selection = selection;
    if (!selectedBand())
        m_selection = {};
    else if (m_selection.object >= 0 && !selectedObject())
        m_selection.object = -1;
    updateStructure();
    loadProperties();
    m_view->update();
}

// Shows the panel for the selection and fills it from the template. It runs after edits as well,
// so it must not disturb the editor being typed in.
void ReportDesigner::loadProperties()
{
    m_loading = true;
    const PageSettings &page = document().page;
    if (ReportObject *o = selectedObject()) {
        // The page of the stack is switched first: editable() goes by the current panel.
        m_properties->setCurrentIndex(2);
        const bool text = o->type == ReportObject::Type::Text;
        m_left->setValue(o->rect.x());
        m_top->setValue(o->rect.y());
        m_width->setValue(o->rect.width());
        m_height->setValue(o->rect.height());
        // After typing the two are equal and the editor is left alone; setting the text again
        // would send the cursor to the end at each keystroke.
        if (m_text->toPlainText() != o->text) {
            m_text->setPlainText(o->text);
            m_text->moveCursor(QTextCursor::End); // an inserted expression goes after what is there
        }
        if (m_fontFamily->findData(o->font.family) < 0)
            m_fontFamily->addItem(o->font.family, o->font.family); // a family this machine lacks
        // Found in any case, as a missing family has just been added.
        m_fontFamily->setCurrentIndex(m_fontFamily->findData(o->font.family));
        m_fontSize->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        // The index follows the order left, centre, right of the box; an alignment that is neither
        // centred nor right shows as left.
        m_align->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        m_wordWrap->setChecked(o->wordWrap);
        m_frame->setChecked(o->frame);
        m_lineWidth->setValue(o->lineWidth);
        // Lines, rectangles and pictures have no use for these rows, so they are hidden and not
        // just disabled.
        for (QWidget *textOnly : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_fontFamily), static_cast<QWidget *>(m_fontSize),
                                  static_cast<QWidget *>(m_bold), static_cast<QWidget *>(m_italic), static_cast<QWidget *>(m_align),
                                  static_cast<QWidget *>(m_wordWrap), static_cast<QWidget *>(m_frame)})
            m_objectForm->setRowVisible(textOnly, text);
        m_objectForm->setRowVisible(m_lineWidth, o->type != ReportObject::Type::Picture);
        m_objectForm->setRowVisible(m_loadPicture, o->type == ReportObject::Type::Picture);
    } else if (Band *b = selectedBand()) {
        m_properties->setCurrentIndex(1);
        m_bandType->setText(bandCaption(*b));
        m_bandHeight->setValue(b->height);
        // Filled anew each time, so that an entry added for another band's unknown data set does
        // not stay behind.
        m_bandDataSet->clear();
        m_bandDataSet->addItem(QStringLiteral("(第一个数据集)"), QString());
        for (const ReportDataSet &ds : m_report.dataSets())
            m_bandDataSet->addItem(displayName(m_report, ds), calledName(m_report, ds));
        if (!b->dataSet.isEmpty() && m_bandDataSet->findData(b->dataSet) < 0)
            m_bandDataSet->addItem(b->dataSet, b->dataSet); // a data set the owner does not offer now
        // Without a match the first entry is shown, which stands for the first data set.
        m_bandDataSet->setCurrentIndex(qMax(0, m_bandDataSet->findData(b->dataSet)));
        // Someone typing "[Orders.City]" has "Orders.City" stored already; writing that back would
        // change the line under the cursor. The stored form appears once the line no longer has
        // the focus and the panel is loaded again.
        if (m_condition->text().trimmed() != b->condition && !m_condition->hasFocus())
            m_condition->setText(b->condition);
        m_stretch->setChecked(b->stretch);
        m_autoFields->setCurrentIndex(int(b->autoFields));
        // The data set matters to master bands, the condition to group headers, and the automatic
        // fields to both.
        m_bandForm->setRowVisible(m_bandDataSet, b->type == Band::Type::MasterData);
        m_bandForm->setRowVisible(m_conditionRow, b->type == Band::Type::GroupHeader);
        m_bandForm->setRowVisible(m_autoFields, b->type == Band::Type::MasterData || b->type == Band::Type::GroupHeader);
    } else {
        m_properties->setCurrentIndex(0);
        const bool roll = page.paper == PageSettings::Paper::Roll;
        m_paper->setCurrentIndex(roll ? 1 : 0);
        m_landscape->setChecked(page.landscape);
        m_rollWidth->setValue(page.rollWidth);
        m_marginLeft->setValue(page.marginLeft);
        m_marginTop->setValue(page.marginTop);
        m_marginRight->setValue(page.marginRight);
        m_marginBottom->setValue(page.marginBottom);
        m_printDialog->setChecked(page.showPrintDialog);
        // Orientation belongs to A4, the width to the roll; switching the paper swaps the two
        // rows, because changed() loads the panel again.
        m_pageForm->setRowVisible(m_landscape, !roll);
        m_pageForm->setRowVisible(m_rollWidth, roll);
    }
    m_loading = false;
}

// To be called after an edit of the template, with m_selection already valid for the new state.
void ReportDesigner::changed()
{
    // A narrower page or wider margins take the objects along.
    if (m_selection.isPage())
        m_editor.keepObjectsOnPage();
    // After the objects were moved back onto the page, so that the tree and the editors show the
    // final state.
    updateStructure();
    loadProperties(); // the editors show what the template took (sizes are kept in bounds)
    m_view->relayout();
    // Starting a running timer sets it back to its full interval, so the layout waits until the
    // edits pause.
    m_previewTimer->start();
}

// Enters a data set in the template's own list. The list holds report names, so a data set called
// by its unique name is first looked up; a name the report does not know is entered as it is.
// Empty and already listed names are skipped.
void ReportDesigner::noteDataSet(const QString &called)
{
    const ReportDataSet *ds = m_report.findDataSet(called);
    const QString name = ds ? ds->userName : called;
    if (!name.isEmpty() && !document().dataSets.contains(name))
        document().dataSets.append(name);
}

// Interpreting the text makes the box report its value, which then takes the usual way through
// onEdit(). Hence the call must come before the selection or the template changes. With the focus
// elsewhere nothing happens.
void ReportDesigner::commitTypedValue()
{
    // A toolbar button takes no focus: a number typed into a box and not yet confirmed
    // belongs to the selection before the command changes it.
    if (auto *box = qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget()))
        box->interpretText();
}

void ReportDesigner::insertBand(Band::Type type)
{
    commitTypedValue();
    // The editor chooses the place from the current selection and returns the index, negative when
    // it refuses.
    const int at = m_editor.insertBand(type, m_selection.band);
    if (at < 0) {
        ShowInfoBox(QStringLiteral("请先插入主数据区域!"));
        return;
    }
    if (type == Band::Type::MasterData && document().bands[at].dataSet.isEmpty() && !m_report.dataSets().isEmpty()) {
        // A new master band runs over the data set the data tree points at, else the first.
        QTreeWidgetItem *item = m_data->currentItem();
        while (item && item->parent())
            item = item->parent();
        // Top-level rows beyond the data sets are variables, system values and functions: with two
        // data sets, index 3 is one of those and the first data set is taken.
        const int index = item ? m_data->indexOfTopLevelItem(item) : 0;
        const QString name = calledName(m_report, m_report.dataSets()[index < m_report.dataSets().size() ? index : 0]);
        document().bands[at].dataSet = name;
        noteDataSet(name);
    }
    // Set directly, as the index is known to be good; changed() then refreshes the tree and the
    // panel for it.
    m_selection = {at, -1};
    changed();
}

void ReportDesigner::insertObject(ReportObject::Type type)
{
    commitTypedValue();
    QByteArray picture;
    if (type == ReportObject::Type::Picture) {
        // The picture is asked for before anything is inserted, so that a cancelled dialog or an
        // unreadable file leaves the template as it was.
        const QString path = askPictureFile();
        if (path.isEmpty() || !readPicture(path, picture))
            return;
    }
    int band = m_selection.band;
    // With the page selected there is no band to hold the object, so a title band is asked for.
    if (band < 0)
        band = m_editor.insertBand(Band::Type::ReportTitle);
    const int object = m_editor.insertObject(band, type);
    if (type == ReportObject::Type::Picture)
        document().bands[band].objects[object].picture = picture;
    m_selection = {band, object};
    changed();
}

void ReportDesigner::deleteSelection()
{
    commitTypedValue();
    if (m_selection.isPage())
        return;
    if (m_selection.isBand()) {
        // The bands that would go along with this one. An empty list means that the band stays and
        // only loses its objects.
        const QList<int> gone = m_editor.removalOf(m_selection.band);
        bool holdsObjects = gone.isEmpty() && !selectedBand()->objects.isEmpty();
        for (int band : gone)
            holdsObjects = holdsObjects || !document().bands[band].objects.isEmpty();
        // A footer that only empties says so.
        const QString question = gone.isEmpty() ? QStringLiteral("确定要删除此区域中的对象吗？")
                                                : QStringLiteral("确定要删除此区域及其中的对象吗？");
        // Asked only when objects would be lost; empty bands and single objects go without a
        // question.
        if (holdsObjects && !AskConfirm(question))
            return;
    }
    // The old indices no longer fit after the removal, so the selection the editor returns must
    // replace them before changed().
    m_selection = m_editor.remove(m_selection);
    changed();
}

// Puts an expression at the cursor of the selected text, or else into a new text in the selected
// band. With a line, rectangle or picture selected, the new text goes into that object's band.
void ReportDesigner::insertExpression(const QString &expression)
{
    if (ReportObject *o = selectedObject(); o && o->type == ReportObject::Type::Text) {
        m_text->insertPlainText(expression); // its change handler stores the text
        return;
    }
    if (!selectedBand()) {
        ShowInfoBox(QStringLiteral("请先选择一个区域或文本!"));
        return;
    }
    const int object = m_editor.insertObject(m_selection.band, ReportObject::Type::Text);
    document().bands[m_selection.band].objects[object].text = expression;
    // The new text becomes the selection, so a second expression is added to it and does not make
    // another object.
    m_selection.object = object;
    changed();
}

// Replaces the image of the selected picture object. False when the selection is no picture or the
// file was refused; the old image then stays.
bool ReportDesigner::loadPicture(const QString &path)
{
    ReportObject *o = selectedObject();
    if (!o || o->type != ReportObject::Type::Picture)
        return false;
    QByteArray bytes;
    if (!readPicture(path, bytes))
        return false;
    o->picture = bytes;
    changed();
    return true;
}

// Lays out the current state for the preview pane, called by the timer and once at the start.
void ReportDesigner::refreshPreview()
{
    // A layout still pending would only repeat this one.
    m_previewTimer->stop();
    // Prepared on a copy, so that the limited pages never land in the report being designed. The
    // copy carries the template, variables and function handler, and reads the same data sources.
    m_preview = m_report;
    // The first pages are enough to see a change, and quick over a large window's rows.
    const bool ok = m_preview.prepare(kPreviewPages);
    const int pages = int(m_preview.prepared().pages.size());
    // In this order: an error, a complete layout with its number of pages, then a layout cut
    // short. A roll is not counted in pages there, so its message gives no number.
    m_previewStatus->setText(!ok                            ? QStringLiteral("表达式有误: ") + m_preview.errorText()
                             : m_preview.preparedComplete() ? QStringLiteral("共 %1 页").arg(pages)
                             : document().page.paper == PageSettings::Paper::Roll ? QStringLiteral("仅预览开头部分")
                                                                                  : QStringLiteral("仅预览前 %1 页").arg(pages));
    // The box starts at 1, so its maximum must not fall below that when there are no pages. A
    // lower maximum also pulls the chosen page back into range.
    m_previewPage->setMaximum(qMax(1, pages));
    // Called even if the page number stayed the same: the box then emits nothing, but the pages
    // behind it are new.
    m_previewView->showPage(m_previewPage->value() - 1, kPreviewZoom);
}

// The pages of the last preview, replaced by the next refreshPreview(). After an edit they are
// behind until the timer has fired.
const PreparedReport &ReportDesigner::previewed() const
{
    return m_preview.prepared();
}

QString ReportDesigner::previewStatus() const
{
    return m_previewStatus->text();
}

// The pixel in the design page where a point of a band's body lies, given in millimetres from its
// top left corner. It follows the current zoom and rounds to whole pixels.
QPoint ReportDesigner::viewPoint(int band, QPointF mm) const
{
    return m_view->objectRectPx(band, QRectF(mm, QSizeF())).topLeft().toPoint();
}

} // namespace common::report
