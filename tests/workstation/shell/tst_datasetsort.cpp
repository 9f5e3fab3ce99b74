/*
 * Checks a sort dialog against an in-memory data set: fields move from the left list (lvFields) to
 * the right one (lvSortFields), and accepting turns the right list, top to bottom, into the set's
 * semicolon-separated sort string. Every test builds a fresh Fixture, drives the dialog through
 * its public actions, buttons, keys or drop events, then reads back the two lists and the data
 * set. The lists show labels while the sort string uses field names, so expectations switch
 * between the two. Actions work on the current selection, so a test selects entries before it
 * triggers a move.
 */
#include "common/DataSet.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "workstation/shell/UntSys_DataSetSort.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using common::DataSet;
using common::FieldKind;
using workstation::TSys_DataSetSortfrm;

// A member list in memory with a text, a number, a date, a memo and a picture field.
class tst_datasetsort : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared before the dialog, so it is destroyed after it; the dialog is given a pointer
        // to this set and must not outlive it.
        DataSet mt;
        TSys_DataSetSortfrm dlg;
        Fixture()
        {
            mt.addField(QStringLiteral("MemberName"), FieldKind::Text).setLabel(QStringLiteral("会员姓名"));
            mt.addField(QStringLiteral("CardCode"), FieldKind::Text).setLabel(QStringLiteral("会员卡号"));
            mt.addField(QStringLiteral("CardYuE"), FieldKind::Money).setLabel(QStringLiteral("卡内余额"));
            // Memo carries a label like the sortable fields, so its absence from the left list can
            // only come from its kind.
            mt.addField(QStringLiteral("Memo"), FieldKind::Memo).setLabel(QStringLiteral("备注"));
            mt.addField(QStringLiteral("Photo"), FieldKind::Blob);
            mt.addField(QStringLiteral("BirthDay"), FieldKind::Date).setLabel(QStringLiteral("生日"));
            mt.open();
            // The insertion order C2, C1, C1 is deliberately unsorted by card, and the birthdays
            // run backwards, so both a sort and its removal change which row comes first.
            add(QStringLiteral("张三"), QStringLiteral("C2"), QDate(1990, 1, 1));
            add(QStringLiteral("李四"), QStringLiteral("C1"), QDate(1980, 1, 1));
            add(QStringLiteral("张三"), QStringLiteral("C1"), QDate(1970, 1, 1));
            dlg.SetDataSet(&mt);
            dlg.show();
        }
        void add(const QString &name, const QString &code, const QDate &birthday)
        {
            // The new row is filled between append and post; CardYuE, Memo and Photo stay unset
            // because no test reads their values.
            mt.append();
            mt.setValue(QStringLiteral("MemberName"), name);
            mt.setValue(QStringLiteral("CardCode"), code);
            mt.setValue(QStringLiteral("BirthDay"), birthday);
            mt.post();
        }
        static QStringList labels(const QTreeWidget *list)
        {
            QStringList out;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                out << list->topLevelItem(i)->text(0);
            return out;
        }
        // Replaces the selection instead of adding to it. A label that is not in the list is
        // skipped silently, so a mistyped one only shows up in a later comparison. The order of
        // labelsToSelect has no effect: items are matched in list order.
        void select(QTreeWidget *list, const QStringList &labelsToSelect)
        {
            list->clearSelection();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (labelsToSelect.contains(list->topLevelItem(i)->text(0)))
                    list->topLevelItem(i)->setSelected(true);
        }
        // Joins card and name per row in the set's present order, for example "C1李四", so rows that
        // share a card or a name stay distinguishable.
        QStringList codes() const
        {
            QStringList out;
            for (int r = 0; r < mt.rowCount(); ++r)
                out << mt.row(r).text(QStringLiteral("CardCode")) + mt.row(r).text(QStringLiteral("MemberName"));
            return out;
        }
    };

private Q_SLOTS:
    void offersSortableFieldsByLabel()
    {
        Fixture f;
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("数据排序"));
        QCOMPARE(f.dlg.lvFields->headerItem()->text(0), QStringLiteral("字段名称"));
        QCOMPARE(f.dlg.lvSortFields->headerItem()->text(0), QStringLiteral("字段名称"));
        // Memo and picture fields are never offered; the rest in alphabetical order of label.
        QStringList expected{QStringLiteral("会员姓名"), QStringLiteral("会员卡号"), QStringLiteral("卡内余额"), QStringLiteral("生日")};
        // The expected order is computed with the default locale's collation instead of being
        // written out, since the order of Chinese labels differs between locales.
        QCollator collator;
        std::sort(expected.begin(), expected.end(), collator);
        QCOMPARE(Fixture::labels(f.dlg.lvFields), expected);
        QVERIFY(f.dlg.lvSortFields->topLevelItemCount() == 0);
    }

    void chosenFieldsBecomeTheSort()
    {
        Fixture f;
        // 会员卡号 then 会员姓名, one by one: CardCode;MemberName.
        f.select(f.dlg.lvFields, {QStringLiteral("会员卡号")});
        f.dlg.actSelect->trigger();
        f.select(f.dlg.lvFields, {QStringLiteral("会员姓名")});
        f.dlg.actSelect->trigger();
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), (QStringList{QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}));
        // F5 pressed on the dialog accepts it just as the OK button does further down.
        QTest::keyClick(&f.dlg, Qt::Key_F5);
        QCOMPARE(f.dlg.result(), int(QDialog::Accepted));
        QCOMPARE(f.mt.sort(), QStringLiteral("CardCode;MemberName"));
        // Card C1's two members first (by name), then C2.
        QVERIFY(f.codes()[0].startsWith(u"C1") && f.codes()[1].startsWith(u"C1"));
        // Only the C2 row is pinned exactly: which of 李四 and 张三 comes first within C1 depends on
        // how names are compared.
        QCOMPARE(f.codes().last(), QStringLiteral("C2张三"));

        // Moving 会员姓名 up gives MemberName;CardCode.
        TSys_DataSetSortfrm again;
        // The set is already sorted by CardCode;MemberName here, yet the new dialog starts with an
        // empty right list, so both fields have to be chosen again.
        again.SetDataSet(&f.mt);
        f.select(again.lvFields, {QStringLiteral("会员卡号")});
        again.actSelect->trigger();
        f.select(again.lvFields, {QStringLiteral("会员姓名")});
        again.actSelect->trigger();
        f.select(again.lvSortFields, {QStringLiteral("会员姓名")});
        QVERIFY(!again.actMoveDown->isEnabled());
        QVERIFY(again.actMoveUp->isEnabled());
        again.actMoveUp->trigger();
        QCOMPARE(Fixture::labels(again.lvSortFields), (QStringList{QStringLiteral("会员姓名"), QStringLiteral("会员卡号")}));
        // The moved entry stays selected, which is why the two move actions swap their enabled
        // state without a new selection.
        QVERIFY(again.lvSortFields->topLevelItem(0)->isSelected());
        QVERIFY(!again.actMoveUp->isEnabled());
        QVERIFY(again.actMoveDown->isEnabled());
        again.btnOK->click();
        QCOMPARE(f.mt.sort(), QStringLiteral("MemberName;CardCode"));
    }

    void severalAtOnceGoFromTheLastToTheFirst()
    {
        Fixture f;
        const QStringList left = Fixture::labels(f.dlg.lvFields);
        // Positions 0 and 2 are taken together and arrive as 2, 0. Positions 1 and 3 remain, and
        // selecting all appends them as 3, 1 behind the earlier ones, giving 2, 0, 3, 1.
        f.select(f.dlg.lvFields, {left[0], left[2]});
        f.dlg.actSelect->trigger();
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), (QStringList{left[2], left[0]}));
        f.dlg.actSelectAll->trigger();
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), (QStringList{left[2], left[0], left[3], left[1]}));
        QVERIFY(!f.dlg.actSelectAll->isEnabled());
        // Back to the left list, which stays alphabetical.
        f.select(f.dlg.lvSortFields, {left[3], left[2]});
        f.dlg.actUnSelect->trigger();
        // Entries 2 and 3 return in alphabetical place, although the right list held them as 2, 0,
        // 3, 1; the 0 and 1 left there keep their relative order.
        QCOMPARE(Fixture::labels(f.dlg.lvFields), (QStringList{left[2], left[3]}));
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), (QStringList{left[0], left[1]}));
        f.dlg.actUnSelectAll->trigger();
        QCOMPARE(Fixture::labels(f.dlg.lvFields), left);
        QVERIFY(!f.dlg.actUnSelectAll->isEnabled());
    }

    void commandsEnabledByTheLists()
    {
        Fixture f;
        QVERIFY(!f.dlg.actSelect->isEnabled());
        QVERIFY(f.dlg.actSelectAll->isEnabled());
        QVERIFY(!f.dlg.actUnSelect->isEnabled());
        QVERIFY(!f.dlg.actUnSelectAll->isEnabled());
        QVERIFY(!f.dlg.actMoveUp->isEnabled());
        QVERIFY(!f.dlg.actMoveDown->isEnabled());
        f.dlg.actSelectAll->trigger();
        // Read from the right list itself, because selecting all reverses the alphabetical order.
        const QStringList sorted = Fixture::labels(f.dlg.lvSortFields);
        f.select(f.dlg.lvSortFields, {sorted.first()});
        QVERIFY(!f.dlg.actMoveUp->isEnabled());
        QVERIFY(f.dlg.actMoveDown->isEnabled());
        QVERIFY(f.dlg.actUnSelect->isEnabled());
        f.select(f.dlg.lvSortFields, {sorted.last()});
        QVERIFY(f.dlg.actMoveUp->isEnabled());
        QVERIFY(!f.dlg.actMoveDown->isEnabled());
        // Two neighbours in the middle move down together.
        f.select(f.dlg.lvSortFields, {sorted[1], sorted[2]});
        f.dlg.actMoveDown->trigger();
        // From 0, 1, 2, 3 the block 1, 2 steps below 3 and keeps its inner order. It now ends at
        // the bottom, so moving down is disabled.
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), (QStringList{sorted[0], sorted[3], sorted[1], sorted[2]}));
        QVERIFY(!f.dlg.actMoveDown->isEnabled());
    }

    void dragsMoveEntriesAcross()
    {
        Fixture f;
        const QStringList left = Fixture::labels(f.dlg.lvFields);
        f.select(f.dlg.lvFields, {left[1]});
        // Sends the drag events straight to the viewport, without a real mouse drag. The payload
        // only names the source list, "fields" or "sort"; which entries move is decided by the
        // selection in that list, so it must be set beforehand. sendEvent returns after handling,
        // so the local mime data outlives both events.
        const auto drop = [](QTreeWidget *onto, const QByteArray &from) {
            QMimeData data;
            data.setData(QStringLiteral("application/x-zur-sortfields"), from);
            const QPoint at = onto->viewport()->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(onto->viewport(), &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(onto->viewport(), &dropped);
        };
        drop(f.dlg.lvSortFields, "fields");
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), QStringList{left[1]});
        // A list ignores its own entries dropped on it.
        f.select(f.dlg.lvSortFields, {left[1]});
        drop(f.dlg.lvSortFields, "sort");
        QCOMPARE(Fixture::labels(f.dlg.lvSortFields), QStringList{left[1]});
        // Relies on left[1] still being selected in the right list, since the ignored drop before
        // it changed nothing.
        drop(f.dlg.lvFields, "sort");
        QCOMPARE(Fixture::labels(f.dlg.lvFields), left);
        QCOMPARE(f.dlg.lvSortFields->topLevelItemCount(), 0);
    }

    void okWithoutFieldsUnsortsAndCancelKeeps()
    {
        Fixture f;
        f.mt.setSort(QStringLiteral("BirthDay"));
        // Ascending by birthday puts the row added last, born in 1970, first.
        QCOMPARE(f.mt.row(0).text(QStringLiteral("BirthDay")), QStringLiteral("1970-01-01"));
        // Cancel changes nothing, even with fields chosen.
        f.dlg.actSelectAll->trigger();
        f.dlg.btnCancel->click();
        QCOMPARE(f.dlg.result(), int(QDialog::Rejected));
        QCOMPARE(f.mt.sort(), QStringLiteral("BirthDay"));
        // OK with nothing chosen removes the earlier sort: the rows come as they came in.
        TSys_DataSetSortfrm none;
        none.SetDataSet(&f.mt);
        none.btnOK->click();
        QCOMPARE(none.result(), int(QDialog::Accepted));
        QCOMPARE(f.mt.sort(), QString());
        // The first row added has the 1990 birthday, so seeing it on top proves insertion order is
        // back.
        QCOMPARE(f.mt.row(0).text(QStringLiteral("BirthDay")), QStringLiteral("1990-01-01"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated .moc has to be included after the
// class definition.
ZUR_TEST_MAIN(tst_datasetsort)
#include "tst_datasetsort.moc"
