#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace common {

// A Windows-style settings file: "[Section]" lines and "Key=Value" lines. Section and key
// names match without regard to case, values are kept exactly (backslashes included), and
// every other line (comments, blank lines, unknown keys) survives a write. Nothing is
// cached: each call reads the file afresh, so a value written by hand or by another
// program is seen at once. Lines written by other programs in GBK are read correctly;
// what we write is UTF-8.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

    // The value, or nullopt for a missing file, section or key.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Sets values of one section in one write, creating the file, section or keys as needed.
    // The file is written whole or not at all and is readable by its owner only. Returns
    // false, leaving the file as it was, when it cannot be written (a full disk, a read-only
    // folder) or when a name or value holds a line break or another control character.
    using Values = QList<std::pair<QString, QString>>;
    bool setValues(const QString &section, const Values &values) const;
    bool setValue(const QString &section, const QString &key, const QString &value) const
    {
        return setValues(section, {{key, value}});
    }

private:
    QString m_path;
};

// The settings file UserSet.ini in the program's folder, or in the folder named by the
// environment variable ZUR_SETTINGS_DIR (tests, read-only installations).
QString userSetPath();
IniFile userSet();

// The two readers of UserSet.ini: a missing file or key gives "n" from the first and the
// empty text from the second.
QString readUserSet(const QString &section, const QString &key);
QString readUserSetValue(const QString &section, const QString &key);
bool writeUserSet(const QString &section, const QString &key, const QString &value);
bool writeUserSet(const QString &section, const IniFile::Values &values);

} // namespace common
