/*
 * Builds the widgets that convert one packaging unit of an article into its base unit. The draft
 * at the given index is resolved first, and the result decides between a fixed standard factor, an
 * editable field and a disabled one. Choosing a unit or removing the row changes the shared editor
 * state and then calls context.rebuild, rather than patching these widgets. The handlers hold a
 * reference to the context and the index from build time, so the context must outlive the row and
 * the rows must be rebuilt once positions shift.
 */
#include "features/catalogo/editor/unit_factor_row.h"

#include "data/store/velto_store.h"
#include "domain/units/unit_conversion.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

QString unitLabel(const VeltoStore& store, const QString& code) {
    return store.state().unitLabels.labelOf(RecipeUnits::normalize(code));
}

// Gives no result while the row has no unit. The typed factor goes into the resolution, so the
// outcome can differ from the one chooseUnit gets without it.
std::optional<ResolvedUnitFactor> resolvedRow(const ArticuloEditorState& state, const UnitFactorDraft& row) {
    if (row.unit.isEmpty())
        return std::nullopt;
    // A factor of 0 or -2 is treated as not typed at all. The negated comparison also drops NaN,
    // which would pass a plain "<= 0" test.
    std::optional<double> stated = editorOptionalNumber(row.factor);
    if (stated && !(*stated > 0))
        stated.reset();
    return UnitConversion::resolve(state.inventoryUnit, row.unit, stated);
}

// A true result guarantees that both resolved and storedFactor hold a value, and the callers
// dereference them on the strength of it.
bool isReadOnly(const std::optional<ResolvedUnitFactor>& resolved) {
    return resolved &&
           (resolved->source == UnitConversionSource::sameUnit ||
            resolved->source == UnitConversionSource::standard) &&
           resolved->storedFactor;
}

void chooseUnit(ArticuloEditorState& state, int index, const QString& unit) {
    UnitFactorDraft& row = state.unitFactors[std::size_t(index)];
    row.unit = unit;
    // Resolved without the factor already in the row, because that one was typed for the previous
    // unit.
    const ResolvedUnitFactor resolved = UnitConversion::resolve(state.inventoryUnit, unit);
    // A fixed factor is stored as text without commas, so "1,000" becomes "1000". An incompatible
    // unit empties the factor; any other outcome keeps what was typed.
    if (isReadOnly(resolved))
        row.factor = UnitConversion::formatFactor(*resolved.storedFactor).remove(QLatin1Char(','));
    else if (resolved.source == UnitConversionSource::incompatible)
        row.factor.clear();
}

} // namespace

QWidget* unitFactorRow(EditorContext& context, int index, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    const VeltoStore& store = context.store;
    UnitFactorDraft& row = state.unitFactors[std::size_t(index)];
    const std::optional<ResolvedUnitFactor> resolved = resolvedRow(state, row);
    const QString baseLabel = unitLabel(store, state.inventoryUnit);
    const QString suffix = QString::number(index);

    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("unitFactorRow") + suffix);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);

    auto* from = new QComboBox(box);
    from->setObjectName(QStringLiteral("unitFactorFrom") + suffix);
    for (const QString& code : store.availableUnitCodes()) {
        // The base unit is left out, compared in normalized form so that another spelling of its
        // code is caught too.
        if (RecipeUnits::normalize(code) != RecipeUnits::normalize(state.inventoryUnit))
            from->addItem(unitLabel(store, code), code);
    }
    // Adding the first item to an empty combo box selects it, so -1 is set to show that no unit is
    // chosen yet. findData also gives -1 for a unit that is not offered.
    from->setCurrentIndex(row.unit.isEmpty() ? -1 : from->findData(row.unit));
    // activated fires for the user's choice and not for setCurrentIndex, so filling the box cannot
    // start a rebuild.
    QObject::connect(from, &QComboBox::activated, box, [&context, from, index](int at) {
        chooseUnit(context.state, index, from->itemData(at).toString());
        context.rebuild();
    });
    line->addWidget(fieldBox(QStringLiteral("Desde"), from, box), 1, Qt::AlignTop);

    if (isReadOnly(resolved)) {
        auto* fixed = new QLineEdit(resolved->configLabel(store.state().unitLabels), box);
        fixed->setObjectName(QStringLiteral("unitFactorStandard") + suffix);
        fixed->setReadOnly(true);
        line->addWidget(fieldBox(QStringLiteral("= ") +
                                     UnitConversion::formatFactor(*resolved->storedFactor) +
                                     QLatin1Char(' ') + baseLabel,
                                 fixed, box, QStringLiteral("Conversión estándar (solo lectura)")),
                        2, Qt::AlignTop);
    } else {
        // With incompatible units the field stays visible but disabled, and its helper text gives
        // the reason.
        const bool incompatible = resolved && resolved->source == UnitConversionSource::incompatible;
        QLineEdit* factor =
            boundNumber(row.factor, QStringLiteral("unitFactorValue") + suffix, box, context.rebuild);
        factor->setEnabled(!incompatible);
        line->addWidget(fieldBox(QStringLiteral("= ? ") + baseLabel, factor, box,
                                 incompatible ? QStringLiteral("Unidades incompatibles")
                                              : QStringLiteral("Factor del empaque/presentación")),
                        2, Qt::AlignTop);
    }
    auto* remove = new IconButton(QStringLiteral("delete_outline"), QStringLiteral("Quitar empaque"), box);
    remove->setObjectName(QStringLiteral("unitFactorRemove") + suffix);
    // The row is erased by position, so the rows after it move down by one: removing 1 turns row 2
    // into row 1. The rebuild gives their handlers and object names the new index.
    QObject::connect(remove, &IconButton::clicked, box, [&context, index] {
        auto& rows = context.state.unitFactors;
        rows.erase(rows.begin() + index);
        context.rebuild();
    });
    line->addWidget(remove, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(line);
    // Checked apart from the branches above, so the conflict note can appear under either kind of
    // factor field.
    if (resolved && resolved->mismatch) {
        QLabel* conflict = mutedNote(resolved->configLabel(store.state().unitLabels), box);
        conflict->setObjectName(QStringLiteral("unitFactorConflict") + suffix);
        conflict->setProperty("veltoRole", QStringLiteral("error"));
        conflict->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(conflict);
    }
    return box;
}

} // namespace velto
