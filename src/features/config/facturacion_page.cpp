/*
 * Shows the fiscal state that VeltoStore holds and passes edits back to it. The constructor builds
 * the fixed widgets once; refresh() then fills them from the store, at the start, on store changes
 * and after a click on a segment. It ends in fillList(), which discards the rows and makes new
 * ones for shownList. Edits go the other way: a dialog is awaited, then what was typed goes to the
 * store inside runGuarded(), and the labels are left to refresh(). Rows keep their own copy of the
 * sale or invoice they open.
 */
#include "features/config/facturacion_page.h"

#include "core/count_text.h"
#include "data/sales/ticket_title.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/config/facturacion_dialogs.h"
#include "features/config/facturacion_document_card.h"
#include "features/config/facturacion_readiness_card.h"
#include "features/config/metodos_pago_card.h"
#include "features/config/metodos_pago_page.h"
#include "features/facturas/invoice_actions.h"
#include "features/facturas/invoice_labels.h"
#include "features/facturas/invoice_sheet.h"
#include "features/tickets/ticket_actions.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/segment_choice.h"
#include "widgets/shown_refresh.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace velto {

namespace {

constexpr int contentWidth = 720;
const QString twoBlanks = QStringLiteral("  ");
const QString separator = QStringLiteral(" · ");

// Titled and signed as every list of tickets does, by folio and in the ticket's currency.
QString ticketCardTitle(const Sale& sale) {
    return ticketListTitleByFolio(sale) + twoBlanks + ticketListAmountInItsCurrency(sale);
}

QString invoiceTitle(const Invoice& invoice) {
    return invoiceFolio(invoice) + twoBlanks + moneyFmt(invoice.currency).format(invoice.total);
}

// The date is the sale's createdAt; the reason follows after the separator only when one was
// recorded, so a sale without it shows the date alone.
QString voidedSubtitle(const Sale& sale) {
    const QString when = formatDateTime(sale.createdAt);
    return sale.voidReason ? when + separator + *sale.voidReason : when;
}

// The member Sale::voided serves as the predicate, and the matches are copied in the order of the
// store's list. refresh() uses the result for its count and fillList() for the rows, so both apply
// the same test.
std::vector<Sale> voidedSales(const VeltoStore& store) {
    std::vector<Sale> voided;
    std::ranges::copy_if(store.lists().sales, std::back_inserter(voided), &Sale::voided);
    return voided;
}

} // namespace

FacturacionPage::FacturacionPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("facturacionPage"));
    auto* holder = new QWidget;
    auto* content = new QWidget(holder);
    // The layout centres a widget that may not grow to its full cell. In a holder 1000 wide, the
    // margins leave 968 and the content takes 720, with 124 free on each side.
    content->setMaximumWidth(contentWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 8, 16, 24);
    centred->addWidget(content);

    readiness = new FacturacionReadinessCard(content);
    readiness->setObjectName(QStringLiteral("facturacionReadiness"));
    // The card emits chosen() only while it is openable, and refresh() sets that from isAdmin();
    // editFiscalSeries() makes no check of its own.
    connect(readiness, &FacturacionReadinessCard::chosen, this, &FacturacionPage::editFiscalSeries);
    paymentMethods = new SettingsCard(QStringLiteral("payments"), primaryTone,
                                      QStringLiteral("Métodos de pago"), QString(), true, content);
    paymentMethods->setObjectName(QStringLiteral("facturacionPaymentMethods"));
    connect(paymentMethods, &SettingsCard::chosen, this, &FacturacionPage::openPaymentMethods);
    list = new QWidget(content);
    list->setObjectName(QStringLiteral("facturacionList"));
    listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Datos fiscales del negocio"), content));
    column->addWidget(
        mutedNote(QStringLiteral("Perfil del emisor para documento interno y, cuando haya PAC+CSD en la API, "
                                 "para CFDI 4.0. Sin PAC configurado no se puede timbrar."),
                  content));
    column->addWidget(buildIssuerCard(content));
    column->addWidget(readiness);
    column->addWidget(paymentMethods);
    column->addSpacing(6);
    column->addWidget(buildSegments(content));
    column->addWidget(list);
    column->addStretch(1);

    scrollPageOver(*this, holder);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // This has to come last: refresh() dereferences the issuer labels, both cards, the segments
    // and listColumn, which are null until the lines above have set them.
    refresh();
}

QWidget* FacturacionPage::buildIssuerCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("facturacionIssuer"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    issuerTitle = new QLabel(card);
    issuerTitle->setObjectName(QStringLiteral("facturacionIssuerTitle"));
    issuerTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // Created empty, since refresh() writes either the missing RFC notice or the RFC with its
    // regime.
    issuerSubtitle = mutedNote(QString(), card);
    issuerSubtitle->setObjectName(QStringLiteral("facturacionIssuerSubtitle"));
    editIssuerButton = new QPushButton(QStringLiteral("Editar"), card);
    editIssuerButton->setObjectName(QStringLiteral("facturacionEditIssuer"));
    editIssuerButton->setProperty("veltoRole", QStringLiteral("text"));
    connect(editIssuerButton, &QPushButton::clicked, this, &FacturacionPage::editIssuer);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(issuerTitle);
    texts->addWidget(issuerSubtitle);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(16, 12, 12, 12);
    line->addLayout(texts, 1);
    line->addWidget(editIssuerButton);
    return card;
}

QWidget* FacturacionPage::buildSegments(QWidget* parent) {
    // Their texts carry counts, set at every refresh.
    QWidget* row = segmentRow(
        segments, QStringLiteral("facturacionSegment"),
        {{QString(), withoutDocument}, {QString(), documents}, {QString(), cancellations}}, parent);
    // The connection has to follow segmentRow(), because segments is null until that call sets it.
    connect(segments, &QButtonGroup::idClicked, this, [this](int id) {
        // The button ids are the List values given to segmentRow() above, from 0 for
        // withoutDocument to 2 for cancellations, so the cast is exact. A segment added there
        // needs its own enumerator, its text in refresh() and its case in fillList().
        shownList = static_cast<List>(id);
        refresh();
    });
    return row;
}

// With nobody signed in there is no role to compare, and the answer is false.
bool FacturacionPage::isAdmin() const {
    const std::optional<AppUser>& user = store.state().currentUser;
    return user && user->role == UserRole::admin;
}

// Reads everything anew from the store instead of tracking what changed, so it can be called at
// any time once the widgets exist. The administrator's rights are read here too, and the edit
// button and the readiness card follow a change of user at the next refresh.
void FacturacionPage::refresh() {
    const StoreSettings& settings = store.settings();
    const bool admin = isAdmin();
    // Until an issuer name is entered, the business name stands in its place.
    issuerTitle->setText(settings.issuerName.isEmpty() ? settings.businessName : settings.issuerName);
    issuerSubtitle->setText(settings.issuerRfc.isEmpty()
                                ? QStringLiteral("Falta RFC emisor")
                                : settings.issuerRfc + separator +
                                      CfdiCatalog::regimeLabel(settings.issuerRegime));
    editIssuerButton->setEnabled(admin);
    readiness->setIssues(store.fiscalReadinessIssues());
    readiness->setOpenable(admin);
    paymentMethods->setTexts(
        QStringLiteral("Métodos de pago"),
        countText(static_cast<qint64>(store.activePaymentMethods().size()), u"activo", u"activos") +
            QStringLiteral(" · relación con c_FormaPago SAT"));

    // The third segment covers two kinds of record, as its list does: 2 cancelled invoices and 3
    // voided tickets read "Cancelaciones (5)".
    const std::size_t voided = voidedSales(store).size();
    segments->button(withoutDocument)
        ->setText(QStringLiteral("Sin documento (%1)").arg(store.salesAwaitingInvoice().size()));
    segments->button(documents)->setText(
        QStringLiteral("Documentos (%1)").arg(store.issuedInvoices().size()));
    segments->button(cancellations)
        ->setText(QStringLiteral("Cancelaciones (%1)").arg(store.cancelledInvoices().size() + voided));
    showChosenSegment(*segments, shownList);
    fillList();
}

// Rebuilds the rows of the chosen list from nothing. Rows are not reused, so focus on a card is
// lost whenever the list is filled again.
void FacturacionPage::fillList() {
    // A card may be the one whose signal led here, so it goes once the event is over.
    while (QLayoutItem* item = listColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, and until then the old widget is still a child of
            // list. Hiding it keeps it from showing among the new rows.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget; the two are released
        // separately.
        delete item;
    }
    switch (shownList) {
    case withoutDocument: {
        const std::vector<Sale> awaiting = store.salesAwaitingInvoice();
        for (const Sale& sale : awaiting) {
            // A null customer is an expected case here: the sale is then shown under "Mostrador".
            const Customer* customer = store.customerById(sale.customerId);
            const QString name = customer != nullptr ? customer->name : QStringLiteral("Mostrador");
            auto* card = new FacturacionDocumentCard(ticketCardTitle(sale),
                                                     formatDateTime(sale.createdAt) + separator + name,
                                                     QString(), true, list);
            card->setObjectName(QStringLiteral("awaitingSale-%1").arg(sale.id));
            // The sale is captured by value because the vector it comes from ends with this case,
            // while the card can be clicked long after. The sheet therefore opens with the sale as
            // it was when the row was made.
            connect(card, &FacturacionDocumentCard::chosen, this,
                    [this, sale] { showInvoiceSale(*this, store, store.platformServices(), sale); });
            listColumn->addWidget(card);
        }
        if (awaiting.empty())
            addEmptyRow(QStringLiteral("Nada pendiente de documento interno"));
        break;
    }
    case documents: {
        const std::vector<Invoice> issued = store.issuedInvoices();
        for (const Invoice& invoice : issued)
            addInvoiceCard(invoice, invoice.receptorRfc + separator + invoice.receptorName,
                           invoiceStatusLabel(invoice.status));
        if (issued.empty())
            addEmptyRow(QStringLiteral("Aún no hay documentos"));
        break;
    }
    case cancellations: {
        // Both headings appear even when there is nothing below them, each with its own empty row.
        // With no cancelled invoice and no voided ticket the list still has four rows.
        addHeading(QStringLiteral("Facturas canceladas"));
        const std::vector<Invoice> cancelled = store.cancelledInvoices();
        for (const Invoice& invoice : cancelled)
            addInvoiceCard(invoice,
                           invoice.cancelReason ? cfdiCancelReasonText(*invoice.cancelReason)
                                                : QStringLiteral("Cancelada"),
                           QString());
        if (cancelled.empty())
            addEmptyRow(QStringLiteral("Sin facturas canceladas"));
        addHeading(QStringLiteral("Tickets anulados"));
        const std::vector<Sale> voided = voidedSales(store);
        for (const Sale& sale : voided) {
            auto* card = new FacturacionDocumentCard(ticketCardTitle(sale), voidedSubtitle(sale), QString(),
                                                     false, list);
            card->setObjectName(QStringLiteral("voidedSale-%1").arg(sale.id));
            connect(card, &FacturacionDocumentCard::chosen, this,
                    [this, sale] { showTicketActions(*this, store, sale); });
            listColumn->addWidget(card);
        }
        if (voided.empty())
            addEmptyRow(QStringLiteral("Sin tickets anulados"));
        break;
    }
    }
}

void FacturacionPage::addHeading(const QString& text) {
    listColumn->addWidget(sectionTitle(text, list));
}

void FacturacionPage::addEmptyRow(const QString& text) {
    auto* row = mutedNote(text, list);
    row->setObjectName(QStringLiteral("facturacionEmpty"));
    row->setContentsMargins(4, 8, 4, 8);
    listColumn->addWidget(row);
}

// Shared by the issued and the cancelled lists, which differ only in subtitle and trailing text;
// an empty trailing text leaves the card without that label. The invoice is captured by value, as
// the caller's vector is gone by the time of a click.
void FacturacionPage::addInvoiceCard(const Invoice& invoice, const QString& subtitle,
                                     const QString& trailing) {
    auto* card = new FacturacionDocumentCard(invoiceTitle(invoice), subtitle, trailing, false, list);
    card->setObjectName(QStringLiteral("invoice-%1").arg(invoice.id));
    connect(card, &FacturacionDocumentCard::chosen, this,
            [this, invoice] { showInvoiceActions(*this, store, store.platformServices(), invoice); });
    listColumn->addWidget(card);
}

void FacturacionPage::openPaymentMethods() {
    // Asked at the click itself, since the payment card is not disabled in refresh() for other
    // users.
    if (!isAdmin())
        return;
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->push(new MetodosPagoPage(store), QStringLiteral("Métodos de pago"));
}

QCoro::Task<> FacturacionPage::editIssuer() {
    // The page may be destroyed while the dialog is open. The guarded pointer turns null then, and
    // it has to be tested after the await, before any member such as store is touched.
    const QPointer<FacturacionPage> self(this);
    const std::optional<NegocioFiscalFields> typed =
        co_await askIssuer(this, NegocioFiscalFields::shownFor(store.settings()));
    if (!self || !typed)
        co_return;
    runGuarded(*this,
               [this, &typed] { store.setIssuer(typed->legalName, typed->regime, typed->rfc, typed->zip); });
}

QCoro::Task<> FacturacionPage::editFiscalSeries() {
    const QPointer<FacturacionPage> self(this);
    const std::optional<QString> typed = co_await askFiscalSeries(this, store.settings().fiscalSeries);
    // Only a dialog left without saving yields no value. An empty text that was saved is still a
    // value and goes on to the store.
    if (!self || !typed)
        co_return;
    runGuarded(*this, [this, &typed] { store.setFiscalSeries(*typed); });
}

} // namespace velto
