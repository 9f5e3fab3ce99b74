#include "FieldValue.h"

#include "database/Database.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace common::fieldvalue {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");

std::optional<QTime> timeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().isValid() ? std::optional(v.toTime()) : std::nullopt;
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().time()) : std::nullopt;
    const QString s = v.toString().trimmed();
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(s, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

std::optional<qlonglong> integerOf(const QVariant &v)
{
    if (kindOf(v.metaType()) == FieldKind::Integer)
        return v.toLongLong();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Numbers with decimals (a REAL, "42.0000" from a NUMERIC column) count when they are whole.
    const auto m = db::Money::fromVariant(v);
    if (!m || m->units() % db::Money::Scale != 0)
        return std::nullopt;
    return m->units() / db::Money::Scale;
}

const QCollator &collator()
{
    static const QCollator c; // the user's locale
    return c;
}

} // namespace

FieldKind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Money;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QVariant normalise(const QVariant &v, FieldKind kind)
{
    if (isNull(v))
        return {};
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString s = db::value::text(v);
        return s.isNull() ? QStringLiteral("") : s;
    }
    case FieldKind::Integer: {
        const auto n = integerOf(v);
        return n ? QVariant(*n) : QVariant();
    }
    case FieldKind::Money: {
        const auto m = db::Money::fromVariant(v);
        return m ? QVariant::fromValue(*m) : QVariant();
    }
    case FieldKind::Boolean:
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        if (const auto n = integerOf(v))
            return *n != 0;
        {
            const QString s = v.toString().trimmed().toLower();
            if (s == u"y" || s == u"true" || s == u"t")
                return true;
            if (s == u"n" || s == u"false" || s == u"f")
                return false;
        }
        return {};
    case FieldKind::Date: {
        const auto d = db::value::date(v);
        return d ? QVariant(*d) : QVariant();
    }
    case FieldKind::Time: {
        const auto t = timeOf(v);
        return t ? QVariant(*t) : QVariant();
    }
    case FieldKind::DateTime: {
        const auto dt = db::value::dateTime(v);
        return dt ? QVariant(*dt) : QVariant();
    }
    case FieldKind::Blob:
        return v.toByteArray();
    }
    return {};
}

QString displayText(const QVariant &raw, FieldKind kind)
{
    const QVariant v = normalise(raw, kind);
    if (isNull(v))
        return QStringLiteral("");
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return v.toString();
    case FieldKind::Integer:
        return QString::number(v.toLongLong());
    case FieldKind::Money:
        return v.value<db::Money>().toDisplay();
    case FieldKind::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Date:
        return db::canonicalDate(v.toDate());
    case FieldKind::Time:
        return v.toTime().toString(kTimeFormat);
    case FieldKind::DateTime:
        return db::canonicalDateTime(v.toDateTime());
    case FieldKind::Blob:
        return QStringLiteral("");
    }
    return QStringLiteral("");
}

std::optional<QVariant> parse(const QString &text, FieldKind kind)
{
    if (kind == FieldKind::Text || kind == FieldKind::Memo)
        return text.isNull() ? QStringLiteral("") : text;
    if (kind == FieldKind::Blob)
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return QVariant();
    if (kind == FieldKind::Integer) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    const QVariant v = normalise(text, kind);
    if (isNull(v))
        return std::nullopt;
    return v;
}

int compare(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        return collator().compare(a.toString(), b.toString());
    case FieldKind::Integer:
        return order(a.toLongLong(), b.toLongLong());
    case FieldKind::Money:
        return order(a.value<db::Money>(), b.value<db::Money>());
    case FieldKind::Boolean:
        return order(a.toBool(), b.toBool());
    case FieldKind::Date:
        return order(a.toDate(), b.toDate());
    case FieldKind::Time:
        return order(a.toTime(), b.toTime());
    case FieldKind::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case FieldKind::Blob:
        return order(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

bool same(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb;
    if (kind == FieldKind::Text || kind == FieldKind::Memo)
        return a.toString() == b.toString(); // exact, not by collation
    return compare(a, b, kind) == 0;
}

} // namespace common::fieldvalue
