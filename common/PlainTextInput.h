#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace common {

// The text without its control characters (tab and line breaks kept in a memo's text).
QString withoutControlCharacters(const QString &text, bool allowLineBreaks);

// A one-line box holds no control characters: NUL, line breaks, tabs and the like, pasted
// or sent by a scanner, are removed as they arrive, so they reach neither SQL nor a file.
void keepControlCharactersOut(QLineEdit *edit);

// A memo holds at most maxChars characters (0: any number; a column's width, as a one-line
// box's maxLength does) and no control characters but tab and line breaks: what goes beyond
// or does not belong is removed as it arrives, so the memo shows what will be stored. Called
// again, it changes the limit.
void limitMemo(QPlainTextEdit *memo, int maxChars);

} // namespace common
