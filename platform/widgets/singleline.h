#pragma once
// Single-line controls hold one line of text: every data file keeps one field a line,
// so a field must not be able to add a line to it.
#include <QString>

class QLineEdit;

// The text as a single-line control holds it: a line break (CR LF, CR, LF, NEL and the
// Unicode line and paragraph separators) becomes one blank; every other control
// character (tab, NUL, ESC, DEL, ...) is dropped.
QString SingleLineText(const QString& text);

// Makes edit keep its text single-line however it arrives: typed, pasted, dropped or set.
void KeepSingleLine(QLineEdit* edit);
