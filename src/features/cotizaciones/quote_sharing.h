#pragma once

class QWidget;

namespace velto {

class Quote;
class VeltoStore;

// Each hands the quote's text on and marks the quote sent only when the link opened or the share sheet
// shared it. A link that does not open is told on the screen; a share sheet closed unused says nothing.
void shareQuoteWhatsApp(const QWidget& screen, VeltoStore& store, Quote quote);
void shareQuoteEmail(const QWidget& screen, VeltoStore& store, Quote quote);
void shareQuoteAny(const QWidget& screen, VeltoStore& store, Quote quote);

} // namespace velto
