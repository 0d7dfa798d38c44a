/*
 * Lists the units of measure from the store and lets an administrator save one by code and name.
 * The constructor builds the fixed parts once, while refresh() rebuilds the rows and decides
 * whether the entry section is shown. saveUnit() passes the typed values to the store and does not
 * touch the rows itself; they are redrawn when the store signals a change.
 */
#include "features/wms/business_units_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "domain/units/recipe_units.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// An empty role sets no property, so the label keeps the theme's plain text style.
QLabel* unitsText(const QString& text, const QString& role, const QString& name = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("veltoRole", role);
    return label;
}

// The row is named after the unit's code, such as "unit_costal", while its labels have the same
// names in each row and must be looked up inside it. Both placeholders are filled in a single
// call, so a "%2" inside a unit's label is not replaced by the code.
QWidget* unitRow(const BusinessUnit& unit) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("unit_") + unit.code);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    column->addWidget(
        unitsText(QStringLiteral("%1 (%2)").arg(unit.label, unit.code), {}, QStringLiteral("unitTitle")));
    column->addWidget(unitsText(unit.system ? QStringLiteral("Sistema") : QStringLiteral("Personalizada"),
                                QStringLiteral("muted"), QStringLiteral("unitKind")));
    return row;
}

} // namespace

// rows is created without a parent and gets its owner when it is added to the content column,
// which has to happen before refresh() puts rows into it.
BusinessUnitsPage::BusinessUnitsPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , rows(new QVBoxLayout)
    , addSection(new QWidget)
    , code(new QLineEdit)
    , name(new QLineEdit) {
    setObjectName(QStringLiteral("businessUnitsPage"));
    setWindowTitle(QStringLiteral("Unidades de medida"));
    code->setObjectName(QStringLiteral("unitCode"));
    code->setPlaceholderText(QStringLiteral("Código (ej. costal, docena)"));
    code->setAccessibleName(code->placeholderText());
    name->setObjectName(QStringLiteral("unitName"));
    name->setPlaceholderText(QStringLiteral("Nombre visible"));
    name->setAccessibleName(name->placeholderText());
    auto* save = new QPushButton(QStringLiteral("Guardar unidad"));
    save->setObjectName(QStringLiteral("saveUnit"));
    save->setProperty("veltoRole", QStringLiteral("filled"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &BusinessUnitsPage::saveUnit);
    // Enter saves from the name field, the last of the two; in the code field it does nothing, as
    // the name may still follow.
    connect(name, &QLineEdit::returnPressed, this, &BusinessUnitsPage::saveUnit);

    // The entry fields share one container, so a single setVisible() in refresh() shows or hides
    // them together.
    auto* adding = new QVBoxLayout(addSection);
    adding->setContentsMargins(0, 12, 0, 0);
    adding->setSpacing(8);
    adding->addWidget(unitsText(QStringLiteral("Agregar unidad"), QStringLiteral("sectionTitle")));
    adding->addWidget(code);
    adding->addWidget(name);
    adding->addWidget(save, 0, Qt::AlignLeft);

    QStringList systemNames;
    for (const QString& system : RecipeUnits::systemCodes())
        systemNames << store.state().unitLabels.labelOf(system);
    auto* footer = unitsText(QStringLiteral("Sistema: ") + systemNames.join(QStringLiteral(", ")),
                             QStringLiteral("muted"), QStringLiteral("systemUnits"));
    footer->setStyleSheet(QStringLiteral("font-size: 12px;"));

    auto* content = new QWidget;
    content->setMaximumWidth(760);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(
        unitsText(QStringLiteral("Las existencias y el costo se llevan en la unidad base de cada "
                                 "artículo. Las conversiones (ej. 1 costal = 25 kg) se capturan en "
                                 "el artículo."),
                  {}));
    column->addWidget(unitsText(QStringLiteral("Unidades del negocio"), QStringLiteral("sectionTitle")));
    rows->setSpacing(2);
    column->addLayout(rows);
    column->addWidget(addSection);
    column->addSpacing(8);
    column->addWidget(footer);
    column->addStretch(1);
    auto* centred = new QWidget;
    auto* line = new QHBoxLayout(centred);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    // The content fills the width up to 760 pixels and is centred beyond that: 1000 pixels leave
    // about 120 on each side.
    line->addWidget(content, 100);
    line->addStretch(1);
    scrollPageOver(*this, centred);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

// The administrator check is repeated here so that the section follows a change of the signed-in
// user when the store signals it.
void BusinessUnitsPage::refresh() {
    addSection->setVisible(isSignedInAdmin(store));
    // Taking index 0 until nothing is left empties the layout. A taken item belongs to the caller
    // and does not own its widget, so both are deleted; without the first delete the old labels
    // would stay on the page. Deleting at once is possible because the rows hold only labels and
    // cannot themselves trigger a refresh.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const BusinessUnit& unit : store.lists().businessUnits)
        rows->addWidget(unitRow(unit));
}

// An empty name falls back to the code: "docena" with no name is saved under the name "docena". If
// the store throws, its message is shown and both fields keep their text; they are cleared only
// after a successful save.
void BusinessUnitsPage::saveUnit() {
    const QString typedName = name->text().isEmpty() ? code->text() : name->text();
    try {
        store.saveBusinessUnit(code->text(), typedName);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        return;
    }
    code->clear();
    name->clear();
    showMessage(this, QStringLiteral("Unidad guardada."));
}

} // namespace velto
