#pragma once

#include "features/catalogo/editor/articulo_editor_state.h"
#include "features/catalogo/editor/supplier_creator.h"

#include <functional>

class QWidget;

namespace velto {

class ComponentIndex;
class VeltoStore;

// What a card of the item editor works with: the store it reads, the state it edits, and the page's
// answers to a change.
struct EditorContext {
    // The editor page: dialogs open over it, and a step that waited goes on only while it is shown.
    QWidget* page;
    VeltoStore& store;
    ArticuloEditorState& state;
    // Builds every card again from the state; the field being typed in keeps its focus.
    std::function<void()> rebuild;
    // The name changed: the title follows.
    std::function<void()> nameChanged;
    // The products a bundle may contain, read from the store once until it changes.
    std::function<const ComponentIndex&()> componentIndex;
    // "Administrar": the price lists screen.
    std::function<void()> managePriceLists;
    // "Nuevo" of the supplier card; none hides it.
    SupplierCreator createSupplier;
};

} // namespace velto
