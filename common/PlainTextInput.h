#pragma once

class QLineEdit;

namespace common {

// A one-line box holds no control characters: NUL, line breaks, tabs and the like, pasted
// or sent by a scanner, are removed as they arrive, so they reach neither SQL nor a file.
void keepControlCharactersOut(QLineEdit *edit);

} // namespace common
