#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/UntDoHelp.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

// The pick-list over a small item table: codes, names (one missing), a price and a unit
// that is sometimes NULL.
class tst_dohelp : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    const QString sql = QStringLiteral("SELECT ItemCode, ItemName, price, UnitName FROM tt_Item ORDER BY OrderID");
    const QStringList labels{QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单价"), QStringLiteral("单位")};

    static TDoHelp_frm &help(QDialog &d) { return dynamic_cast<TDoHelp_frm &>(d); }

    // Types a text into the search box as a person does (Chinese through the input method)
    // and presses Enter.
    static void search(TDoHelp_frm &h, const QString &text)
    {
        h.edtSearch->clear();
        if (!text.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(h.edtSearch, &commit);
        }
        QTest::keyClick(h.edtSearch, Qt::Key_Return);
    }
    // The first column of the rows the list shows.
    static QStringList shownCodes(TDoHelp_frm &h)
    {
        QStringList out;
        for (int r = 0; r < h.MainSource->rowCount(); ++r)
            out << h.MainSource->row(r).text(0);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        const db::Database &db = s->db();
        db.run(db.dialect().expand(QStringLiteral(
            "CREATE TABLE tt_Item (ItemCode VARCHAR(20), ItemName VARCHAR(40), price {MONEY}, UnitName VARCHAR(10), OrderID INTEGER)")));
        int order = 0;
        const auto add = [&](const QVariant &code, const QVariant &name, const char *price, const QVariant &unit) {
            db.run(QStringLiteral("INSERT INTO tt_Item VALUES (?, ?, ?, ?, ?)"),
                   {code, name, QVariant::fromValue(*db::Money::parse(QString::fromLatin1(price))), unit, ++order});
        };
        add(QStringLiteral("A01"), QStringLiteral("游泳"), "30", QStringLiteral("次"));
        add(QStringLiteral("A02"), QStringLiteral("A01 套餐"), "120.5", QVariant());
        add(QStringLiteral("B%1"), QStringLiteral("百分_比"), "1", QStringLiteral("个"));
        add(QStringLiteral("B_2"), QStringLiteral("O'Neil"), "2", QStringLiteral("个"));
        add(QStringLiteral("BX2"), QStringLiteral("sauna"), "3", QStringLiteral("次"));
        add(QStringLiteral(""), QStringLiteral("无编码"), "4", QStringLiteral("个"));
        add(QVariant(), QStringLiteral("空编码"), "5", QStringLiteral("个"));
    }
    void cleanup() { s.reset(); }

    void searchKeepsRowsLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("first field begins") << "A0" << QStringList{"A01", "A02"};
        QTest::newRow("second field begins") << "A01" << QStringList{"A01", "A02"};
        QTest::newRow("Chinese name") << "游" << QStringList{"A01"};
        QTest::newRow("any letter case") << "SAU" << QStringList{"BX2"};
        QTest::newRow("percent is no wildcard") << "B%" << QStringList{"B%1"};
        QTest::newRow("underscore is no wildcard") << "B_" << QStringList{"B_2"};
        QTest::newRow("underscore in the name") << "百分_" << QStringList{"B%1"};
        QTest::newRow("quote") << "O'" << QStringList{"B_2"};
        QTest::newRow("only a quote") << "'" << QStringList{};
        QTest::newRow("inside is not a beginning") << "01" << QStringList{};
        QTest::newRow("empty hides empty first fields") << "" << QStringList{"A01", "A02", "B%1", "B_2", "BX2"};
    }
    void searchKeepsRowsLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TBase_frm form;
        ModalScript script;
        QStringList shown, before;
        script.then([&](QDialog &d) {
            auto &h = help(d);
            before = shownCodes(h);
            search(h, text);
            shown = shownCodes(h);
            return d.result();
        });
        form.SelectFromSQL(sql, labels, {0, 1});
        QCOMPARE(before.size(), 7);
        QCOMPARE(shown, codes);
    }

    void searchWithOneField()
    {
        // With a single field only that one counts.
        TBase_frm form;
        ModalScript script;
        QStringList shown;
        script.then([&](QDialog &d) {
            search(help(d), QStringLiteral("B"));
            shown = shownCodes(help(d));
            return d.result();
        });
        form.SelectFromSQL(QStringLiteral("SELECT ItemCode FROM tt_Item WHERE ItemCode IS NOT NULL ORDER BY OrderID"),
                           labels, {0});
        QCOMPARE(shown, (QStringList{"B%1", "B_2", "BX2"}));
    }

    void dialogShowsTheListedFields()
    {
        TBase_frm form;
        ModalScript script;
        QStringList headers;
        bool searchHasFocus = false;
        QString title;
        script.then([&](QDialog &d) {
            auto &h = help(d);
            title = h.windowTitle();
            for (int c = 0; c < h.cxgrdMain->model()->columnCount(); ++c)
                headers << h.cxgrdMain->model()->headerData(c, Qt::Horizontal).toString();
            searchHasFocus = h.edtSearch->hasFocus() || QApplication::focusWidget() == h.edtSearch
                             || h.focusWidget() == h.edtSearch;
            return d.result();
        });
        // Labels for positions 0 and 1, the list (1): only the name, labelled from position 1.
        QVERIFY(!form.SelectFromSQL(sql, labels.mid(0, 2), {1}));
        QCOMPARE(title, QStringLiteral("选取"));
        QCOMPARE(headers, QStringList{QStringLiteral("项目名称")});
        QVERIFY(searchHasFocus);
        // Cancelled: the result holds one entry per listed position, as the positions.
        QCOMPARE(form.SelectResult, QVariantList{1});

        // A position without its label, or beyond the statement's fields, is the caller's mistake.
        QVERIFY_THROWS_EXCEPTION(common::DataSetError, form.SelectFromSQL(sql, labels.mid(0, 2), {0, 2}));
        QVERIFY_THROWS_EXCEPTION(common::DataSetError, form.SelectFromSQL(sql, labels, {4}));
        QCOMPARE(script.shown(), 1);
    }

    void okTakesTheCurrentRowInRequestOrder()
    {
        TBase_frm form;
        ModalScript script;
        // Double click on the second row: price, unit (NULL) and code, in the order asked.
        script.then([&](QDialog &d) {
            auto &h = help(d);
            const QModelIndex second = h.cxgrdMain->model()->index(1, 0);
            // An item view takes a double click as the second click of a pair.
            const QPoint at = h.cxgrdMain->visualRect(second).center();
            QTest::mouseClick(h.cxgrdMain->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(h.cxgrdMain->viewport(), Qt::LeftButton, {}, at);
            return d.result();
        });
        QVERIFY(form.SelectFromSQL(sql, labels, {2, 3, 0}));
        QCOMPARE(form.SelectResult.size(), 3);
        QCOMPARE(form.SelectResult[0].value<db::Money>(), *db::Money::parse("120.5"));
        QCOMPARE(form.SelectResult[1].metaType().id(), QMetaType::QString);
        QCOMPARE(form.SelectResult[1].toString(), QString());
        QVERIFY(!form.SelectResult[1].toString().isNull());
        QCOMPARE(form.SelectResult[2].toString(), QStringLiteral("A02"));

        // After a search: the chosen row of the narrowed list; a NULL code reads as "".
        script.then([&](QDialog &d) {
            search(help(d), QStringLiteral("空"));
            help(d).btnOK->click();
            return d.result();
        });
        QVERIFY(form.SelectFromSQL(sql, labels, {0, 1}, {}));
        QCOMPARE(form.SelectResult, (QVariantList{QStringLiteral(""), QStringLiteral("空编码")}));

        // Bound parameters reach the statement.
        script.then([&](QDialog &d) { help(d).btnOK->click(); return d.result(); });
        QVERIFY(form.SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName FROM tt_Item WHERE ItemName = ?"), labels, {0},
                                   {QStringLiteral("O'Neil")}));
        QCOMPARE(form.SelectResult, QVariantList{QStringLiteral("B_2")});
    }

    void okWithoutARowIsCancel()
    {
        TBase_frm form;
        ModalScript script;
        // Nothing left after the search: OK closes as Cancel.
        script.then([&](QDialog &d) {
            search(help(d), QStringLiteral("ZZZ"));
            help(d).btnOK->click();
            return d.result();
        });
        QVERIFY(!form.SelectFromSQL(sql, labels, {0, 1}));
        QCOMPARE(form.SelectResult, (QVariantList{0, 1}));
        // An empty statement result.
        script.then([&](QDialog &d) { help(d).btnOK->click(); return d.result(); });
        QVERIFY(!form.SelectFromSQL(QStringLiteral("SELECT ItemCode, ItemName FROM tt_Item WHERE 1 = 0"), labels, {0, 1}));
        // 取消 and Esc.
        script.then([&](QDialog &d) { help(d).btnCancel->click(); return d.result(); });
        QVERIFY(!form.SelectFromSQL(sql, labels, {0}));
        bool closed = false;
        script.then([&](QDialog &d) {
            QTest::keyClick(help(d).edtSearch, Qt::Key_Escape);
            closed = !d.isVisible();
            return d.result();
        });
        QVERIFY(!form.SelectFromSQL(sql, labels, {0}));
        QVERIFY(closed);
    }

    void selectFromQueryLeavesTheCallersRows()
    {
        // The caller's own query with its labels and its own row filter (no empty codes).
        common::DataSet qry;
        qry.setQuery(s->db(), sql);
        qry.open();
        qry.field(1).setLabel(QStringLiteral("名称"));
        qry.setRowFilter([](const common::Record &r) { return !r.text(0).isEmpty(); });
        TBase_frm form;
        ModalScript script;
        QStringList headers, shown;
        script.then([&](QDialog &d) {
            auto &h = help(d);
            for (int c = 0; c < h.cxgrdMain->model()->columnCount(); ++c)
                headers << h.cxgrdMain->model()->headerData(c, Qt::Horizontal).toString();
            search(h, QStringLiteral("B"));
            shown = shownCodes(h);
            h.MainSource->setCurrentRow(2);
            h.btnOK->click();
            return d.result();
        });
        QVERIFY(form.SelectFromQuery(qry, {1, 0}));
        // Labels as the caller left them: the name as the engine spells it, and 名称.
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers[0].toLower(), QStringLiteral("itemcode"));
        QCOMPARE(headers[1], QStringLiteral("名称"));
        QCOMPARE(shown, (QStringList{"B%1", "B_2", "BX2"}));
        QCOMPARE(form.SelectResult, (QVariantList{QStringLiteral("sauna"), QStringLiteral("BX2")}));
        // The query stays open with its own filter, on the chosen row; only the listed fields show.
        QVERIFY(qry.isActive());
        QCOMPARE(qry.rowCount(), 5);
        QCOMPARE(qry.current().text(0), QStringLiteral("BX2"));
        QVERIFY(!qry.field(2).isVisible());

        // A query without rows keeps its fields as they were.
        common::DataSet none;
        none.setQuery(s->db(), QStringLiteral("SELECT ItemCode, ItemName FROM tt_Item WHERE 1 = 0"));
        none.open();
        script.then([&](QDialog &d) { help(d).btnOK->click(); return d.result(); });
        QVERIFY(!form.SelectFromQuery(none, {1}));
        QVERIFY(none.field(0).isVisible());
    }
};

ZUR_TEST_MAIN(tst_dohelp)
#include "tst_dohelp.moc"
