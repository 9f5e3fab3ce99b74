#pragma once

#include <QString>

// A secret kept in a settings file, protected for this machine: encrypted under a key
// derived from the machine's id, so the file copied to another computer does not give the
// secret away. A protected value starts with "enc1:"; anything else is a clear value from
// an older installation, read as it is.
namespace common::secret {

QString protect(const QString &clear);
// The clear text of a stored value; a clear value comes back unchanged. A protected value
// that does not open on this machine (another machine's, or damaged) gives the empty text.
QString unprotect(const QString &stored);
bool isProtected(const QString &stored);

} // namespace common::secret
