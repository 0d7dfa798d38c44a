#pragma once

class QWidget;

namespace velto {

class Invoice;
class VeltoStore;

// Tries to stamp the document: first what blocks its ticket (or that it is ready), then, queued behind
// it, why the store left it pending. Both go to the message bar of `screen`.
void attemptInvoiceStamping(const QWidget& screen, VeltoStore& store, const Invoice& invoice);

} // namespace velto
