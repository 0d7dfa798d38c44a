/*
 * Lets an administrator set a customer's default price list and per-product exceptions, which
 * others see but cannot change. The form's controls write into draft as they are used, and
 * saveRule() turns that draft into a rule on a copy of the stored customer. Choosing a default
 * list or removing a rule goes the same way through saveCustomer(): read the record, change a
 * copy, save it under runGuarded(). Controls are filled from the store by refresh(), which runs at
 * construction, after a refusal, and on the store's changed signal, put off by the stale flag
 * while the tab is hidden.
 */
#include "features/clientes/detalle/customer_pricing_tab.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/clientes/detalle/detail_line.h"
#include "features/clientes/detalle/price_rule_item_search.h"
#include "theme/material_icons.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/scroll_page.h"
#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int pricingMargin = 20;
constexpr int pricingWidth = 880;

QLabel* largeHeading(const QString& text, QWidget* parent) {
    QLabel* heading = sectionTitle(text, parent);
    heading->setStyleSheet(QStringLiteral("font-size: 20px;"));
    return heading;
}

} // namespace

CustomerPricingTab::CustomerPricingTab(VeltoStore& store, QString customerId, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , customerId(std::move(customerId)) {
    setObjectName(QStringLiteral("customerPricing"));
    scrollPageOver(*this, buildContent());
    connect(&store, &VeltoStore::changed, this, [this] {
        if (isVisible())
            refresh();
        else
            stale = true;
    });
    refresh();
}

QWidget* CustomerPricingTab::buildContent() {
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(pricingMargin, pricingMargin, pricingMargin, pricingMargin);
    auto* holder = new QWidget(content);
    holder->setMaximumWidth(pricingWidth);
    outer->addWidget(holder, 1);
    // Past its widest the form stays at the left.
    outer->addStretch(0);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(largeHeading(QStringLiteral("Lista predeterminada"), holder));
    defaultList = new QComboBox(holder);
    defaultList->setObjectName(QStringLiteral("defaultPriceList"));
    column->addWidget(
        captionedField(QStringLiteral("Lista aplicada cuando no existe una excepción"), defaultList, holder));
    connect(defaultList, &QComboBox::activated, this, &CustomerPricingTab::chooseDefaultList);
    column->addWidget(mutedNote(
        QStringLiteral("Al cobrar se usa la columna MXN o USD de esta lista según la moneda del ticket."),
        holder));

    column->addSpacing(22);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    headingRow->addWidget(largeHeading(QStringLiteral("Excepciones por producto"), holder));
    ruleCount = new QLabel(holder);
    ruleCount->setObjectName(QStringLiteral("ruleCount"));
    ruleCount->setProperty("veltoRole", QStringLiteral("chip"));
    ruleCount->setStyleSheet(QStringLiteral("padding: 2px 10px; font-weight: 700;"));
    headingRow->addWidget(ruleCount);
    headingRow->addStretch(1);
    column->addLayout(headingRow);
    column->addWidget(mutedNote(QStringLiteral("La excepción tiene prioridad sobre la lista predeterminada. "
                                               "Sólo el administrador puede cambiarla."),
                                holder));
    form = buildForm(holder);
    column->addWidget(form);
    rules = new QVBoxLayout;
    rules->setSpacing(8);
    column->addLayout(rules);
    column->addStretch(1);
    return content;
}

QWidget* CustomerPricingTab::buildForm(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("ruleForm"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(10);

    search = new PriceRuleItemSearch(store, card);
    column->addWidget(search);
    // The enum values serve as button ids, so idClicked hands chooseKind() a number it can cast
    // straight back to CustomerPriceRuleKind.
    column->addWidget(
        segmentRow(kinds, QStringLiteral("ruleKind"),
                   {{QStringLiteral("Otra lista"), int(CustomerPriceRuleKind::priceList)},
                    {QStringLiteral("Precio fijo"), int(CustomerPriceRuleKind::fixedPrice)},
                    {QStringLiteral("Descuento %"), int(CustomerPriceRuleKind::discountPercent)}},
                   card));
    connect(kinds, &QButtonGroup::idClicked, this, &CustomerPricingTab::chooseKind);

    ruleList = new QComboBox(card);
    ruleList->setObjectName(QStringLiteral("rulePriceList"));
    connect(ruleList, &QComboBox::activated, this, [this](int index) {
        const QVariant id = ruleList->itemData(index);
        draft.priceListId = id.isValid() ? std::optional(id.toString()) : std::nullopt;
    });
    listField = captionedField(QStringLiteral("Lista para este producto"), ruleList, card);
    column->addWidget(listField);

    amountRow = new QWidget(card);
    auto* amountLine = new QHBoxLayout(amountRow);
    amountLine->setContentsMargins(0, 0, 0, 0);
    amountLine->setSpacing(10);
    auto* amountBox = new QWidget(amountRow);
    auto* amountColumn = new QVBoxLayout(amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(4);
    amountCaption = new QLabel(amountBox);
    amountCaption->setProperty("veltoRole", QStringLiteral("muted"));
    auto* typed = new QHBoxLayout;
    typed->setSpacing(8);
    amount = new QLineEdit(amountBox);
    amount->setObjectName(QStringLiteral("ruleAmount"));
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountSuffix = new QLabel(amountBox);
    amountSuffix->setObjectName(QStringLiteral("ruleAmountSuffix"));
    amountSuffix->setProperty("veltoRole", QStringLiteral("muted"));
    typed->addWidget(amount, 1);
    typed->addWidget(amountSuffix);
    amountColumn->addWidget(amountCaption);
    amountColumn->addLayout(typed);
    amountLine->addWidget(amountBox, 1);
    currencyRow = segmentRow(
        currencies, QStringLiteral("ruleCurrency"),
        {{QStringLiteral("MXN"), int(MoneyCurrency::mxn)}, {QStringLiteral("USD"), int(MoneyCurrency::usd)}},
        amountRow);
    currencyRow->setMinimumWidth(160);
    amountLine->addWidget(currencyRow, 0, Qt::AlignBottom);
    connect(currencies, &QButtonGroup::idClicked, this, &CustomerPricingTab::chooseCurrency);
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& text) { draft.amountText = text; });
    connect(amount, &QLineEdit::returnPressed, this, &CustomerPricingTab::saveRule);
    column->addWidget(amountRow);

    saveButton = new QPushButton(materialIcon(QStringLiteral("add"), Qt::white),
                                 QStringLiteral("Guardar excepción"), card);
    saveButton->setObjectName(QStringLiteral("saveRule"));
    saveButton->setProperty("veltoRole", QStringLiteral("filled"));
    // In a dialog an auto-default button is pressed by Enter, which here already saves through
    // returnPressed; without this, one keystroke could save twice.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &CustomerPricingTab::saveRule);
    column->addWidget(saveButton, 0, Qt::AlignLeft);
    // These bring the controls in line with the draft's starting values. They come last because
    // chooseKind() uses the list field, the amount row and its labels, which must exist by then.
    chooseKind(int(draft.kind));
    chooseCurrency(int(draft.currency));
    return card;
}

void CustomerPricingTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale)
        refresh();
}

void CustomerPricingTab::refresh() {
    stale = false;
    const Customer* customer = store.customerById(customerId);
    if (customer == nullptr)
        return;
    // Read on each refresh, so the rights shown follow the user signed in at that time. The flag
    // decides three things: whether the default list is enabled, whether the form shows, and
    // whether the rules get delete buttons.
    const bool admin = isSignedInAdmin(store);
    const std::vector<PriceList> lists = activePriceListsByName(store);
    fillListBox(*defaultList, lists, customer->defaultPriceListId, true);
    defaultList->setEnabled(admin);
    fillListBox(*ruleList, lists, draft.priceListId, false);
    // No current entry here means the list picked in the draft is no longer active, or none was
    // picked. Forgetting the id keeps saveRule() from using a list the box does not show.
    if (ruleList->currentIndex() < 0)
        draft.priceListId.reset();
    form->setVisible(admin);
    ruleCount->setText(QString::number(customer->productPriceRules.size()));
    showRules(*customer, admin);
}

// Refills a box and selects the entry whose data equals shown. With the base entry and lists A and
// B, the base is row 0, A row 1 and B row 2; B's id selects 2, no id selects 0, and an id not
// found gives -1. Without the base entry, no id gives -1.
void CustomerPricingTab::fillListBox(QComboBox& box, const std::vector<PriceList>& lists,
                                     const std::optional<QString>& shown, bool withBase) {
    const QSignalBlocker quiet(box);
    box.clear();
    if (withBase)
        box.addItem(QStringLiteral("Precio base de cada producto"));
    for (const PriceList& list : lists)
        box.addItem(list.name, list.id);
    // A list no longer active (or none chosen in the form) shows no entry.
    box.setCurrentIndex(shown ? box.findData(*shown) : (withBase ? 0 : -1));
}

void CustomerPricingTab::showRules(const Customer& customer, bool admin) {
    dropLines(*rules);
    for (std::size_t n = 0; n < customer.productPriceRules.size(); ++n) {
        const CustomerProductPriceRule& rule = customer.productPriceRules[n];
        // Null once the article is gone from the store; the rule still gets a line, so an
        // administrator can remove it.
        const CatalogItem* item = store.itemById(rule.itemId);
        auto* line = new DetailLine(item != nullptr ? item->name : QStringLiteral("Artículo eliminado"),
                                    priceRuleLabel(store, rule), false);
        line->setObjectName(QStringLiteral("rule-") + rule.itemId);
        if (admin) {
            auto* remove = new IconButton(QStringLiteral("delete"), QStringLiteral("Quitar excepción"));
            remove->setObjectName(QStringLiteral("removeRule"));
            // The rules may have changed since the line was drawn, so position and article must
            // both still match. With rules A, B, C and A removed meanwhile, the old line for B has
            // n = 1, finds C there and does nothing; the one for C has n = 2, past the two left,
            // and stops before reading.
            connect(remove, &QToolButton::clicked, this, [this, n, itemId = rule.itemId] {
                const Customer* stored = store.customerById(customerId);
                if (stored == nullptr || n >= stored->productPriceRules.size() ||
                    stored->productPriceRules[n].itemId != itemId)
                    return;
                Customer changed = *stored;
                changed.productPriceRules.erase(changed.productPriceRules.begin() + std::ptrdiff_t(n));
                saveCustomer(std::move(changed));
            });
            line->addTrailing(remove);
        }
        rules->addWidget(line);
    }
}

void CustomerPricingTab::chooseDefaultList(int index) {
    const Customer* stored = store.customerById(customerId);
    if (stored == nullptr)
        return;
    Customer changed = *stored;
    // The base entry has no data, so choosing it clears defaultPriceListId; other rows carry their
    // list's id.
    const QVariant id = defaultList->itemData(index);
    changed.defaultPriceListId = id.isValid() ? std::optional(id.toString()) : std::nullopt;
    saveCustomer(std::move(changed));
}

// Called for a tap and once from buildForm(). Another list shows the list field alone; a fixed
// price shows amount and currency with the currency code as suffix; a discount shows the amount
// with %. What was typed stays in amount across a switch, so 15 entered as a price becomes 15 %
// when the kind changes to a discount.
void CustomerPricingTab::chooseKind(int kind) {
    draft.kind = CustomerPriceRuleKind(kind);
    showChosenSegment(*kinds, kind);
    const bool byList = draft.kind == CustomerPriceRuleKind::priceList;
    const bool fixed = draft.kind == CustomerPriceRuleKind::fixedPrice;
    listField->setVisible(byList);
    amountRow->setVisible(!byList);
    currencyRow->setVisible(fixed);
    amountCaption->setText(fixed ? QStringLiteral("Precio especial") : QStringLiteral("Descuento"));
    amount->setAccessibleName(amountCaption->text());
    amountSuffix->setText(fixed ? currencyCode(draft.currency) : QStringLiteral("%"));
}

void CustomerPricingTab::chooseCurrency(int currency) {
    draft.currency = MoneyCurrency(currency);
    showChosenSegment(*currencies, currency);
    // For a discount the suffix must stay %, so the currency is just noted in the draft and
    // chooseKind() shows it on the next change to a fixed price.
    if (draft.kind == CustomerPriceRuleKind::fixedPrice)
        amountSuffix->setText(currencyCode(draft.currency));
}

void CustomerPricingTab::saveRule() {
    // The pick lives in the search field and enters the draft only now, unlike the other inputs,
    // which write to it as they change.
    draft.itemId = search->pickedItemId();
    const Customer* stored = store.customerById(customerId);
    if (stored == nullptr)
        return;
    Customer changed = *stored;
    // Building the rule happens inside the guard too, so a draft that priceRuleOf() or
    // putPriceRule() refuses is handled like a refused save. changed is a copy, so the stored
    // rules stay as they were.
    if (!runGuarded(*this, [this, &changed] {
            putPriceRule(changed, priceRuleOf(draft));
            store.saveCustomer(changed);
        })) {
        // The amount and the picked article are kept, so the user can correct the entry and try
        // again.
        refresh();
        return;
    }
    // Clearing fires textChanged, which empties draft.amountText as well. Kind, currency and list
    // stay for the next exception.
    amount->clear();
    search->forgetPick();
    draft.itemId.reset();
}

void CustomerPricingTab::saveCustomer(Customer customer) {
    // A refused write leaves the controls showing what is stored.
    if (!runGuarded(*this, [this, &customer] { store.saveCustomer(customer); }))
        refresh();
}

} // namespace velto
