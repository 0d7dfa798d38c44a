#pragma once

#include <QFrame>

namespace velto {

class Quote;
class VeltoStore;

// One quote: a row with its title, contact, source, status, currency and total that opens it, its
// lines, its notes, and the actions to send it, reopen a closed one or take a pending one to the till.
class QuoteCard : public QFrame {
    Q_OBJECT

public:
    QuoteCard(const Quote& quote, const VeltoStore& store, QWidget* parent = nullptr);

signals:
    void openRequested();
    void whatsAppRequested();
    void emailRequested();
    void shareRequested();
    void reopenRequested();
    void chargeRequested();
};

// The parts under the title, joined by " · ": the contact ("Sin contacto" without a stored customer, a
// prospect's name followed by " · prospecto"), the source, the status and "MXN" or "USD".
QString quoteSubtitle(const Quote& quote, const VeltoStore& store);

} // namespace velto
