#pragma once

#include <QString>

namespace velto {

struct AiProposal;
struct BrainMessage;

// Whether a reply's text is one of the older purchase suggestions (read-only restock lists, purchase
// orders drafted by the assistant) that the chat no longer acts on.
bool isLegacyPurchaseBrainText(const QString& text);

// Whether an assistant reply without a purchase recommendation carries an older purchase suggestion:
// its text is a legacy one (`legacyText`, isLegacyPurchaseBrainText of its text) or the proposal it refers to
// (`referenced`, null when none is stored) is a purchase order.
bool isStalePurchaseMessage(const BrainMessage& message, bool legacyText, const AiProposal* referenced);

// What the chat shows of a reply's text: the older wording of the assistant's own name and purchase
// hints put in the current one.
QString shownReplyText(QString text);

// What a reply that carries an older purchase suggestion shows instead of its text.
QString staleReplyText();

} // namespace velto
