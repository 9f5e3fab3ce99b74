#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace terminal {

// The touch keyboard along the bottom of a terminal page: its keys type into the input box
// that has the focus, exactly as the same keys of a real keyboard would. The keys never take
// the focus themselves. Letters type in small letters; "Shift" makes the next key type its
// capital or shifted character, so every printable character can be typed.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit OnScreenKeyboard(QWidget *parent = nullptr);

    // Sends one key to the widget with the focus (a character key, Backspace or Enter).
    static void sendKey(int key, const QString &text);

private:
    struct CharacterKey {
        QPushButton *button;
        QChar plain, shifted;
    };
    QList<CharacterKey> m_characterKeys;
    QPushButton *m_shift = nullptr;
};

} // namespace terminal
