/*
 * Turns the bracketed expressions of a text into display text. expandText scans a text once, cuts
 * out each bracket, splits off the format behind the bar and gives the rest to a Parser. The
 * parser descends recursively over that one expression and asks the ExpressionContext for fields,
 * names, sums and function results. What it returns goes through formatValue into the result. A
 * failure anywhere travels up as an empty optional and makes expandText return false.
 * fieldReference is the reverse direction: it writes a reference that the parser reads back.
 */
#include "Expression.h"

#include "database/Money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace common::report {

namespace {

// Holds the text and the context by reference, so both must outlive it. One parser serves one
// expression, because pos only moves on from where the last step stopped.
class Parser {
public:
    Parser(const QString &text, const ExpressionContext &ctx) : s(text), c(ctx) {}

    // The whole text has to be used up: in "Page x" the name ends at the space, "x" is left over
    // and the expression fails instead of being half read.
    std::optional<QVariant> parseAll()
    {
        auto v = expression();
        skipSpace();
        if (!v || pos != s.size())
            return std::nullopt;
        return v;
    }

private:
    const QString &s;
    const ExpressionContext &c;
    qsizetype pos = 0;

    void skipSpace()
    {
        while (pos < s.size() && s.at(pos).isSpace())
            ++pos;
    }
    bool take(QChar ch)
    {
        skipSpace();
        if (pos < s.size() && s.at(pos) == ch) {
            ++pos;
            return true;
        }
        return false;
    }
    // Excludes just the characters that have a meaning to the parser, so Chinese letters, digits
    // and signs belong to names. "1+2" is therefore looked up as one name, not calculated.
    static bool isNameChar(QChar ch)
    {
        return !ch.isSpace() && ch != u'.' && ch != u'(' && ch != u')' && ch != u',' && ch != u'\'' && ch != u'"';
    }
    // Accepts either quote character and ends at the same one. A doubled quote inside stands for
    // one: 'it''s' gives it's. Without an opening quote only spaces are consumed.
    std::optional<QString> quoted()
    {
        skipSpace();
        if (pos >= s.size() || (s.at(pos) != u'\'' && s.at(pos) != u'"'))
            return std::nullopt;
        const QChar q = s.at(pos++);
        QString out;
        while (pos < s.size()) {
            const QChar ch = s.at(pos++);
            if (ch == q) {
                if (pos < s.size() && s.at(pos) == q) { // doubled quote
                    out += q;
                    ++pos;
                    continue;
                }
                return out;
            }
            out += ch;
        }
        return std::nullopt; // unterminated
    }
    QString name()
    {
        skipSpace();
        const qsizetype start = pos;
        while (pos < s.size() && isNameChar(s.at(pos)))
            ++pos;
        return s.mid(start, pos - start);
    }
    // A reference "ds.label" or "label": the data set part (empty for a bare name) and label.
    std::optional<std::pair<QString, QString>> reference()
    {
        // Only a double quote opens a quoted label here; a single quote begins a text literal,
        // which expression() handles. No space is skipped before the dot, so "a .b" is read as the
        // bare name "a" and the rest then fails in parseAll.
        skipSpace();
        if (pos < s.size() && s.at(pos) == u'"') {
            auto label = quoted();
            if (!label)
                return std::nullopt;
            return std::pair{QString(), *label};
        }
        QString first = name();
        if (first.isEmpty())
            return std::nullopt;
        if (pos < s.size() && s.at(pos) == u'.') {
            ++pos;
            std::optional<QString> label;
            if (pos < s.size() && s.at(pos) == u'"')
                label = quoted();
            else
                label = name();
            if (!label || label->isEmpty())
                return std::nullopt;
            return std::pair{first, *label};
        }
        return std::pair{QString(), first};
    }

    std::optional<QVariant> expression()
    {
        skipSpace();
        if (pos >= s.size())
            return std::nullopt;
        const QChar ch = s.at(pos);
        if (ch == u'\'') {
            auto text = quoted();
            return text ? std::optional<QVariant>(*text) : std::nullopt;
        }
        // Digits count as a number only when no name character follows. "12.5" is a number, while
        // "2号" falls through and is read as a name, so labels may begin with a digit.
        if (ch.isDigit() || ch == u'-') {
            static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
            const auto m = number.match(s, pos, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch() && (m.capturedEnd() == s.size() || !isNameChar(s.at(m.capturedEnd())))) {
                pos = m.capturedEnd();
                return QVariant::fromValue(*db::Money::parse(m.captured()));
            }
        }
        // A name is a function only when a parenthesis follows, which is known after reading it.
        // The start is kept so that the same characters can be read again as a reference.
        const qsizetype start = pos;
        const QString fn = name();
        if (!fn.isEmpty() && take(u'(')) {
            const QString upper = fn.toUpper();
            // SUM and COUNT are taken in any case before registered functions are asked, so a
            // registered function of either name is not reached from here.
            if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT")) {
                std::pair<QString, QString> ref;
                if (!take(u')')) {
                    auto r = reference();
                    if (!r || !take(u')'))
                        return std::nullopt;
                    ref = *r;
                }
                // reference() puts a bare name into the label part. For COUNT that name is the
                // data set, so the pair is turned round.
                if (upper == QLatin1String("COUNT") && ref.first.isEmpty() && !ref.second.isEmpty())
                    ref = {ref.second, QString()}; // COUNT(数据集)
                // SUM() has no label to add up and fails; SUM(金额) passes an empty data set, and
                // the context chooses which one is meant.
                if (upper == QLatin1String("SUM") && ref.second.isEmpty())
                    return std::nullopt;
                return c.aggregate(upper, ref.first, ref.second);
            }
            QVariantList args;
            if (!take(u')')) {
                // Arguments are full expressions and may be nested calls. After a comma another
                // one must follow, so "F(1,)" fails.
                do {
                    auto a = expression();
                    if (!a)
                        return std::nullopt;
                    args.append(*a);
                } while (take(u','));
                if (!take(u')'))
                    return std::nullopt;
            }
            return c.call(fn, args);
        }
        pos = start;
        auto ref = reference();
        if (!ref)
            return std::nullopt;
        if (ref->first.isEmpty())
            return c.name(ref->second);
        // The data set is checked before its field is asked for, so a dotted name with an unknown
        // first part fails without reaching the context's field().
        if (!c.isDataSet(ref->first))
            return std::nullopt;
        return c.field(ref->first, ref->second);
    }
};

// The position of the "|" that starts the format, outside quotes; -1 when none.
qsizetype formatBar(const QString &expr)
{
    // A doubled quote closes and reopens at once, so it needs no case of its own. In 'x|y'|0.00
    // the bar at 2 is inside quotes and the one at 5 is returned.
    QChar quote;
    for (qsizetype i = 0; i < expr.size(); ++i) {
        const QChar ch = expr.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'|') {
            return i;
        }
    }
    return -1;
}

// Expects a plain decimal text. The sign comes off first, else "-123" would become "-,123". For
// "-1234567.50" commas go in at 4 and then at 1, from the right so that earlier insertions do not
// shift later positions: "-1,234,567.50".
QString groupThousands(const QString &plain)
{
    const bool negative = plain.startsWith(u'-');
    QString digits = negative ? plain.mid(1) : plain;
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString rest = dot < 0 ? QString() : digits.mid(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

// Types not named here, dates among them, give nullopt, and formatValue then leaves a number
// format unused for them.
std::optional<db::Money> asNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return db::Money::fromVariant(v);
    default:
        if (v.canConvert<db::Money>() && v.userType() == qMetaTypeId<db::Money>())
            return v.value<db::Money>();
        if (v.typeId() == QMetaType::QString)
            return db::Money::parse(v.toString());
        return std::nullopt;
    }
}

} // namespace

// A null value reads as an empty text whatever the format. A format that does not suit the value
// is ignored, and the value falls through to the default text of its type.
QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.userType();
    if (!format.isEmpty()) {
        QDateTime dt;
        if (type == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (type == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (type == QMetaType::QString) {
            // Texts holding a date are formatted like dates, with or without a time. Any other
            // text leaves dt invalid and may still be taken as a number below.
            const QString t = value.toString().trimmed();
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
                dt = QDateTime();
        }
        // A "0" or "#" marks a format as one for numbers; a date pattern has neither.
        if (dt.isValid() && !format.contains(u'0') && !format.contains(u'#'))
            return dt.toString(format);
        if (auto n = asNumber(value); n && (format.contains(u'0') || format.contains(u'#'))) {
            // Counts the places directly behind the dot, "#" like "0", and stops at the first
            // other character: "#,##0.00" gives 2. The amount is asked for 4 places at most, and
            // further ones are filled with zeros.
            const qsizetype dot = format.indexOf(u'.');
            int decimals = 0;
            if (dot >= 0)
                for (qsizetype i = dot + 1; i < format.size() && (format.at(i) == u'0' || format.at(i) == u'#'); ++i)
                    ++decimals;
            QString plain = n->toString(qMin(decimals, 4));
            if (decimals > 4)
                plain += QString(decimals - 4, u'0');
            return format.contains(u',') ? groupThousands(plain) : plain;
        }
    }
    // Money is a custom type whose id is assigned at run time, so it cannot be a case label of the
    // switch.
    if (type == qMetaTypeId<db::Money>())
        return value.value<db::Money>().toDisplay();
    switch (type) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

// Stricter than the parser's isNameChar: square brackets and the bar are also refused, because
// expandText and formatBar would cut the text there before the parser sees it.
bool isPlainName(const QString &name)
{
    static const QRegularExpression special(QStringLiteral("[\\s.()',\"\\[\\]|]"));
    return !name.isEmpty() && !name.contains(special);
}

// Quotes inside the label are doubled, which quoted() undoes when the reference is read: the label
// a"b becomes ."a""b" behind the data set.
QString fieldReference(const QString &dataSet, const QString &label)
{
    if (isPlainName(label))
        return dataSet + u'.' + label;
    return dataSet + QStringLiteral(".\"") + QString(label).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The result must not be the same string as the text, since it is cleared first. On failure it
// holds what was expanded up to the faulty bracket, and *value is left as it was.
bool expandText(const QString &text, const ExpressionContext &context, QString &result, QString *error, QVariant *value)
{
    result.clear();
    int expressions = 0;
    bool literal = false; // text outside the brackets
    QVariant last;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'[') {
            result += ch;
            literal = true;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'[') {
            result += u'[';
            literal = true;
            ++i;
            continue;
        }
        // The closing bracket, outside quotes.
        qsizetype end = -1;
        QChar quote;
        // A closing bracket within quotes belongs to a label or literal. A doubled quote closes
        // and reopens, as in formatBar.
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u']') {
                end = j;
                break;
            }
        }
        // Without a closing bracket the rest of the text is taken, so that the error can show
        // where it began; it is not evaluated.
        const QString inner = end < 0 ? text.mid(i + 1) : text.mid(i + 1, end - i - 1);
        const qsizetype bar = formatBar(inner);
        const QString expr = bar < 0 ? inner : inner.left(bar);
        const QString format = bar < 0 ? QString() : inner.mid(bar + 1).trimmed();
        std::optional<QVariant> evaluated;
        if (end >= 0) {
            Parser p(expr, context);
            evaluated = p.parseAll();
        }
        if (!evaluated) {
            if (error)
                *error = QStringLiteral("[") + inner + QStringLiteral("]");
            return false;
        }
        result += formatValue(*evaluated, format);
        last = *evaluated;
        ++expressions;
        // The loop's own step then moves past the closing bracket.
        i = end;
    }
    // "[a][b]" and "[a] " give an invalid value: one has two expressions, the other a space
    // outside. A format does not count as text, so "[a|0.00]" still hands over the unformatted
    // value.
    if (value)
        *value = expressions == 1 && !literal ? last : QVariant();
    return true;
}

} // namespace common::report
