#pragma once

#include <QString>

namespace velto {

// Lower case without accents, "¿", "?", "¡" or "!", blanks collapsed to single spaces and trimmed, so
// that a question and a catalogue name compare as a person reads them.
QString normalizeSearchText(const QString& text);
// The same into `out`, whose storage is reused: for scans of a whole catalogue.
void normalizeSearchTextInto(QStringView text, QString& out);

// A Spanish plural made singular by its ending alone (lápices → lápiz, panes → pan, aguas → agua);
// a whole text is taken as one word. Trimmed; words of 3 characters or fewer stay as they are.
QString singularizeEs(const QString& word);

} // namespace velto
