#pragma once

#include "Base.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
class FieldBinder;
class Record;
} // namespace common

namespace workstation {

// The pick-list "选取": the rows of a data set in a read-only grid, a search box "检索" and
// "确定"/"取消". The caller sets MainSource before showing it modally; OK means the data set's
// current row is the choice. Shown by TBase_frm::SelectFromSQL and SelectFromQuery.
class TDoHelp_frm : public TBase_frm {
    Q_OBJECT
public:
    explicit TDoHelp_frm(QWidget *owner = nullptr);
    ~TDoHelp_frm() override;

    common::DataSet *MainSource = nullptr;

    common::DataGrid *cxgrdMain;
    QLabel *lblSearch;
    QLineEdit *edtSearch;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The rows a search text keeps: the first field, or the second when the data set has
    // one, begins with the text (whatever characters it holds, in any letter case); an
    // empty text keeps the rows whose first field is not empty. Shown or not, the first two
    // fields count.
    static bool searchKeeps(const common::Record &row, int fieldCount, const QString &text);

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    virtual void btnCancelClick();

protected:
    virtual void edtSearchKeyDown(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void restoreFilter();

    common::FieldBinder *m_binder = nullptr;
    // The data set's own row filter while the search narrows it; put back on closing.
    QPointer<common::DataSet> m_filtered;
    std::function<bool(const common::Record &)> m_ownFilter;
};

} // namespace workstation
