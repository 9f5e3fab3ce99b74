#include "common/PasswordScheme.h"

#include <QtTest>

namespace pw = common::password;

class tst_password : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hashesVerifyAndAreSalted()
    {
        const QString a = pw::hash(QStringLiteral("密码123"));
        const QString b = pw::hash(QStringLiteral("密码123"));
        QVERIFY(pw::isHash(a));
        QVERIFY(a != b);
        QCOMPARE(pw::verify(a, QStringLiteral("密码123")), pw::Verdict::Right);
        QCOMPARE(pw::verify(a, QStringLiteral("密码124")), pw::Verdict::Wrong);
        QCOMPARE(pw::verify(a, QString()), pw::Verdict::Wrong);
    }

    void legacyAndEmptyValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("verdict");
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

QTEST_APPLESS_MAIN(tst_password)
#include "tst_password.moc"
