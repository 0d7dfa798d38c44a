/*
 * Converts a bundle's component to and from its stored map; neither the item nor the quantity has
 * a default.
 */
#include "domain/models/catalog/bundle_part.h"

namespace velto {

BundlePart BundlePart::fromMap(const Map& map) {
    const MapReader reader(map);
    return BundlePart{reader.text(u"itemId"), reader.number(u"qty")};
}

Map BundlePart::toMap() const {
    return MapWriter().add(QStringLiteral("itemId"), itemId).add(QStringLiteral("qty"), qty).take();
}

} // namespace velto
