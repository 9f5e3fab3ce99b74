#pragma once

#include <QString>
#include <optional>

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
    // Sets one value, creating the file, section or key as needed; the file is replaced
    // atomically. Returns false when the file cannot be written.
    bool setValue(const QString &section, const QString &key, const QString &value) const;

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

} // namespace common
