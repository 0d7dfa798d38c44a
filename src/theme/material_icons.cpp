/*
 * Draws icons as text in an icon font. materialIcon wraps a name and a colour in an engine whose
 * paint() asks materialIconFont for a font sized to the target, with the family taken from
 * iconFamily().
 */
#include "theme/material_icons.h"

#include "theme/painted_icon_engine.h"
#include "theme/velto_theme.h"

#include <QFontDatabase>
#include <QPainter>

namespace velto {

namespace {

QString iconFamily() {
    // The static makes the font load run once, at the first use; later calls return the stored
    // name.
    static const QString family = [] {
        const QString name = QStringLiteral("Material Icons");
        // The plain font file first: the system may list the family from a compressed copy, which
        // every start would unpack.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        // When the file can't be loaded the id is -1 and the list is empty, so the plain family
        // name is left for the system to resolve.
        const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
        return loaded.isEmpty() ? name : loaded.first();
    }();
    return family;
}

class MaterialIconEngine : public PaintedIconEngine {
public:
    MaterialIconEngine(QString name, QColor color)
        : name(std::move(name))
        , color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The shorter side sets the size: a 24 by 16 rect gets a 16 pixel font.
        painter->setFont(materialIconFont(std::min(rect.width(), rect.height())));
        painter->setPen(mode == QIcon::Disabled ? withOpacity(color, 0.38) : color);
        painter->drawText(rect, Qt::AlignCenter, name);
        painter->restore();
    }

    QIconEngine* clone() const override { return new MaterialIconEngine(name, color); }
    QString key() const override { return QStringLiteral("velto-material"); }

private:
    QString name;
    QColor color;
};

} // namespace

QFont materialIconFont(int pixelSize) {
    QFont font(iconFamily());
    // QFont needs a pixel size above zero, but an empty rect would ask for 0.
    font.setPixelSize(std::max(1, pixelSize));
    // Without merging, a character the icon font lacks isn't borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon materialIcon(const QString& name, const QColor& color) {
    // QIcon takes ownership of its engine.
    return QIcon(new MaterialIconEngine(name, color));
}

} // namespace velto
