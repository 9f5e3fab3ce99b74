#pragma once

#include <QString>
#include <functional>

class QLabel;

namespace workstation::entry {

// The front desk's audible signal after a card swipe or a wristband opening, and the member's
// photo beside the card data. Shared by every front-desk screen.

// Plays a sound file without waiting for it. The desk plays it through the audio device; a
// test installs a handler that records the files asked for. An empty handler restores the
// device; the previous handler is returned.
using SoundPlayer = std::function<void(const QString &file)>;
SoundPlayer setSoundPlayer(SoundPlayer player);

// The folder the sound files lie in: "Voice" beside the program unless one is set (a test
// sets its own); an empty folder restores the default.
void setVoiceFolder(const QString &folder);

// The sound file of a kind ("Success" or "Faile"), in the voice folder;
// "" for another kind.
QString soundFile(const QString &kind);

// "Success" plays the success sound when this workstation's isSuccessVoice is "y", "Faile" the
// failure sound when isFaileVoice is "y"; anything else, or a missing file, plays nothing and
// reports nothing.
void PlayEntrySound(const QString &kind);

// Shows the card's main photo (HY_Photo.Photo1) in the box, fitted to it; no row, an empty
// photo or one that is no picture leave the box empty. A database failure empties the box
// too (the photo is a help to the desk, never a reason to stop). True when a photo shows.
bool ShowMemberPhoto(QLabel *box, const QString &cardCode);

} // namespace workstation::entry
