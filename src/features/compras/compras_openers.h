#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QWidget>
#include <functional>

namespace velto {

// What the purchases screens open of other screens, handed in by the navigation.
struct ComprasOpeners {
    // The catalogue's article editor for the article, over the window `from` lies in.
    std::function<void(QWidget& from, const CatalogItem& item)> articleEditor;
};

} // namespace velto
