#pragma once

#include <functional>

class QCompleter;
class QModelIndex;

namespace velto {

// Calls `picked` with each option the user takes from the completer's popup (a click, or Enter on a
// highlighted one). The connection belongs to the completer: a line edit drops every connection from
// its completer to itself whenever it loses the focus, so one made in the field's name would go quiet
// after the first dialog or click elsewhere.
void onCompletionPicked(QCompleter& completer, std::function<void(const QModelIndex&)> picked);

} // namespace velto
