/*
 * Tests password hashing and the verdicts of verify over hashed, clear and empty stored values,
 * and checks which programs carry the low hashing cost. One slot hashes the same password twice,
 * another runs nm on the workstation program beside the test executable, and the data-driven one
 * feeds stored and typed pairs to verify. The slots share no state.
 */
#include "common/PasswordScheme.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QtTest>

namespace pw = common::password;

class tst_password : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hashesVerifyAndAreSalted()
    {
        // Two hashes of one password must differ, yet verify has to accept it from the stored text
        // alone.
        const QString a = pw::hash(QStringLiteral("密码123"));
        const QString b = pw::hash(QStringLiteral("密码123"));
        QVERIFY(pw::isHash(a));
        QVERIFY(a != b);
        QCOMPARE(pw::verify(a, QStringLiteral("密码123")), pw::Verdict::Right);
        QCOMPARE(pw::verify(a, QStringLiteral("密码124")), pw::Verdict::Wrong);
        QCOMPARE(pw::verify(a, QString()), pw::Verdict::Wrong);
    }

    // The low cost is linked into the test executables only: no environment switches it on,
    // and the workstation program carries no definition of it (its reference stays empty).
    void lowCostOnlyInTests()
    {
        QVERIFY(pw::hash(QStringLiteral("x")).contains(QStringLiteral("$m=8,t=1,")));
        const QString program = QCoreApplication::applicationDirPath() + u"/zuraver";
        if (!QFile::exists(program))
            QSKIP("the workstation program is not built");
        QProcess nm;
        nm.start(QStringLiteral("nm"), {program});
        QVERIFY(nm.waitForFinished(60000));
        const QString symbols = QString::fromLatin1(nm.readAllStandardOutput());
        // The linkers list the open reference as weak ("w") or undefined ("U").
        QVERIFY(symbols.contains(QRegularExpression(QStringLiteral(" [wU] zur_password_test_cost\\n"))));
        // T and t mark a symbol defined in the code section, W and V a weak one with a definition.
        QVERIFY(!symbols.contains(QRegularExpression(QStringLiteral(" [TtWV] zur_password_test_cost\\n"))));
    }

    void legacyAndEmptyValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("verdict");
        // A verdict apart from Right lets a caller tell that the stored value is still clear text.
        QTest::newRow("clear value matches once") << "1234" << "1234" << int(pw::Verdict::RightLegacyClear);
        QTest::newRow("clear value wrong") << "1234" << "12345" << int(pw::Verdict::Wrong);
        QTest::newRow("clear value is case sensitive") << "abc" << "ABC" << int(pw::Verdict::Wrong);
        QTest::newRow("no password, nothing typed") << "" << "" << int(pw::Verdict::Right);
        QTest::newRow("no password, something typed") << "" << "x" << int(pw::Verdict::Wrong);
        QTest::newRow("broken hash") << "$argon2id$v=19$garbage" << "x" << int(pw::Verdict::Wrong);
    }
    void legacyAndEmptyValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, input);
        QFETCH(int, verdict);
        QCOMPARE(int(pw::verify(stored, input)), verdict);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_password)
#include "tst_password.moc"
