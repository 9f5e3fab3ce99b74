#pragma once

#include "database/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace db {

// A column of a RowList: its name, and the type its values take on the server.
struct RowColumn {
    enum class Type { Text, Number, Integer };
    RowColumn(QString columnName, Type columnType = Type::Text) : name(std::move(columnName)), type(columnType) {}
    QString name;
    Type type;
};

// The dialect's table of rows from one bound parameter, "(SELECT ...)": a JSON array of
// arrays, each inner array one row's values (texts or null) in the order of the columns;
// besides the columns, "ord" gives each row's place (from 1). Written with the other
// differences of the engines, in Dialect.cpp.
QString jsonRows(const Dialect &dialect, const QList<RowColumn> &columns);

// Many rows bound as one parameter, so that one statement works on all of them: table() is
// the rows to select from (their columns and "ord", each row's place from 1), param() the
// value of its one "?". Every value goes in as the engine would bind it on its own (Money as
// its exact text, dates canonical), as a JSON text, or null.
class RowList {
public:
    RowList(const Database &db, QList<RowColumn> columns) : m_db(db), m_columns(std::move(columns)) {}

    void add(const Params &values)
    {
        Q_ASSERT(values.size() == m_columns.size());
        QJsonArray row;
        for (const QVariant &v : values) {
            const QVariant bound = m_db.toBindable(v);
            const QString text = bound.toString();
            row.append(bound.isNull() || text.isNull() ? QJsonValue() : QJsonValue(text)); // a null text binds as NULL
        }
        m_rows.append(row);
    }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    QString table() const { return jsonRows(m_db.dialect(), m_columns); }
    QVariant param() const { return QString::fromUtf8(QJsonDocument(m_rows).toJson(QJsonDocument::Compact)); }

private:
    Database m_db;
    QList<RowColumn> m_columns;
    QJsonArray m_rows;
};

} // namespace db
