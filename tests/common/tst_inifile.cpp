/*
 * Exercises reading and writing of INI files at byte level. Each test writes a file into a
 * temporary folder, reads it through IniFile and, after a setValue, often compares the raw
 * contents, because untouched lines, comments and encodings must survive a write. Names of
 * sections and keys match in either case, and a missing key is kept apart from an empty one. The
 * last test covers readUserSet and readUserSetValue, which find the file through an environment
 * variable.
 */
#include "common/IniFile.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using common::IniFile;

class tst_inifile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Replaces the one UserSet.ini that the tests share, so nothing from an earlier test remains.
    // The QFile closes as the function returns, which puts the content on disk before the caller
    // reads the path.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("UserSet.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    // Opened without the Text flag so that line ends stay as stored and \r\n can be compared
    // exactly.
    QByteArray contents(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private Q_SLOTS:
    void readsWithoutRegardToCase()
    {
        // The DataBase line has blanks before the key, around the equals sign and after the value;
        // all of them are trimmed on reading.
        const IniFile ini(write("; written by hand\r\n[dbconn]\r\nserver=DESK-PC\\SQL\r\n DataBase = club.db \r\n[Emp]\r\nLastEmpCode=\r\n"));
        QCOMPARE(ini.value(QStringLiteral("DBConn"), QStringLiteral("Server")), QStringLiteral("DESK-PC\\SQL"));
        QCOMPARE(ini.value(QStringLiteral("DBCONN"), QStringLiteral("database")), QStringLiteral("club.db"));
        QCOMPARE(ini.value(QStringLiteral("emp"), QStringLiteral("LastEmpCode")), QString());   // present, empty
        QCOMPARE(ini.value(QStringLiteral("Emp"), QStringLiteral("BanCiCode")), std::nullopt);  // missing key
        QCOMPARE(ini.value(QStringLiteral("Report"), QStringLiteral("Server")), std::nullopt); // key of another section
    }

    void backslashPathsSurviveAWrite()
    {
        // Backslashes are plain characters here. A reader that knows escapes, as QSettings does
        // for INI files, would turn the \b in this path into a control character.
        const QString path = write("[BackUp]\nBackPath=D:\\backup\\x\n");
        const IniFile ini(path);
        // setValue works on a const IniFile because it changes the file; the same object then
        // reads back the new value.
        QVERIFY(ini.setValue(QStringLiteral("BackUp"), QStringLiteral("mdfName"), QStringLiteral("C:\\data\\club.mdf")));
        QCOMPARE(ini.value(QStringLiteral("backup"), QStringLiteral("BackPath")), QStringLiteral("D:\\backup\\x"));
        QCOMPARE(ini.value(QStringLiteral("BackUp"), QStringLiteral("MDFNAME")), QStringLiteral("C:\\data\\club.mdf"));
    }

    // The ID-scanner program writes its section in GBK.
    void readsGbkValues()
    {
        QByteArray gbkName("\xd5\xc5\xc8\xfd");                 // 张三
        QByteArray gbkAddress("\xb1\xb1\xbe\xa9\xca\xd0");      // 北京市
        // The GBK section and a UTF-8 value share one file, so decoding the whole file with a
        // single encoding would garble one of the two.
        const IniFile ini(write("[CardScan]\r\nvouCode=n\r\nisComplete=y\r\nClientName=" + gbkName +
                                "\r\nHJAddress=" + gbkAddress + "\r\n[DBConn]\r\nDataBase=会所.db\r\n"));
        QCOMPARE(ini.value(QStringLiteral("CardScan"), QStringLiteral("ClientName")), QStringLiteral("张三"));
        QCOMPARE(ini.value(QStringLiteral("CardScan"), QStringLiteral("HJAddress")), QStringLiteral("北京市"));
        QCOMPARE(ini.value(QStringLiteral("DBConn"), QStringLiteral("DataBase")), QStringLiteral("会所.db"));
        // Writing elsewhere keeps the GBK bytes as they were.
        QVERIFY(ini.setValue(QStringLiteral("Emp"), QStringLiteral("LastEmpCode"), QStringLiteral("0001")));
        // The search uses raw bytes: had the write decoded the name and saved it again as UTF-8,
        // the reader could still show it correctly while these bytes were gone.
        const QByteArray expected = QByteArray("ClientName=").append(gbkName);
        QVERIFY(contents(ini.path()).contains(expected));
        QCOMPARE(ini.value(QStringLiteral("CardScan"), QStringLiteral("ClientName")), QStringLiteral("张三"));
    }

    void writesInPlaceAndKeepsEverythingElse()
    {
        const IniFile ini(write("; club settings\r\n[DBConn]\r\nSERVER=old\r\nDataBase=club.db\r\n\r\n[Other]\r\nkeep=me\r\n"));
        // The existing line is replaced where it stands and takes the caller's spelling, so SERVER
        // becomes Server, while the header keeps its own [DBConn].
        QVERIFY(ini.setValue(QStringLiteral("dbconn"), QStringLiteral("Server"), QStringLiteral("new")));
        // A new key goes after the last key of its section and before the blank line that
        // separates it from [Other].
        QVERIFY(ini.setValue(QStringLiteral("DBConn"), QStringLiteral("User"), QStringLiteral("sa")));
        // An unknown section is added at the end of the file, with a blank line before it.
        QVERIFY(ini.setValue(QStringLiteral("Emp"), QStringLiteral("BanCiCode"), QStringLiteral("01")));
        const QByteArray text = contents(ini.path());
        QCOMPARE(text, QByteArray("; club settings\r\n[DBConn]\r\nServer=new\r\nDataBase=club.db\r\nUser=sa\r\n\r\n"
                                  "[Other]\r\nkeep=me\r\n\r\n[Emp]\r\nBanCiCode=01\r\n"));
    }

    void missingFile()
    {
        const QString path = dir.filePath(QStringLiteral("sub/none.ini"));
        const IniFile ini(path);
        QCOMPARE(ini.value(QStringLiteral("DBConn"), QStringLiteral("Server")), std::nullopt);
        // A missing file is created, as the next case shows, but a missing folder is not: setValue
        // reports false.
        QVERIFY(!ini.setValue(QStringLiteral("DBConn"), QStringLiteral("Server"), QStringLiteral("x"))); // no folder

        const IniFile fresh(dir.filePath(QStringLiteral("fresh.ini")));
        // A null string is written as an empty value; the key is not left out or removed.
        QVERIFY(fresh.setValue(QStringLiteral("DBConn"), QStringLiteral("Server"), QString()));
        QCOMPARE(contents(fresh.path()), QByteArray("[DBConn]\r\nServer=\r\n"));
    }

    void theTwoReadersDefaultApart()
    {
        // Points the readers at the test folder, where write() puts the UserSet.ini they look for.
        // The variable holds for the whole process, hence the unset at the end.
        qputenv("ZUR_SETTINGS_DIR", dir.path().toUtf8());
        write("[Emp]\nBanCiCode=02\n");
        QCOMPARE(common::readUserSet(QStringLiteral("emp"), QStringLiteral("bancicode")), QStringLiteral("02"));
        // For the same missing key readUserSet answers "n" and readUserSetValue answers empty
        // text, so swapping one for the other changes what a caller sees.
        QCOMPARE(common::readUserSet(QStringLiteral("Report"), QStringLiteral("CellsStartTime")), QStringLiteral("n"));
        QCOMPARE(common::readUserSetValue(QStringLiteral("Report"), QStringLiteral("CellsStartTime")), QString());
        // Read afresh each time: a hand edit is seen at once.
        write("[Emp]\nBanCiCode=03\n");
        QCOMPARE(common::readUserSetValue(QStringLiteral("Emp"), QStringLiteral("BanCiCode")), QStringLiteral("03"));
        // A missing file gives the same default as a missing key.
        QFile::remove(common::userSetPath());
        QCOMPARE(common::readUserSet(QStringLiteral("Emp"), QStringLiteral("BanCiCode")), QStringLiteral("n"));
        qunsetenv("ZUR_SETTINGS_DIR");
    }
};

ZUR_TEST_GUILESS_MAIN(tst_inifile)
#include "tst_inifile.moc"
