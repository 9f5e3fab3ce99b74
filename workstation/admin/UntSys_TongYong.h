#pragma once

#include "workstation/shell/BasePageDetail.h"
#include "workstation/shell/BaseWorkFrm.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

// The general information texts: one tab page per text, edited in place and saved with
// "保存"; "设置" keeps the list of texts in the settings dialog.
class TSys_TongYongfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_TongYongfrm(QWidget *owner = nullptr);

    QTabWidget *tabTongYong;
    // The text box of each page, in page order; each carries its row's Hint_ID.
    QList<QPlainTextEdit *> memos;

    // Rebuilds the pages from the stored rows and leaves the list in edit on its last row
    // (a new blank row when there is none), ready for the settings dialog.
    void BuildPages();
    // Writes every page's text into its row; false (with the message) when the database
    // refused, the texts staying on their pages.
    bool SaveTexts();

public Q_SLOTS:
    void FormFirstShow() override;
    void actSaveExecute() override;
    void actDesignExecute() override;
    void dsActiveStateChange() override;
};

// The settings dialog over the general information list: which texts exist, their order
// numbers and names.
class TSys_HotelHintDlg : public TBase_PageDetailfrm {
    Q_OBJECT
public:
    TSys_HotelHintDlg(common::DataSet *list, QWidget *owner = nullptr);

    common::DataGrid *cxgrdHint;
    QPushButton *btnDelete;   // "删除"

public Q_SLOTS:
    void actInsetExecute() override;
    void actSaveExecute() override;
    void actDeleteExecute() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace workstation
