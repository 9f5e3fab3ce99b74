#pragma once

#include <QString>
#include <optional>

// A secret kept in a settings file, protected for this installation: encrypted under a
// random key kept in the account's configuration folder of the suite, in a file only the
// account can read, so that the workstation, the terminal and the maintenance tool of one
// installation, which share UserSet.ini, read each other's secrets. The settings file copied
// to another computer or read by another account does not give the secret away. A protected
// value starts with "enc2:"; one a program sealed under its own key before the programs
// shared one (its own configuration folder) is still read by that program and replaced at
// its next save; "enc1:" is the older protection under a key derived from the machine id,
// still read and replaced at the next save; anything else is a clear value from an older
// installation, read as it is.
namespace common::secret {

// The protected form; creates the key at the first call. nullopt when the key cannot be
// created or read (the configuration folder is not writable): the caller must not store
// the secret then.
std::optional<QString> protect(const QString &clear);
// The clear text of a stored value; a clear value comes back unchanged. A protected value
// that does not open here (another installation's or account's, or damaged) gives the
// empty text.
QString unprotect(const QString &stored);
bool isProtected(const QString &stored);
// The key file: "zur/settings.key" in the account's configuration folder, shared by the
// suite's programs.
QString keyFilePath();
// Where a program kept its own key before: "settings.key" in its own configuration folder.
QString programKeyFilePath();

} // namespace common::secret
