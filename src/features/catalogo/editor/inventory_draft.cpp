/*
 * Turns what is typed in the stock panels into pending lots and serials on the editor state.
 * addPendingLot and appendPendingSerials take in one entry at a time, while stageInitialInventory
 * picks up whatever is still typed for a new product. The first reports problems in state.error,
 * the last by returning the message.
 */
#include "features/catalogo/editor/inventory_draft.h"

#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_routines.h"

#include <QRegularExpression>
#include <QSet>

namespace velto {

namespace {

void appendLot(ArticuloEditorState& state, const QString& code, double qty) {
    std::optional<DateTime> expiry;
    if (state.lotExpiry)
        expiry = DateTime::local(state.lotExpiry->year(), state.lotExpiry->month(), state.lotExpiry->day());
    state.pendingLots.push_back(
        StockLot{.id = newUuid(), .itemId = state.id, .code = code, .qty = qty, .expiresAt = expiry});
    // Resets the inputs for the next lot. The "1" matters: stageInitialInventory reads an empty
    // code with that quantity as an untouched form.
    state.lotCode.clear();
    state.lotQty = QStringLiteral("1");
    state.lotExpiry.reset();
}

} // namespace

std::vector<StockSerial> storedSerialsOf(const VeltoStore& store, const QString& itemId) {
    std::vector<StockSerial> found;
    for (const StockSerial& serial : store.lists().stockSerials) {
        if (serial.itemId == itemId)
            found.push_back(serial);
    }
    return found;
}

void addPendingLot(ArticuloEditorState& state) {
    const QString code = state.lotCode.trimmed();
    // Unreadable text becomes 0 and so fails the test for a positive quantity below. On failure
    // the inputs stay as typed for correction.
    const double qty = editorNumber(state.lotQty);
    if (code.isEmpty())
        state.error = QStringLiteral("Escribe el código del lote");
    else if (!(qty > 0))
        state.error = QStringLiteral("La cantidad debe ser mayor a cero");
    else if (state.perishable && !state.lotExpiry)
        state.error = QStringLiteral("Selecciona la caducidad del lote");
    else {
        state.error.reset();
        appendLot(state, code, qty);
    }
}

// Typing "A1, A2;A1 B7" gives A1, A2 and B7; if A2 is already stored or pending, just A1 and B7
// are added. Case counts, so "a1" and "A1" differ.
void appendPendingSerials(ArticuloEditorState& state, const VeltoStore& store) {
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList typed;
    for (const QString& piece : state.serialsInput.split(separators, Qt::SkipEmptyParts)) {
        const QString serial = piece.trimmed();
        if (!serial.isEmpty() && !typed.contains(serial))
            typed.append(serial);
    }
    if (typed.isEmpty())
        return;
    QSet<QString> known;
    for (const StockSerial& serial : storedSerialsOf(store, state.id))
        known.insert(serial.serial);
    for (const StockSerial& serial : state.pendingSerials)
        known.insert(serial.serial);
    for (const QString& serial : typed) {
        if (known.contains(serial))
            continue;
        state.pendingSerials.push_back(StockSerial{.id = newUuid(), .itemId = state.id, .serial = serial});
        known.insert(serial);
    }
    // Cleared even when each serial was already known and nothing was added.
    state.serialsInput.clear();
}

// Returns none when there is nothing to stage or staging worked. Success empties the inputs, so a
// second call does not add the same lot twice.
std::optional<QString> stageInitialInventory(ArticuloEditorState& state, const VeltoStore& store) {
    if (!state.isNew() || state.kind != ItemKind::product)
        return std::nullopt;
    if (state.stockMode == StockMode::lot) {
        const QString code = state.lotCode.trimmed();
        const QString qtyText = state.lotQty.trimmed();
        if (code.isEmpty()) {
            // Compared as text: blank or "1" passes as untouched, while "5" without a code is
            // refused rather than lost.
            if (!qtyText.isEmpty() && qtyText != u"1")
                return QStringLiteral("Escribe el código del lote para guardar esas unidades");
            return std::nullopt;
        }
        const double qty = editorNumber(state.lotQty);
        if (!(qty > 0))
            return QStringLiteral("La cantidad del lote debe ser mayor a cero");
        if (state.perishable && !state.lotExpiry)
            return QStringLiteral("Selecciona la caducidad del lote ") + code;
        appendLot(state, code, qty);
    }
    if (state.stockMode == StockMode::serial && !state.serialsInput.trimmed().isEmpty())
        appendPendingSerials(state, store);
    return std::nullopt;
}

} // namespace velto
