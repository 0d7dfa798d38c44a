/*
 * Lists the store's payment methods as cards and lets an administrator edit one or add another. A
 * click on a card or on the add button starts edit(), which waits for the editor, merges the
 * result into the store's current list and saves the whole list. The cards are not updated in
 * place: a change in the store leads to refresh(), which deletes them and builds new ones. The
 * constructor calls refresh() once itself to fill the page.
 */
#include "features/config/metodos_pago_page.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/config/metodos_pago_card.h"
#include "features/config/metodos_pago_editor.h"
#include "features/config/metodos_pago_note.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_glyph.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int methodsPageMargin = 16;

// An active method without a code that asks for a reference reads "Activo en caja · Falta clave
// SAT · pide referencia".
QString subtitleOf(const PaymentMethodDefinition& method) {
    QStringList parts{method.active ? QStringLiteral("Activo en caja") : QStringLiteral("Archivado"),
                      method.satFormaPago.isEmpty() ? QStringLiteral("Falta clave SAT")
                                                    : CfdiCatalog::paymentFormLabel(method.satFormaPago)};
    if (method.requiresReference)
        parts.append(QStringLiteral("pide referencia"));
    return parts.join(QStringLiteral(" · "));
}

QLabel* wrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

MetodosPagoPage::MetodosPagoPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("metodosPagoPage"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(methodsPageMargin, methodsPageMargin, methodsPageMargin, methodsPageMargin);
    column->setSpacing(12);
    column->addWidget(new MetodosPagoNote(
        QStringLiteral(
            "Aquí defines lo que el cajero ve al cobrar y la clave SAT c_FormaPago que se propondrá "
            "al facturar. \"Terminal\" es operativo; configura una fila distinta para débito y otra "
            "para crédito."),
        content));
    // The cards get a container of their own, so refresh() can empty its layout without touching
    // the note above or the fiscal rule below.
    cards = new QWidget(content);
    cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    column->addWidget(cards);
    auto* ruleTitle = new QLabel(QStringLiteral("Regla fiscal importante"), content);
    ruleTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    column->addWidget(ruleTitle);
    auto* rule = wrappedText(
        QStringLiteral("Un CFDI de ingreso pagado en una sola exhibición lleva una forma de pago. Para pagos "
                       "parciales, diferidos o una mezcla que no se pueda representar con una sola forma, se "
                       "emitirá PPD con 99 “Por definir” y después el complemento de pagos cuando se conecte "
                       "el PAC."),
        content);
    rule->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(rule);
    column->addStretch(1);
    scrollPageOver(*this, content, Qt::Vertical | Qt::Horizontal);

    addButton = new FloatingButton(QStringLiteral("add"), QStringLiteral("Agregar"), this);
    addButton->setObjectName(QStringLiteral("addPaymentMethod"));
    // The returned task is dropped on purpose: the coroutine goes on without it and nobody needs
    // its result.
    connect(addButton, &QPushButton::clicked, this, [this] { edit(PaymentMethodDraft::fresh()); });

    // This connection may run refresh() many times, so refresh() has to start from an emptied
    // column each time.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void MetodosPagoPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    // takeAt() detaches only the layout item and gives null once the column is empty. The card
    // still belongs to `cards`, so it has to be deleted as well or it would stay on screen under
    // the new ones.
    while (QLayoutItem* item = cardColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A copy, since sorting must not reorder the store's own list.
    std::vector<PaymentMethodDefinition> methods = store.state().paymentMethods;
    // Methods with the same sort order keep the order they have in the store.
    std::ranges::stable_sort(methods, {}, &PaymentMethodDefinition::sortOrder);
    for (const PaymentMethodDefinition& method : methods) {
        const QString icon = method.allowsChange ? QStringLiteral("payments") : QStringLiteral("credit_card");
        // For a user who is not an administrator the card is not openable, so it never emits
        // chosen() and the connection below stays idle.
        auto* card = new SettingsCard(icon, primaryTone, method.name, subtitleOf(method), admin, cards);
        card->setObjectName(QStringLiteral("paymentMethod-%1").arg(method.id));
        // The draft is captured by value, because `method` belongs to a local list that ends with
        // this function.
        connect(card, &SettingsCard::chosen, this,
                [this, draft = PaymentMethodDraft::of(method)] { edit(draft); });
        cardColumn->addWidget(card);
    }
    addButton->setVisible(admin);
}

QCoro::Task<> MetodosPagoPage::edit(PaymentMethodDraft draft) {
    // The page may be destroyed while the editor is open; `this` must not be used after the wait
    // until this pointer has been checked.
    const QPointer<MetodosPagoPage> alive(this);
    // The dialog is opened over the page and not over the clicked card, which a refresh may delete
    // in the meantime.
    const std::optional<PaymentMethodDraft> edited = co_await editPaymentMethod(*this, std::move(draft));
    // A cancelled editor and a name made only of spaces both end here, with nothing saved.
    if (alive.isNull() || !edited || edited->name.trimmed().isEmpty())
        co_return;
    runGuarded(*this, [this, &edited] {
        store.savePaymentMethods(
            methodsWithDraft(store.state().paymentMethods, *edited, now().microsecondsSinceEpoch()));
    });
}

} // namespace velto
