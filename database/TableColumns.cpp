/*
 * Reads a table's columns from the catalogue of either engine into one form, and checks typed text
 * against it. The SQLite branch works out width and numbering from the declared type and the key,
 * while on PostgreSQL the query computes both. The resulting list goes to textRefusal(), which
 * looks the width up by name and returns the message to show or an empty string.
 */
#include "TableColumns.h"

#include "Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace db {

namespace {

// "VARCHAR(30)", "char(2)", "NVARCHAR (200)": the number in brackets of a text type.
int declaredWidth(const QString &type)
{
    // The match is anchored at the start and needs a bracketed number, so "character varying(30)"
    // gives 30, while "TEXT" and "DECIMAL(10)" give 0, which means no limit.
    static const QRegularExpression re(QStringLiteral("^\\s*(?:n?var)?char(?:acter)?(?:\\s+varying)?\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QList<TableColumn> tableColumns(const Database &db, const QString &table)
{
    QList<TableColumn> out;
    if (db.engine() == Engine::SQLite) {
        // An INTEGER PRIMARY KEY of its own is the rowid, which SQLite numbers itself.
        QSqlQuery q = db.run(QStringLiteral("SELECT name, type, pk, (SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0) "
                                            "FROM pragma_table_info(?) ORDER BY cid"),
                             {table, table});
        while (q.next()) {
            const QString type = q.value(1).toString();
            // pk is the column's place in the key, counted from 1, so the first column of a
            // two-column key also has pk 1; the key's column count rules it out.
            out.append({q.value(0).toString(), declaredWidth(type),
                        q.value(2).toInt() == 1 && q.value(3).toInt() == 1
                            && type.trimmed().compare(u"INTEGER", Qt::CaseInsensitive) == 0});
        }
        return out;
    }
    // PostgreSQL keeps unquoted names in lower case.
    QSqlQuery q = db.run(QStringLiteral("SELECT column_name, COALESCE(character_maximum_length, 0), "
                                        "CASE WHEN is_identity = 'YES' OR COALESCE(column_default, '') LIKE 'nextval(%' THEN 1 ELSE 0 END "
                                        "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ? "
                                        "ORDER BY ordinal_position"),
                         {table.toLower()});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt() != 0});
    return out;
}

int columnWidth(const QList<TableColumn> &columns, const QString &column)
{
    // Case is ignored because PostgreSQL reports "su_nm" where a caller may write "SU_NM".
    for (const TableColumn &c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.width;
    return 0;
}

QString overlongTextMessage(const QString &label, int width)
{
    return QStringLiteral("%1不能超过%2个字符!").arg(label).arg(width);
}

QString controlCharacterMessage(const QString &label)
{
    return QStringLiteral("%1不能包含控制字符!").arg(label);
}

QString textRefusal(const QList<TableColumn> &columns, const QString &column, const QString &label, const QString &text)
{
    if (hasControlCharacter(text))
        return controlCharacterMessage(label);
    // PostgreSQL counts characters, not UTF-16 units.
    const int width = columnWidth(columns, column);
    // Two characters outside the basic plane are four UTF-16 units but count as two here, so they
    // fit a width of 2.
    if (width > 0 && text.toUcs4().size() > width)
        return overlongTextMessage(label, width);
    return QString();
}

} // namespace db
