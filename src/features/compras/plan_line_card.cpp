/*
 * Builds the card of one plan line once and then refreshes it in place. The constructor takes just
 * the id, the image and the read-only mode, so display() has to run before the card shows the
 * line's values. User actions leave as signals that carry the line's id, and the new values come
 * back through display(). The inputs are connected to signals that fire on user input alone, so
 * display() can set them without sending a change back.
 */
#include "features/compras/plan_line_card.h"

#include "core/decimal_text.h"
#include "features/compras/compras_form.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_texts.h"
#include "theme/material_icons.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/product_image.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace velto {

namespace {

constexpr int lineThumbSize = 56;
// Card width in pixels from which cost and currency sit side by side: at 420 they share a row, at
// 419 they are stacked.
constexpr int costSideBySideFrom = 420;

// No cost and a cost of 0 both leave the field empty, so no "0.00" has to be deleted before
// typing. 12.5 becomes "12.50", with a point in every locale.
QString costText(const std::optional<double>& cost) {
    return cost && *cost != 0 ? QString::number(*cost, 'f', 2) : QString();
}

// The entries of the supplier choice after "Seleccionar proveedor": the line's offers, then the other
// active suppliers, as name and id.
std::vector<std::pair<QString, QString>> supplierEntries(const PurchasePlanLine& line,
                                                         const std::vector<Supplier>& activeSuppliers) {
    std::vector<std::pair<QString, QString>> entries;
    for (const PurchaseSupplierOption& option : line.supplierOptions)
        entries.emplace_back(option.supplierName, option.supplierId);
    for (const Supplier& supplier : activeSuppliers) {
        // Only ids are compared, and the offers come first, so a supplier who also made an offer
        // keeps the place and name of the offer. Offers from A and B with B and C active give A,
        // B, C.
        if (std::ranges::find(entries, supplier.id, &std::pair<QString, QString>::second) == entries.end())
            entries.emplace_back(supplier.name, supplier.id);
    }
    return entries;
}

} // namespace

PlanLineCard::PlanLineCard(const PurchasePlanLine& line, bool readOnly, QWidget* parent)
    : QFrame(parent)
    , id(line.id)
    , readOnly(readOnly) {
    // The id in the name tells the cards of different lines apart when searching by object name.
    setObjectName(QStringLiteral("planLine-") + line.id);
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* thumb = new ProductImage(line.imageUrl, ItemKind::product, 8, this);
    thumb->setObjectName(QStringLiteral("planLineThumb"));
    thumb->setFixedSize(lineThumbSize, lineThumbSize);
    top->addWidget(thumb);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name = new QLabel(this);
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    name->setWordWrap(true);
    texts->addWidget(name);
    stock = mutedNote(QString(), this);
    stock->setObjectName(QStringLiteral("planLineStock"));
    texts->addWidget(stock);
    top->addLayout(texts, 1);
    // A read-only card leaves the action buttons out, while the supplier, cost and currency fields
    // stay visible but disabled.
    if (!readOnly) {
        auto* remove = new IconButton(QStringLiteral("delete_outline"), QStringLiteral("Quitar"), this);
        remove->setObjectName(QStringLiteral("planLineRemove"));
        connect(remove, &QToolButton::clicked, this, [this] { emit removeRequested(id); });
        top->addWidget(remove, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    auto* amounts = new QWidget(this);
    auto* flow = new FlowLayout(10, Qt::AlignLeft, amounts);
    flow->setContentsMargins(0, 0, 0, 0);
    if (!readOnly) {
        auto* minus = new IconButton(QStringLiteral("remove"), QStringLiteral("Menos"), amounts);
        minus->setObjectName(QStringLiteral("planLineMinus"));
        connect(minus, &QToolButton::clicked, this, [this] { emit quantityStepped(id, -1); });
        flow->addWidget(minus);
    }
    quantity = new QLabel(amounts);
    quantity->setObjectName(QStringLiteral("planLineQty"));
    quantity->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    flow->addWidget(quantity);
    if (!readOnly) {
        auto* plus = new IconButton(QStringLiteral("add"), QStringLiteral("Más"), amounts);
        plus->setObjectName(QStringLiteral("planLinePlus"));
        connect(plus, &QToolButton::clicked, this, [this] { emit quantityStepped(id, 1); });
        flow->addWidget(plus);
    }
    suggested = new ComprasChip(QString(), true, amounts);
    flow->addWidget(suggested);
    subtotal = new QLabel(amounts);
    subtotal->setObjectName(QStringLiteral("planLineSubtotal"));
    flow->addWidget(subtotal);
    column->addWidget(amounts);

    suppliers = new QComboBox(this);
    suppliers->setObjectName(QStringLiteral("planLineSupplier"));
    // Keeps a long supplier name from widening the field, and the card with it.
    suppliers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // This entry stays at index 0 and carries no id; showSuppliers() relies on both.
    suppliers->addItem(QStringLiteral("Seleccionar proveedor"));
    suppliers->setEnabled(!readOnly);
    // activated fires only when the user picks an entry, not when display() sets the index. The
    // first entry has no data, so its id reads as empty and is reported as no supplier.
    connect(suppliers, &QComboBox::activated, this, [this](int index) {
        const QString chosen = suppliers->itemData(index).toString();
        emit supplierChosen(id, chosen.isEmpty() ? std::nullopt : std::optional(chosen));
    });
    column->addWidget(captionedField(QStringLiteral("Proveedor"), suppliers, this));
    if (!readOnly) {
        auto* create =
            new QPushButton(materialIcon(QStringLiteral("person_add"), palette().color(QPalette::ButtonText)),
                            QStringLiteral("Crear proveedor"), this);
        create->setObjectName(QStringLiteral("planLineCreateSupplier"));
        create->setProperty("veltoRole", QStringLiteral("text"));
        // In a dialog, an auto-default button could be pressed by Enter typed in the cost field.
        create->setAutoDefault(false);
        connect(create, &QPushButton::clicked, this, [this] { emit createSupplierRequested(id); });
        column->addWidget(create, 0, Qt::AlignLeft);
    }

    cost = new QLineEdit(this);
    cost->setObjectName(QStringLiteral("planLineCost"));
    cost->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cost->setEnabled(!readOnly);
    // textEdited, unlike textChanged, stays silent on setText(), so a cost written by showCost()
    // is not reported as typed.
    connect(cost, &QLineEdit::textEdited, this, [this](const QString& text) { emit costTyped(id, text); });
    currencies = new QComboBox(this);
    currencies->setObjectName(QStringLiteral("planLineCurrency"));
    // display() selects the currency by position, 0 for MXN and 1 for USD, so the order of these
    // two entries has to match it.
    currencies->addItem(QStringLiteral("MXN"), static_cast<int>(MoneyCurrency::mxn));
    currencies->addItem(QStringLiteral("USD"), static_cast<int>(MoneyCurrency::usd));
    currencies->setEnabled(!readOnly);
    currencies->setFixedWidth(110);
    connect(currencies, &QComboBox::activated, this, [this](int index) {
        emit currencyChosen(id, static_cast<MoneyCurrency>(currencies->itemData(index).toInt()));
    });
    costRow = new QBoxLayout(QBoxLayout::LeftToRight);
    costRow->setSpacing(10);
    costRow->addWidget(captionedField(QStringLiteral("Costo unitario"), cost, this), 1);
    costRow->addWidget(captionedField(QStringLiteral("Moneda"), currencies, this));
    column->addLayout(costRow);
}

void PlanLineCard::display(const PurchasePlanLine& line, const std::vector<Supplier>& activeSuppliers,
                           std::optional<double> available) {
    name->setText(line.name);
    // With no stock given, the label keeps its former text but is hidden, so the old figure is not
    // seen.
    if (available)
        stock->setText(availableStockText(*available));
    stock->setVisible(available.has_value());
    quantity->setText(planCardQuantity(line.qty));
    suggested->setText(QStringLiteral("Sugerido ") + planCardQuantity(line.suggestedQty));
    // A missing cost counts as 0, so the subtotal is 0 until one is set; 4 units at 2.5 give 10.
    subtotal->setText(QStringLiteral("Subtotal ") +
                      planMoney(line.currency, line.unitCost.value_or(0) * line.qty));
    showSuppliers(line, activeSuppliers);
    showCost(line);
    currencies->setCurrentIndex(line.currency == MoneyCurrency::usd ? 1 : 0);
}

// The entries are rebuilt only when their number, names, ids or order differ from what the box
// already holds. A refresh that changes something else, such as the quantity, leaves the choice
// undisturbed.
void PlanLineCard::showSuppliers(const PurchasePlanLine& line, const std::vector<Supplier>& activeSuppliers) {
    const std::vector<std::pair<QString, QString>> entries = supplierEntries(line, activeSuppliers);
    // The + 1 counts the fixed first entry, which is also why the comparison starts at 1 and reads
    // entries at index - 1.
    bool same = suppliers->count() == static_cast<int>(entries.size()) + 1;
    for (int index = 1; same && index < suppliers->count(); ++index) {
        const auto& [entryName, entryId] = entries[static_cast<size_t>(index - 1)];
        same = suppliers->itemText(index) == entryName && suppliers->itemData(index).toString() == entryId;
    }
    if (!same) {
        // Removes from the end and stops at the fixed first entry, which is never rebuilt.
        while (suppliers->count() > 1)
            suppliers->removeItem(suppliers->count() - 1);
        for (const auto& [entryName, entryId] : entries)
            suppliers->addItem(entryName, entryId);
    }
    // findData() gives -1 for a supplier that is not among the entries, for example one no longer
    // active and without an offer; the choice then falls back to "Seleccionar proveedor".
    suppliers->setCurrentIndex(line.supplierId ? std::max(suppliers->findData(*line.supplierId), 0) : 0);
}

// Both sides are compared as numbers, with a missing cost and text that does not parse counting as
// 0. So "12.5" is not rewritten to "12.50", and an empty field stays empty while the line has no
// cost.
void PlanLineCard::showCost(const PurchasePlanLine& line) {
    // What is being typed stays as typed ("12," on the way to "12,5") while it still reads as the line's
    // cost; a cost set otherwise (a supplier's offer) is written anew.
    if (parseDecimalText(cost->text()).value_or(0) == line.unitCost.value_or(0))
        return;
    // Replaces the whole text and so moves the cursor, which is why it is reached only when the
    // numbers differ.
    cost->setText(costText(line.unitCost));
}

void PlanLineCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The row is a plain QBoxLayout so that its direction can be switched here without rebuilding
    // the fields or taking the focus from them.
    costRow->setDirection(event->size().width() >= costSideBySideFrom ? QBoxLayout::LeftToRight
                                                                      : QBoxLayout::TopToBottom);
}

} // namespace velto
