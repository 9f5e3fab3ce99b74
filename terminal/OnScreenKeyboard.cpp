#include "OnScreenKeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace terminal {

OnScreenKeyboard::OnScreenKeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OnScreenKeyboard"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    const char *rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    auto addKey = [&](const QString &caption, int key, const QString &text, int row, int column, int span) {
        auto *b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(56, 48);
        b->setObjectName(QStringLiteral("key_") + (text.isEmpty() ? caption : text));
        connect(b, &QPushButton::clicked, this, [key, text] { sendKey(key, text); });
        grid->addWidget(b, row, column, 1, span);
    };
    for (int r = 0; r < int(std::size(rows)); ++r) {
        const QString keys = QString::fromLatin1(rows[r]);
        for (int c = 0; c < keys.size(); ++c) {
            const QChar ch = keys.at(c);
            addKey(QString(ch), ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.unicode() - 'A'),
                   QString(ch), r, c * 2 + r, 2);
        }
    }
    addKey(QStringLiteral("退格"), Qt::Key_Backspace, QString(), 0, 20, 3);
    addKey(QStringLiteral("确认"), Qt::Key_Return, QString(), 2, 20, 3);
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
