#pragma once

#include "features/catalogo/editor/articulo_editor_state.h"
#include "features/catalogo/editor/component_search.h"
#include "features/catalogo/editor/editor_context.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velto {

class PageNavigator;
class PushedPage;
class VeltoStore;

// The full-page editor of one catalogue article, or of a new one when none is given: its cards edit a
// copy of the article's values, and "Guardar" writes the article with its list prices and initial stock
// as one change, then closes the page.
class ArticuloEditorPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int twoColumnsFrom = 980;
    static constexpr int widest = 1180;

    // Without `createSupplier` the supplier card offers no "Nuevo".
    ArticuloEditorPage(VeltoStore& store, std::optional<CatalogItem> item,
                       SupplierCreator createSupplier = {}, QWidget* parent = nullptr);

    // "Nuevo artículo", or the name as typed.
    QString title() const;
    const ArticuloEditorState& editorState() const { return state; }
    // "Guardar"; the page's title bar takes it when the page is pushed.
    QPushButton* saveAction() const { return saveButton; }
    void save();

signals:
    void titleChanged(const QString& title);
    // The article was written; the page closes.
    void saved(const QString& itemId);
    // "Administrar" asks for the price lists screen.
    void priceListsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void arrangeColumns();
    void showSaving(bool saving);

    VeltoStore& store;
    ArticuloEditorState state;
    // Built at the first search of a component, dropped whenever the store changes.
    std::optional<ComponentIndex> components;
    EditorContext context;
    QPushButton* saveButton;
    QWidget* actionRow;
    QScrollArea* scroll;
    QWidget* form;
    QLabel* errorCard;
    // The error the card showed at the last rebuild: a new one is scrolled into view.
    std::optional<QString> shownError;
    QBoxLayout* columns;
    QVBoxLayout* leftGroup;
    QVBoxLayout* rightGroup;
};

// Pushes the editor over the window's pages, titled by it and with "Guardar" in its title bar; its
// "Administrar" of the price lists runs `managePriceLists`. The editor of the same article (or of a new
// one) left with typed input shows again as it was left.
QPointer<PushedPage> pushArticuloEditor(PageNavigator& navigator, VeltoStore& store,
                                        std::optional<CatalogItem> item, SupplierCreator createSupplier,
                                        std::function<void()> managePriceLists = {});

} // namespace velto
