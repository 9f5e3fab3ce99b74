/*
 * Reads the lock lights over the X connection Qt already holds and words them for a status panel.
 */
#include "KeyboardState.h"

#include <QGuiApplication>
#include <QStringList>

#ifdef ZUR_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
// After Qt's headers: Xlib's macros (None, Bool, KeyPress ...) would clash with them.
#include <X11/XKBlib.h>
#endif

namespace common {

std::optional<LockKeys> readLockKeys()
{
#ifdef ZUR_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The True makes XInternAtom look up the name without creating it, so a light the server does
    // not know gives None and counts as off.
    const auto lit = [display](const char *name) {
        Bool on = False;
        const Atom atom = XInternAtom(display, name, True);
        return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    return LockKeys{lit("Caps Lock"), lit("Num Lock"), lit("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

QString keyboardPanelText(const LockKeys &locks, bool overwrite)
{
    QStringList parts;
    if (locks.caps)
        parts << QStringLiteral("CAPS");
    if (locks.num)
        parts << QStringLiteral("NUM");
    if (locks.scroll)
        parts << QStringLiteral("SCRL");
    // This part is always added, so the text is never empty: Caps Lock lit in overwrite mode gives
    // "CAPS OVR".
    parts << (overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
    return parts.join(u' ');
}

} // namespace common
