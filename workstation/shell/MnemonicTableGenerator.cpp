// Writes MnemonicCodeTable.cpp, the syllable of every GBK code pair, from the Unihan
// readings that Debian's unicode-data package ships:
//
//   bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 | build/bin/zur-mnemonic-table
//       > workstation/shell/MnemonicCodeTable.cpp   (one command line)
//
// Each character carries one reading: the first of kMandarin, tone removed, u with diaeresis
// written v; a few characters are overridden with the reading the item codes have always
// used. A reading that is not in the syllable list gives way to the character's next one
// (kMandarin, kHanyuPinyin, kXHC1983, kTGHZ2013 in that order); a character without any
// listed reading, and the symbol rows A1 to A9 and FE, get 0.
#include "workstation/shell/MnemonicCode.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

using namespace workstation;

namespace {

const QMap<QString, QString> kOverrides{
    {QStringLiteral("行"), QStringLiteral("hang")},
    {QStringLiteral("还"), QStringLiteral("huan")},
    {QStringLiteral("丂"), QStringLiteral("yu")},
};

QString toneless(const QString &reading)
{
    QString decomposed = reading.toLower().normalized(QString::NormalizationForm_D);
    decomposed.replace(QStringLiteral("u\u0308"), QStringLiteral("v"));
    QString plain;
    for (const QChar ch : decomposed) {
        if (ch.category() != QChar::Mark_NonSpacing)
            plain += ch;
    }
    if (plain == QLatin1String("lve"))
        return QStringLiteral("lue");
    if (plain == QLatin1String("nve"))
        return QStringLiteral("nue");
    return plain;
}

// The readings of each character, most customary first.
QHash<char32_t, QStringList> readReadings(QTextStream &in)
{
    static const QStringList fields{QStringLiteral("kMandarin"), QStringLiteral("kHanyuPinyin"),
                                    QStringLiteral("kXHC1983"), QStringLiteral("kTGHZ2013")};
    QHash<char32_t, QMap<int, QStringList>> byField;
    static const QRegularExpression locations(QStringLiteral("[0-9.]+:"));
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const QStringList parts = line.split(u'\t');
        if (parts.size() < 3 || !parts[0].startsWith(QLatin1String("U+")))
            continue;
        const int field = fields.indexOf(parts[1]);
        if (field < 0)
            continue;
        const char32_t cp = parts[0].mid(2).toUInt(nullptr, 16);
        // "10028.100:zhōng,zhòng 1501.040:zhòng" -> zhōng zhòng zhòng
        QString values = parts[2];
        values.replace(locations, QString());
        byField[cp][field] = values.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts);
    }
    QHash<char32_t, QStringList> readings;
    for (auto it = byField.cbegin(); it != byField.cend(); ++it) {
        QStringList all;
        for (const QStringList &list : it.value())
            all += list;
        readings.insert(it.key(), all);
    }
    return readings;
}

} // namespace

int main(int argc, char **argv)
{
    QFile input;
    if (argc > 1) {
        input.setFileName(QString::fromLocal8Bit(argv[1]));
        if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
    } else if (!input.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
        return 1;
    }
    QTextStream in(&input);
    const QHash<char32_t, QStringList> readings = readReadings(in);

    QHash<QString, int> numbers;
    for (int n = 1; n <= mnemonic::kSyllableCount; ++n) {
        const QString s = QString::fromLatin1(mnemonic::syllable(n));
        if (!s.isEmpty() && !numbers.contains(s))
            numbers.insert(s, n);
    }

    QList<unsigned short> table(mnemonic::kCharTableSize, 0);
    int mapped = 0, characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        if ((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE)
            continue;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            QStringDecoder decoder("GBK");
            const QString ch = decoder.decode(QByteArrayView(pair, 2));
            if (decoder.hasError() || ch.size() != 1 || ch.at(0) == QChar::ReplacementCharacter)
                continue;
            ++characters;
            QStringList candidates = readings.value(ch.at(0).unicode());
            if (kOverrides.contains(ch))
                candidates.prepend(kOverrides.value(ch));
            for (const QString &reading : candidates) {
                const int number = numbers.value(toneless(reading));
                if (number) {
                    table[mnemonic::charTableIndex(lead, trail)] = number;
                    ++mapped;
                    break;
                }
            }
        }
    }

    QTextStream out(stdout);
    out << "// Generated by zur-mnemonic-table (workstation/shell/MnemonicTableGenerator.cpp) from\n"
           "// Debian's Unihan_Readings.txt: do not edit, run the generator again.\n"
           "// The syllable number of each GBK code pair, index (lead - 0x81) * 191 + (trail - 0x40).\n"
           "#include \"MnemonicCode.h\"\n\n"
           "namespace workstation::mnemonic {\n\n"
           "const unsigned short kCharTable[kCharTableSize] = {\n";
    for (int lead = 0; lead < 126; ++lead) {
        out << "    // lead byte " << QString::number(lead + 0x81, 16).toUpper() << '\n';
        for (int trail = 0; trail < 191; trail += 16) {
            out << "   ";
            for (int k = trail; k < qMin(trail + 16, 191); ++k)
                out << ' ' << table[lead * 191 + k] << ',';
            out << '\n';
        }
    }
    out << "};\n\n} // namespace workstation::mnemonic\n";
    out.flush();
    std::fprintf(stderr, "%d characters, %d with a syllable\n", characters, mapped);
    return 0;
}
