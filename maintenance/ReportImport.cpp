/*
 * Turns a list of report files into rows of the report table and tells the fate of each in one
 * line of text. The keys already stored are read once; then each file, in order, is checked for a
 * usable key, looked up among the stored ones, read and parsed, and saved. One file's failure does
 * not stop the next, while a failed first query fails them all.
 */
#include "ReportImport.h"

#include "common/ServerClock.h"
#include "common/report/ReportTemplate.h"
#include "database/admin/ReportTemplates.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcRptImport, "zur.sarnet.rptimport")

namespace maintenance::rptimport {

namespace {

using Key = std::pair<QString, QString>; // MN_ID, RptName

const QString existsText = QStringLiteral(" -> 报表已存在！");
const QString savedText = QStringLiteral(" -> 更新成功！");
const QString failedText = QStringLiteral(" -> 更新失败！");

// Both limits are inclusive and count QChar units: a name of 30 passes, one of 31 is refused
// before the database is asked.
bool usable(const TemplateFile &f)
{
    return !f.code.isEmpty() && !f.name.isEmpty() && f.code.size() <= codeWidth && f.name.size() <= nameWidth;
}

// The template document of the file; empty when it cannot be read or holds none.
QByteArray readTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcRptImport).noquote() << "cannot read" << path << "-" << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcRptImport).noquote() << "cannot read" << path << "-" << file.errorString();
        return {};
    }
    common::report::ReportTemplate document;
    QString error;
    if (!common::report::ReportTemplate::fromJson(bytes, document, &error)) {
        qCWarning(lcRptImport).noquote() << path << "holds no template document:" << error;
        return {};
    }
    // The parsed document serves only as a check; what gets stored is the file's bytes as they
    // were read.
    return bytes;
}

} // namespace

TemplateFile templateFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const int hyphen = fileName.indexOf(u'-');
    if (hyphen < 0)
        return {QString(), QString(), path};
    const QString rest = fileName.mid(hyphen + 1);
    // Only the first hyphen splits: "12-a-b.fr3" gives "12" and "a-b". For "12-x" the rest is
    // shorter than four characters, so qMax keeps the length at 0 and the name is empty, which
    // usable() refuses.
    return {fileName.left(hyphen), rest.left(qMax(0, rest.size() - 4)), path};
}

QStringList importTemplates(const db::Database &db, const QList<TemplateFile> &files)
{
    QSet<Key> present;
    bool readable = true;
    try {
        QSqlQuery all = db.run(QStringLiteral("SELECT MN_ID, RptName FROM Sys_Report"));
        while (all.next())
            present.insert({db::value::text(all.value(0)), db::value::text(all.value(1))});
    } catch (const db::DbError &e) {
        // Without the templates present nothing can be told apart: every file fails.
        qCWarning(lcRptImport).noquote() << "reading the templates failed:" << e.technical();
        readable = false;
    }

    QStringList lines;
    for (const TemplateFile &f : files) {
        // A file the list shows without a name is told by its own name.
        const QString label = f.name.isEmpty() ? QFileInfo(f.path).fileName() : f.name;
        if (!readable || !usable(f)) {
            lines << label + failedText;
            continue;
        }
        if (present.contains({f.code, f.name})) {
            lines << f.name + existsText;
            continue;
        }
        const QByteArray document = readTemplate(f.path);
        if (document.isEmpty()) {
            lines << f.name + failedText;
            continue;
        }
        try {
            db::admin::addReportTemplate(db, f.code, f.name, document, common::clock::now());
            // The key joins the set only after the save went through, so a later file with the
            // same key still gets its try when this one fails.
            present.insert({f.code, f.name});
            lines << f.name + savedText;
        } catch (const db::DbError &e) {
            qCWarning(lcRptImport).noquote() << "saving" << f.path << "failed:" << e.technical();
            lines << f.name + failedText;
        }
    }
    return lines;
}

} // namespace maintenance::rptimport
