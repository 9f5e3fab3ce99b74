// Money is changed in C++ (Money, from the row read under lock) and written whole; SQL
// arithmetic on a money column ("CardYuE = CardYuE - ?") drifts on SQLite, whose NUMERIC is
// a double. This test reads the source tree and finds no such update, so it stays true.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ZUR_SOURCE_DIR);

// The money columns: every column the schema steps declare as {MONEY} or NUMERIC(19,4).
QSet<QString> moneyColumns()
{
    static const QRegularExpression declared(QStringLiteral("\\b(\\w+)\\s+(?:\\{MONEY\\}|NUMERIC\\(19,\\s*4\\))"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<QString> columns;
    QDirIterator it(sourceDir + u"/database/schema", {QStringLiteral("*.cpp")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch &m : declared.globalMatch(text))
            columns.insert(m.captured(1).toLower());
    }
    return columns;
}

// "col = col - ..." or "col = t.col + ...", the column's name on both sides.
QStringList arithmeticUpdates(const QString &text, const QSet<QString> &money)
{
    static const QRegularExpression update(QStringLiteral("\\b(\\w+)\\s*=\\s*(?:\\w+\\.)?(\\w+)\\s*[-+*/]"));
    QStringList found;
    for (const QRegularExpressionMatch &m : update.globalMatch(text)) {
        const QString column = m.captured(1).toLower();
        if (column == m.captured(2).toLower() && money.contains(column))
            found << m.captured(0);
    }
    return found;
}

} // namespace

class tst_moneywrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theScanSeesWhatItLooksFor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::newRow("balance minus a charge") << "UPDATE HY_Member SET CardYuE = CardYuE - ? WHERE CardCode = ?" << true;
        QTest::newRow("qualified, no blanks") << "SET m.cardyue=m.CardYuE+?" << true;
        QTest::newRow("points raised") << "SET CardJiFen = CardJiFen + ?, JiFenTotal = ?" << true;
        QTest::newRow("written whole") << "UPDATE HY_Member SET CardYuE = ? WHERE CardCode = ?" << false;
        QTest::newRow("a counter, not money") << "SET Serial = Sys_billSerial.Serial + 1" << false;
        QTest::newRow("another column") << "SET CardYuE = lCardYuE + AddMoney" << false;
    }
    void theScanSeesWhatItLooksFor()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        const QSet<QString> money = moneyColumns();
        QVERIFY(money.contains(QStringLiteral("cardyue")));
        QVERIFY(money.contains(QStringLiteral("price")));
        QCOMPARE(!arithmeticUpdates(sql, money).isEmpty(), found);
    }

    // Every program's source (the tests aside, whose fixtures may write as they like).
    void noSqlArithmeticOnMoney()
    {
        const QSet<QString> money = moneyColumns();
        QStringList offences;
        int files = 0;
        for (const char *folder : {"database", "common", "devices", "workstation", "terminal", "maintenance"}) {
            QDirIterator it(sourceDir + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                ++files;
                for (const QString &hit : arithmeticUpdates(QString::fromUtf8(f.readAll()), money))
                    offences << QDir(sourceDir).relativeFilePath(f.fileName()) + u": " + hit;
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }
};

QTEST_APPLESS_MAIN(tst_moneywrites)
#include "tst_moneywrites.moc"
