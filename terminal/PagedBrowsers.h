#pragma once

#include "TerminalBase.h"
#include "common/FieldValue.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace terminal {

class TTypeStrip;

// A read-only list shown twenty rows at a time, each page read on its own through the page
// procedure: "1.上一页", "2.下一页", "9.返回" (keys 1, 2, 9), "第%s页" and "共%s页".
class TPagedBrowser : public TBase_frm {
    Q_OBJECT
public:
    static constexpr int PageRows = 20;

    QPushButton *btnSYY;
    QPushButton *btnXYY;
    QPushButton *btnExit;
    QLabel *lblPage;
    QLabel *lblPageCount;
    common::DataSet *qryItemDetail; // the rows of the page shown
    common::DataGrid *grdItem;

    int PageIndex = 1;
    int PageCount = 1;
    // Set while a page change runs: a second one started meanwhile is ignored.
    bool Busy = false;

    // Counts the rows and shows the page count (at least 1).
    void CountPages();
    // Shows the page number and reads that page; an error leaves the grid empty.
    void ShowPage();

public Q_SLOTS:
    void FormShow() override;
    void btnSYYClick();
    void btnXYYClick();

protected:
    struct Column {
        const char *field;
        const char *caption; // nullptr: carried, not shown
        common::FieldKind kind = common::FieldKind::Text;
        bool check = false;
    };
    TPagedBrowser(const QString &caption, const char *objectName, QList<Column> columns, QWidget *owner);
    virtual QString queryType() const = 0;
    virtual QString filter() const { return QString(); }
    // Whether paging may run (the goods page needs a category).
    virtual bool mayPage() const { return true; }
    // Room beside the grid for a page's own widgets.
    QWidget *side() const { return m_side; }
    QWidget *top() const { return m_top; }

private:
    QList<Column> m_columns;
    QWidget *m_side;
    QWidget *m_top;
};

// "商品项目": the goods and services by category on the type strip.
class TSys_SpDetailfrm : public TPagedBrowser {
    Q_OBJECT
public:
    explicit TSys_SpDetailfrm(QWidget *owner = nullptr);
    TTypeStrip *strip;
    QString ItemTypeCode; // the category shown

    void LoadItemTypes();
public Q_SLOTS:
    void FormShow() override;
    void SelectItemType(const QString &code);

protected:
    QString queryType() const override { return QStringLiteral("XMMX"); }
    QString filter() const override { return ItemTypeCode; }
    bool mayPage() const override { return !ItemTypeCode.isEmpty(); }
};

// "卡种介绍": the card types on sale, with the description of the one in focus.
class TSys_CardTypefrm : public TPagedBrowser {
    Q_OBJECT
public:
    explicit TSys_CardTypefrm(QWidget *owner = nullptr);
    QPlainTextEdit *mmoMemo;

public Q_SLOTS:
    void FormShow() override;

protected:
    QString queryType() const override { return QStringLiteral("KZJS"); }
};

// "教练介绍": the coaches and sparring partners with the photo and résumé of the one in focus.
class TSys_JLDetailfrm : public TPagedBrowser {
    Q_OBJECT
public:
    explicit TSys_JLDetailfrm(QWidget *owner = nullptr);
    QLabel *imgPhoto;
    QPlainTextEdit *mmoJianLi;

    // The coach's photo and résumé; a coach without a photo row gets an empty one.
    void ShowCoachPhoto();
public Q_SLOTS:
    void FormShow() override;
    void qryItemDetailAfterScroll();

protected:
    QString queryType() const override { return QStringLiteral("JLZL"); }
};

} // namespace terminal
