/*
 * Drives the general-information window and its settings dialog against a signed-in database and
 * checks both what they show and what reaches sys_TongYongHint. A test seeds its rows with
 * addText, then calls open(), so the window is created with the texts already in the table. Edits
 * on the pages go back through actSave; edits to the list of texts go through the dialog, whose
 * steps run from a ModalScript while actDesign is being triggered. BoxRecorder stands in for the
 * user at message boxes: it records the texts and supplies the answers the test has set. When the
 * dialog closes, the tests compare the tab captions with the changed table.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_TongYong.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

class tst_tongyong : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after s so that implicit destruction, which runs in reverse order, also takes the
    // window down before the session it works on.
    std::unique_ptr<TSys_TongYongfrm> w;

    const db::Database &db() { return s->db(); }
    void open()
    {
        w.reset(createForm<TSys_TongYongfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void addText(int id, const QString &name, const QString &memo)
    {
        db().run(QStringLiteral("INSERT INTO sys_TongYongHint (Hint_ID, Hint_Nm, Hint_Memo) VALUES (?, ?, ?)"), {id, name, memo});
    }
    QStringList captions()
    {
        QStringList out;
        for (int i = 0; i < w->tabTongYong->count(); ++i)
            out << w->tabTongYong->tabText(i);
        return out;
    }
    // Reads the column straight from the table, so a check with it proves that a text was written
    // and not merely kept in the window's dataset.
    QString stored(int id)
    {
        return db::value::text(db().scalar(QStringLiteral("SELECT Hint_Memo FROM sys_TongYongHint WHERE Hint_ID = ?"), {id}));
    }
    // Shows the settings dialog through "设置" and runs the step on it.
    void settings(ModalScript &modal, std::function<void(TSys_HotelHintDlg &)> step)
    {
        // The step is a void function because QCOMPARE and QVERIFY leave with a bare return, which
        // a lambda returning int cannot contain; this wrapper supplies the int. The cast is to a
        // reference, so any other dialog raises std::bad_cast instead of being driven as if it
        // were the settings.
        modal.then([step](QDialog &d) {
            auto &dialog = dynamic_cast<TSys_HotelHintDlg &>(d);
            step(dialog);
            return int(dialog.result());
        });
        // The script has to be queued before this call, because the trigger comes back only after
        // the modal dialog has been dealt with. Code after settings() can therefore check the
        // result at once.
        w->actDesign->trigger();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { s = std::make_unique<SignedIn>(); }
    // Qt Test uses one object for all the test functions, so the members must be emptied by hand
    // between them, the window first and then its session.
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void toolbarAndPages()
    {
        // Text 2 goes in before text 1, so the caption order checked below shows sorting by
        // Hint_ID and not the order of insertion.
        addText(2, QStringLiteral("操作规程"), QStringLiteral("第一条"));
        addText(1, QStringLiteral("员工守则"), QStringLiteral("第一行\n第二行"));
        open();
        QCOMPARE(w->windowTitle(), QStringLiteral("通用信息"));
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"保存", "设置"}));
        QVERIFY(w->actSave->isEnabled());
        QVERIFY(w->actDesign->isEnabled());
        QCOMPARE(captions(), (QStringList{"员工守则", "操作规程"}));
        QCOMPARE(w->tabTongYong->currentIndex(), 0);
        QCOMPARE(w->memos[0]->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(w->memos[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The list waits in edit on its last row.
        QCOMPARE(w->MainData->state(), common::DataSet::State::Edit);
        // The first page is in front while the dataset stands on text 2, so after opening the
        // current row does not tell which tab is shown.
        QCOMPARE(w->MainData->current().text(QStringLiteral("Hint_ID")), QStringLiteral("2"));
    }

    void savingTheTexts()
    {
        addText(1, QStringLiteral("员工守则"), QStringLiteral("旧"));
        addText(2, QStringLiteral("操作规程"), QString());
        open();
        // setPlainText leaves the document marked as unmodified, unlike typing. The save must
        // therefore write both pages without relying on that mark.
        w->memos[0]->setPlainText(QStringLiteral("新的守则"));
        w->memos[1]->setPlainText(QStringLiteral("第一步\n第二步"));
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(1), QStringLiteral("新的守则"));
        QCOMPARE(stored(2), QStringLiteral("第一步\n第二步"));
        // Still two rows: the save changed the existing texts and did not insert new ones.
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM sys_TongYongHint"))), 2);
    }

    void anEmptyTable()
    {
        open();
        QCOMPARE(w->tabTongYong->count(), 0);
        BoxRecorder boxes;
        w->actSave->trigger(); // nothing stored, nothing written
        QCOMPARE(boxes.count(), 0);
        // The settings show one blank row ready for the first text.
        ModalScript modal;
        settings(modal, [&](TSys_HotelHintDlg &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("通用信息设置"));
            QCOMPARE(d.EditData->rowCount(), 1);
            QCOMPARE(d.EditData->state(), common::DataSet::State::Insert);
            // The dialog opened on an unsaved blank row, so asking for another row is refused
            // until this one is stored.
            d.btnInset->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请先保存!"));
            // The checks come in a fixed order: the number first, then the name. Filling one field
            // at a time brings up each message in turn, and the third save succeeds.
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入序号!"));
            d.EditData->setValue(QStringLiteral("Hint_ID"), 1);
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入通用信息名称!"));
            d.EditData->setValue(QStringLiteral("Hint_Nm"), QStringLiteral("会所须知"));
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            // The successful save took the row out of edit, so saving again has nothing to store
            // and asks for a new or edited row.
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请新增或编辑!"));
            // A second text with the same number is refused and stays in edit.
            d.btnInset->click();
            QCOMPARE(d.cxgrdHint->currentIndex().column(), 0);
            d.EditData->setValue(QStringLiteral("Hint_ID"), 1);
            d.EditData->setValue(QStringLiteral("Hint_Nm"), QStringLiteral("重复"));
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("[1]不能建立重复数据,请查证!"));
            QVERIFY(d.EditData->isEditing());
            // With number 2 the row no longer clashes with text 1. It is lost below only because
            // of the answer to the closing question, not because it was refused.
            d.EditData->setValue(QStringLiteral("Hint_ID"), 2);
            d.EditData->setValue(QStringLiteral("Hint_Nm"), QStringLiteral("价目说明"));
            d.btnClose->click(); // unsaved: asked, answered No, dropped
            QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        });
        // Checks inside a step prove nothing if the dialog never appears, so the count confirms
        // that the script really ran.
        QCOMPARE(modal.shown(), 1);
        QCOMPARE(captions(), (QStringList{"会所须知"}));
    }

    // Two separate unsaved states are involved: the typed text on the page and the row the dialog
    // holds in edit. Both are refused a save, and the page must then fall back to the stored text.
    void settingsOpenedAndClosedShowTheStoredTexts()
    {
        addText(1, QStringLiteral("员工守则"), QStringLiteral("存储的"));
        open();
        w->memos[0]->selectAll();
        w->memos[0]->insertPlainText(QStringLiteral("未保存的")); // typed: the text box knows it changed
        BoxRecorder boxes;
        boxes.answer(false); // do not save the typed text
        ModalScript modal;
        settings(modal, [&](TSys_HotelHintDlg &d) {
            // The list was left in edit: the first 连增 asks for a save, closing asks too.
            d.btnInset->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请先保存!"));
            d.btnClose->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        });
        // The window asks about the typed text before the dialog opens. The dialog's closing
        // question has the same wording, so this one is told apart by its position as the first
        // box.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("数据未保存,是否保存?"));
        QCOMPARE(w->memos[0]->toPlainText(), QStringLiteral("存储的"));
        QCOMPARE(stored(1), QStringLiteral("存储的"));
    }

    void typedTextIsSavedBeforeTheSettingsWhenAsked()
    {
        addText(1, QStringLiteral("员工守则"), QStringLiteral("存储的"));
        open();
        w->memos[0]->selectAll();
        w->memos[0]->insertPlainText(QStringLiteral("新写的"));
        BoxRecorder boxes;
        // The same start as the test before, but answered Yes: the question comes as box 0 and the
        // report of the save as box 1, and the typed text survives the reload.
        boxes.answer(true);
        ModalScript modal;
        settings(modal, [&](TSys_HotelHintDlg &d) { d.btnClose->click(); });
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("数据未保存,是否保存?"));
        QCOMPARE(boxes.boxes().at(1).text, QStringLiteral("保存成功!"));
        QCOMPARE(stored(1), QStringLiteral("新写的"));
        QCOMPARE(w->memos[0]->toPlainText(), QStringLiteral("新写的"));
    }

    void deletingATextRemovesItsPage()
    {
        addText(1, QStringLiteral("员工守则"), QStringLiteral("一"));
        addText(2, QStringLiteral("操作规程"), QStringLiteral("二"));
        open();
        BoxRecorder boxes;
        ModalScript modal;
        settings(modal, [&](TSys_HotelHintDlg &d) {
            QVERIFY(d.EditData->locate({"Hint_ID"}, {2}) || d.EditData->isEditing());
            // The first click is answered No and must leave both rows. Only after the answer is
            // switched to Yes does the same button remove one, and the caption left over shows
            // that it was text 2.
            d.btnDelete->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
            QCOMPARE(d.EditData->rowCount(), 2); // answered No
            boxes.answer(true);
            d.btnDelete->click();
            QCOMPARE(d.EditData->rowCount(), 1);
            d.btnClose->click();
        });
        QCOMPARE(captions(), (QStringList{"员工守则"}));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM sys_TongYongHint"))), 1);

        // Renaming the last text: typing into its row puts it into edit.
        settings(modal, [&](TSys_HotelHintDlg &d) {
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!")); // the row left in edit
            // visualRect gives viewport coordinates, so the click is sent to the viewport and not
            // to the grid itself. The save just above ended the edit state, so it is this double
            // click on row 0, column 1 that brings it back.
            QTest::mouseDClick(d.cxgrdHint->viewport(), Qt::LeftButton, {},
                               d.cxgrdHint->visualRect(d.cxgrdHint->model()->index(0, 1)).center());
            QVERIFY(d.EditData->isEditing());
            d.EditData->setValue(QStringLiteral("Hint_Nm"), QStringLiteral("员工须知"));
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            d.btnClose->click();
        });
        QCOMPARE(captions(), (QStringList{"员工须知"}));

        // Deleting every text: no pages, and then nothing to delete.
        boxes.answer(true);
        settings(modal, [&](TSys_HotelHintDlg &d) {
            d.btnDelete->click();
            QCOMPARE(d.EditData->rowCount(), 0);
            // With no rows left, the message comes up instead of the question whether to delete.
            d.btnDelete->click();
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
            QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
            d.btnClose->click();
        });
        QCOMPARE(w->tabTongYong->count(), 0);
    }

    void aFailedSaveKeepsTheRowInEdit()
    {
        open();
        BoxRecorder boxes;
        ModalScript modal;
        settings(modal, [&](TSys_HotelHintDlg &d) {
            d.EditData->setValue(QStringLiteral("Hint_ID"), 5);
            d.EditData->setValue(QStringLiteral("Hint_Nm"), QStringLiteral("须知"));
            // Renaming the table while the dialog is open makes the coming save fail in the
            // database, after the number and the name have passed the dialog's own checks.
            db().run(QStringLiteral("ALTER TABLE sys_TongYongHint RENAME TO sys_TongYongHintOld"));
            d.btnSave->click();
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
            QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
            QVERIFY(d.EditData->isEditing());
            QCOMPARE(d.EditData->current().text(QStringLiteral("Hint_Nm")), QStringLiteral("须知"));
            db().run(QStringLiteral("ALTER TABLE sys_TongYongHintOld RENAME TO sys_TongYongHint"));
            // Nothing is typed again: the row kept its values through the failure, so once the
            // table is back the same button stores it.
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            d.btnClose->click();
        });
        QCOMPARE(captions(), (QStringList{"须知"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc file must be included here, after
// the definition.
ZUR_TEST_MAIN(tst_tongyong)
#include "tst_tongyong.moc"
