/*
 * Exercises the admin windows for venues, lockers and wristbands, with their batch dialog, against
 * a signed-in database. A typical test seeds types and resources by SQL, opens the window for one
 * ResourceKind, presses its toolbar actions, then compares the recorded message box, the window's
 * edit state and the rows left in the tables. The sign-in and the window are shared members,
 * rebuilt for each test and data row, so seeding comes before openWindow(), and the right grid
 * must have focus before an action is triggered. Checks read the database directly wherever the
 * point is what was stored, not what the window shows.
 */
#include "database/CodeUsage.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "common/DataGrid.h"
#include "database/Transaction.h"
#include "workstation/admin/UntSys_ChangDi.h"
#include "workstation/admin/UntSys_PLaddDlg.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntDoHelp.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

namespace {
// The open bills of a later subsystem name wristbands; its step declares them so.
const db::codeusage::Declaration openBillUse{
    "ShouPai", {{QStringLiteral("Tst_OpenBill"), QStringLiteral("ShouPaiCode"), QStringLiteral("开单"),
                 QStringLiteral("isCheckOut = 'n'")}}};
} // namespace

// QFETCH and addColumn carry a kind as a pointer through QVariant, which needs the pointer type
// declared to the meta-type system. The macro has to stand at global scope, before its first use
// in statusRules_data().
Q_DECLARE_METATYPE(const ResourceKind *)

class tst_resources : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Owned here and filled by openWindow(). It is declared after the sign-in so that even
    // implicit destruction takes the window down first, the same order cleanup() uses.
    std::unique_ptr<TSys_ResourceFrm> w;

    // Usable only between init() and cleanup(), since it dereferences the sign-in without a check.
    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }

    // Two types ("01", "02") of the kind; venues also get items: V1 needs a venue, V2 is
    // stopped, G1 is a good that needs none.
    void seed(const ResourceKind &k)
    {
        // Table and field names come from the kind and can only be spliced in as text, while the
        // values are bound. Both types get OrderID 10.
        for (const char *t : {"01", "02"})
            db().execute(QStringLiteral("INSERT INTO %1 (%2, %3, isStop, OrderID) VALUES (?, ?, 'n', 10)")
                             .arg(k.typeTable(), k.typeCodeField(), k.typeNameField()),
                         {QString::fromLatin1(t), QString(QStringLiteral("类型") + QString::fromLatin1(t))});
        // Only kinds whose resources carry an item need the rows below; the other kinds are done
        // once their types exist.
        if (!k.hasItem)
            return;
        db().execute(QStringLiteral("INSERT INTO Sp_ItemType VALUES ('T1', '场地类', 'n', 10)"));
        db().execute(QStringLiteral("INSERT INTO Sp_Unit VALUES ('U1', '小时', 'n', 10)"));
        db().execute(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isChangDi, isStop, OrderID)"
                                    " VALUES ('T1', 'V1', '羽毛球场', 'U1', 80, 'y', 'n', 10), ('T1', 'V2', '旧场', 'U1', 50, 'y', 'y', 20),"
                                    " ('T1', 'G1', '饮料', 'U1', 5, 'n', 'n', 30)"));
    }
    // Writes the row by SQL, past the window's checks, so a test can start from a state such as an
    // occupied or empty status. The code doubles as the name. Kinds with an item get V1, which
    // exists only after seed().
    void addResource(const ResourceKind &k, const QString &type, const QString &code, const QString &status,
                     const QString &isStop = QStringLiteral("n"))
    {
        // Columns and values are matched by position, so both lists must grow in the same order.
        QStringList cols{k.typeCodeField(), k.codeField(), k.nameField(), QStringLiteral("Status"), QStringLiteral("isStop")};
        db::Params values{type, code, code, status, isStop};
        if (k.hasItem) {
            cols << QStringLiteral("ItemCode");
            values << QStringLiteral("V1");
        }
        // The number of placeholders must equal the number of columns: five for lockers and
        // wristbands, six for a kind with an item, where ItemCode is appended.
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?%3)")
                         .arg(k.table(), cols.join(u", "), k.hasItem ? QStringLiteral(", ?") : QString()),
                     values);
    }
    // Reads the stored row, not the window's copy, so it also shows what another connection has
    // written.
    QString status(const ResourceKind &k, const QString &code)
    {
        return text(QStringLiteral("SELECT Status FROM %1 WHERE %2 = ?").arg(k.table(), k.codeField()), {code});
    }
    int resources(const ResourceKind &k) { return count(QStringLiteral("SELECT count(*) FROM ") + k.table()); }

    // Creates the form by its registered name, so registerResourceForms() must have run. A kind
    // that is neither ChangDi nor ChuWuGui gets the wristband window.
    void openWindow(const ResourceKind &k)
    {
        QWidget *form = createRegisteredForm(k.kind == u"ChangDi" ? QStringLiteral("TSys_ChangDifrm")
                                             : k.kind == u"ChuWuGui" ? QStringLiteral("TSys_ChuWuGuifrm")
                                                                      : QStringLiteral("TSys_ShouPaifrm"));
        // The cast gives null when the registered form is of another class, which the next check
        // turns into a failure. From here on the fixture owns the window.
        w.reset(qobject_cast<TSys_ResourceFrm *>(form));
        QVERIFY(w);
        w->show();
        // The tests move keyboard focus between the two grids and ask widgets whether they are
        // visible, and both need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // The batch dialog as the window's "批量增加" hands it over, shown.
    std::unique_ptr<TSys_PLaddDlg> batchDialog(const QString &typeCode)
    {
        // The dialog has both a Qt parent and an owning pointer. That works because the pointer is
        // a local of the test: it dies before cleanup() deletes the window, and a deleted child
        // removes itself from its parent.
        auto dlg = std::make_unique<TSys_PLaddDlg>(w.get());
        dlg->Kind = w->Kind.kind;
        dlg->TypeCode = typeCode;
        // The link back to the calling window lets a batch run refresh the caller's resource list,
        // which batchOf200IsAllOrNothing() checks by its row count.
        dlg->Resources = w.get();
        dlg->show();
        return dlg;
    }
    // The same insert, edit and delete actions serve both grids and act on the one that has focus.
    // Without this call a test could delete or edit a type where it means a resource.
    void focusResources() { w->cxgrdResource->setFocus(); }
    void focusTypes() { w->cxgrdType->setFocus(); }
    // Makes the resource with this code current, so that a following edit or delete applies to it.
    // The list holds only resources of the current type, so a code under another type is not
    // found.
    bool locate(const QString &code)
    {
        return w->qryResource->locate({w->Kind.codeField()}, {code});
    }
    // Adds a resource row through the window's toolbar with the given values and saves it.
    void addThroughWindow(const QVariantMap &values)
    {
        focusResources();
        w->actInset->trigger();
        // A QVariantMap iterates in key order, not in the order the test filled it, so the fields
        // are set as ChangDiCode, ChangDiName, ItemCode, LightControlID, isLightControl.
        for (auto it = values.begin(); it != values.end(); ++it)
            w->qryResource->setValue(it.key(), it.value());
        w->actSave->trigger();
    }

private Q_SLOTS:
    // Runs once before all tests. Registration belongs here because openWindow() finds the forms
    // by name.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerResourceForms();
    }
    // Qt Test calls this before each test function and again before each data row. The exact row
    // counts in the tests depend on that fresh start.
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup()
    {
        // The window works on the signed-in database, so it has to go before the sign-in does.
        w.reset();
        s.reset();
    }

    void windowsAreRegisteredWithTheirCaptions()
    {
        // The class names are plain ASCII, but the captions are Chinese literals and must be
        // decoded as UTF-8 to compare equal.
        for (const auto &[cls, caption] : {std::pair{"TSys_ChangDifrm", "场地资料"}, std::pair{"TSys_ChuWuGuifrm", "储柜资料"},
                                            std::pair{"TSys_ShouPaifrm", "手牌资料"}}) {
            const FormClass *f = findFormClass(QString::fromLatin1(cls));
            QVERIFY(f);
            QCOMPARE(f->caption, QString::fromUtf8(caption));
        }
        openWindow(ResourceKind::venues());
        QCOMPARE(w->windowTitle(), QStringLiteral("场地资料"));
        QVERIFY(!w->actQuery->isVisible());
        QVERIFY(!w->actShenHe->isVisible());
        QVERIFY(!w->actFanShen->isVisible());
        QVERIFY(w->actInset->isVisible());
        QCOMPARE(w->qryResource->field(QStringLiteral("LightControlID")).label(), QStringLiteral("灯控编号"));
        // Status is kept out of the grid because the operator does not enter it: the save derives
        // it from isStop and the stored status, as statusRules() shows.
        QVERIFY(!w->qryResource->field(QStringLiteral("Status")).isVisible());
    }

    // Saving follows these rules: a free resource (KX) that is stopped becomes TY, a stopped one
    // that is started again becomes KX, and an empty status is stored as KX. A status that means
    // in use is kept, and stopping such a resource is refused. An empty refusal column means that
    // the save must succeed.
    void statusRules_data()
    {
        QTest::addColumn<const ResourceKind *>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedStop");
        QTest::addColumn<QString>("newStop");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("expected");
        const auto *v = &ResourceKind::venues(), *l = &ResourceKind::lockers(), *wb = &ResourceKind::wristbands();
        QTest::newRow("free venue stopped") << v << "KX" << "n" << "y" << "" << "TY";
        QTest::newRow("booked venue stopped") << v << "YD" << "n" << "y" << "场地编码[R1]在使用中,不允许停用!" << "YD";
        QTest::newRow("occupied venue stopped") << v << "ZY" << "n" << "y" << "场地编码[R1]在使用中,不允许停用!" << "ZY";
        // The resource was already stopped and stays stopped, so the save must not take the
        // unchanged isStop = 'y' for a new stop or a restart.
        QTest::newRow("stopped venue renamed") << v << "TY" << "y" << "y" << "" << "TY";
        QTest::newRow("stopped venue started") << v << "TY" << "y" << "n" << "" << "KX";
        QTest::newRow("empty status") << v << "" << "n" << "n" << "" << "KX";
        // Being in use blocks only the stop. A rename goes through and leaves ZY untouched.
        QTest::newRow("occupied wristband renamed") << wb << "ZY" << "n" << "n" << "" << "ZY";
        // XP counts as in use just as ZY does. The two locker rows below do the same for CZ and
        // LZ.
        QTest::newRow("continued wristband stopped") << wb << "XP" << "n" << "y" << "手牌编码[R1]在使用中,不允许停用!" << "XP";
        QTest::newRow("free wristband stopped") << wb << "KX" << "n" << "y" << "" << "TY";
        QTest::newRow("hired locker stopped") << l << "CZ" << "n" << "y" << "储物柜编码[R1]在使用中,不允许停用!" << "CZ";
        QTest::newRow("short-hire locker renamed") << l << "LZ" << "n" << "n" << "" << "LZ";
    }
    void statusRules()
    {
        QFETCH(const ResourceKind *, kind);
        QFETCH(QString, stored);
        QFETCH(QString, storedStop);
        QFETCH(QString, newStop);
        QFETCH(QString, refusal);
        QFETCH(QString, expected);
        seed(*kind);
        addResource(*kind, QStringLiteral("01"), QStringLiteral("R1"), stored, storedStop);
        openWindow(*kind);
        QVERIFY(locate(QStringLiteral("R1")));
        // Must exist before the save is triggered, because the outcome is read from the boxes it
        // records.
        BoxRecorder boxes;
        focusResources();
        w->actEdit->trigger();
        QVERIFY(w->qryResource->isEditing());
        w->qryResource->setValue(kind->nameField(), QStringLiteral("新名"));
        w->qryResource->setValue(QStringLiteral("isStop"), newStop);
        w->actSave->trigger();
        // Checked for both outcomes: after a refusal the expected status equals the stored one,
        // which proves that nothing was written.
        QCOMPARE(status(*kind, QStringLiteral("R1")), expected);
        if (refusal.isEmpty()) {
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            QVERIFY(!w->qryResource->isEditing());
        } else {
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
            QCOMPARE(boxes.lastText(), refusal);
            QVERIFY(w->qryResource->isEditing()); // the row stays in edit with its values
            QCOMPARE(w->qryResource->current().text(kind->nameField()), QStringLiteral("新名"));
        }
    }

    void venueChecks_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("message");
        // A complete record that saves as it stands. Each row changes one thing in a copy, so the
        // message it expects can only come from that change.
        const QVariantMap good{{"ChangDiCode", "C9"}, {"ChangDiName", "九号场"}, {"ItemCode", "V1"}};
        const auto with = [&](const char *field, const QVariant &value) {
            QVariantMap m = good;
            m[QString::fromLatin1(field)] = value;
            return m;
        };
        // A single blank is refused like an empty code, and so are the two blanks in the item row
        // below: values are trimmed before the test for empty.
        QTest::newRow("no code") << with("ChangDiCode", " ") << "请输入场地编码!";
        QTest::newRow("no name") << with("ChangDiName", "") << "请输入场地名称!";
        QTest::newRow("no item") << with("ItemCode", "  ") << "请输入场地项目编码!";
        // G1 exists but is not marked as needing a venue, so it gets the same message as an
        // unknown item. V2 does need one but is stopped, which has its own message.
        QTest::newRow("item needs no venue") << with("ItemCode", "G1") << "请输入有效的场地项目编码!";
        QTest::newRow("unknown item") << with("ItemCode", "ZZ") << "请输入有效的场地项目编码!";
        QTest::newRow("stopped item") << with("ItemCode", "V2") << "此场地项目编码已停用,请重新输入!";
        QVariantMap light = good;
        light["isLightControl"] = "y";
        QTest::newRow("light without number") << light << "请输入灯控编号!";
        // The row above already holds its own copy of the map, so this change reaches only the
        // next row. There, 0 is accepted as a number that was entered; only a missing one is
        // refused.
        light["LightControlID"] = 0;
        QTest::newRow("light number 0") << light << "保存成功!";
        // B1 exists under type 02 while the new venue goes under 01, so the refusal shows that a
        // code must be unique across all types.
        QTest::newRow("code under another type") << with("ChangDiCode", "B1") << "[B1]不能建立重复数据,请查证!";
        QTest::newRow("good") << good << "保存成功!";
    }
    void venueChecks()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, message);
        const ResourceKind &k = ResourceKind::venues();
        seed(k);
        // Serves as the duplicate for the B1 row and as the baseline for the counts: one venue is
        // left after a refusal, two after a save.
        addResource(k, QStringLiteral("02"), QStringLiteral("B1"), QStringLiteral("KX"));
        openWindow(k);
        BoxRecorder boxes;
        addThroughWindow(values);
        QCOMPARE(boxes.lastText(), message);
        // The message column also decides the outcome: the success text means saved, any other
        // text means that the row stays in edit.
        const bool saved = message == u"保存成功!";
        QCOMPARE(w->qryResource->isEditing(), !saved);
        QCOMPARE(resources(k), saved ? 2 : 1);
        if (saved) {
            // The test set neither the status nor the type. The save fills in KX, and the type
            // comes from the current row of the type grid, which is the first one, 01.
            QCOMPARE(status(k, QStringLiteral("C9")), QStringLiteral("KX"));
            QCOMPARE(text(QStringLiteral("SELECT ChangDiTypeCode FROM Bas_ChangDi WHERE ChangDiCode = 'C9'")), QStringLiteral("01"));
        }
    }

    void venueItemPickOnlyWhileEditing()
    {
        const ResourceKind &k = ResourceKind::venues();
        seed(k);
        addResource(k, QStringLiteral("01"), QStringLiteral("C1"), QStringLiteral("KX"));
        openWindow(k);
        // Answers modal dialogs in place of a user. It is in place before the first click so that
        // an unwanted dialog would be counted.
        ModalScript modals;
        w->btnSelectItem->click(); // the row is only viewed: nothing opens
        QCOMPARE(modals.shown(), 0);
        QVERIFY(locate(QStringLiteral("C1")));
        focusResources();
        w->actEdit->trigger();
        QStringList offered;
        // The handler has to be queued before the click, because the click returns only after the
        // modal dialog is closed.
        modals.then([&](QDialog &d) {
            auto *help = qobject_cast<TDoHelp_frm *>(&d);
            for (int r = 0; r < help->MainSource->rowCount(); ++r)
                offered << help->MainSource->row(r).text(0);
            help->MainSource->setCurrentRow(0);
            return int(QDialog::Accepted);
        });
        // Starts from a different item, so that V1 afterwards can only have come from the pick.
        w->qryResource->setValue(QStringLiteral("ItemCode"), QStringLiteral("G1"));
        w->btnSelectItem->click();
        QCOMPARE(offered, QStringList{QStringLiteral("V1")}); // neither the stopped item nor the good
        QCOMPARE(w->qryResource->current().text(QStringLiteral("ItemCode")), QStringLiteral("V1"));
    }

    void codeAndDeleteOfABusyResource()
    {
        const ResourceKind &k = ResourceKind::lockers();
        seed(k);
        addResource(k, QStringLiteral("01"), QStringLiteral("L1"), QStringLiteral("KX"));
        addResource(k, QStringLiteral("01"), QStringLiteral("L2"), QStringLiteral("KX"));
        // A locker whose status is free but that an open bill still names counts as in use.
        db().execute(QStringLiteral("UPDATE Bas_ChuWuGui SET vouCode = 'SP0001' WHERE ChuWuGuiCode = 'L1'"));
        openWindow(k);
        BoxRecorder boxes;
        QVERIFY(locate(QStringLiteral("L1")));
        focusResources();
        w->actEdit->trigger();
        w->qryResource->setValue(QStringLiteral("ChuWuGuiCode"), QStringLiteral("L9"));
        w->actSave->trigger();
        // The message names L1, the stored code, not the L9 typed over it: use is looked up by the
        // code that other rows still refer to.
        QCOMPARE(boxes.lastText(), QStringLiteral("储物柜编码[L1]在使用中,不允许修改编码!"));
        // Leaves the refused edit so that the delete below works on the row as it is stored.
        w->actCancel->trigger();

        // The confirmation is answered ahead, because trigger() returns only when the whole delete
        // is over. By then lastText() is the refusal, not the question.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("储物柜编码[L1]在使用中,不允许删除!"));
        QCOMPARE(resources(k), 2);

        // L2 is free when the window shows it, but a desk hires it before the delete.
        db().execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'CZ' WHERE ChuWuGuiCode = 'L2'"));
        QVERIFY(locate(QStringLiteral("L2")));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("储物柜编码[L2]在使用中,不允许删除!"));
        // A stopped locker is not in use, so the delete now passes. The window never showed TY,
        // which again proves that the decision rests on the stored status at that moment.
        db().execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'TY' WHERE ChuWuGuiCode = 'L2'"));
        boxes.answer(true);
        w->actDelete->trigger();
        // Only L1 remains, in the table and in the window's list.
        QCOMPARE(resources(k), 1);
        QCOMPARE(w->qryResource->rowCount(), 1);
    }

    // A wristband that an open bill names keeps its code and its row, whatever its status;
    // a settled bill holds nothing.
    void aResourceAnOpenBillNames()
    {
        const ResourceKind &k = ResourceKind::wristbands();
        seed(k);
        addResource(k, QStringLiteral("01"), QStringLiteral("S1"), QStringLiteral("KX"));
        addResource(k, QStringLiteral("01"), QStringLiteral("S2"), QStringLiteral("KX"));
        // The declaration at the top refers to this table and its columns by name. Its condition
        // isCheckOut = 'n' matches KD1 and so holds S1, while KD2 is settled and leaves S2 free.
        db().execute(QStringLiteral("CREATE TABLE Tst_OpenBill (vouCode VARCHAR(16), ShouPaiCode VARCHAR(10), isCheckOut VARCHAR(1))"));
        db().execute(QStringLiteral("INSERT INTO Tst_OpenBill VALUES ('KD1', 'S1', 'n'), ('KD2', 'S2', 'y')"));
        openWindow(k);
        BoxRecorder boxes;
        QVERIFY(locate(QStringLiteral("S1")));
        focusResources();
        w->actEdit->trigger();
        w->qryResource->setValue(QStringLiteral("ShouPaiCode"), QStringLiteral("S9"));
        w->actSave->trigger();
        // Both wristbands have the free status KX, so this refusal comes from the declared use
        // alone. The title in the brackets is the one given in the declaration, and the delete
        // below is refused with the same text.
        QCOMPARE(boxes.lastText(), QStringLiteral("[S1]在【开单】已使用,请查证!"));
        QVERIFY(w->qryResource->isEditing());
        w->actCancel->trigger();
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[S1]在【开单】已使用,请查证!"));
        QCOMPARE(resources(k), 2);

        QVERIFY(locate(QStringLiteral("S2")));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(resources(k), 1);
    }

    void batchRefusesARunOfMoreThan10000()
    {
        const ResourceKind &k = ResourceKind::wristbands();
        seed(k);
        openWindow(k);
        BoxRecorder boxes;
        std::unique_ptr<TSys_PLaddDlg> dlg = batchDialog(QStringLiteral("01"));
        dlg->edtStart->setText(QStringLiteral("1"));
        // From 1 to 10001 is 10001 codes, one above the limit. The longest has five characters, so
        // the limit of ten per code cannot be what refuses the run.
        dlg->edtEnd->setText(QStringLiteral("10001"));
        dlg->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("一次最多批量增加10000个,请重新输入!"));
        QCOMPARE(resources(k), 0);
        // The result list appears only once a run has been carried out, so a hidden list shows
        // that the input was turned down first.
        QVERIFY(!dlg->lstResult->isVisible());
    }

    void types()
    {
        const ResourceKind &k = ResourceKind::wristbands();
        seed(k);
        addResource(k, QStringLiteral("02"), QStringLiteral("S1"), QStringLiteral("KX"));
        openWindow(k);
        BoxRecorder boxes;
        focusTypes();
        w->actInset->trigger();
        // A new type starts with isStop 'n' and OrderID 10 before anything is typed.
        QCOMPARE(w->MainData->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(w->MainData->current().integer(QStringLiteral("OrderID")), 10);
        // Each failed save leaves the row in edit with its values, so the test repairs one field
        // at a time and meets the next check: code, then name, then duplicate. The type 01 from
        // seed() causes the last one.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入手牌类型编码!"));
        w->MainData->setValue(k.typeCodeField(), QStringLiteral("01"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入手牌类型名称!"));
        w->MainData->setValue(k.typeNameField(), QStringLiteral("男宾"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]不能建立重复数据,请查证!"));
        w->MainData->setValue(k.typeCodeField(), QStringLiteral("03"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));

        // The resources follow the current type.
        QVERIFY(w->MainData->locate({k.typeCodeField()}, {QStringLiteral("02")}));
        // S1 belongs to type 02, so it appears only after that type becomes current. The footer
        // count has to follow as well.
        QCOMPARE(w->qryResource->rowCount(), 1);
        QCOMPARE(w->cxgrdResource->footerText(k.codeField()), QStringLiteral("行数：1"));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        // A type cannot go while a resource refers to it. The message names the window where the
        // use is found.
        QCOMPARE(boxes.lastText(), QStringLiteral("[02]在【手牌资料】已使用,请查证!"));
        focusResources();
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(resources(k), 0);
        // The last delete was aimed at the resource grid, so focus must return to the types before
        // the same action can remove type 02, which nothing refers to any more.
        focusTypes();
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Bas_ShouPaiType WHERE ShouPaiTypeCode = '02'")), 0);
    }

    void typeCodeChangeCarriesItsResources()
    {
        const ResourceKind &k = ResourceKind::lockers();
        seed(k);
        // The locker is in use (LZ) on purpose: that blocks a change of its own code, but not a
        // change of its type's code.
        addResource(k, QStringLiteral("01"), QStringLiteral("L1"), QStringLiteral("LZ"));
        openWindow(k);
        BoxRecorder boxes;
        focusTypes();
        w->actEdit->trigger();
        w->MainData->setValue(k.typeCodeField(), QStringLiteral("09"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The resource row was rewritten from 01 to 09 together with the type. Without that, the
        // locker would refer to a type that no longer exists, and the list checked below would be
        // empty.
        QCOMPARE(text(QStringLiteral("SELECT ChuWuGuiTypeCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'L1'")), QStringLiteral("09"));
        QCOMPARE(w->qryResource->rowCount(), 1);
    }

    // One desk occupies a wristband while the window edits its name: the save keeps the
    // status the desk set.
    void statusSetByAnotherDeskSurvives()
    {
        const ResourceKind &k = ResourceKind::wristbands();
        seed(k);
        addResource(k, QStringLiteral("01"), QStringLiteral("S1"), QStringLiteral("KX"));
        openWindow(k);
        QVERIFY(locate(QStringLiteral("S1")));
        BoxRecorder boxes;
        focusResources();
        w->actEdit->trigger();
        w->qryResource->setValue(QStringLiteral("ShouPaiName"), QStringLiteral("贵宾一号"));

        // A second connection plays the other desk, so its update does not pass through the
        // window's data.
        const db::Database desk = s->database->connect(QStringLiteral("desk"));
        // The result is the number of rows changed. One means that the wristband was still free
        // and that the open edit in the window did not block the desk.
        QCOMPARE(desk.execute(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = 'S1' AND Status = 'KX'")), 1);

        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The window loaded the row as KX. Writing that value back would release a wristband that
        // is occupied, so the save has to work from the stored status.
        QCOMPARE(status(k, QStringLiteral("S1")), QStringLiteral("ZY"));
        QCOMPARE(text(QStringLiteral("SELECT ShouPaiName FROM Bas_ShouPai WHERE ShouPaiCode = 'S1'")), QStringLiteral("贵宾一号"));

        // And stopping it now is refused although the window had shown it free.
        w->actEdit->trigger();
        w->qryResource->setValue(QStringLiteral("isStop"), QStringLiteral("y"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("手牌编码[S1]在使用中,不允许停用!"));
        QCOMPARE(status(k, QStringLiteral("S1")), QStringLiteral("ZY"));
    }

    void batchWithoutType()
    {
        // Nothing is seeded, so there is no current type to add to. The request is refused before
        // any dialog opens.
        openWindow(ResourceKind::lockers());
        BoxRecorder boxes;
        ModalScript modals;
        w->btnPLadd->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择储物柜类型!"));
        QCOMPARE(modals.shown(), 0);
    }

    void batchRuns_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("lines");
        // The prefix is trimmed before use: " A " gives A1, not " A 1".
        QTest::newRow("prefix") << "1" << "3" << " A " << "" << QStringList{"A1保存成功!", "A2保存成功!", "A3保存成功!"};
        // The bounds are read as numbers, so 08 loses its leading zero and the run is 8, 9, 10.
        QTest::newRow("no prefix") << "08" << "10" << "" << "" << QStringList{"8保存成功!", "9保存成功!", "10保存成功!"};
        // A start above the end is an empty run and not an error: the result list is shown without
        // lines.
        QTest::newRow("start after end") << "5" << "3" << "A" << "" << QStringList{};
        // batchRuns() puts A4 under the chosen type and A5 under the other one. A4 is listed as
        // existing, A5 fails as a duplicate, and the run still goes on to create A6 and A7.
        QTest::newRow("existing and other type")
            << "4" << "7" << "A" << "" << QStringList{"A4已经存在!", "A5保存失败!", "A6保存成功!", "A7保存成功!"};
        QTest::newRow("no start") << " " << "3" << "" << "请输入起始值!" << QStringList{};
        QTest::newRow("bad start") << "1a" << "3" << "" << "起始值[1a],含有非法字符,请重新输入!" << QStringList{};
        QTest::newRow("no end") << "1" << "" << "" << "请输入终止值!" << QStringList{};
        QTest::newRow("bad end") << "1" << "x" << "" << "终止值[x],含有非法字符,请重新输入!" << QStringList{};
        // Eight letters and three digits make 11 characters. ABCDEFGH1 alone would fit, but the
        // run is refused as a whole and nothing is created.
        QTest::newRow("too long") << "1" << "100" << "ABCDEFGH" << "编码[ABCDEFGH100]超过10位,请重新输入!" << QStringList{};
    }
    void batchRuns()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, prefix);
        QFETCH(QString, refusal);
        QFETCH(QStringList, lines);
        const ResourceKind &k = ResourceKind::lockers();
        seed(k);
        addResource(k, QStringLiteral("01"), QStringLiteral("A4"), QStringLiteral("KX"));
        addResource(k, QStringLiteral("02"), QStringLiteral("A5"), QStringLiteral("KX"));
        openWindow(k);
        const int before = resources(k);
        BoxRecorder boxes;
        ModalScript modals;
        QStringList shown;
        // Both flags start at the value that a successful run must change, so a handler that never
        // ran cannot pass for success.
        bool listShown = false, continuousAddShown = true;
        QString caption;
        // The widgets are read inside the handler, while the dialog exists; the results go into
        // locals captured by reference and are compared after the click returns.
        modals.then([&](QDialog &d) {
            auto &dlg = static_cast<TSys_PLaddDlg &>(d);
            dlg.show();
            dlg.edtStart->setText(start);
            dlg.edtEnd->setText(end);
            dlg.edtPrefix->setText(prefix);
            dlg.btnSave->click();
            listShown = dlg.lstResult->isVisible();
            for (int i = 0; i < dlg.lstResult->count(); ++i)
                shown << dlg.lstResult->item(i)->text();
            caption = dlg.windowTitle();
            continuousAddShown = dlg.btnInset->isVisible();
            // The rows were stored by the save, so closing the dialog as rejected must not take
            // them back.
            return int(QDialog::Rejected);
        });
        w->btnPLadd->click();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(caption, QStringLiteral("储物柜 - 批量增加"));
        QVERIFY(!continuousAddShown);
        QCOMPARE(shown, lines);
        QCOMPARE(listShown, refusal.isEmpty());
        // Only the lines that report success count as new rows. For the run A4 to A7 that is 2:
        // the table grows from 2 to 4, and the window lists 1 + 2 = 3, because A5 belongs to the
        // other type.
        const int created = int(lines.filter(QStringLiteral("保存成功!")).size());
        QCOMPARE(resources(k), before + created);
        QCOMPARE(w->qryResource->rowCount(), 1 + created); // the caller's list shows them
        if (!refusal.isEmpty())
            QCOMPARE(boxes.lastText(), refusal);
        else if (lines.contains(QStringLiteral("A5保存失败!")))
            QCOMPARE(boxes.boxes().constFirst().text, QStringLiteral("[A5]不能建立重复数据,请查证!"));
        // The success text is five characters long, so chopping it from "A7保存成功!" leaves the code
        // A7. The row must then read KXn10A7: free, not stopped, OrderID 10, and the code used as
        // the name.
        if (created > 0)
            QCOMPARE(text(QStringLiteral("SELECT Status || isStop || OrderID || ChuWuGuiName FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"),
                          {lines.constLast().chopped(5)}),
                     QStringLiteral("KXn10") + lines.constLast().chopped(5));
        QVERIFY(!w->qryResource->isEditing());
    }

    void batchTwiceListsExisting()
    {
        const ResourceKind &k = ResourceKind::wristbands();
        seed(k);
        openWindow(k);
        BoxRecorder boxes;
        std::unique_ptr<TSys_PLaddDlg> dlg = batchDialog(QStringLiteral("01"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("手牌号 - 批量增加"));
        QVERIFY(!dlg->pnlItem->isVisible());
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtEnd->setText(QStringLiteral("5"));
        // The first save creates 1 to 5 and the second finds them all. The list holds five lines,
        // not ten, because each run starts it anew.
        dlg->actSave->trigger();
        dlg->actSave->trigger();
        QCOMPARE(dlg->lstResult->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(dlg->lstResult->item(i)->text(), QString::number(i + 1) + QStringLiteral("已经存在!"));
        QCOMPARE(resources(k), 5);
        // A batch run writes no log entries under this window's title.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '手牌资料'")), 0);
    }

    void venueBatchChecksItemFirst_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << "" << "请输入场地项目编码!";
        QTest::newRow("not a venue item") << "G1" << "请输入有效的场地项目编码!";
        QTest::newRow("stopped") << "V2" << "此场地项目编码已停用,请重新输入!";
        QTest::newRow("good") << "V1" << "";
    }
    void venueBatchChecksItemFirst()
    {
        QFETCH(QString, item);
        QFETCH(QString, message);
        const ResourceKind &k = ResourceKind::venues();
        seed(k);
        openWindow(k);
        BoxRecorder boxes;
        // The window stands on type 01 while the dialog is given 02. The new venues must go under
        // the dialog's type, which the query for C2 checks.
        std::unique_ptr<TSys_PLaddDlg> dlg = batchDialog(QStringLiteral("02"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("场地 - 批量增加"));
        QVERIFY(dlg->pnlItem->isVisible());
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtEnd->setText(QStringLiteral("2"));
        dlg->edtPrefix->setText(QStringLiteral("C"));
        dlg->edtItemCode->setText(item);
        dlg->actSave->trigger();
        if (message.isEmpty()) {
            QCOMPARE(resources(k), 2);
            QCOMPARE(text(QStringLiteral("SELECT ItemCode FROM Bas_ChangDi WHERE ChangDiCode = 'C2' AND ChangDiTypeCode = '02'")),
                     QStringLiteral("V1"));
        } else {
            QCOMPARE(boxes.lastText(), message);
            // The item is checked before the first insert, so a bad one leaves neither rows nor a
            // result list.
            QCOMPARE(resources(k), 0);
            QVERIFY(!dlg->lstResult->isVisible());
        }
    }

    // 200 lockers: all of them, or none when the database refuses one of them half-way.
    void batchOf200IsAllOrNothing_data()
    {
        QTest::addColumn<bool>("failAt150");
        QTest::newRow("all") << false;
        QTest::newRow("none") << true;
    }
    void batchOf200IsAllOrNothing()
    {
        QFETCH(bool, failAt150);
        const ResourceKind &k = ResourceKind::lockers();
        seed(k);
        if (failAt150) {
            // The trigger refuses A150 only, so 149 inserts succeed before the failure and have to
            // be undone. SQLite can raise the error inside the trigger body, while PostgreSQL
            // needs a separate trigger function.
            if (db().engine() == db::Engine::SQLite) {
                db().execute(QStringLiteral("CREATE TRIGGER refuse150 BEFORE INSERT ON Bas_ChuWuGui WHEN NEW.ChuWuGuiCode = 'A150'"
                                            " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            } else {
                // RETURN NEW lets every other row through; a row-level BEFORE trigger that
                // returned null would silently skip the insert.
                db().execute(QStringLiteral("CREATE FUNCTION refuse150() RETURNS trigger AS $$ BEGIN"
                                            " IF NEW.ChuWuGuiCode = 'A150' THEN RAISE EXCEPTION 'refused'; END IF;"
                                            " RETURN NEW; END $$ LANGUAGE plpgsql"));
                db().execute(QStringLiteral("CREATE TRIGGER refuse150 BEFORE INSERT ON Bas_ChuWuGui FOR EACH ROW EXECUTE FUNCTION refuse150()"));
            }
        }
        openWindow(k);
        BoxRecorder boxes;
        std::unique_ptr<TSys_PLaddDlg> dlg = batchDialog(QStringLiteral("01"));
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtEnd->setText(QStringLiteral("200"));
        dlg->edtPrefix->setText(QStringLiteral("A"));
        dlg->actSave->trigger();
        // The table, the window's list and the result list must agree: after the failure none of
        // them may show the 149 rows that were undone. A duplicate code, in contrast, costs only
        // its own line, as batchRuns() shows.
        QCOMPARE(resources(k), failAt150 ? 0 : 200);
        QCOMPARE(w->qryResource->rowCount(), failAt150 ? 0 : 200);
        QCOMPARE(dlg->lstResult->count(), failAt150 ? 0 : 200);
        if (failAt150)
            QCOMPARE(boxes.lastText(), QStringLiteral("批量增加失败,没有增加任何数据!"));
        // The transaction must be closed on both paths. One left open would take in whatever is
        // written next on this connection.
        QVERIFY(!db::Transaction::isActive(db()));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, where the full definition is visible.
ZUR_TEST_MAIN(tst_resources)
#include "tst_resources.moc"
