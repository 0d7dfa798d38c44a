/*
 * Builds the inventory card from the article's kind and stock mode. Services and bundles get a
 * note and nothing else; a product gets the tracking choice, then the selling mode and units, then
 * the stock field or panel that suits the mode. Handlers write into the shared editor state, reset
 * settings that no longer apply, and call rebuild when the choice changes which controls are
 * drawn. They keep a reference to the context, so it must outlive the widgets.
 */
#include "features/catalogo/editor/inventario_card.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "features/catalogo/editor/stock_panels.h"
#include "features/catalogo/editor/unit_factor_row.h"
#include "widgets/labels/text_labels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Choice carries an int, so each mode is cast here and cast back to StockMode in the handler that
// receives it.
const std::vector<Choice>& stockModeChoices() {
    static const std::vector<Choice> choices{{QStringLiteral("Sin existencias"), int(StockMode::none)},
                                             {QStringLiteral("Normal"), int(StockMode::normal)},
                                             {QStringLiteral("Por lote"), int(StockMode::lot)},
                                             {QStringLiteral("Serializado"), int(StockMode::serial)}};
    return choices;
}

// Adds the inventory class, the base unit and the packagings. The recipe switch and the packaging
// rows are drawn from the state as it is now, so handlers that affect them finish with a rebuild.
void addClassAndUnits(EditorContext& context, QVBoxLayout& column, QWidget* content) {
    ArticuloEditorState& state = context.state;
    column.addWidget(fieldBox(
        QStringLiteral("Clasificación de inventario"),
        choiceBox({{QStringLiteral("Artículo comercial"), int(InventoryClass::commercial)},
                   {QStringLiteral("Materia prima"), int(InventoryClass::rawMaterial)},
                   {QStringLiteral("Empaque"), int(InventoryClass::packaging)},
                   {QStringLiteral("Producto terminado"), int(InventoryClass::finishedGood)}},
                  int(state.inventoryClass), QStringLiteral("editorInventoryClass"), content,
                  [&context](int value) {
                      ArticuloEditorState& edited = context.state;
                      edited.inventoryClass = InventoryClass(value);
                      // Raw material and packaging are not sold, so choosing either switches
                      // sellable off. Going back to another class does not switch it on again;
                      // that takes the switch on the tax card.
                      if (edited.inventoryClass == InventoryClass::rawMaterial ||
                          edited.inventoryClass == InventoryClass::packaging)
                          edited.sellable = false;
                      // Use as a recipe component belongs to finished goods. Clearing it here
                      // keeps a hidden switch from leaving the flag set: a finished good with it
                      // on that becomes commercial loses it.
                      if (edited.inventoryClass != InventoryClass::finishedGood)
                          edited.canBeRecipeComponent = false;
                      context.rebuild();
                  }),
        content, QStringLiteral("Materia prima y producto terminado no pueden ser el mismo artículo.")));
    if (state.inventoryClass == InventoryClass::finishedGood)
        column.addWidget(switchRow(
            QStringLiteral("Puede usarse como subproducto en recetas"),
            QStringLiteral(
                "Actívalo para masa, salsas, rellenos u otros semi-elaborados que se consumen al preparar "
                "otro producto. Se descuenta del inventario del subproducto; no vuelve a disparar su "
                "receta salvo que esté en modo “preparar al vender”."),
            state.canBeRecipeComponent, QStringLiteral("editorRecipeComponent"), content,
            [&context](bool on) { context.state.canBeRecipeComponent = on; }));

    const VeltoStore& store = context.store;
    // Each choice's value is the position of its code in codes, since a Choice holds an int and a
    // unit code is text. The label is looked up by the normalized code, while the state gets the
    // code as listed.
    std::vector<Choice> units;
    QStringList codes = store.availableUnitCodes();
    for (int at = 0; at < codes.size(); ++at)
        units.push_back({store.state().unitLabels.labelOf(RecipeUnits::normalize(codes[at])), at});
    // With codes g, kg, pza and a stored kg, the box shows index 1. A stored unit missing from the
    // list gives -1, and the box shows nothing. The handler captures codes by copy because it runs
    // after this function has returned and must read positions from the same list.
    auto* base = choiceBox(units, int(codes.indexOf(state.inventoryUnit)), QStringLiteral("editorBaseUnit"),
                           content, [&context, codes](int at) {
                               // A position outside the list falls back to "pza".
                               context.state.inventoryUnit = codes.value(at, QStringLiteral("pza"));
                               context.rebuild();
                           });
    // Anyone else still sees the unit but cannot change it here.
    base->setEnabled(isSignedInAdmin(store));
    column.addWidget(fieldBox(QStringLiteral("Unidad base de inventario y costo"), base, content,
                              QStringLiteral("Las existencias y el costo se llevan en esta unidad.")));
    column.addWidget(sectionTitle(QStringLiteral("Conversiones a la unidad base"), content));
    column.addWidget(
        mutedNote(QStringLiteral("Las conversiones métricas e inglesas estándar (kg↔g, l↔ml, etc.) se "
                                 "aplican solas. Aquí solo capturas empaques o presentaciones (1 costal "
                                 "= 25 kg, 1 caja = 12 pza)."),
                  content));
    // Each row is told its position in unitFactors rather than given the element, so the position
    // has to match the list as it stands at this build.
    for (int index = 0; index < int(state.unitFactors.size()); ++index)
        column.addWidget(unitFactorRow(context, index, content));
    auto* add = new QPushButton(QStringLiteral("Agregar empaque / presentación"), content);
    add->setObjectName(QStringLiteral("editorAddUnitFactor"));
    add->setAutoDefault(false);
    // Appends a blank packaging first; the rebuild then runs the loop above again and draws its
    // row.
    QObject::connect(add, &QPushButton::clicked, content, [&context] {
        context.state.unitFactors.push_back({});
        context.rebuild();
    });
    column.addWidget(add, 0, Qt::AlignLeft);
}

// The quantity can be typed only while the article is new. For an existing one the same field is
// shown disabled, with a caption and help that say where stock is adjusted.
void addStockField(EditorContext& context, QVBoxLayout& column, QWidget* content) {
    const bool fresh = context.state.isNew();
    QLineEdit* stock = boundNumber(context.state.stock, QStringLiteral("editorStock"), content);
    stock->setEnabled(fresh);
    column.addWidget(fieldBox(
        fresh ? QStringLiteral("Existencia inicial") : QStringLiteral("Existencia actual"), stock, content,
        fresh ? QStringLiteral("Después del alta, los ajustes se realizan desde WMS.")
              : QStringLiteral("Solo lectura. Entradas, salidas y ajustes se realizan desde WMS.")));
}

} // namespace

// The kind is settled first, so the code after the two early returns deals with products. Each
// path ends by handing the parentless content to editorSection, which takes it.
QWidget* inventarioCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QString title = QStringLiteral("Inventario");
    const QString icon = QStringLiteral("inventory_2");
    if (state.kind == ItemKind::service) {
        column->addWidget(mutedNote(QStringLiteral("Los servicios no controlan existencias."), content));
        return editorSection(title, icon, content, parent);
    }
    if (state.kind == ItemKind::bundle) {
        column->addWidget(
            mutedNote(QStringLiteral("La existencia del paquete se calcula con sus componentes."), content));
        return editorSection(title, icon, content, parent);
    }
    column->addWidget(fieldBox(QStringLiteral("Control de inventario"),
                               choiceBox(stockModeChoices(), int(state.stockMode),
                                         QStringLiteral("editorStockMode"), content,
                                         [&context](int value) {
                                             context.state.stockMode = StockMode(value);
                                             // Perishable goes with lots, whose expiry dates it
                                             // makes compulsory. Leaving lot mode clears it, so
                                             // the flag does not linger where no lot can carry a
                                             // date.
                                             if (context.state.stockMode != StockMode::lot)
                                                 context.state.perishable = false;
                                             context.rebuild();
                                         }),
                               content));
    // An article without stock tracking skips this block and the stock fields below, leaving the
    // tracking choice alone on the card.
    if (state.stockMode != StockMode::none) {
        column->addWidget(fieldBox(
            QStringLiteral("Al vender"),
            choiceBox({{QStringLiteral("Producto terminado (desde existencias)"),
                        int(SellFulfillmentMode::stockFinished)},
                       {QStringLiteral("Preparar al vender (consume receta)"),
                        int(SellFulfillmentMode::makeToOrder)}},
                      int(state.sellFulfillment), QStringLiteral("editorFulfillment"), content,
                      [&context](int value) { context.state.sellFulfillment = SellFulfillmentMode(value); }),
            content,
            QStringLiteral(
                "Producto terminado no vuelve a descontar insumos; preparar al vender consume la receta "
                "en el cobro.")));
        // Class, units and packagings appear only when the store's settings say it prepares
        // products.
        if (context.store.settings().preparesProducts)
            addClassAndUnits(context, *column, content);
    }
    // At most one of these is added, and mode none adds nothing.
    if (state.stockMode == StockMode::normal)
        addStockField(context, *column, content);
    else if (state.stockMode == StockMode::lot)
        column->addWidget(lotsPanel(context, content));
    else if (state.stockMode == StockMode::serial)
        column->addWidget(serialsPanel(context, content));
    return editorSection(title, icon, content, parent);
}

} // namespace velto
