#pragma once

#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/MasterData.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace common {
class DataGrid;
}

namespace workstation {

// One column of a dictionary list.
struct DictionaryColumn {
    QString field;
    QString label;        // the grid's header; empty: the column is kept but not shown
    int width = 0;        // the most characters a user may type (text columns)
    QStringList choices{};  // a fixed drop-down list of texts
    bool check = false;   // a "y"/"n" flag shown as a check box
};

// One dictionary table as a page shows it and saves it.
struct DictionaryList {
    QString name;          // component names: qry<name>, cxgrd<name>
    QString reportName;    // what report templates call the list
    QString table;
    QString keyField;
    QString keyPrompt;     // "请输入" + keyPrompt + "!" when the key is blank
    QString nameField;     // empty: the name is not tested
    QString namePrompt;
    QString orderBy;
    QList<DictionaryColumn> columns;
    // The lists whose rows keep this list's codes: a used code is never deleted.
    QList<masterdata::Usage> usages;
    // In a list shown for one row of another list: the field holding that row's code.
    QString linkField{};
};

// One tab page of the dictionary window.
struct DictionaryPageSpec {
    enum class Load {
        EveryTime,  // loaded again whenever the page becomes current
        FirstTime,  // loaded the first time the page becomes current
        Chain,      // the province tree and the current city decide what it shows
    };
    enum class Kind {
        Flat,
        TwoLevel,      // an upper list and the rows of its current row below
        ProvinceTree,  // the cities of the province chosen in a tree
        CityHeader,    // the rows of the current city, under a header naming the city
    };
    QString name;     // component names: ts<name> for the page
    QString caption;  // the tab's caption
    Kind kind = Kind::Flat;
    Load load = Load::EveryTime;
    bool remarkPanel = false;  // the "描述" panel under the list
    QString countMask;
    DictionaryList list;
    std::optional<DictionaryList> lower;
};

// The description of every page, in tab order.
const QList<DictionaryPageSpec> &dictionaryPages();

// A dictionary page: built from its description. Its lists start read-only; the window's
// generic actions put them into edit.
class TSys_JiChuZLPage : public QWidget {
    Q_OBJECT
public:
    TSys_JiChuZLPage(const DictionaryPageSpec &spec, QWidget *parent);

    const DictionaryPageSpec &spec() const { return m_spec; }
    common::DataSet *qryList = nullptr;
    common::DataGrid *cxgrdList = nullptr;
    common::DataSet *qryLower = nullptr;      // two-level pages
    common::DataGrid *cxgrdLower = nullptr;
    QTreeWidget *tvShengFen = nullptr;        // the province tree
    QGroupBox *pnlRemark = nullptr;           // "描述"
    QPlainTextEdit *mmoRemark = nullptr;
    QLineEdit *edtCityName = nullptr;         // the city header: "城市简称", "城市代码"
    QLineEdit *edtCityCode = nullptr;

    // Loads the page's lists as its description asks, on becoming current.
    void activate();
    // Shows the rows of one upper code (std::nullopt: every row). A list whose own row is in
    // edit keeps it and loads once the row is saved or cancelled. A new row of the list
    // belongs to the code it shows.
    void showRowsOf(common::DataSet *ds, std::optional<QString> code);

    // The district and mobile pages follow the current city of the city page.
    void followCity(common::DataSet *cities);
    // The city page: builds the province tree and keeps the province chosen, the root "全部"
    // at first.
    void buildProvinceTree();
    // The code of the province chosen in the tree; nullopt for the root (all cities).
    std::optional<QString> selectedProvince() const;

private:
    // One list of the page and what it shows.
    struct ListView {
        const DictionaryList *list = nullptr;
        common::DataGrid *grid = nullptr;
        bool loaded = false;
        std::optional<QString> shown{};                     // the upper code shown
        std::optional<std::optional<QString>> waiting{};    // a load waiting for the row in edit
    };

    void setUpList(common::DataSet *ds, common::DataGrid *grid, const DictionaryList &list);
    void declareColumns(common::DataSet *ds);
    void followUpper(bool force);
    void updateRemarkPanel();

    DictionaryPageSpec m_spec;
    bool m_activated = false;
    QHash<common::DataSet *, ListView> m_views;
};

// The dictionary window: one page per dictionary.
class TSys_JiChuZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_JiChuZLfrm(QWidget *owner = nullptr);

    QTabWidget *pgcMain;
    QList<TSys_JiChuZLPage *> pages;
    TSys_JiChuZLPage *page(const QString &name) const;

public Q_SLOTS:
    void FormFirstShow() override;
    void actInsetExecute() override;
    virtual void pgcMainChange(int index);

private:
    bool m_opened = false; // the first show has built the pages
};

// The code a list's current row has in the database: none while the row is being added,
// the code from before the edit while it is being edited.
QString storedCode(const common::DataSet &ds, const QString &keyField);

void registerDictionaryForms();

} // namespace workstation
