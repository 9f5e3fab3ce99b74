#include "PlainTextInput.h"

#include "database/Database.h"

#include <QLineEdit>

namespace common {

void keepControlCharactersOut(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (!db::hasControlCharacter(text, false))
            return;
        QString plain;
        plain.reserve(text.size());
        int cursor = edit->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (db::hasControlCharacter(QString(text[i]), false)) {
                if (i < edit->cursorPosition())
                    --cursor;
                continue;
            }
            plain += text[i];
        }
        edit->setText(plain);
        edit->setCursorPosition(cursor);
    });
}

} // namespace common
