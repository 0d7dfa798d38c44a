/*
 * Lets the user build the product list of an opportunity: find and add items, edit or remove
 * lines, switch currency and share the result by WhatsApp. The card keeps no lines of its own; it
 * changes the editor's vector and currency, then calls the editor's linesChanged so that the rest
 * of the page follows. Refreshing discards the row widgets and builds them again from that vector,
 * and the row buttons know their line only by its index. Handlers that run later therefore check
 * the index, or the line itself, before they write.
 */
#include "features/oportunidades/opportunity_products_card.h"

#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/clientes/contact_links.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/oportunidades/opportunity_lines.h"
#include "features/oportunidades/opportunity_search.h"
#include "features/oportunidades/search_completer.h"
#include "platform/platform.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/responsive_form_row.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// One fixed width for the amounts, so that they line up in a column although each row has a layout
// of its own.
constexpr int lineAmountWidth = 110;

QString opportunityCurrencyCode(MoneyCurrency currency) {
    return currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
}

} // namespace

// Lays out the widgets without calling refresh, so the rows, the total, the selected currency and
// what is visible wait for the first refresh.
OpportunityProductsCard::OpportunityProductsCard(OpportunityEditorPage& editor, QWidget* parent)
    : QFrame(parent)
    , editor(editor) {
    setObjectName(QStringLiteral("opportunityProducts"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(10);

    auto* heading = new ResponsiveFormRow(Qt::AlignTop, this);
    auto* texts = new QWidget(heading);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->addWidget(sectionTitle(QStringLiteral("Productos y servicios"), texts));
    textColumn->addWidget(mutedNote(
        QStringLiteral("Cuando agregas artículos, esta oportunidad ya está lista para cotizar."), texts));
    heading->addField(texts, 1);
    heading->addGap(12);
    // The enum values serve as button ids, which lets the click handler cast the id back to a
    // currency and refresh select the segment by the same number.
    QWidget* currencies = segmentRow(currencyGroup, QStringLiteral("opportunityCurrency"),
                                     {{QStringLiteral("MXN"), static_cast<int>(MoneyCurrency::mxn)},
                                      {QStringLiteral("USD"), static_cast<int>(MoneyCurrency::usd)}},
                                     heading);
    currencies->setMinimumWidth(160);
    heading->addField(currencies);
    // A store change only marks the index; the next search rebuilds it, so many changes in a row
    // cost one rebuild.
    connect(&editor.veltoStore(), &VeltoStore::changed, this, [this] { searchIndexStale = true; });
    // idClicked answers clicks and not a selection set from code, so showing the current currency
    // in refresh does not start a conversion.
    connect(currencyGroup, &QButtonGroup::idClicked, this,
            [this](int id) { changeCurrency(static_cast<MoneyCurrency>(id)); });
    column->addWidget(heading);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("opportunityItemSearch"));
    searchField->setPlaceholderText(QStringLiteral("Agregar producto o servicio"));
    searchField->addAction(
        materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
        QLineEdit::LeadingPosition);
    searchOptions = new QStandardItemModel(this);
    // Typing goes to searchItems, which fills the options, and a choice comes back to pickItem as
    // an item id.
    attachSearchCompleter(
        *searchField, *searchOptions, [this](const QString& typed) { searchItems(typed); },
        [this](const QString& id) { pickItem(id); });
    column->addWidget(captionedField(QStringLiteral("Agregar producto o servicio"), searchField, this));
    column->addWidget(
        mutedNote(QStringLiteral("Busca por nombre o código; no se carga todo el catálogo."), this));

    emptyText = new QLabel(
        QStringLiteral("Puede quedarse sin productos mientras conoces lo que necesita el cliente."), this);
    emptyText->setObjectName(QStringLiteral("opportunityNoProducts"));
    emptyText->setProperty("veltoRole", QStringLiteral("muted"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    column->addWidget(emptyText);

    linesBox = new QWidget(this);
    linesColumn = new QVBoxLayout(linesBox);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(4);
    column->addWidget(linesBox);

    total = new QLabel(this);
    total->setObjectName(QStringLiteral("opportunityTotal"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    column->addWidget(total);

    sharing = new QPushButton(QStringLiteral("Compartir por WhatsApp"), this);
    sharing->setObjectName(QStringLiteral("opportunityShare"));
    sharing->setProperty("veltoRole", QStringLiteral("text"));
    sharing->setIcon(materialIcon(QStringLiteral("chat"), VeltoTheme::of(this).colors.primary));
    connect(sharing, &QPushButton::clicked, this, &OpportunityProductsCard::sendProposal);
    column->addWidget(sharing, 0, Qt::AlignRight);
    column->addStretch(1);
}

// Rebuilds the card from the editor's state: the selected currency, one row per line, the total
// and the share button. It only reads that state, and must not call linesChanged itself, since
// that is what leads here.
void OpportunityProductsCard::refresh() {
    showChosenSegment(*currencyGroup, static_cast<int>(editor.currency()));
    const std::vector<QuoteLine>& lines = editor.lines();
    while (QLayoutItem* item = linesColumn->takeAt(0)) {
        // Deleted later, since a row's own button may have started the change; it leaves the card now.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Detaching also keeps a search by object name from meeting the old row, because its
            // replacement gets the same "opportunityLine" name.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt gives up the layout item but does not delete it; the item is separate from the
        // row widget and can go at once.
        delete item;
    }
    for (int at = 0; at < static_cast<int>(lines.size()); ++at)
        linesColumn->addWidget(lineRow(at, linesBox));
    const bool any = !lines.empty();
    emptyText->setVisible(!any);
    linesBox->setVisible(any);
    total->setVisible(any);
    total->setText(QStringLiteral("Total  ") + moneyOf(editor.currency(), linesTotal(lines)));
    const std::optional<Customer>& customer = editor.customer();
    // Sharing needs a line, a customer with a phone, and no wish to be left alone; the
    // doNotContact flag is honoured here, by hiding the button.
    sharing->setVisible(any && customer && customer->phone && !customer->doNotContact);
}

QWidget* OpportunityProductsCard::lineRow(int index, QWidget* parent) {
    // This reference into the editor's vector serves only while the row is built. The buttons
    // capture the index instead, since adding or removing lines can move the elements.
    const QuoteLine& line = editor.lines()[static_cast<std::size_t>(index)];
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("opportunityLine%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(line.name, row);
    name->setWordWrap(true);
    texts->addWidget(name);
    QString detail =
        lineQtyText(line.qty) + QStringLiteral(" × ") + moneyOf(editor.currency(), line.unitPrice);
    // The source is shown only when the line has one, after the quantity and unit price.
    if (line.priceSource)
        detail += QStringLiteral(" · ") + *line.priceSource;
    auto* detailLabel = new QLabel(detail, row);
    detailLabel->setObjectName(QStringLiteral("lineDetail"));
    detailLabel->setProperty("veltoRole", QStringLiteral("muted"));
    detailLabel->setWordWrap(true);
    texts->addWidget(detailLabel);
    layout->addLayout(texts, 1);
    auto* edit = new IconButton(QStringLiteral("edit"), QStringLiteral("Editar cantidad y precio"), row);
    edit->setObjectName(QStringLiteral("lineEdit"));
    // The task is not awaited: QCoro starts it at once and it carries on by itself after the click
    // handler returns.
    connect(edit, &IconButton::clicked, this, [this, index] { editLine(index); });
    layout->addWidget(edit);
    auto* remove = new IconButton(QStringLiteral("delete"), QStringLiteral("Quitar"), row);
    remove->setObjectName(QStringLiteral("lineRemove"));
    // Queued so that the removal, and the rebuild of the rows that follows it, runs after the
    // button has finished emitting its click.
    connect(
        remove, &IconButton::clicked, this, [this, index] { removeLine(index); }, Qt::QueuedConnection);
    layout->addWidget(remove);
    auto* amount = new QLabel(moneyOf(editor.currency(), line.qty * line.unitPrice), row);
    amount->setObjectName(QStringLiteral("lineAmount"));
    amount->setFixedWidth(lineAmountWidth);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(amount);
    return row;
}

void OpportunityProductsCard::searchItems(const QString& typed) {
    searchOptions->clear();
    const VeltoStore& store = editor.veltoStore();
    const std::vector<CatalogItem>& items = store.lists().items;
    // The index yields positions in the store's item list, so it must be rebuilt from the current
    // list before matching; stale positions could name the wrong item or none.
    if (searchIndexStale) {
        searchIndex.rebuild(items, store.state().settings.businessKind);
        searchIndexStale = false;
    }
    for (const std::size_t at : searchIndex.match(typed)) {
        const CatalogItem& item = items[at];
        auto* option = new QStandardItem(item.name + QStringLiteral(" · ") + item.sku);
        // The visible text joins name and SKU for the reader; the id travels along in its own
        // role, and pickItem finds the item by it.
        option->setData(item.id, searchIdRole);
        searchOptions->appendRow(option);
    }
}

void OpportunityProductsCard::pickItem(const QString& itemId) {
    searchOptions->clear();
    // The item is looked up afresh, so an option whose item has since left the store adds nothing.
    if (const CatalogItem* item = editor.veltoStore().itemById(itemId))
        addItem(*item);
}

// Prices the item for the chosen customer, or for none when the editor has no customer yet. The
// resolved price may be in the other currency: an item at 10 dollars in a peso opportunity, at
// 18.50, becomes a line of 185.00 pesos that still remembers the listed 10 dollars.
void OpportunityProductsCard::addItem(const CatalogItem& item) {
    const VeltoStore& store = editor.veltoStore();
    const std::optional<Customer>& customer = editor.customer();
    const ResolvedPrice resolved =
        store.resolvePrice(item, customer ? &*customer : nullptr, editor.currency());
    if (!addItemLine(editor.lines(), item.id, item.name, resolved, editor.currency(),
                     opportunityUsdRate(store))) {
        // Nothing was added in this case, so the editor is not told of a change.
        showMessage(this, missingRateText());
        return;
    }
    editor.linesChanged();
}

void OpportunityProductsCard::changeCurrency(MoneyCurrency currency) {
    if (currency == editor.currency())
        return;
    // Without a rate the switch is refused even when the list is empty, because the check comes
    // before the lines are looked at.
    if (!convertLines(editor.lines(), editor.currency(), currency, opportunityUsdRate(editor.veltoStore()))) {
        // The click has already moved the selection, so it is put back to the currency still in
        // force.
        showChosenSegment(*currencyGroup, static_cast<int>(editor.currency()));
        showMessage(this, missingRateText());
        return;
    }
    // Set only after the conversion, which reads the old currency from the editor as its starting
    // point.
    editor.setCurrency(currency);
    editor.linesChanged();
}

void OpportunityProductsCard::removeLine(int index) {
    std::vector<QuoteLine>& lines = editor.lines();
    // The call arrives queued, so the list may have become shorter since the click.
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    lines.erase(lines.begin() + index);
    editor.linesChanged();
}

// Asks for a new quantity and price in a dialog and applies them to the line. The coroutine is
// suspended while the dialog is open, and in that time the card, the dialog or the lines may
// change; what follows the wait therefore checks each of them again.
QCoro::Task<> OpportunityProductsCard::editLine(int index) {
    if (index < 0 || index >= static_cast<int>(editor.lines().size()))
        co_return;
    const QPointer<QWidget> screen = this;
    // A copy, since a reference could dangle across the wait; it also serves afterwards to tell
    // whether the same line still stands at the index.
    const QuoteLine line = editor.lines()[static_cast<std::size_t>(index)];
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new ResponsiveFormRow(Qt::AlignTop, body);
    auto* qty = new QLineEdit(lineQtyText(line.qty), row);
    qty->setObjectName(QStringLiteral("lineQty"));
    qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* price = new QLineEdit(QString::number(line.unitPrice, 'f', 2), row);
    price->setObjectName(QStringLiteral("linePrice"));
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addField(captionedField(QStringLiteral("Cantidad"), qty, row), 1);
    row->addGap(12);
    row->addField(
        captionedField(QStringLiteral("Precio ") + opportunityCurrencyCode(editor.currency()), price, row),
        1);
    column->addWidget(row);
    reserveDialogWidth(*column, 520);
    // Owned by the card, not by this call: the card may go while the dialog is open, and takes it along.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(this, line.name, body);
    dialog->setObjectName(QStringLiteral("lineEditDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Aplicar"), dialogConfirmed, true);
    qty->setFocus();
    qty->selectAll();
    const std::optional<int> answer = co_await dialog->ask();
    // A dialog that is gone has taken its input fields with it, so they must not be read.
    if (dialog == nullptr)
        co_return;
    const QString typedQty = qty->text();
    const QString typedPrice = price->text();
    // Scheduled before the checks below, so that the dialog goes away on cancel and on the other
    // early returns as well.
    dialog->deleteLater();
    if (answer != dialogConfirmed || !stillShown(screen))
        co_return;
    std::vector<QuoteLine>& lines = editor.lines();
    // The line may have moved while the dialog was open; edit it only where it still stands.
    if (index >= static_cast<int>(lines.size()) || lines[static_cast<std::size_t>(index)] != line)
        co_return;
    // With 2 × 150.00 before, typing "1,5" and "120" gives 1.5 × 120.00, an amount of 180.00.
    // Refused input leaves the line as it was, and no refresh follows.
    if (applyLineEdit(lines[static_cast<std::size_t>(index)], typedQty, typedPrice))
        editor.linesChanged();
}

// Writes the proposal, logs it as an activity when the opportunity has an id, and then opens
// WhatsApp with the text. An opportunity without an id has nothing to attach the activity to, so
// it goes straight to the chat.
void OpportunityProductsCard::sendProposal() {
    const std::optional<Customer> customer = editor.customer();
    if (!customer || !customer->phone)
        return;
    VeltoStore& store = editor.veltoStore();
    // Customer and lines are copied because saving the activity can set off changes in the store
    // and the page; the text, the metadata and the link then all describe the same proposal.
    const std::vector<QuoteLine> lines = editor.lines();
    const MoneyCurrency currency = editor.currency();
    const QString text = proposalText(customer->name, lines, currency);
    if (const std::optional<QString>& opportunityId = editor.opportunityId()) {
        const QPointer<QWidget> screen = this;
        OpportunityActivity activity;
        activity.id = newUuid();
        activity.opportunityId = *opportunityId;
        activity.customerId = customer->id;
        activity.type = OpportunityActivityType::whatsapp;
        activity.subject = QStringLiteral("Propuesta compartida por WhatsApp");
        activity.details = text;
        activity.occurredAt = now();
        // Takes the same instant instead of asking the clock twice, so the two times are equal.
        activity.createdAt = activity.occurredAt;
        activity.direction = ActivityDirection::outbound;
        // Says prepared, not sent, since opening the chat does not tell whether the user sends the
        // message.
        activity.outcome = QStringLiteral("Mensaje preparado");
        if (const std::optional<AppUser>& user = store.state().currentUser) {
            activity.userId = user->id;
            activity.userName = user->name;
        }
        activity.metadata = quarnel::Map{
            {QStringLiteral("total"), linesTotal(lines)},
            {QStringLiteral("currency"), moneyCurrencyNames.name(currency)},
            {QStringLiteral("lineCount"), static_cast<qint64>(lines.size())},
        };
        try {
            // Logged before the chat opens: if saving fails, the user sees the message and
            // WhatsApp stays closed, so no proposal goes out from here without its record.
            store.saveOpportunityActivity(activity);
        } catch (const std::exception& failure) {
            // The message needs a living card to appear on, hence the check before `this` is used.
            if (screen != nullptr)
                showMessage(this, failureText(failure));
            return;
        }
        // Saving may have led to the page being closed or left; the chat is then not opened, and
        // `this` is not touched again.
        if (!stillShown(screen))
            return;
    }
    const QString digits = plainPhoneDigits(*customer->phone);
    // A phone that yields no digits passes no number at all instead of an empty one.
    store.platformServices().openUrl(
        whatsAppChatUrl(digits.isEmpty() ? std::nullopt : std::optional(digits), text));
}

} // namespace velto
