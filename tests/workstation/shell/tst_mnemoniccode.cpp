/*
 * Checks how Chinese text is turned into a short Latin code for quick lookup, both from Unicode
 * text and from raw GBK bytes. The conversion rests on two tables: charTableIndex() turns a byte
 * pair into a position in kCharTable, the number found there selects a syllable, and zero means
 * the character has none. The first tests compare finished codes, and the later ones walk the
 * tables themselves, so a wrong code can be traced to either side.
 */
#include "tests/support/TestMain.h"
#include "workstation/shell/MnemonicCode.h"

#include <QtTest>

using namespace workstation;

namespace {
// Takes the bytes as hex digits, so "a2a0" becomes the two bytes A2 and A0.
QByteArray gbk(const char *hex) { return QByteArray::fromHex(hex); }
} // namespace

class tst_mnemoniccode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show options to be a sum of flags: 1 writes whole syllables instead of first
    // letters, 2 puts "?" for what has no code, and 4 keeps symbols and spaces. So 6 keeps symbols
    // and still marks unknown characters.
    void unicodeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("code");
        QTest::newRow("first letters") << u"健身会所"_qs << 2 << 255 << "JSHS";
        QTest::newRow("whole syllables") << u"健身会所"_qs << 3 << 255 << "JIANSHENHUISUO";
        QTest::newRow("six-letter syllable") << u"壮"_qs << 1 << 255 << "ZHUANG";
        QTest::newRow("letters and digits kept") << u"A4纸"_qs << 2 << 255 << "A4Z";
        QTest::newRow("lower case upper-cased") << u"中国abc"_qs << 2 << 255 << "ZGABC";
        QTest::newRow("symbol dropped") << u"a-b"_qs << 2 << 255 << "AB";
        QTest::newRow("symbol kept") << u"a-b"_qs << 6 << 255 << "A-B";
        QTest::newRow("space kept with option 4") << u"a b"_qs << 4 << 255 << "A B";
        QTest::newRow("symbol row gives ?") << u"、"_qs << 2 << 255 << "?";
        QTest::newRow("symbol row gives nothing") << u"、"_qs << 0 << 255 << "";
        // Full-width letters keep their case, unlike the plain "abc" above, which comes out as
        // "ABC".
        QTest::newRow("full-width small a") << u"ａ"_qs << 2 << 255 << "a";
        QTest::newRow("full-width digit") << u"３"_qs << 0 << 255 << "3";
        QTest::newRow("full-width minus dropped") << u"－"_qs << 2 << 255 << "";
        QTest::newRow("full-width minus kept") << u"－"_qs << 4 << 255 << "-";
        QTest::newRow("roman twelve") << u"Ⅻ号"_qs << 2 << 255 << "12H";
        QTest::newRow("small roman ten") << u"ⅹ"_qs << 2 << 255 << "10";
        QTest::newRow("number twenty with stop") << u"⒛"_qs << 2 << 255 << "20";
        QTest::newRow("circled one") << u"①"_qs << 2 << 255 << "1";
        QTest::newRow("ideographic ten") << u"㈩"_qs << 2 << 255 << "10";
        // Greek letters give two letters even when syllables are shortened to their first one.
        QTest::newRow("small theta not cut") << u"θ"_qs << 2 << 255 << "TH";
        QTest::newRow("capital psi") << u"Ψ"_qs << 0 << 255 << "PS";
        // The vowel ü is written v after n and l, but 略 is spelled LUE.
        QTest::newRow("nv lv lue") << u"女绿略"_qs << 3 << 255 << "NVLVLUE";
        // These characters have several readings; the table holds exactly one for each, and these
        // are the ones chosen.
        QTest::newRow("overridden readings") << u"行长还"_qs << 3 << 255 << "HANGZHANGHUAN";
        // The emoji takes two UTF-16 units but must yield a single "?".
        QTest::newRow("character outside GBK, ?") << u"健😀身"_qs << 2 << 255 << "J?S";
        QTest::newRow("character outside GBK, nothing") << u"健😀身"_qs << 0 << 255 << "JS";
        QTest::newRow("negative options") << u"健身"_qs << -1 << 255 << "";
        // The limit counts letters of the finished code and may cut through a syllable:
        // JIANSHENHUISUO becomes JIANSHE.
        QTest::newRow("cut to maximum") << u"健身会所"_qs << 3 << 7 << "JIANSHE";
        QTest::newRow("maximum zero") << u"健身"_qs << 2 << 0 << "";
        QTest::newRow("empty") << QString() << 2 << 255 << "";
    }
    void unicodeText()
    {
        QFETCH(QString, text);
        QFETCH(int, options);
        QFETCH(int, maxLength);
        QFETCH(QString, code);
        QCOMPARE(MakeMnemonicCode(text, options, maxLength), code);
    }

    // Byte sequences a Unicode text cannot produce: pairs outside the symbol tables, lone
    // lead bytes.
    void gbkBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("options");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("numbered row below A1, ?") << gbk("a2a0") << 2 << QByteArray("?");
        QTest::newRow("numbered row below A1, nothing") << gbk("a2a0") << 0 << QByteArray();
        // A gap inside the row gives nothing even with option 2, while A2A0 below the row's start
        // gives "?".
        QTest::newRow("numbered row gap is empty") << gbk("a2ab") << 2 << QByteArray();
        QTest::newRow("Greek row outside the letters") << gbk("a6b9") << 2 << QByteArray();
        QTest::newRow("capital theta") << gbk("a6a8") << 0 << QByteArray("TH");
        QTest::newRow("full-width pair without character") << gbk("a380") << 6 << QByteArray("?");
        QTest::newRow("lone lead byte at the end") << gbk("41d6") << 2 << QByteArray("A");
        // D6 cannot pair with 31, so only the lead byte is dropped and the digit 1 survives.
        QTest::newRow("lead byte before a digit") << gbk("d631") << 2 << QByteArray("1");
        // 7F is consumed together with its lead byte, giving one "?" for the pair.
        QTest::newRow("trail byte 7F") << gbk("817f") << 2 << QByteArray("?");
    }
    void gbkBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, options);
        QFETCH(QByteArray, code);
        QCOMPARE(MakeMnemonicCode(bytes, options, 255), code);
    }

    void longTextIsCut()
    {
        // Six characters repeated 50 times make 300, one letter each with option 2, so the code
        // passes the limit of 255 and loses 45 letters.
        const QString text = QStringLiteral("健身会所健身").repeated(50);
        QCOMPARE(text.size(), 300);
        const QString code = MakeMnemonicCode(text, 2, 255);
        QCOMPARE(code.size(), 255);
        QVERIFY(code.startsWith(QLatin1String("JSHSJSJSHS")));
    }

    void tellingRows_data()
    {
        QTest::addColumn<QByteArray>("pair");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("syllable");
        QTest::newRow("zhong") << gbk("d6d0") << u"中"_qs << "zhong";
        QTest::newRow("guo") << gbk("b9fa") << u"国"_qs << "guo";
        QTest::newRow("jian") << gbk("bda1") << u"健"_qs << "jian";
        QTest::newRow("hang") << gbk("d0d0") << u"行"_qs << "hang";
        QTest::newRow("zhang") << gbk("b3a4") << u"长"_qs << "zhang";
        QTest::newRow("zhong (heavy)") << gbk("d6d8") << u"重"_qs << "zhong";
        QTest::newRow("huan") << gbk("bbb9") << u"还"_qs << "huan";
        QTest::newRow("nv") << gbk("c5ae") << u"女"_qs << "nv";
        QTest::newRow("lv") << gbk("c2cc") << u"绿"_qs << "lv";
        QTest::newRow("lue") << gbk("c2d4") << u"略"_qs << "lue";
        QTest::newRow("yu") << gbk("8140") << u"丂"_qs << "yu";
    }
    void tellingRows()
    {
        QFETCH(QByteArray, pair);
        QFETCH(QString, character);
        QFETCH(QString, syllable);
        // First makes sure the bytes really are the character named in the row, so a typing error
        // in the data is not taken for a table error.
        QCOMPARE(QStringDecoder("GBK").decode(pair), character);
        // These are plain chars, negative for D6 where char is signed, yet they must reach the
        // same entry as the ints characterTable() passes.
        const int index = mnemonic::charTableIndex(pair[0], pair[1]);
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(mnemonic::kCharTable[index])), syllable);
        QCOMPARE(MakeMnemonicCode(pair, 1, 255), syllable.toUpper().toLatin1());
    }

    void syllableList()
    {
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(1)), u"a"_qs);
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(6)), u"ba"_qs);
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(392)), u"zun"_qs);
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(393)), u"zuo"_qs);
        // An unused number between the alphabetical list and the additions; characterTable()
        // checks that no character refers to it.
        QCOMPARE(QString::fromLatin1(mnemonic::syllable(394)), QString());
        QStringList added;
        // The additions follow in no alphabetical order, which is why the order check below stops
        // at 393.
        for (int n = 395; n <= 405; ++n)
            added << QString::fromLatin1(mnemonic::syllable(n));
        QCOMPARE(added, QStringList({"ei", "m", "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"}));
        QVERIFY(!mnemonic::syllable(0));
        QVERIFY(!mnemonic::syllable(406));
        static const QRegularExpression shape(QStringLiteral("^[a-z]{1,6}$"));
        for (int n = 1; n <= 393; ++n) {
            const QString s = QString::fromLatin1(mnemonic::syllable(n));
            QVERIFY2(shape.match(s).hasMatch(), qPrintable(s));
            // Strictly ascending, so this rules out duplicates as well as misplaced entries.
            if (n > 1)
                QVERIFY2(QString::fromLatin1(mnemonic::syllable(n - 1)) < s, qPrintable(s));
        }
    }

    void characterTable()
    {
        int chinese = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            // Rows A1 to A9 and FE must hold only zeros, since their characters get no syllable
            // from this table.
            const bool symbolRow = (lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE;
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const int number = mnemonic::kCharTable[mnemonic::charTableIndex(lead, trail)];
                QVERIFY(number >= 0 && number <= mnemonic::kSyllableCount && number != 394);
                if (symbolRow)
                    QCOMPARE(number, 0);
                else if (number)
                    ++chinese;
            }
        }
        QVERIFY2(chinese > 20700, qPrintable(QString::number(chinese)));
        // Every character of the common level of the national set has its syllable.
        for (int lead = 0xB0; lead <= 0xD7; ++lead) {
            // Row D7 ends at F9 in the standard, so 39 full rows of 94 and one of 89 make the 3755
            // common characters.
            for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
                QVERIFY2(mnemonic::kCharTable[mnemonic::charTableIndex(lead, trail)], qPrintable(QString::number(lead * 256 + trail, 16)));
        }
        // A lead byte below 81 is outside the table and gives -1, so callers must check before
        // indexing.
        QCOMPARE(mnemonic::charTableIndex(0x80, 0x40), -1);
        QCOMPARE(mnemonic::charTableIndex(0xFE, 0xFE), mnemonic::kCharTableSize - 1);
    }
};

ZUR_TEST_APPLESS_MAIN(tst_mnemoniccode)
#include "tst_mnemoniccode.moc"
