/*
 * Hands a quote's text to WhatsApp, to the mail program or to the platform's share call, then
 * records the quote as sent. Each function asks the store for the text and the platform services
 * to pass it on, and reaches the marking step only when that call reports success, so a failed
 * hand-over leaves the quote as it was. The quote comes by value, so marking works on the
 * function's own copy.
 */
#include "features/cotizaciones/quote_sharing.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/clientes/contact_links.h"
#include "platform/platform.h"
#include "widgets/guarded_action.h"
#include "widgets/message_bar.h"

namespace velto {

namespace {

void markSentGuarded(const QWidget& screen, VeltoStore& store, Quote& quote) {
    runGuarded(screen, [&store, &quote] { store.markQuoteSent(quote); });
}

} // namespace

void shareQuoteWhatsApp(const QWidget& screen, VeltoStore& store, Quote quote) {
    const Customer* customer = store.customerById(quote.customerId);
    // A customer the store does not find counts as one without a phone: both pass nullopt on.
    const std::optional<QString> digits = mxWhatsAppDigits(customer ? customer->phone : std::nullopt);
    const QUrl link = whatsAppChatUrl(digits, store.quoteShareText(quote));
    if (!store.platformServices().openUrl(link)) {
        showMessage(&screen, QStringLiteral("No se pudo abrir WhatsApp"));
        return;
    }
    markSentGuarded(screen, store, quote);
}

void shareQuoteEmail(const QWidget& screen, VeltoStore& store, Quote quote) {
    const Customer* customer = store.customerById(quote.customerId);
    // With no customer or no email the link is still built, with an empty address.
    const QString address = customer && customer->email ? customer->email->trimmed() : QString();
    const QString subject = store.settings().businessName + QStringLiteral(" · ") + quote.title;
    const QUrl link = mailUrl(address, subject, store.quoteShareText(quote));
    if (!store.platformServices().openUrl(link)) {
        showMessage(&screen, QStringLiteral("No se pudo abrir el correo"));
        return;
    }
    markSentGuarded(screen, store, quote);
}

void shareQuoteAny(const QWidget& screen, VeltoStore& store, Quote quote) {
    if (store.platformServices().shareText(store.quoteShareText(quote), quote.title))
        markSentGuarded(screen, store, quote);
}

} // namespace velto
