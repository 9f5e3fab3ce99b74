/*
 * Checks how saving a card's details stores finger templates in the member row and pictures in the
 * photo table, and how it fails on a bad column name. The keys of the template map and of the
 * picture list become column names, so the tests feed in good and bad ones and read the tables
 * back. Each test starts on a new database holding one member, M001, whose password is 'old'; that
 * value and the empty photo table are what the refusal test compares against.
 */
#include "database/Errors.h"
#include "database/members/MemberRecords.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using namespace db::members;

// The register's save of a card's pictures and templates names their columns in its statement:
// a name that is not one of them is refused before anything is written.
class tst_memberrecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    int photoRows() { return db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Photo"))); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, MemberType, MemberName, CardPwd) VALUES ('M001', '1', '张三', 'old')"));
    }
    void cleanup() { t.reset(); }

    void picturesAndTemplatesAreSaved()
    {
        CardDetails d;
        d.cardCode = QStringLiteral("M001");
        d.fingerTemplates.insert(QStringLiteral("ZhiWen1"), QStringLiteral("template-1"));
        d.pictures = {{QStringLiteral("Photo1"), QByteArray("jpeg")}};
        saveCardDetails(db(), d);
        QCOMPARE(db().scalar(QStringLiteral("SELECT ZhiWen1 FROM HY_Member WHERE CardCode = 'M001'")).toString(),
                 QStringLiteral("template-1"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT Photo1 FROM HY_Photo WHERE CardCode = 'M001'")).toByteArray(),
                 QByteArray("jpeg"));
    }

    void anUnknownColumnIsRefused_data()
    {
        QTest::addColumn<QString>("templateColumn");
        QTest::addColumn<QString>("pictureColumn");
        QTest::newRow("a template into the balance") << "CardYuE" << "";
        // Spliced into a SET clause, this name would clear ZhiWen1 and put the template's value
        // into CardPwd.
        QTest::newRow("a template with SQL") << "ZhiWen1 = NULL, CardPwd" << "";
        QTest::newRow("a picture into another column") << "" << "CardCode";
        QTest::newRow("a picture with SQL") << "" << "Photo1) VALUES (?, ?); --";
    }
    void anUnknownColumnIsRefused()
    {
        QFETCH(QString, templateColumn);
        QFETCH(QString, pictureColumn);
        CardDetails d;
        d.cardCode = QStringLiteral("M001");
        // A valid change beside the bad column: if the save were only partly undone, CardPwd would
        // read 'new'.
        d.passwordHash = QStringLiteral("new");
        // An empty name leaves that kind out, so each data row carries exactly one bad column and
        // the exception can be traced to it.
        if (!templateColumn.isEmpty())
            d.fingerTemplates.insert(templateColumn, QStringLiteral("1"));
        if (!pictureColumn.isEmpty())
            d.pictures = {{pictureColumn, QByteArray("x")}};
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, saveCardDetails(db(), d));
        // The whole save is undone: the password before the refused column too.
        QCOMPARE(db().scalar(QStringLiteral("SELECT CardPwd FROM HY_Member WHERE CardCode = 'M001'")).toString(),
                 QStringLiteral("old"));
        QCOMPARE(photoRows(), 0);
    }
};

ZUR_TEST_MAIN(tst_memberrecords)
#include "tst_memberrecords.moc"
