// Mnemonic codes of item names: the first letters (or whole syllables) of the pinyin of
// each Chinese character of a GBK text, with its letters and digits.
#include "MnemonicCode.h"

#include <QStringEncoder>

namespace workstation {

namespace mnemonic {

namespace {

// Entries 1 to 393: the toneless syllables of Hanyu Pinyin in alphabetical order (u with
// diaeresis written v, so lue and nue for lüe and nüe); the list is the syllables of the
// GB2312 characters' first readings, without shei and lia (their characters are read shui
// and liang). Entry 394 is empty; 395 to 405 were added after the alphabetical list.
const char *const kSyllables[kSyllableCount] = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi",
    "bian", "biao", "bie", "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao", "ce",
    "ceng", "cha", "chai", "chan", "chang", "chao", "che", "chen", "cheng", "chi", "chong", "chou",
    "chu", "chuai", "chuan", "chuang", "chui", "chun", "chuo", "ci", "cong", "cou", "cu", "cuan",
    "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao", "de", "deng", "di", "dian", "diao",
    "die", "ding", "diu", "dong", "dou", "du", "duan", "dui", "dun", "duo", "e", "en", "er", "fa",
    "fan", "fang", "fei", "fen", "feng", "fou", "fu", "ga", "gai", "gan", "gang", "gao", "ge",
    "gei", "gen", "geng", "gong", "gou", "gu", "gua", "guai", "guan", "guang", "gui", "gun", "guo",
    "ha", "hai", "han", "hang", "hao", "he", "hei", "hen", "heng", "hong", "hou", "hu", "hua",
    "huai", "huan", "huang", "hui", "hun", "huo", "ji", "jia", "jian", "jiang", "jiao", "jie",
    "jin", "jing", "jiong", "jiu", "ju", "juan", "jue", "jun", "ka", "kai", "kan", "kang", "kao",
    "ke", "ken", "keng", "kong", "kou", "ku", "kua", "kuai", "kuan", "kuang", "kui", "kun", "kuo",
    "la", "lai", "lan", "lang", "lao", "le", "lei", "leng", "li", "lian", "liang", "liao", "lie",
    "lin", "ling", "liu", "long", "lou", "lu", "luan", "lue", "lun", "luo", "ma", "mai", "man",
    "mang", "mao", "me", "mei", "men", "meng", "mi", "mian", "miao", "mie", "min", "ming", "miu",
    "mo", "mou", "mu", "na", "nai", "nan", "nang", "nao", "ne", "nei", "nen", "neng", "ni", "nian",
    "niang", "niao", "nie", "nin", "ning", "niu", "nong", "nu", "nuan", "nue", "nuo", "o", "ou",
    "pa", "pai", "pan", "pang", "pao", "pei", "pen", "peng", "pi", "pian", "piao", "pie", "pin",
    "ping", "po", "pou", "pu", "qi", "qia", "qian", "qiang", "qiao", "qie", "qin", "qing", "qiong",
    "qiu", "qu", "quan", "que", "qun", "ran", "rang", "rao", "re", "ren", "reng", "ri", "rong",
    "rou", "ru", "ruan", "rui", "run", "ruo", "sa", "sai", "san", "sang", "sao", "se", "sen",
    "seng", "sha", "shai", "shan", "shang", "shao", "she", "shen", "sheng", "shi", "shou", "shu",
    "shua", "shuai", "shuan", "shuang", "shui", "shun", "shuo", "si", "song", "sou", "su", "suan",
    "sui", "sun", "suo", "ta", "tai", "tan", "tang", "tao", "te", "teng", "ti", "tian", "tiao",
    "tie", "ting", "tong", "tou", "tu", "tuan", "tui", "tun", "tuo", "wa", "wai", "wan", "wang",
    "wei", "wen", "weng", "wo", "wu", "xi", "xia", "xian", "xiang", "xiao", "xie", "xin", "xing",
    "xiong", "xiu", "xu", "xuan", "xue", "xun", "ya", "yan", "yang", "yao", "ye", "yi", "yin",
    "ying", "yo", "yong", "you", "yu", "yuan", "yue", "yun", "za", "zai", "zan", "zang", "zao",
    "ze", "zei", "zen", "zeng", "zha", "zhai", "zhan", "zhang", "zhao", "zhe", "zhen", "zheng",
    "zhi", "zhong", "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang", "zhui", "zhun", "zhuo",
    "zi", "zong", "zou", "zu", "zuan", "zui", "zun", "zuo",
    "",
    "ei", "m", "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv",
};

// Row 0xA2, trail bytes from 0xA1: the numbered symbols as their numbers.
QByteArray numberedSymbol(unsigned char trail)
{
    struct Run { unsigned char first, last; };
    static const Run runs[] = {
        {0xA1, 0xAA}, // small roman numerals i to x
        {0xB1, 0xC4}, // numbers with a full stop, 1. to 20.
        {0xC5, 0xD8}, // parenthesised numbers (1) to (20)
        {0xD9, 0xE2}, // circled numbers 1 to 10
        {0xE5, 0xEE}, // parenthesised ideographic numbers one to ten
        {0xF1, 0xFC}, // capital roman numerals I to XII
    };
    for (const Run &r : runs) {
        if (trail >= r.first && trail <= r.last)
            return QByteArray::number(trail - r.first + 1);
    }
    return {};
}

// Row 0xA6: the Greek letters, capital (A1 to B8) and small (C1 to D8), in alphabet order.
QByteArray greekLetter(unsigned char trail)
{
    static const char *const letters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
                                            "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return letters[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return letters[trail - 0xC1];
    return {};
}

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QByteArray upper(QByteArray text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

} // namespace

const char *syllable(int number)
{
    return number >= 1 && number <= kSyllableCount ? kSyllables[number - 1] : nullptr;
}

int charTableIndex(unsigned char lead, unsigned char trail)
{
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return -1;
    return (lead - 0x81) * 191 + (trail - 0x40);
}

} // namespace mnemonic

QByteArray MakeMnemonicCode(const QByteArray &gbkText, int options, int maxLength)
{
    using namespace mnemonic;
    if (options < 0)
        return {};
    const bool fullSyllables = options & MnemonicFullSyllables;
    const bool unmappedAsQuery = options & MnemonicUnmappedAsQuery;
    const bool keepSymbols = options & MnemonicKeepSymbols;
    const QByteArray unmapped = unmappedAsQuery ? QByteArray("?") : QByteArray();

    QByteArray code;
    const qsizetype size = gbkText.size();
    for (qsizetype i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(gbkText.at(i));
        const auto n = i + 1 < size ? static_cast<unsigned char>(gbkText.at(i + 1)) : 0;
        if (c < 0x81 || n < 0x40) {
            if (keepSymbols || isAsciiLetterOrDigit(c))
                code += upper(QByteArray(1, char(c)));
            ++i;
            continue;
        }
        i += 2;
        switch (c) {
        case 0xA2:
            code += n >= 0xA1 ? numberedSymbol(n) : unmapped;
            break;
        case 0xA3:
            // Full-width ASCII, kept in its case. The pairs outside A1..FE hold no character.
            if (n >= 0xA1 && n <= 0xFE) {
                const auto ascii = static_cast<unsigned char>(n - 0x80);
                if (keepSymbols || isAsciiLetterOrDigit(ascii))
                    code += char(ascii);
            } else {
                code += unmapped;
            }
            break;
        case 0xA6:
            code += upper(greekLetter(n));
            break;
        default: {
            const int index = charTableIndex(c, n);
            const int number = index < 0 ? 0 : kCharTable[index];
            const char *text = syllable(number);
            if (number == 0 || !text || !*text) {
                code += unmapped;
            } else {
                const QByteArray whole = upper(QByteArray(text).left(6));
                code += fullSyllables ? whole : whole.left(1);
            }
        }
        }
    }
    return code.left(qMax(maxLength, 0));
}

QString MakeMnemonicCode(const QString &text, int options, int maxLength)
{
    // A code pair that holds no character: it maps to nothing, like an unknown character.
    static const QByteArray kNoCharacter("\xA1\x40", 2);
    QStringEncoder encoder("GBK");
    QByteArray gbk = encoder.encode(text);
    if (encoder.hasError()) {
        gbk.clear();
        for (const uint codePoint : text.toUcs4()) {
            QStringEncoder one("GBK");
            const QByteArray bytes = one.encode(QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1));
            gbk += one.hasError() ? kNoCharacter : bytes;
        }
    }
    return QString::fromLatin1(MakeMnemonicCode(gbk, options, maxLength));
}

} // namespace workstation
