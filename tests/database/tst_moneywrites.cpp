// Money is changed in C++ (Money, from the row read under lock) and written whole; SQL
// arithmetic on a money column ("CardYuE = CardYuE - ?") drifts on SQLite, whose NUMERIC is
// a double. And the stock levels, their journal and the month-end rows have one writer, the
// stock ledger. And every write of the club's rows is the engine's: the windows of the three
// programs gather, show and call a writer of database/, which includes nothing of the layers
// above it. This test reads the source tree and finds no such update, no other writer of
// stock, no write statement in a window and no include of a higher layer in the engine, so
// all of it stays true.
#include "tests/support/TestMain.h"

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

// INSERT INTO, INSERT OR ... INTO, REPLACE INTO, UPDATE, DELETE FROM one of the ledger's tables.
QStringList stockWrites(const QString &text)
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

// Every program's source file (the tests aside, whose fixtures may write as they like):
// its path in the tree and its text.
QList<std::pair<QString, QString>> programSources()
{
    QList<std::pair<QString, QString>> files;
    for (const char *folder : {"database", "common", "devices", "workstation", "terminal", "maintenance"}) {
        QDirIterator it(sourceDir + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.append({QDir(sourceDir).relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll())});
        }
    }
    return files;
}

// INSERT INTO, UPDATE ... SET, DELETE FROM any table, as the windows would write them.
QStringList writeStatements(const QString &text)
{
    static const QRegularExpression write(
        QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE\\s+(?:\\w+|%\\d)\\s+SET|DELETE\\s+FROM)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch &m : write.globalMatch(text))
        found << m.captured(0);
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
        const auto files = programSources();
        for (const auto &[path, text] : files) {
            for (const QString &hit : arithmeticUpdates(text, money))
                offences << path + u": " + hit;
        }
        QVERIFY(files.size() > 50);
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    void theStockScanSeesWhatItLooksFor_data()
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
    void theStockScanSeesWhatItLooksFor()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QCOMPARE(!stockWrites(sql).isEmpty(), found);
    }

    void onlyTheLedgerWritesStock()
    {
        const QString ledger = QStringLiteral("database/stock/Ledger.cpp");
        QStringList offences;
        bool ledgerSeen = false;
        for (const auto &[path, text] : programSources()) {
            const QStringList found = stockWrites(text);
            if (path == ledger)
                ledgerSeen = !found.isEmpty();
            else
                for (const QString &hit : found)
                    offences << path + u": " + hit;
        }
        QVERIFY(ledgerSeen); // the scan finds the writer itself
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    void theWriteScanSeesWhatItLooksFor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::newRow("insert") << "INSERT INTO HY_Photo (CardCode) VALUES (?)" << true;
        QTest::newRow("update, lower case") << "update sy_orderdetail set Memo = ?" << true;
        QTest::newRow("update of a table named later") << "UPDATE %1 SET %2 = ?" << true;
        QTest::newRow("delete, over two lines") << "DELETE\n FROM HR_AiHao WHERE pnl = ?" << true;
        QTest::newRow("reading") << "SELECT Memo FROM SY_OrderDetail WHERE kvouCode = ?" << false;
        QTest::newRow("a word in a text") << "QStringLiteral(\"更新\") // update the list" << false;
    }
    void theWriteScanSeesWhatItLooksFor()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QCOMPARE(!writeStatements(sql).isEmpty(), found);
    }

    // The windows of the three programs write through the engine's writers. The data set's
    // own editing of the rows a list shows (common/DataSet) and the export of a list as SQL
    // text are no windows' writes.
    void windowsWriteThroughTheEngine()
    {
        QStringList offences;
        for (const auto &[path, text] : programSources()) {
            if (!path.startsWith(u"workstation/") && !path.startsWith(u"terminal/") && !path.startsWith(u"maintenance/"))
                continue;
            for (const QString &hit : writeStatements(text))
                offences << path + u": " + hit;
        }
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    // The engine stands below the programs and their devices (its tools share the password
    // scheme and the clock of common/).
    void theEngineIncludesNothingAboveIt()
    {
        static const QRegularExpression above(QStringLiteral("#include\\s+\"(?:devices|workstation|terminal|maintenance)/"));
        QStringList offences;
        for (const auto &[path, text] : programSources()) {
            if (!path.startsWith(u"database/"))
                continue;
            for (const QRegularExpressionMatch &m : above.globalMatch(text))
                offences << path + u": " + m.captured(0);
        }
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }
};

ZUR_TEST_APPLESS_MAIN(tst_moneywrites)
#include "tst_moneywrites.moc"
