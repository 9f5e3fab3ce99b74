#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// One line as text: UTF-8 where it is valid, else GBK (as the ID-scanner program writes).
QString decodeLine(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk(raw);
}

QList<QByteArray> readLines(const QString &path, bool *exists)
{
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    QByteArray all = f.readAll();
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    QList<QByteArray> lines = all.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// "[Name]" gives Name; anything else nullopt.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

// "Key=Value" gives Key; comments and other lines nullopt.
std::optional<QString> keyOf(const QString &line, QString *valueOut = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return std::nullopt;
    const int eq = line.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    if (valueOut)
        *valueOut = line.mid(eq + 1).trimmed();
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Puts "key=value" into the section: in place of the key's line, else after the section's
// last line, else in a new section at the end.
void setLine(QList<QByteArray> &lines, const QString &section, const QString &key, const QString &value)
{
    const QByteArray newLine = (key + u'=' + value).toUtf8();
    int sectionStart = -1;   // index of the section's header line
    int lastKeyLine = -1;    // last non-blank line inside the section
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = decodeLine(lines[i]);
        if (const auto s = sectionOf(line)) {
            if (inSection)
                break; // the section ended without the key
            inSection = sameName(*s, section);
            if (inSection)
                sectionStart = lastKeyLine = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!line.trimmed().isEmpty())
            lastKeyLine = i;
        if (const auto k = keyOf(line); k && sameName(*k, key)) {
            lines[i] = newLine;
            return;
        }
    }
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(('[' + section + u']').toUtf8());
        lines.append(newLine);
    } else {
        lines.insert(lastKeyLine + 1, newLine);
    }
}

} // namespace

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    bool exists = false;
    const QList<QByteArray> lines = readLines(m_path, &exists);
    bool inSection = false;
    for (const QByteArray &raw : lines) {
        const QString line = decodeLine(raw);
        if (const auto s = sectionOf(line)) {
            inSection = sameName(*s, section);
            continue;
        }
        QString v;
        if (inSection) {
            if (const auto k = keyOf(line, &v); k && sameName(*k, key))
                return v;
        }
    }
    return std::nullopt;
}

bool IniFile::setValues(const QString &section, const Values &values) const
{
    // A line break would add lines to the file; other control characters have no place in it.
    const auto writable = [](const QString &text) {
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    };
    if (!writable(section))
        return false;
    for (const auto &[key, value] : values)
        if (key.trimmed().isEmpty() || key.contains(u'=') || !writable(key) || !writable(value))
            return false;

    bool exists = false;
    QList<QByteArray> lines = readLines(m_path, &exists);
    for (const auto &[key, value] : values)
        setLine(lines, section, key, value);

    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Owner only: the file holds the database login.
    if (::fchmod(out.handle(), S_IRUSR | S_IWUSR) != 0) {
        out.cancelWriting();
        return false;
    }
    for (const QByteArray &l : lines) {
        if (out.write(l) != l.size() || out.write("\r\n", 2) != 2) {
            out.cancelWriting();
            return false;
        }
    }
    // Every byte on the disk before the rename: commit() alone lets a failed last write
    // through (a full disk emptied the file).
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString userSetPath()
{
    const QString dir = qEnvironmentVariableIsSet("ZUR_SETTINGS_DIR")
        ? qEnvironmentVariable("ZUR_SETTINGS_DIR")
        : QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(QStringLiteral("UserSet.ini"));
}

IniFile userSet()
{
    return IniFile(userSetPath());
}

QString readUserSet(const QString &section, const QString &key)
{
    return userSet().value(section, key).value_or(QStringLiteral("n"));
}

QString readUserSetValue(const QString &section, const QString &key)
{
    return userSet().value(section, key).value_or(QString());
}

bool writeUserSet(const QString &section, const QString &key, const QString &value)
{
    return userSet().setValue(section, key, value);
}

bool writeUserSet(const QString &section, const IniFile::Values &values)
{
    return userSet().setValues(section, values);
}

} // namespace common
