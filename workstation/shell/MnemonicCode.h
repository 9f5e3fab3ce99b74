#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace workstation {

// Option bits of MakeMnemonicCode.
enum MnemonicOption {
    MnemonicFullSyllables = 1,   // whole syllables (at most 6 letters) instead of first letters
    MnemonicUnmappedAsQuery = 2, // a double-byte character without a mapping gives "?"
    MnemonicKeepSymbols = 4,     // keep characters that are neither letters nor digits
};

// The mnemonic code of a text in GBK bytes (code page 936): the letters of the pinyin
// syllables of its Chinese characters, its Latin letters upper-cased and its digits, as the
// option bits ask; cut to maxLength. Negative options give an empty code.
QByteArray MakeMnemonicCode(const QByteArray &gbkText, int options, int maxLength);
// The same for a Unicode text, encoded to GBK first. A character GBK cannot hold counts as
// a double-byte character without a mapping.
QString MakeMnemonicCode(const QString &text, int options, int maxLength);

namespace mnemonic {
// The syllable list, numbered from 1 (entry 394 is empty).
constexpr int kSyllableCount = 405;
const char *syllable(int number); // nullptr outside 1..405
// The character table: the syllable number of the GBK code pair, 0 for none.
constexpr int kCharTableSize = 126 * 191;
int charTableIndex(unsigned char lead, unsigned char trail); // -1 outside the table
extern const unsigned short kCharTable[kCharTableSize];    // MnemonicCodeTable.cpp (generated)
} // namespace mnemonic

} // namespace workstation
