#pragma once

#include <QString>
#include <optional>

namespace common {

// The lock keys as the keyboard's lights show them.
struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Read from the X server's keyboard indicators; nullopt where the program does not run on
// an X server (no other platform offers the lights' state).
std::optional<LockKeys> readLockKeys();

// The status bar's keyboard panel: "CAPS", "NUM", "SCRL" for the lock keys that are on, then
// "OVR" in overwrite mode or "INS".
QString keyboardPanelText(const LockKeys &locks, bool overwrite);

} // namespace common
