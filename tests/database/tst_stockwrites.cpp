// The stock levels, their journal and the month-end rows have one writer, the stock ledger.
// This test reads the source tree and finds no statement writing them anywhere else.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ZUR_SOURCE_DIR);

// INSERT INTO, INSERT OR ... INTO, REPLACE INTO, UPDATE, DELETE FROM one of the ledger's tables.
QStringList writes(const QString &text)
{
    static const QRegularExpression write(
        QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE|DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?)\\s+"
                       "(?:Sp_stock|Sp_stockMove|Sp_MonthStock)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch &m : write.globalMatch(text))
        found << m.captured(0);
    return found;
}

} // namespace

class tst_stockwrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theScanSeesWhatItLooksFor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::newRow("update") << "UPDATE Sp_stock SET kcNumber = ?" << true;
        QTest::newRow("insert, lower case") << "insert into sp_stockmove (ItemCode) values (?)" << true;
        QTest::newRow("insert or replace") << "INSERT OR REPLACE INTO Sp_MonthStock VALUES (?)" << true;
        QTest::newRow("delete") << "DELETE  FROM Sp_MonthStock WHERE yymm = ?" << true;
        QTest::newRow("reading") << "SELECT kcNumber FROM Sp_stock WHERE ItemCode = ?" << false;
        QTest::newRow("another table") << "UPDATE Sp_stockTake SET x = 1" << false;
        QTest::newRow("creating") << "CREATE TABLE Sp_stock (ItemCode VARCHAR(6))" << false;
    }
    void theScanSeesWhatItLooksFor()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QCOMPARE(!writes(sql).isEmpty(), found);
    }

    // Every program's source (the tests aside, whose fixtures may write as they like).
    void onlyTheLedgerWritesStock()
    {
        const QString ledger = QStringLiteral("database/stock/Ledger.cpp");
        QStringList offences;
        int files = 0;
        bool ledgerSeen = false;
        for (const char *folder : {"database", "common", "devices", "workstation", "terminal", "maintenance"}) {
            QDirIterator it(sourceDir + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                ++files;
                const QString path = QDir(sourceDir).relativeFilePath(f.fileName());
                const QStringList found = writes(QString::fromUtf8(f.readAll()));
                if (path == ledger) {
                    ledgerSeen = !found.isEmpty();
                    continue;
                }
                for (const QString &hit : found)
                    offences << path + u": " + hit;
            }
        }
        QVERIFY(files > 50);
        QVERIFY(ledgerSeen); // the scan finds the writer itself
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }
};

QTEST_APPLESS_MAIN(tst_stockwrites)
#include "tst_stockwrites.moc"
