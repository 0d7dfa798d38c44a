/*
 * Draws the stored quotes as a column of cards in two groups, pending and closed, and starts what
 * each card asks for. The column is emptied and rebuilt from the store's list at construction and
 * from the store's change signal, so no card is updated in place. Card signals carry no data; the
 * handlers connected here hold their own copy of the quote. Editing and charging are coroutines
 * that wait on dialogs, so the charging one checks that the page is still shown after each wait
 * before it goes on.
 */
#include "features/cotizaciones/cotizaciones_page.h"

#include "core/record_ids.h"
#include "data/store/velto_store.h"
#include "features/caja/ticket_replacement.h"
#include "features/cotizaciones/charge_quote_dialog.h"
#include "features/cotizaciones/quote_card.h"
#include "features/cotizaciones/quote_editor.h"
#include "features/cotizaciones/quote_sharing.h"
#include "features/cotizaciones/quote_texts.h"
#include "theme/material_icons.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int pageMargin = 16;
constexpr int widestList = 880;
constexpr int emptyIconSize = 72;

} // namespace

CotizacionesPage::CotizacionesPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("cotizacionesPage"));
    setWindowTitle(QStringLiteral("Cotizaciones"));
    auto* content = new QWidget(this);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    list = new QWidget(content);
    // A list narrower than its row sits in the middle of it. With content 1200 wide, the margins
    // leave 1168, the list stops at 880 and 144 stays free on each side.
    list->setMaximumWidth(widestList);
    column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    centring->addWidget(list);
    scrollPageOver(*this, content);
    addButton = new FloatingButton(QStringLiteral("add"), QStringLiteral("Cotización"), this);
    addButton->setObjectName(QStringLiteral("quoteAdd"));
    addButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // The signal only reports later changes, so the first drawing is asked for here, once the list
    // and its column exist.
    refresh();
}

void CotizacionesPage::refresh() {
    // A card may be the sender of the action that changed the store: it goes once that action returns.
    while (QLayoutItem* item = column->takeAt(0)) {
        // Stretches are layout items too and have no widget, so only the item itself is deleted
        // for them.
        if (QWidget* widget = item->widget()) {
            // Taking an item out of the layout leaves its widget a visible child of the list.
            // Hiding it keeps the old card from showing over the new ones until the deferred
            // deletion runs.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (store.lists().quotes.empty())
        showEmpty();
    else
        showQuotes();
}

void CotizacionesPage::showEmpty() {
    column->addStretch(1);
    auto* icon = new IconGlyph(QStringLiteral("request_quote"), emptyIconSize, mutedTone, list);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* empty = new QLabel(QStringLiteral("Sin cotizaciones"), list);
    empty->setObjectName(QStringLiteral("quotesEmpty"));
    QFont bold = empty->font();
    bold.setWeight(QFont::Bold);
    empty->setFont(bold);
    column->addWidget(empty, 0, Qt::AlignHCenter);
    auto* add = new QPushButton(QStringLiteral("Nueva"), list);
    add->setObjectName(QStringLiteral("quoteNew"));
    add->setProperty("veltoRole", QStringLiteral("filled"));
    add->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// The quotes are walked twice, once for each group, so both keep the store's order. The two
// headings are drawn even when their group is empty, and only the pending group gets a note in
// that case.
void CotizacionesPage::showQuotes() {
    addHeading(QStringLiteral("Pendientes de cobrar"));
    const std::vector<Quote>& quotes = store.lists().quotes;
    const bool anyPending =
        std::ranges::any_of(quotes, [](const Quote& quote) { return isPendingQuote(quote.status); });
    if (!anyPending) {
        QLabel* none = mutedNote(QStringLiteral("Nada pendiente"), list);
        none->setObjectName(QStringLiteral("quotesNonePending"));
        column->addWidget(none);
    }
    for (const Quote& quote : quotes) {
        if (isPendingQuote(quote.status))
            addCard(quote);
    }
    addHeading(QStringLiteral("Cerradas"));
    for (const Quote& quote : quotes) {
        if (!isPendingQuote(quote.status))
            addCard(quote);
    }
    column->addStretch(1);
}

void CotizacionesPage::addHeading(const QString& text) {
    column->addWidget(sectionTitle(text, list));
}

void CotizacionesPage::addCard(const Quote& quote) {
    auto* card = new QuoteCard(quote, store, list);
    column->addWidget(card);
    // Each action works on the quote as drawn; the store's lists are replaced on the next change.
    connect(card, &QuoteCard::openRequested, this, [this, quote] { edit(quote); });
    connect(card, &QuoteCard::whatsAppRequested, this,
            [this, quote] { shareQuoteWhatsApp(*this, store, quote); });
    connect(card, &QuoteCard::emailRequested, this, [this, quote] { shareQuoteEmail(*this, store, quote); });
    connect(card, &QuoteCard::shareRequested, this, [this, quote] { shareQuoteAny(*this, store, quote); });
    connect(card, &QuoteCard::reopenRequested, this, [this, quote] {
        // A value captured by this lambda is const, so the store call is given a local copy that
        // is not.
        Quote reopened = quote;
        runGuarded(*this, [this, &reopened] { store.reopenQuote(reopened); });
    });
    connect(card, &QuoteCard::chargeRequested, this, [this, quote] { charge(quote); });
}

// The task is dropped on purpose: a QCoro task starts at once and runs on without an owner. No
// value means a new quote.
void CotizacionesPage::edit(std::optional<Quote> existing) {
    editQuote(*this, store, std::move(existing));
}

// The quote is taken by value so that it lives in the coroutine's frame; the card that asked may
// be redrawn away during the waits.
QCoro::Task<> CotizacionesPage::charge(Quote quote) {
    const QPointer<QWidget> shown(this);
    const std::optional<QuoteCharge> chosen = co_await askQuoteCharge(*this, store, quote);
    if (!stillShown(shown) || !chosen)
        co_return;
    const ChargeWay way = co_await makeWayToCharge(*this, store, ChargedRecord::of(quote));
    if (way == ChargeWay::cancelled || !stillShown(shown))
        co_return;
    // Only this way puts the quote on the ticket. The other one that goes on leaves the ticket
    // alone and just brings the till forward.
    if (way == ChargeWay::loadAnew) {
        // Charged as stored now: a sync may have changed or removed it while the questions were open.
        const Quote* stored = firstWithId(store.lists().quotes, std::optional(quote.id));
        if (stored == nullptr)
            co_return;
        // Copied before the call, because charging changes the store and the pointer leads into
        // its list.
        const Quote current = *stored;
        // A refused line leaves the ticket as it was and the till closed; the refusal is told here.
        if (!runGuarded(*this, [this, &current, &chosen] {
                store.chargeQuote(current, chosen->book, chosen->currency);
            }))
            co_return;
    } else if (store.state().section != VeltoSection::caja) {
        store.setSection(VeltoSection::caja);
    }
    // The till is now the shell's section: the page steps aside so it shows.
    if (auto* pushed = qobject_cast<PushedPage*>(parentWidget()))
        pushed->dismiss();
}

} // namespace velto
