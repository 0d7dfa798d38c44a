/*
 * Builds two editor sections: one for replenishment limits and alerts, the other for the article's
 * visibility at the till and in the kiosk. Switches and fields write to the shared editor state,
 * and neither section asks for a rebuild. The replenishment section instead keeps one summary
 * label current through a small callback that is passed to the inputs whose changes should show
 * there.
 */
#include "features/catalogo/editor/reabasto_estado_cards.h"

#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "features/catalogo/editor/reabasto_summary.h"
#include "widgets/labels/text_labels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

// The summary label is created first, because the callback needs it, and added to the column last,
// so it reads as the conclusion below the fields.
QWidget* reabastoCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* summary = mutedNote(QString(), content);
    summary->setObjectName(QStringLiteral("replenishmentSummary"));
    // A guarded pointer, because copies of the callback live on in the inputs; it turns null when
    // the label is deleted and the callback then does nothing.
    const QPointer<QLabel> shown(summary);
    // Recomputes the whole text from the current state and store on each call, so it carries no
    // earlier values. It is captured by copy below, as this local is gone once the function
    // returns.
    const auto follow = [&context, shown] {
        if (shown)
            shown->setText(replenishmentSummary(context.state, context.store.settings().businessKind,
                                                context.store.state().unitLabels));
    };
    // The label starts out empty, so one call here gives it its text before the first edit.
    follow();

    column->addWidget(switchRow(QStringLiteral("Controlar mínimo"),
                                QStringLiteral("Alertas y sugerencias de compra para este artículo"),
                                state.alertsEnabled, QStringLiteral("editorAlerts"), content,
                                [&context, follow](bool on) {
                                    // The state has to change before follow() runs, or the summary
                                    // would describe the previous position of the switch.
                                    context.state.alertsEnabled = on;
                                    follow();
                                }));
    // The unit name is read once for the captions of the minimum and the target, so these keep the
    // unit that was set when the card was built.
    const QString unit = context.store.state().unitLabels.labelOf(state.inventoryUnit);
    column->addWidget(fieldBox(QStringLiteral("Mínimo (%1)").arg(unit),
                               boundNumber(state.minStock, QStringLiteral("editorMinStock"), content, follow),
                               content, QStringLiteral("Dejar vacío = mínimo predeterminado del negocio")));
    column->addWidget(fieldBox(
        QStringLiteral("Objetivo / máximo deseado (%1)").arg(unit),
        boundNumber(state.targetStock, QStringLiteral("editorTargetStock"), content, follow), content));
    // Unlike the minimum and the target, this field and the ones after it get no callback, so
    // typing in them leaves the summary text as it stands.
    column->addWidget(fieldBox(QStringLiteral("Stock de seguridad (opcional)"),
                               boundNumber(state.safetyStock, QStringLiteral("editorSafetyStock"), content),
                               content));
    column->addWidget(fieldBox(QStringLiteral("Punto de reorden (opcional)"),
                               boundNumber(state.reorderPoint, QStringLiteral("editorReorderPoint"), content),
                               content));
    column->addWidget(
        fieldBox(QStringLiteral("Cantidad mínima de compra (en presentación)"),
                 boundNumber(state.minPurchaseQty, QStringLiteral("editorMinPurchase"), content), content));
    column->addWidget(fieldBox(
        QStringLiteral("Múltiplo de compra (ej. 1 = cajas enteras)"),
        boundNumber(state.purchaseMultiple, QStringLiteral("editorPurchaseMultiple"), content), content));
    column->addWidget(fieldBox(QStringLiteral("Aliases para consultas Velto"),
                               boundLine(state.aliases, QStringLiteral("editorAliases"), content), content,
                               QStringLiteral("Separados por coma. Ej: aguas, coca")));
    column->addWidget(summary);
    return editorSection(QStringLiteral("Reabasto y alertas"), QStringLiteral("notifications_active"),
                         content, parent);
}

// Builds the status section. Its switches only store their value, since nothing else in this
// section is derived from them.
QWidget* estadoCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(switchRow(QStringLiteral("Activo en caja"),
                                QStringLiteral("Los inactivos permanecen en historial, pero no se venden."),
                                state.active, QStringLiteral("editorActive"), content,
                                [&context](bool on) { context.state.active = on; }));
    // A service gets no switch for showing stock. The stored value is left as it is and not reset,
    // so only the control is missing for that kind.
    if (state.kind != ItemKind::service)
        column->addWidget(
            switchRow(QStringLiteral("Mostrar existencia en kiosco"),
                      QStringLiteral("Apagado por defecto. La existencia siempre sigue visible para el "
                                     "cajero."),
                      state.showStockInKiosk, QStringLiteral("editorKioskStock"), content,
                      [&context](bool on) { context.state.showStockInKiosk = on; }));
    return editorSection(QStringLiteral("Estado"), QStringLiteral("toggle_on"), content, parent);
}

} // namespace velto
