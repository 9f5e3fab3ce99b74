#pragma once

#include <QtGlobal>
#include <functional>

// How long the terminal has gone without a key, mouse or touch input anywhere on its desktop
// (the kiosk's desktop is the terminal's own windows). Tests replace the source.
namespace terminal::idle {

qint64 milliseconds();

using Source = std::function<qint64()>;
// An empty source restores the default: an input filter of the whole application, installed
// on first use. Returns the previous source.
Source setSource(Source source);

} // namespace terminal::idle
