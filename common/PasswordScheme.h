#pragma once

#include <QString>

// The one password scheme of the workstation and the terminal: user and card passwords are
// stored as salted Argon2id hash strings. A value found in clear (from an older database)
// is accepted once; the caller then replaces it by its hash.
namespace common::password {

enum class Verdict {
    Wrong,
    Right,            // matched a stored hash, or both stored value and input are empty
    RightLegacyClear, // matched a value stored in clear: store hash(input) now
};

// A new hash string for the clear text (a fresh salt every call).
QString hash(const QString &clear);
// Whether a stored value is a hash of this scheme (as opposed to a legacy clear value).
bool isHash(const QString &stored);
// An empty stored value means no password: only an empty input matches it.
Verdict verify(const QString &stored, const QString &input);
inline bool matches(const QString &stored, const QString &input) { return verify(stored, input) != Verdict::Wrong; }

} // namespace common::password
