/*
 * Builds the supplier section: rows for the offers already in the editor state, and below them a
 * form that collects a new one. Form input lives in the state, and most choices change it and ask
 * the context to rebuild. Typing a price or a factor is the exception: it only refreshes the
 * ConversionBlock, so the field being typed in is not replaced. The add button hands the state to
 * addSupplierOffer and keeps any refusal in the state, where the next build of the card finds it.
 */
#include "features/catalogo/editor/proveedores_card.h"

#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "features/catalogo/editor/supplier_offer_form.h"
#include "features/catalogo/editor/supplier_search.h"
#include "theme/material_icons.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_form_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// The star of the preferred offer, the same in both themes.
const QColor preferredStar(0xFF, 0xB3, 0x00);

// An outlined star, or the filled one of the preferred offer.
QToolButton* starButton(bool preferred, QWidget* parent) {
    const QString tip = QStringLiteral("Proveedor preferido");
    if (!preferred)
        return new IconButton(QStringLiteral("star_border"), tip, parent);
    auto* star = new QToolButton(parent);
    star->setProperty("veltoRole", QStringLiteral("text"));
    // Marks the filled star in a way that can be read from outside, since both variants share the
    // same tooltip and accessible name.
    star->setProperty("preferred", true);
    star->setToolTip(tip);
    star->setAccessibleName(tip);
    star->setCursor(Qt::PointingHandCursor);
    star->setIconSize(QSize(22, 22));
    star->setFixedSize(40, 40);
    star->setIcon(materialIcon(QStringLiteral("star"), preferredStar));
    return star;
}

// Builds one offer row. Both of its handlers address the offer by position, so each change to the
// list or its flags is followed by a rebuild that hands out fresh indexes.
QWidget* offerRow(EditorContext& context, int index, QWidget* parent) {
    const ItemSupplierPrice& offer = context.state.supplierPrices[std::size_t(index)];
    const QString suffix = QString::number(index);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("supplierOffer") + suffix);

    QToolButton* star = starButton(offer.preferred, row);
    star->setObjectName(QStringLiteral("supplierOfferStar") + suffix);
    QObject::connect(star, &QToolButton::clicked, row, [&context, index] {
        auto& offers = context.state.supplierPrices;
        // Writes every flag instead of only setting the clicked one, which leaves exactly one
        // preferred offer. With three offers, a click on index 1 gives false, true, false;
        // clicking the star that is already preferred changes nothing.
        for (std::size_t at = 0; at < offers.size(); ++at)
            offers[at].preferred = int(at) == index;
        context.rebuild();
    });

    // An offer can outlast its supplier. The row then shows a fallback title and can still be
    // removed.
    const std::optional<Supplier> supplier = context.store.supplierById(offer.supplierId);
    auto* title = new QLabel(supplier ? supplier->name : QStringLiteral("Proveedor eliminado"), row);
    title->setObjectName(QStringLiteral("supplierOfferTitle") + suffix);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    QLabel* subtitle =
        mutedNote(supplierOfferSubtitle(offer, context.state.inventoryUnit, context.store), row);
    subtitle->setObjectName(QStringLiteral("supplierOfferSubtitle") + suffix);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);

    auto* remove = new IconButton(QStringLiteral("delete_outline"), QStringLiteral("Quitar proveedor"), row);
    remove->setObjectName(QStringLiteral("supplierOfferRemove") + suffix);
    QObject::connect(remove, &IconButton::clicked, row, [&context, index] {
        auto& offers = context.state.supplierPrices;
        // The other offers keep their flags, so removing the preferred one does not promote
        // another in its place.
        offers.erase(offers.begin() + index);
        context.rebuild();
    });

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(star, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

// Lays out price, currency and supplier SKU in one row. The callback goes to the price field
// alone, because typing there changes the cost shown further down without a rebuild.
QWidget* priceRow(EditorContext& context, QWidget* parent, const std::function<void()>& priceEdited) {
    ArticuloEditorState& state = context.state;
    auto* row = new ResponsiveFormRow(Qt::AlignTop, parent);
    QLineEdit* price = boundNumber(state.supplierPrice, QStringLiteral("supplierPrice"), parent, priceEdited);
    row->addField(fieldBox(QStringLiteral("Precio de compra"), price, parent,
                           QStringLiteral("Obligatorio (puede ser 0)")),
                  1);
    row->addGap(10);
    row->addField(fieldBox(QStringLiteral("Moneda"),
                           currencyChoice(QStringLiteral("supplierCurrency"), state.supplierCurrency, parent,
                                          [&context](MoneyCurrency chosen) {
                                              context.state.supplierCurrency = chosen;
                                              // A rebuild is needed here because the cost line is
                                              // formatted in the chosen currency and nothing else
                                              // tells it to refresh.
                                              context.rebuild();
                                          }),
                           parent),
                  1);
    row->addGap(10);
    row->addField(fieldBox(QStringLiteral("SKU proveedor"),
                           boundLine(state.supplierSku, QStringLiteral("supplierSku"), parent), parent),
                  1);
    return row;
}

// Offers the purchase units. The first entry carries an empty code, which stands for buying in the
// article's own inventory unit.
QWidget* unitChoice(EditorContext& context, QWidget* parent) {
    const ArticuloEditorState& state = context.state;
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("supplierUnit"));
    box->addItem(QStringLiteral("Igual a base"), QString());
    for (const QString& code : context.store.availableUnitCodes())
        box->addItem(editorUnitLabel(context.store, code), code);
    // findData gives -1 for a code that is not in the list; raising it to 0 falls back to the
    // first entry instead of leaving the box blank.
    box->setCurrentIndex(std::max(box->findData(state.supplierUnit), 0));
    // activated reports user choices only, so setting the index while building does not come back
    // here and start another rebuild.
    QObject::connect(box, &QComboBox::activated, box, [&context, box](int at) {
        // The choice goes through chooseSupplierUnit and not a plain assignment, and the rebuild
        // then recreates the factor caption, which is composed only in the constructor of
        // ConversionBlock.
        chooseSupplierUnit(context.state, box->itemData(at).toString());
        context.rebuild();
    });
    return fieldBox(QStringLiteral("Unidad de compra"), box, parent,
                    QStringLiteral("Inventario base: ") +
                        editorUnitLabel(context.store, state.inventoryUnit));
}

// What the purchase unit converts to, with the factor field when the units do not convert by themselves
// and the cost per base unit; it follows the typed price and factor without building the card again.
class ConversionBlock : public QWidget {
public:
    ConversionBlock(EditorContext& context, QWidget* parent)
        : QWidget(parent)
        , context(context) {
        setObjectName(QStringLiteral("supplierConversion"));
        ArticuloEditorState& state = context.state;
        const VeltoStore& store = context.store;
        headline = new QLabel(this);
        headline->setObjectName(QStringLiteral("supplierConversionText"));
        headline->setWordWrap(true);
        headline->setStyleSheet(QStringLiteral("font-weight: 700;"));
        blocked = new QLabel(this);
        blocked->setObjectName(QStringLiteral("supplierConversionBlocked"));
        blocked->setWordWrap(true);
        blocked->setProperty("veltoRole", QStringLiteral("error"));
        blocked->setStyleSheet(QStringLiteral("font-weight: 700;"));
        // An edit by hand clears the filled flag before the refresh. The member has to be reached
        // through this, since the constructor parameter of the same name hides it.
        QLineEdit* factor = boundNumber(state.supplierFactor, QStringLiteral("supplierFactor"), this, [this] {
            this->context.state.supplierFactorFilled = false;
            refresh();
        });
        // An empty supplier unit means the inventory unit, so the caption names a real unit on
        // both sides, in the form "1 box = ? piece".
        const QString unit = state.supplierUnit.isEmpty() ? state.inventoryUnit : state.supplierUnit;
        // The blank help text is there so that the box has a help label, whose wording refresh()
        // fills in according to the case.
        factorBox = fieldBox(QStringLiteral("1 ") + editorUnitLabel(store, unit) + QStringLiteral(" = ? ") +
                                 editorUnitLabel(store, state.inventoryUnit),
                             factor, this, QStringLiteral(" "));
        // The label is found by object name, so this name has to match the one fieldBox gives to
        // the help label of the supplierFactor field.
        factorNote = factorBox->findChild<QLabel*>(QStringLiteral("supplierFactorHelp"));
        cost = mutedNote(QString(), this);
        cost->setObjectName(QStringLiteral("supplierCost"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(headline);
        column->addWidget(blocked);
        column->addWidget(factorBox);
        column->addWidget(cost);
        // Has to stay last, because refresh() writes to all the labels created above.
        refresh();
    }

    // Recomputes the texts from the state and sets the visibility of each part anew, so nothing
    // from an earlier case lingers. It creates no widgets, which makes it fit to run on each
    // keystroke.
    void refresh() {
        const ArticuloEditorState& state = context.state;
        const VeltoStore& store = context.store;
        const ResolvedUnitFactor conversion = supplierConversion(state);
        // The fallback of -1 keeps a missing price apart from a typed 0: zero is a valid price and
        // shows a cost, while -1 fails the test further down and hides it.
        const double price = editorNumber(state.supplierPrice, -1);
        const double typed = editorNumber(state.supplierFactor, 0);
        const QString label = conversion.configLabel(store.state().unitLabels);
        QString headlineText;
        QString blockedText;
        bool showFactor = false;
        std::optional<double> costFactor;
        switch (conversion.source) {
        case UnitConversionSource::sameUnit:
            // No cost factor is set here, so the cost line stays hidden; with a factor of 1 it
            // would only repeat the price.
            headlineText = QStringLiteral("Misma unidad · factor 1");
            break;
        case UnitConversionSource::incompatible:
            // Units that cannot be converted show just the message, with neither factor field nor
            // cost.
            blockedText = conversion.blockedMessage().value_or(QString());
            break;
        case UnitConversionSource::standard:
            headlineText = label;
            // The factor comes from the conversion itself, so the factor field stays hidden and
            // the typed text plays no part.
            costFactor = conversion.storedFactor;
            break;
        case UnitConversionSource::explicitFactor:
        case UnitConversionSource::missingManual:
            // Both cases depend on a factor given for this article and supplier, so they share the
            // field.
            showFactor = true;
            // On a mismatch the label moves to the error line and no cost factor is set, so no
            // cost is shown for a factor that is in dispute.
            if (conversion.mismatch) {
                blockedText = label;
                factorNote->setText(QStringLiteral("Factor actual (histórico). Admin debe decidir."));
            } else {
                factorNote->setText(
                    QStringLiteral("Obligatorio: depende de este artículo/proveedor (ej. caja, costal)."));
                if (typed > 0)
                    costFactor = typed;
            }
            break;
        }
        headline->setText(headlineText);
        headline->setVisible(!headlineText.isEmpty());
        blocked->setText(blockedText);
        blocked->setVisible(!blockedText.isEmpty());
        factorBox->setVisible(showFactor);
        // The factor is tested above zero before the division. A price of 240 with a factor of 12
        // shows a cost of 20 per inventory unit; an empty or zero factor shows none.
        const bool costShown = costFactor && *costFactor > 0 && price >= 0;
        cost->setText(costShown
                          ? QStringLiteral("Costo base: ") +
                                moneyOf(state.supplierCurrency, price / *costFactor) + QStringLiteral(" / ") +
                                editorUnitLabel(store, state.inventoryUnit).toLower()
                          : QString());
        cost->setVisible(costShown);
    }

private:
    // Held by reference and read on each refresh, so the context has to outlive this widget.
    EditorContext& context;
    QLabel* headline;
    QLabel* blocked;
    QWidget* factorBox;
    QLabel* factorNote;
    QLabel* cost;
};

} // namespace

// Assembles the section from the current state. Rows and form are created anew on each call, so
// whatever must survive a rebuild has to be in the state beforehand.
QWidget* proveedoresCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (int index = 0; index < int(state.supplierPrices.size()); ++index)
        column->addWidget(offerRow(context, index, content));
    // With no active supplier a hint appears, but the search and the rest of the form are still
    // built; the search is told which case it is.
    const bool anySupplier = !context.store.activeSuppliers().empty();
    if (!anySupplier) {
        QLabel* none = mutedNote(
            QStringLiteral("Aún no hay proveedores. Crea uno para vincularlo a este artículo."), content);
        none->setObjectName(QStringLiteral("supplierNone"));
        column->addWidget(none);
    }
    column->addWidget(supplierSearch(context, anySupplier, content));

    // Created before the price row because that row's callback needs the pointer. Its place on
    // screen comes from the order of the addWidget calls, which puts it below the unit choice.
    auto* conversion = new ConversionBlock(context, content);
    column->addWidget(priceRow(context, content, [conversion] { conversion->refresh(); }));
    column->addWidget(unitChoice(context, content));
    column->addWidget(conversion);

    auto* preferred = new QCheckBox(QStringLiteral("Marcar como proveedor preferido"), content);
    preferred->setObjectName(QStringLiteral("supplierPreferred"));
    preferred->setChecked(state.supplierPreferred);
    // No rebuild follows, as nothing else on the card depends on this tick; it is only stored for
    // the offer being entered.
    QObject::connect(preferred, &QCheckBox::toggled, content,
                     [&state](bool ticked) { state.supplierPreferred = ticked; });
    column->addWidget(preferred);

    auto* add = new QPushButton(materialIcon(QStringLiteral("add"), Qt::white),
                                QStringLiteral("Agregar proveedor"), content);
    add->setObjectName(QStringLiteral("supplierAdd"));
    add->setProperty("veltoRole", QStringLiteral("filled"));
    add->setAutoDefault(false);
    QObject::connect(add, &QPushButton::clicked, content, [&context] {
        // The result is assigned on success too, which clears the refusal of an earlier attempt.
        // It has to be stored before the rebuild, since the label that shows it is created there.
        context.state.supplierRefusal = addSupplierOffer(context.state, context.store);
        context.rebuild();
    });
    // A refusal stands beside the button that met it, where the user is looking.
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(12);
    if (state.supplierRefusal) {
        auto* refusal = new QLabel(*state.supplierRefusal, content);
        refusal->setObjectName(QStringLiteral("supplierRefusal"));
        refusal->setProperty("veltoRole", QStringLiteral("error"));
        refusal->setWordWrap(true);
        addRow->addWidget(refusal, 1);
    } else {
        // The stretch takes the room of the missing message, so the button keeps its place at the
        // right end in both cases.
        addRow->addStretch(1);
    }
    addRow->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(addRow);
    return editorSection(QStringLiteral("Proveedores y costos"), QStringLiteral("local_shipping"), content,
                         parent);
}

} // namespace velto
