#pragma once

#include "domain/enums/catalog_enums.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace velto {

// A catalogue item's picture, loaded from its address and drawn to cover the box, clipped to the
// corner radius. The placeholder (the icon of the item's kind) shows without an address, while the
// picture loads and when it cannot be loaded.
class ProductImage : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, picture, placeholder };

    ProductImage(const std::optional<QString>& url, ItemKind kind, int cornerRadius,
                 QWidget* parent = nullptr);

    State state() const { return current; }
    // The placeholder's icon for the item's kind.
    static QString placeholderIcon(ItemKind kind);
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void display(std::optional<QImage> loaded);

    ItemKind kind;
    int cornerRadius;
    State current = State::placeholder;
    QImage picture;
};

} // namespace velto
