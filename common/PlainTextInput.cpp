#include "PlainTextInput.h"

#include "database/Database.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace common {

namespace {

const char *kMemoLimit = "zurMemoLimit";
const char *kMemoLength = "zurMemoLength"; // the length the memo had before the last change

bool isControl(QChar c, bool allowLineBreaks)
{
    return db::hasControlCharacter(QString(c), allowLineBreaks);
}

// Keeps the memo within its limit: control characters out, then what an edit put beyond
// the limit (the characters just before the cursor) removed. A read-only memo is left as it
// is, and so is a text that was already longer when it was shown (an old row kept by an
// engine that does not enforce widths: its save refuses it with the reason).
void trimMemo(QPlainTextEdit *memo)
{
    const int limit = memo->property(kMemoLimit).toInt();
    const QString text = memo->toPlainText();
    const int before = memo->property(kMemoLength).toInt();
    memo->setProperty(kMemoLength, int(text.size()));
    if (memo->isReadOnly())
        return;
    QTextCursor cursor = memo->textCursor();
    int position = cursor.position();
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (isControl(text[i], true)) {
            if (i < cursor.position())
                --position;
            continue;
        }
        kept += text[i];
    }
    if (limit > 0 && kept.size() > limit && before <= limit) {
        const int excess = int(kept.size()) - limit;
        const int from = std::max(0, position - excess);
        kept.remove(from, excess);
        position = from;
    }
    if (kept == text)
        return;
    memo->setPlainText(kept);
    cursor = memo->textCursor();
    cursor.setPosition(std::min(position, int(kept.size())));
    memo->setTextCursor(cursor);
}

} // namespace

QString withoutControlCharacters(const QString &text, bool allowLineBreaks)
{
    if (!db::hasControlCharacter(text, allowLineBreaks))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c, allowLineBreaks))
            plain += c;
    return plain;
}

void keepControlCharactersOut(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (!db::hasControlCharacter(text, false))
            return;
        QString plain;
        plain.reserve(text.size());
        int cursor = edit->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (isControl(text[i], false)) {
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

void limitMemo(QPlainTextEdit *memo, int maxChars)
{
    const bool installed = memo->property(kMemoLimit).isValid();
    memo->setProperty(kMemoLimit, maxChars);
    if (!installed) {
        memo->setProperty(kMemoLength, int(memo->toPlainText().size()));
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] { trimMemo(memo); });
    }
}

} // namespace common
