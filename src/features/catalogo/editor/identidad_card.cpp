/*
 * Builds the identity card, with its fields bound directly to the shared editor state. Picking a
 * kind goes through chooseKind, which brings the stock settings into line, and then rebuilds the
 * editor because other parts depend on the kind. Typing in a field needs no rebuild: the name runs
 * context.nameChanged, and the image link swaps just the preview inside pictureRow. The context
 * must outlive the widgets, since their handlers refer to it.
 */
#include "features/catalogo/editor/identidad_card.h"

#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/product_image.h"
#include "widgets/responsive_form_row.h"
#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int previewSize = 104;

// Keeps the stock settings consistent with the kind. A product starts again at normal tracking,
// even if it was tracked by lot before; a service or bundle tracks no stock and cannot be
// perishable.
void chooseKind(ArticuloEditorState& state, ItemKind kind) {
    state.kind = kind;
    state.stockMode = kind == ItemKind::product ? StockMode::normal : StockMode::none;
    if (kind != ItemKind::product)
        state.perishable = false;
}

// A link of nothing but spaces counts as no picture. The trimming is for the preview alone; the
// state keeps the text as typed.
std::optional<QString> previewLink(const ArticuloEditorState& state) {
    const QString link = state.imageUrl.trimmed();
    return link.isEmpty() ? std::nullopt : std::optional(link);
}

// The picture beside its link; typing a link shows it at once.
QWidget* pictureRow(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The holder lives on the heap because showPicture is copied into two handlers. Both copies
    // must see the same current picture; with a pointer of its own, one could delete a picture the
    // other had already replaced.
    auto* preview = new QPointer<ProductImage>(new ProductImage(previewLink(state), state.kind, 16, row));
    (*preview)->setObjectName(QStringLiteral("editorImagePreview"));
    (*preview)->setFixedSize(previewSize, previewSize);
    layout->addWidget(*preview, 0, Qt::AlignTop);

    auto* clear = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar imagen"), row);
    clear->setObjectName(QStringLiteral("editorImageClear"));
    clear->setVisible(previewLink(state).has_value());
    const auto showPicture = [row, layout, preview, clear, &state] {
        auto* fresh = new ProductImage(previewLink(state), state.kind, 16, row);
        fresh->setObjectName(QStringLiteral("editorImagePreview"));
        fresh->setFixedSize(previewSize, previewSize);
        // replaceWidget hands back the old layout item, which the caller must delete. That does
        // not delete the old picture, so it goes separately on the next line, after it has left
        // the layout.
        delete layout->replaceWidget(*preview, fresh);
        delete preview->data();
        *preview = fresh;
        clear->setVisible(previewLink(state).has_value());
    };
    QLineEdit* link = boundLine(state.imageUrl, QStringLiteral("editorImageUrl"), row, showPicture);
    link->setPlaceholderText(QStringLiteral("https://…"));
    link->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The state is cleared and the picture redrawn explicitly, so the result does not depend on
    // whether a change made by code counts as an edit for the bound field.
    QObject::connect(clear, &IconButton::clicked, link, [link, &state, showPicture] {
        link->clear();
        state.imageUrl.clear();
        showPicture();
    });
    // QWidget deletes its children before QObject emits destroyed, so the link field and button
    // that use the holder are already gone when it is freed.
    QObject::connect(row, &QObject::destroyed, [preview] { delete preview; });
    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(6);
    linkRow->addWidget(link, 1);
    linkRow->addWidget(clear);
    auto* linkBox = new QWidget(row);
    auto* linkColumn = new QVBoxLayout(linkBox);
    linkColumn->setContentsMargins(0, 0, 0, 0);
    linkColumn->setSpacing(4);
    linkColumn->addWidget(mutedNote(QStringLiteral("Imagen del artículo"), linkBox));
    linkColumn->addLayout(linkRow);
    linkColumn->addWidget(
        mutedNote(QStringLiteral("Usa una imagen cuadrada. Se mostrará en caja y kiosco."), linkBox));
    // The caption is a separate label, so the field needs its own name for screen readers.
    link->setAccessibleName(QStringLiteral("Imagen del artículo"));
    layout->addWidget(linkBox, 1, Qt::AlignTop);
    return row;
}

} // namespace

QWidget* identidadCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QButtonGroup* kinds = nullptr;
    column->addWidget(segmentRow(kinds, QStringLiteral("editorKind"),
                                 {{.text = QStringLiteral("Producto"), .id = int(ItemKind::product)},
                                  {.text = QStringLiteral("Servicio"), .id = int(ItemKind::service)},
                                  {.text = QStringLiteral("Paquete"), .id = int(ItemKind::bundle)}},
                                 content));
    // segmentRow fills in kinds, so this must come after it. Segment ids are the ItemKind values,
    // which lets the click handler cast an id straight back.
    showChosenSegment(*kinds, int(state.kind));
    QObject::connect(kinds, &QButtonGroup::idClicked, content, [&context](int id) {
        chooseKind(context.state, ItemKind(id));
        context.rebuild();
    });

    auto* names = new ResponsiveFormRow(Qt::AlignTop, content);
    names->addField(fieldBox(QStringLiteral("SKU / código"),
                             boundLine(state.sku, QStringLiteral("editorSku"), content), content),
                    1);
    names->addGap(12);
    names->addField(
        fieldBox(QStringLiteral("Nombre"),
                 boundLine(state.name, QStringLiteral("editorName"), content, context.nameChanged), content),
        2);
    column->addWidget(names);
    column->addWidget(fieldBox(QStringLiteral("Categoría"),
                               boundLine(state.category, QStringLiteral("editorCategory"), content),
                               content));
    column->addWidget(pictureRow(context, content));
    // The length is drawn for services alone, which is why a change of kind has to rebuild.
    if (state.kind == ItemKind::service)
        column->addWidget(fieldBox(QStringLiteral("Duración en minutos"),
                                   boundNumber(state.minutes, QStringLiteral("editorMinutes"), content),
                                   content));
    return editorSection(QStringLiteral("Identidad"), QStringLiteral("badge"), content, parent);
}

} // namespace velto
