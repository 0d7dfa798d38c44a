/*
 * Builds the pricing section: a base price with its currency, then one field per price list for
 * the currency being shown. Typed text goes straight into the editor state, where list prices are
 * stored under a key made from list id and currency. Changing either currency stores the choice
 * and rebuilds, so the fields are created again from the state.
 */
#include "features/catalogo/editor/precios_card.h"

#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "theme/material_icons.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_form_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Builds the field for one list in the currency now shown. The key is fixed when the field is
// built, which is why a currency change has to rebuild the card instead of relabelling it.
QWidget* listPriceField(EditorContext& context, const PriceList& list, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    const MoneyCurrency currency = state.priceListCurrency;
    const QString key = ArticuloEditorState::listPriceKey(list.id, currency);
    // Reading with value() leaves the map untouched when the list has no price yet. An entry is
    // created only once the user types, through operator[] in the handler below.
    auto* field = new QLineEdit(state.listPrices.value(key).text, parent);
    field->setObjectName(QStringLiteral("listPrice-") + key);
    field->setPlaceholderText(QStringLiteral("Capturar precio"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->addAction(materialIcon(QStringLiteral("edit"), QColor(128, 128, 128)), QLineEdit::LeadingPosition);
    // The key is copied because it is a local, while the state is captured by reference and has to
    // outlive the field. An emptied field stores an empty text and does not remove the entry.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&state, key](const QString& text) { state.listPrices[key].text = text; });
    auto* suffix =
        new QLabel(currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN"), parent);
    suffix->setProperty("veltoRole", QStringLiteral("muted"));
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(field, 1);
    row->addWidget(suffix);
    // The visible caption belongs to the surrounding box, so the field gets its own name for
    // screen readers.
    field->setAccessibleName(QStringLiteral("Precio en ") + list.name);
    line->setObjectName(field->objectName() + QStringLiteral("Line"));
    // Focus set on the line that holds field and suffix is passed on to the field.
    line->setFocusProxy(field);
    QWidget* box =
        fieldBox(QStringLiteral("Precio en ") + list.name, line, parent,
                 QStringLiteral("Vacío = convierte el precio base al cobrar · se aplica al guardar"));
    return box;
}

} // namespace

QWidget* preciosCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* base = new ResponsiveFormRow(Qt::AlignBottom, content);
    base->addField(fieldBox(QStringLiteral("Precio base"),
                            boundNumber(state.price, QStringLiteral("editorPrice"), content), content),
                   1);
    base->addGap(12);
    // This currency belongs to the base price alone; the one for the lists is a separate member,
    // so switching one leaves the other as it was.
    base->addField(currencyChoice(QStringLiteral("editorPriceCurrency"), state.priceCurrency, content,
                                  [&context](MoneyCurrency chosen) {
                                      context.state.priceCurrency = chosen;
                                      context.rebuild();
                                  }),
                   1);
    column->addWidget(base);
    column->addWidget(mutedNote(
        QStringLiteral(
            "El precio base es el respaldo. Cada nivel puede tener precio MXN y USD independiente."),
        content));
    auto* divider = new QFrame(content);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    column->addWidget(divider);

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Catálogo de listas"), content);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    heading->addWidget(title, 1);
    auto* manage = new QPushButton(materialIcon(QStringLiteral("settings"), QColor(128, 128, 128)),
                                   QStringLiteral("Administrar"), content);
    manage->setObjectName(QStringLiteral("editorManageLists"));
    manage->setProperty("veltoRole", QStringLiteral("text"));
    manage->setAutoDefault(false);
    // The callback is optional and is tested at the moment of the click, so the button does
    // nothing when none has been set.
    QObject::connect(manage, &QPushButton::clicked, content, [&context] {
        if (context.managePriceLists)
            context.managePriceLists();
    });
    heading->addWidget(manage);
    column->addLayout(heading);

    const std::vector<PriceList>& lists = context.store.lists().priceLists;
    // With no lists there is nothing to price, so a hint replaces both the currency choice and the
    // fields.
    if (lists.empty()) {
        QLabel* none = mutedNote(
            QStringLiteral("Aún no hay listas. Crea Mayoreo, Público, Distribuidor u otras."), content);
        none->setObjectName(QStringLiteral("editorNoLists"));
        column->addWidget(none);
    } else {
        // Switching picks the other set of keys and discards nothing. A price of 100 typed for a
        // list in MXN stays under its MXN key while the USD one is shown, and is there again on
        // switching back.
        column->addWidget(currencyChoice(QStringLiteral("editorListCurrency"), state.priceListCurrency,
                                         content, [&context](MoneyCurrency chosen) {
                                             context.state.priceListCurrency = chosen;
                                             context.rebuild();
                                         }));
        for (const PriceList& list : lists)
            column->addWidget(listPriceField(context, list, content));
    }
    return editorSection(QStringLiteral("Venta y listas de precios"), QStringLiteral("sell"), content,
                         parent);
}

} // namespace velto
