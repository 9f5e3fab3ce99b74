/*
 * Creates a run of numbered resources of one type from a start number, an end number and a prefix.
 * Saving checks the input in a fixed order (both numbers, the item code where the kind has one,
 * the size of the run, the width of the codes) and calls run only when nothing was refused. run
 * adds the rows through the caller's resource list inside one transaction, so Kind, TypeCode and
 * Resources must be set before the dialog is used. Numbers that exist or are refused become lines
 * in the result list and the run goes on, while a database error undoes the whole run.
 */
#include "UntSys_PLaddDlg.h"

#include "UntSys_ChangDi.h"
#include "common/Pub_MsgBox.h"
#include "database/Transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcBatch, "zur.admin.batch")

namespace workstation {

namespace {

// The width of the resource code columns.
constexpr int kCodeWidth = 10;
// Both ends count: 1 to 10000 differs by 9999 and passes, 1 to 10001 differs by 10000 and is
// refused.
constexpr qlonglong kMaxRun = 10000; // numbers in one run

QLabel *requiredMark(QWidget *parent)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    mark->setStyleSheet(QStringLiteral("color: red;"));
    return mark;
}

} // namespace

TSys_PLaddDlg::TSys_PLaddDlg(QWidget *owner) : TBase_PageDetailfrm(owner)
{
    setWindowTitle(QStringLiteral("批量增加"));
    // Takes the member pointer by reference, so one call both creates the box and fills the
    // member.
    const auto box = [this](QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(pnlMain);
        edit->setObjectName(QString::fromLatin1(name));
    };
    box(edtStart, "edtStart");
    box(edtEnd, "edtEnd");
    box(edtPrefix, "edtPrefix");
    edtPrefix->setPlaceholderText(QStringLiteral("前缀"));
    edtPrefix->setToolTip(QStringLiteral("前缀"));
    edtPrefix->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));

    pnlItem = new QWidget(pnlMain);
    pnlItem->setObjectName(QStringLiteral("pnlItem"));
    edtItemCode = new QLineEdit(pnlItem);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    btnItemCode = new QPushButton(QStringLiteral("..."), pnlItem);
    btnItemCode->setObjectName(QStringLiteral("btnItemCode"));
    // In a QDialog, Enter can press an auto-default button; without this, Enter in a number box
    // could open the item picker.
    btnItemCode->setAutoDefault(false);
    edtItemName = new QLineEdit(pnlItem);
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    // The name is display only and comes from the picker; what run stores is the text of the code
    // box.
    edtItemName->setReadOnly(true);
    connect(btnItemCode, &QPushButton::clicked, this, &TSys_PLaddDlg::btnItemCodeClick);
    auto *itemRow = new QHBoxLayout(pnlItem);
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->addWidget(new QLabel(QStringLiteral("场地项目"), pnlItem));
    itemRow->addWidget(requiredMark(pnlItem));
    itemRow->addWidget(edtItemCode);
    itemRow->addWidget(btnItemCode);
    itemRow->addWidget(edtItemName, 1);

    lstResult = new QListWidget(pnlMain);
    lstResult->setObjectName(QStringLiteral("lstResult"));
    lstResult->hide();

    auto *grid = new QGridLayout(pnlMain);
    grid->addWidget(new QLabel(QStringLiteral("起始号"), pnlMain), 0, 0);
    grid->addWidget(requiredMark(pnlMain), 0, 1);
    grid->addWidget(edtStart, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("终止号"), pnlMain), 0, 3);
    grid->addWidget(requiredMark(pnlMain), 0, 4);
    grid->addWidget(edtEnd, 0, 5);
    grid->addWidget(edtPrefix, 0, 6);
    grid->addWidget(pnlItem, 1, 0, 1, 7);
    grid->addWidget(lstResult, 2, 0, 1, 7);
    grid->setRowStretch(2, 1);

    actInset->setVisible(false);
}

void TSys_PLaddDlg::FormShow()
{
    TBase_PageDetailfrm::FormShow();
    // An unknown Kind gives null: the caption stays as the constructor set it, the item row is
    // hidden, and actSaveExecute returns without doing anything.
    const ResourceKind *kind = ResourceKind::byKind(Kind);
    if (kind)
        setWindowTitle(kind->batchCaption);
    pnlItem->setVisible(kind && kind->hasItem);
    edtStart->setFocus();
}

void TSys_PLaddDlg::btnItemCodeClick()
{
    QString code, name;
    // Leaving the picker without a choice keeps both boxes as they were.
    if (!resources::pickVenueItem(*this, &code, &name))
        return;
    edtItemCode->setText(code);
    edtItemName->setText(name);
}

// Parses the trimmed text into *number; when it returns false the user has been told, the box has
// the focus and *number must not be used. Leading zeros are lost here, so "007" becomes 7 and its
// code ends in 7.
bool TSys_PLaddDlg::readNumber(QLineEdit *box, const QString &what, qlonglong *number)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入") + what + QStringLiteral("值!"));
        box->setFocus();
        return false;
    }
    bool ok = false;
    *number = text.toLongLong(&ok);
    // toLongLong also fails when the value does not fit 64 bits, so an overlong number gets the
    // same message as one with letters.
    if (!ok) {
        ShowInfoBox(what + QStringLiteral("值[") + box->text() + QStringLiteral("],含有非法字符,请重新输入!"));
        box->setFocus();
        return false;
    }
    return true;
}

bool TSys_PLaddDlg::checkItem()
{
    // An empty text means the item is accepted; otherwise the text itself is the message to show.
    const QString refusal = resources::venueItemRefusal(Resources->qryResource->database(), edtItemCode->text());
    if (refusal.isEmpty())
        return true;
    ShowInfoBox(refusal);
    edtItemCode->setFocus();
    return false;
}

void TSys_PLaddDlg::actSaveExecute()
{
    const ResourceKind *kind = ResourceKind::byKind(Kind);
    if (!kind || !Resources)
        return;
    qlonglong start = 0, end = 0;
    // Stops at the first bad box, so the user gets one message and the focus stays where the error
    // is.
    if (!readNumber(edtStart, QStringLiteral("起始"), &start) || !readNumber(edtEnd, QStringLiteral("终止"), &end))
        return;
    if (kind->hasItem && !checkItem())
        return;
    // One run is one unit of work that holds the type: a mistyped end number must not
    // create (or lock the desk for) hundreds of thousands of rows.
    if (start <= end && end - start >= kMaxRun) {
        ShowInfoBox(QStringLiteral("一次最多批量增加%1个,请重新输入!").arg(kMaxRun));
        edtEnd->setFocus();
        return;
    }
    const QString prefix = edtPrefix->text().trimmed();
    // A code longer than the column would be cut or refused by the database half-way.
    for (qlonglong n : {start, end}) {
        // The two ends are enough, as no number between them has more digits than the longer end.
        // With prefix "A", 999999999 gives 10 characters and passes, 1000000000 gives 11 and is
        // refused.
        const QString code = prefix + QString::number(n);
        if (start <= end && code.size() > kCodeWidth) {
            ShowInfoBox(QStringLiteral("编码[") + code + QStringLiteral("]超过%1位,请重新输入!").arg(kCodeWidth));
            return;
        }
    }
    lstResult->clear();
    lstResult->show();
    run(start, end, prefix);
}

void TSys_PLaddDlg::run(qlonglong start, qlonglong end, const QString &prefix)
{
    if (start > end)
        return;
    const ResourceKind &kind = Resources->Kind;
    common::DataSet &list = *Resources->qryResource;
    const db::Database &db = list.database();
    const QString item = edtItemCode->text().trimmed();
    QStringList lines;
    // Lifted for the appends below; the normal end and the database error path each set it back.
    list.setReadOnly(false);
    try {
        db::Transaction tx(db);
        // Holds the type for the run: a second desk's run for it waits, and it cannot be
        // deleted meanwhile.
        db.run(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(kind.typeCodeField(), kind.typeTable())
                   + db.dialect().forUpdate(),
               {TypeCode});
        for (qlonglong n = start; n <= end; ++n) {
            const QString code = prefix + QString::number(n);
            // Looks only within this type, so the same code under another type does not count. If
            // 3 exists, a run from 1 to 5 adds 1, 2, 4 and 5 and reports 3.
            if (db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?")
                               .arg(kind.table(), kind.typeCodeField(), kind.codeField()),
                           {TypeCode, code})) {
                lines << code + QStringLiteral("已经存在!");
                continue;
            }
            list.append();
            list.setValue(kind.typeCodeField(), TypeCode);
            list.setValue(kind.codeField(), code);
            // The code serves as the name too, since the dialog asks for no names.
            list.setValue(kind.nameField(), code);
            if (kind.hasItem)
                list.setValue(QStringLiteral("ItemCode"), item);
            if (Resources->postInTransaction(list)) {
                lines << code + QStringLiteral("保存成功!");
            } else {
                // Drops the refused row, so that the next append does not start on top of a
                // pending one; the rest of the run continues.
                list.cancel();
                lines << code + QStringLiteral("保存失败!");
            }
        }
        tx.commit();
    } catch (const db::DbError &e) {
        qCWarning(lcBatch).noquote() << "batch of" << kind.kind << "failed:" << e.technical();
        // The transaction object was destroyed before this handler started, so the reload below no
        // longer sees the run's rows. The pending row has to go first.
        list.cancel();
        list.setReadOnly(true);
        Resources->reloadResources(); // the rows of the run were rolled back
        ShowErrorBox(QStringLiteral("批量增加失败,没有增加任何数据!"));
        return;
    }
    list.setReadOnly(true);
    // Filled only after the commit, so that a run that was rolled back does not list codes as
    // saved.
    lstResult->addItems(lines);
}

} // namespace workstation
