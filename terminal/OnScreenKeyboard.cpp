#include "OnScreenKeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace terminal {

namespace {

// The rows of a US keyboard, each key's character and its shifted one: with the space bar
// they type every printable character a card password may hold.
struct KeyRow {
    const char *plain, *shifted;
};
constexpr KeyRow kRows[] = {
    {"`1234567890-=", "~!@#$%^&*()_+"},
    {"qwertyuiop[]\\", "QWERTYUIOP{}|"},
    {"asdfghjkl;'", "ASDFGHJKL:\""},
    {"zxcvbnm,./", "ZXCVBNM<>?"},
};

} // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OnScreenKeyboard"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    auto addKey = [&](const QString &name, const QString &caption, int row, int column, int span) {
        auto *b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(56, 48);
        b->setObjectName(QStringLiteral("key_") + name);
        grid->addWidget(b, row, column, 1, span);
        return b;
    };
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        const QString plain = QString::fromLatin1(kRows[r].plain);
        const QString shifted = QString::fromLatin1(kRows[r].shifted);
        for (int c = 0; c < plain.size(); ++c) {
            const QChar ch = plain.at(c), up = shifted.at(c);
            // A letter key is named by its capital, any other by its plain character.
            QPushButton *b = addKey(QString(ch.isLetter() ? up : ch), QString(ch), r, c * 2 + r, 2);
            m_characterKeys.append({b, ch, up});
            connect(b, &QPushButton::clicked, this, [this, ch, up] {
                const QChar typed = m_shift->isChecked() ? up : ch;
                // Qt's key code of a printable ASCII character is that of its capital.
                sendKey(typed.toUpper().unicode(), QString(typed));
                if (m_shift->isChecked())
                    m_shift->setChecked(false); // one shifted character, as a Shift key held once
            });
        }
    }
    m_shift = addKey(QStringLiteral("Shift"), QStringLiteral("Shift"), 4, 0, 4);
    m_shift->setCheckable(true);
    connect(m_shift, &QPushButton::toggled, this, [this](bool on) {
        for (const CharacterKey &k : std::as_const(m_characterKeys))
            k.button->setText(QString(on ? k.shifted : k.plain));
    });
    connect(addKey(QStringLiteral("Space"), QStringLiteral("空格"), 4, 4, 14), &QPushButton::clicked, this,
            [] { sendKey(Qt::Key_Space, QStringLiteral(" ")); });
    connect(addKey(QStringLiteral("退格"), QStringLiteral("退格"), 0, 26, 3), &QPushButton::clicked, this,
            [] { sendKey(Qt::Key_Backspace, QString()); });
    connect(addKey(QStringLiteral("确认"), QStringLiteral("确认"), 2, 26, 3), &QPushButton::clicked, this,
            [] { sendKey(Qt::Key_Return, QString()); });
}

void OnScreenKeyboard::sendKey(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

} // namespace terminal
