// Every literal of the programs is UTF-8. One read as Latin-1 (QLatin1String, fromLatin1,
// QLatin1Char) shows Chinese as mojibake ("æ¶æ®µå¡" for 时段卡), so the source tree holds
// none: no Latin-1 read of a literal with a character beyond ASCII, given directly or by the
// name of a constant of the same file.
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ZUR_SOURCE_DIR);

bool beyondAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 0x7f)
            return true;
    return false;
}

// The Latin-1 reads of non-ASCII literals in one source text, as "line: code".
QStringList latin1Reads(const QString &text)
{
    // (regular expressions in plain literals: moc reads this file too)
    static const QString reader = QStringLiteral("(?:QLatin1String|QLatin1StringView|QLatin1Char|fromLatin1)\\s*\\(\\s*");
    static const QRegularExpression direct(reader + QStringLiteral("(?:\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\\\n]|\\\\.)*')"));
    static const QRegularExpression named(reader + QStringLiteral("([A-Za-z_]\\w*)\\s*[,)]"));
    const auto lineOf = [&text](qsizetype at) { return text.left(at).count(u'\n') + 1; };
    QStringList found;
    for (const QRegularExpressionMatch &m : direct.globalMatch(text))
        if (beyondAscii(m.captured(0)))
            found << QStringLiteral("%1: %2").arg(lineOf(m.capturedStart())).arg(m.captured(0));
    for (const QRegularExpressionMatch &m : named.globalMatch(text)) {
        // The constant's literal: "name = "..." "..."" or "name[] = ...".
        const QRegularExpression definition(QStringLiteral("\\b%1\\s*(?:\\[\\s*\\])?\\s*=\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)")
                                                .arg(QRegularExpression::escape(m.captured(1))));
        const QRegularExpressionMatch d = definition.match(text);
        if (d.hasMatch() && beyondAscii(d.captured(1)))
            found << QStringLiteral("%1: %2").arg(lineOf(m.capturedStart())).arg(m.captured(0));
    }
    return found;
}

} // namespace

class tst_literalencoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The check itself, on the forms a fault takes and the sound ones.
    void theCheckFindsLatin1Reads_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("fault");
        QTest::newRow("a constant read as Latin-1")
            << "const char *const kName = \"CASE x WHEN '3' THEN '时段卡' END\";\n.arg(QLatin1String(kName))" << true;
        QTest::newRow("a literal read as Latin-1") << "QString::fromLatin1(\"时段卡\")" << true;
        QTest::newRow("a character read as Latin-1") << "QLatin1Char('账')" << true;
        QTest::newRow("a constant read as UTF-8")
            << "const char *const kName = \"'时段卡'\";\n.arg(QString::fromUtf8(kName))" << false;
        QTest::newRow("an ASCII constant") << "const char *const kColumn = \"CardCode\";\nQLatin1String(kColumn)" << false;
        QTest::newRow("an ASCII literal") << "QLatin1String(\"isCheckOut\")" << false;
    }
    void theCheckFindsLatin1Reads()
    {
        QFETCH(QString, source);
        QFETCH(bool, fault);
        QCOMPARE(!latin1Reads(source).isEmpty(), fault);
    }

    void noLiteralOfTheProgramsIsReadAsLatin1()
    {
        QStringList faults;
        int files = 0;
        for (const char *folder : {"database", "common", "devices", "workstation", "terminal", "maintenance"}) {
            QDirIterator it(sourceDir + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                ++files;
                for (const QString &read : latin1Reads(QString::fromUtf8(f.readAll())))
                    faults << QDir(sourceDir).relativeFilePath(f.fileName()) + u':' + read;
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

ZUR_TEST_APPLESS_MAIN(tst_literalencoding)
#include "tst_literalencoding.moc"
