/*
 * Lets the user search an ingredient and edit its quantity and unit, and reports each action as a
 * signal without changing the line itself. display writes a DraftLine and its figures into the
 * inputs, while typing in the search runs suggest, and choosing a suggestion runs pick. The
 * suggestions vector and the popup's model are filled together in the same order, so a popup row
 * number is also an index into the vector. arrange places the same widgets as a table row or as a
 * card.
 */
#include "features/produccion/ingredient_row.h"

#include "data/store/velto_store.h"
#include "domain/production/recipe_components.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/labels/elided_label.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <initializer_list>

namespace velto {

namespace {

constexpr int popupWidth = 480;
constexpr int popupHeight = 280;

// Empty when componentKindOf gives no kind; display then shows a dash in the wide form and hides
// the label in the narrow one.
QString componentKindLabel(const CatalogItem& item) {
    const std::optional<RecipeComponentKind> kind = componentKindOf(item);
    if (!kind)
        return {};
    switch (*kind) {
    case RecipeComponentKind::rawMaterial:
        return QStringLiteral("Materia prima");
    case RecipeComponentKind::packaging:
        return QStringLiteral("Empaque");
    case RecipeComponentKind::subproduct:
        break;
    }
    return QStringLiteral("Subproducto");
}

QString pickedText(const CatalogItem& item) {
    return QStringLiteral("%1 (%2)").arg(item.name, item.sku);
}

} // namespace

IngredientRow::IngredientRow(VeltoStore& store, QWidget* parent)
    : QFrame(parent)
    , store(store)
    , search(new QLineEdit)
    , suggestionRows(new QStandardItemModel(this))
    , completer(new QCompleter(suggestionRows, this))
    , kind(new QLabel)
    , qty(new QLineEdit)
    , unit(new QComboBox)
    , availability(new ElidedLabel(nullptr, 2))
    , cost(new QLabel)
    , remove(new QToolButton)
    , grid(new QGridLayout(this)) {
    setObjectName(QStringLiteral("ingredientRow"));
    search->setObjectName(QStringLiteral("ingredientSearch"));
    search->setAccessibleName(QStringLiteral("Insumo"));
    search->addAction(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    // The rows are already the ones filterRecipeComponents chose. Prefix matching by the completer
    // could drop an article whose name does not begin with the typed text.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached with setWidget, not QLineEdit::setCompleter, which would write the chosen row's
    // text into the field. Here pick writes it, and suggest has to open the popup itself.
    completer->setWidget(search);
    completer->popup()->setMaximumSize(popupWidth, popupHeight);
    completer->popup()->setObjectName(QStringLiteral("ingredientSuggestions"));
    // textEdited comes only from the user's edits, so the texts set by display and pick do not
    // start a search.
    connect(search, &QLineEdit::textEdited, this, [this](const QString& text) {
        typing = true;
        suggest(text);
    });
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (index.row() < std::ssize(suggestions))
                    pick(suggestions.at(static_cast<std::size_t>(index.row())));
            });
    // Enter takes the highlighted suggestion, the first unless another was chosen.
    connect(search, &QLineEdit::returnPressed, this, [this] {
        if (suggestions.empty())
            return;
        const QModelIndex current = completer->popup()->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        pick(suggestions.at(static_cast<std::size_t>(row)));
    });
    kind->setObjectName(QStringLiteral("ingredientKind"));
    kind->setProperty("veltoRole", QStringLiteral("muted"));
    qty->setObjectName(QStringLiteral("ingredientQty"));
    qty->setAccessibleName(QStringLiteral("Cantidad"));
    qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(qty, &QLineEdit::textEdited, this, &IngredientRow::quantityEdited);
    unit->setObjectName(QStringLiteral("ingredientUnit"));
    unit->setAccessibleName(QStringLiteral("Unidad"));
    // activated comes only from a choice by the user, so refilling the box in display sends
    // nothing. The code travels as item data, apart from the label shown.
    connect(unit, &QComboBox::activated, this, [this](int index) {
        const QString code = unit->itemData(index).toString();
        emit unitChosen(code.isEmpty() ? QStringLiteral("pza") : code);
    });
    availability->setObjectName(QStringLiteral("ingredientAvailability"));
    cost->setObjectName(QStringLiteral("ingredientCost"));
    cost->setStyleSheet(QStringLiteral("font-weight: 600;"));
    remove->setObjectName(QStringLiteral("ingredientRemove"));
    remove->setAutoRaise(true);
    remove->setToolTip(QStringLiteral("Eliminar"));
    remove->setAccessibleName(QStringLiteral("Eliminar"));
    remove->setIcon(
        materialIcon(QStringLiteral("delete_outline"), VeltoTheme::of(this).colors.onSurfaceVariant));
    connect(remove, &QToolButton::clicked, this, &IngredientRow::removeRequested);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    arrange(true);
}

// Can be called again to change form. The texts and visibility of the kind and availability labels
// depend on wideForm but are set in display, so display has to follow a change of form.
void IngredientRow::arrange(bool wide) {
    wideForm = wide;
    setProperty("veltoRole", wide ? QString() : QStringLiteral("card"));
    // Qt does not apply style sheet rules again when a dynamic property changes; polishing anew
    // makes the new veltoRole take effect.
    style()->unpolish(this);
    style()->polish(this);
    // Each widget leaves its old cell before it is added again, so none is held by the grid twice.
    for (QWidget* part : std::initializer_list<QWidget*>{search, kind, qty, unit, availability, cost, remove})
        grid->removeWidget(part);
    // The narrow form sets stretch on columns 0 to 2 only; without this reset, columns 3 to 5
    // would keep 1, 3 and 1 from the wide form.
    for (int column = 0; column < 7; ++column)
        grid->setColumnStretch(column, 0);
    if (wide) {
        grid->addWidget(search, 0, 0);
        grid->addWidget(kind, 0, 1);
        grid->addWidget(qty, 0, 2);
        grid->addWidget(unit, 0, 3);
        grid->addWidget(availability, 0, 4);
        grid->addWidget(cost, 0, 5);
        grid->addWidget(remove, 0, 6);
        const int stretches[] = {3, 2, 1, 1, 3, 1, 0};
        for (int column = 0; column < 7; ++column)
            grid->setColumnStretch(column, stretches[column]);
        return;
    }
    grid->addWidget(search, 0, 0, 1, 3);
    grid->addWidget(remove, 0, 3);
    grid->addWidget(kind, 1, 0, 1, 4);
    grid->addWidget(qty, 2, 0);
    grid->addWidget(unit, 2, 1);
    grid->addWidget(cost, 2, 2, 1, 2);
    grid->addWidget(availability, 3, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void IngredientRow::display(const DraftLine& line, const IngredientFigures& figures,
                            const std::optional<QString>& productId) {
    excludedId = productId;
    // What the user is typing stays until a pick or until the field is left.
    if (!typing || !search->hasFocus()) {
        const QSignalBlocker quiet(search);
        search->setText(line.item ? pickedText(*line.item) : QString());
    }
    // With an article chosen, its name stays visible as a hint while the search text is erased.
    search->setPlaceholderText(line.item ? line.item->name
                                         : QStringLiteral("Buscar nombre, SKU o categoría"));
    const QString kindText = line.item ? componentKindLabel(*line.item) : QString();
    kind->setText(kindText.isEmpty() ? (wideForm ? QStringLiteral("—") : QString()) : kindText);
    kind->setVisible(wideForm || !kindText.isEmpty());
    // Setting the same text again would move the cursor to the end, which would disturb someone
    // typing in the middle of a quantity.
    if (qty->text() != line.qtyText) {
        const QSignalBlocker quiet(qty);
        qty->setText(line.qtyText);
    }
    {
        const QSignalBlocker quiet(unit);
        unit->clear();
        // Both lists are read at the same index, so unitLabels needs an entry for each of
        // unitCodes.
        for (qsizetype index = 0; index < figures.unitCodes.size(); ++index)
            unit->addItem(figures.unitLabels.at(index), figures.unitCodes.at(index));
        // A unit that is not among the codes shows the first entry.
        const int shown = static_cast<int>(figures.unitCodes.indexOf(line.unit));
        unit->setCurrentIndex(shown >= 0 ? shown : 0);
    }
    availability->setFullText(line.item ? figures.availability : QStringLiteral("—"));
    availability->setStyleSheet(QStringLiteral("color: %1;").arg(figures.availabilityColour.name()));
    availability->setVisible(wideForm || line.item.has_value());
    cost->setText(figures.cost);
}

// typing is cleared before the signal, so a display call made in answer to it may write the search
// field. `item` refers into suggestions, which must therefore not be refilled until picked has
// been handled.
void IngredientRow::pick(const CatalogItem& item) {
    typing = false;
    completer->popup()->hide();
    const QSignalBlocker quiet(search);
    search->setText(pickedText(item));
    emit picked(item);
}

// Refills the vector and the model from the typed text, keeping at most maxSuggestions articles in
// the order the filter gave them. Each entry has the name on its first line and SKU, kind and
// category on the second.
void IngredientRow::suggest(const QString& text) {
    suggestions = filterRecipeComponents(store.lists().items, excludedId, text);
    if (std::ssize(suggestions) > maxSuggestions)
        suggestions.erase(suggestions.begin() + maxSuggestions, suggestions.end());
    suggestionRows->clear();
    for (const CatalogItem& item : suggestions) {
        QString detail = item.sku + QStringLiteral(" · ") + componentKindLabel(item);
        if (item.category && !item.category->isEmpty())
            detail += QStringLiteral(" · ") + *item.category;
        auto* entry = new QStandardItem(item.name + QLatin1Char('\n') + detail);
        entry->setToolTip(detail);
        suggestionRows->appendRow(entry);
    }
    // An empty result closes the popup left from the previous text. Otherwise it opens below the
    // field at the field's width up to 480: a field of 300 gives 300, one of 600 gives 480.
    if (suggestions.empty())
        completer->popup()->hide();
    else
        completer->complete(QRect(0, 0, std::min(popupWidth, search->width()), search->height()));
}

} // namespace velto
