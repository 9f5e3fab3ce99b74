#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QList>
#include <utility>

class QFormLayout;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation::members {

// What the card-journal lists share (maintenance, transfer, refund): the query panel's date
// pair, registering user, card type, card number and member name, their conditions as bound
// parameters, a grid over a data set with its headings and footer, and the dialogs they open.
class TCardJournalList : public TBase_WorkFrm {
    Q_OBJECT
public:
    common::DatePicker *edtStartDate, *edtEndDate;
    suppliers::PickBox edtDJYH, edtCardType;
    QLineEdit *edtMemberCode, *edtKeRenName;

    // The query with the panel's conditions.
    virtual void RunQuery() = 0;

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void edtCardTypeButtonClick();
    virtual void edtDJYHButtonClick();

protected:
    // dateCaption labels the date pair; allCardTypes offers stopped card types as well.
    TCardJournalList(QWidget *owner, const QString &dateCaption, bool allCardTypes);

    // The panel's conditions over the journal alias (vouDate, CardCode, CreateUser,
    // CardTypeCode) and the name column, with their values appended to params.
    QStringList panelConditions(const QString &journal, const QString &nameColumn, db::Params &params) const;

    using Columns = QList<std::pair<const char *, const char *>>;
    // Opens data on the statement, heads its fields, binds the grid once and gives it the
    // footer: the row count under countField, the sums of sumFields. A failure shows "读取数据失败!".
    void showRows(common::DataGrid *grid, common::DataSet *data, const QString &sql, const db::Params &params,
                  const Columns &columns, const QString &countField, const QStringList &sumFields);

    // Opens a registered dialog modally (setting its Mode when given) and re-runs the query
    // when it returns OK.
    void openDialog(const QString &className, const QString &mode = QString());

    QFormLayout *queryForm;

private:
    bool m_allCardTypes;
};

} // namespace workstation::members
