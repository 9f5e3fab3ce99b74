#pragma once

#include "Report.h"
#include "TemplateEditor.h"

#include <QDialog>
#include <functional>
#include <type_traits>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace common::report {

class DesignPageView;
class PreparedPageView;

// The report designer: the template's bands and objects in a tree, the properties of what is
// selected, the page in which objects are placed and sized by mouse and arrow keys, the
// report's data sets, variables and functions to insert as expressions, and a preview over
// the report's real data that follows every change. It edits the report's template in place:
// closing leaves the template as designed.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    ReportTemplate &document() { return m_report.document(); }
    const DesignSelection &selection() const { return m_selection; }
    void select(const DesignSelection &selection);

    // Inserts a band where the layout expects it and selects it.
    void insertBand(Band::Type type);
    // Inserts an object into the selected band (a report title band is made when the
    // template has none) and selects it; a picture asks for its image file first.
    void insertObject(ReportObject::Type type);
    // Deletes the selected object or band (a band with objects after a question).
    void deleteSelection();
    // Puts an expression ("[会员资料.姓名]") into the selected text at its cursor, or as a new
    // text object into the selected band.
    void insertExpression(const QString &expression);
    // Replaces the selected picture's image by a file's; false (after a message) when the file
    // is no image.
    bool loadPicture(const QString &path);

    // The preview follows changes after a short pause; this prepares it now.
    void refreshPreview();
    const PreparedReport &previewed() const;
    QString previewStatus() const;

    // The page view's pixel of a point in a band, in millimetres from its top left corner.
    QPoint viewPoint(int band, QPointF mm) const;

    static constexpr int kMaxPictureBytes = 2 * 1024 * 1024;
    static constexpr int kPreviewPages = 5; // what the preview beside the page lays out

private:
    friend class DesignPageView;

    void buildToolBar(QVBoxLayout *layout);
    QWidget *buildPageProperties();
    QWidget *buildBandProperties();
    QWidget *buildObjectProperties();
    void fillDataTree();
    // The structure tree made to match the template and the selection.
    void updateStructure();
    void loadProperties();

    // After any edit: the tree, the editors, the page view and (after a pause) the preview
    // follow the template.
    void changed();

    bool editable(const QWidget *editor) const;
    void commitTypedValue();
    // Records a data set a band runs over in the template's list, by its report name.
    void noteDataSet(const QString &called);
    Band *selectedBand();
    ReportObject *selectedObject();
    static QFormLayout *formOf(QWidget *panel);
    // Connects an editor's change signal to what it sets in the template, then changed();
    // ignored while the editors are being loaded or when its panel is not the one shown.
    template <typename Box, typename Sender, typename Value>
    void onEdit(Box *box, void (Sender::*signal)(Value), std::function<void(std::type_identity_t<Value>)> apply);
    QDoubleSpinBox *spin(QFormLayout *form, const char *name, const QString &label, double min, double max,
                         std::function<void(double)> apply);
    QComboBox *combo(QFormLayout *form, const char *name, const QString &label, const QList<std::pair<QString, QVariant>> &items,
                     std::function<void(int index, const QVariant &data)> apply);
    QCheckBox *check(QFormLayout *form, const char *name, const QString &text, std::function<void(bool)> apply);

    Report &m_report;
    TemplateEditor m_editor;
    DesignSelection m_selection;
    Report m_preview;
    bool m_loading = false;

    QTreeWidget *m_structure;
    QTreeWidget *m_data;
    DesignPageView *m_view;
    QStackedWidget *m_properties;
    QTimer *m_previewTimer;
    PreparedPageView *m_previewView;
    QSpinBox *m_previewPage;
    QLabel *m_previewStatus;

    // page
    QComboBox *m_paper;
    QCheckBox *m_landscape, *m_printDialog;
    QDoubleSpinBox *m_rollWidth, *m_marginLeft, *m_marginTop, *m_marginRight, *m_marginBottom;
    QFormLayout *m_pageForm;
    // band
    QLabel *m_bandType;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_bandDataSet, *m_autoFields;
    QLineEdit *m_condition;
    QWidget *m_conditionRow;
    QCheckBox *m_stretch;
    QFormLayout *m_bandForm;
    // object
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height, *m_fontSize, *m_lineWidth;
    QPlainTextEdit *m_text;
    QComboBox *m_fontFamily, *m_align;
    QCheckBox *m_bold, *m_italic, *m_wordWrap, *m_frame;
    QPushButton *m_loadPicture;
    QFormLayout *m_objectForm;
};

} // namespace common::report
