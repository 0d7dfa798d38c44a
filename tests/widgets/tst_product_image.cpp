/*
 * Checks when a product image shows its placeholder, when it loads a picture, and what it paints
 * in each state. A local HTTP server, started once before the tests, serves good, missing,
 * oversized and non-picture answers. An address that cannot be loaded leaves the placeholder from
 * the start; any other goes through loading and ends as a picture or back at the placeholder.
 * Painted results are read pixel by pixel from a rendering on a transparent image.
 */
#include "support/temp_dir.h"
#include "support/value_metatypes.h"
#include "theme/velto_theme.h"
#include "widgets/picture_loader.h"
#include "widgets/product_image.h"

#include <QBuffer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>

using velto::ItemKind;
using velto::ProductImage;

namespace {

// Opaque on purpose: QImage::pixel() includes the alpha, so a blended pixel would not compare
// equal.
constexpr QRgb red = 0xFFFF0000;

// A 4 x 2 picture, all red, as PNG bytes.
QByteArray redPng() {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The red PNG followed by filler up to `size` bytes; it still reads as the picture.
QByteArray paddedPng(qint64 size) {
    QByteArray bytes = redPng();
    // Expects size to be at least the bare PNG's length. The filler comes after the PNG's end
    // chunk, which is why the picture still reads.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The widget as it draws itself, without any background behind it.
QImage drawnPicture(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting transparent means that a pixel with alpha 0 afterwards is one the widget left
    // unpainted.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace


class TestProductImage : public QObject {
    Q_OBJECT

    QHttpServer server;
    // Root address of the local server. It is set by initTestCase(), because the port is not known
    // before the server listens.
    QUrl origin;
    // Counts requests under /pictures/ and no others. The tests share it, so they compare it with
    // an earlier reading and not with a fixed number.
    int picturesServed = 0;

    // A path is resolved against the local server, while a full address passes through unchanged;
    // the case with nothing listening relies on that.
    QString address(const QString& path) const { return origin.resolved(QUrl(path)).toString(); }

    // A shown 40 x 40 image with corners of radius 12 inside its own window.
    std::unique_ptr<ProductImage> shown(const std::optional<QString>& url,
                                        ItemKind kind = ItemKind::product) {
        auto image = std::make_unique<ProductImage>(url, kind, 12);
        image->resize(40, 40);
        image->show();
        return image;
    }

private slots:
    void initTestCase() {
        server.route(QStringLiteral("/pictures/<arg>"), [this](const QString&) {
            ++picturesServed;
            return QHttpServerResponse(QByteArrayLiteral("image/png"), redPng());
        });
        // The body is a good picture, so nothing but the 404 status can make this load fail.
        server.route(QStringLiteral("/missing.png"), [] {
            return QHttpServerResponse(QByteArrayLiteral("image/png"), redPng(),
                                       QHttpServerResponder::StatusCode::NotFound);
        });
        // The limit itself is allowed: this body has exactly that many bytes, the next route's has
        // one more.
        server.route(QStringLiteral("/at-the-limit.png"), [] {
            return QHttpServerResponse(QByteArrayLiteral("image/png"), paddedPng(velto::largestPictureBytes));
        });
        server.route(QStringLiteral("/over-the-limit.png"), [] {
            return QHttpServerResponse(QByteArrayLiteral("image/png"),
                                       paddedPng(velto::largestPictureBytes + 1));
        });
        server.route(QStringLiteral("/text.png"), [] {
            return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("hola"));
        });
        // With no port given, the system picks a free one, so runs side by side do not collide.
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

    void placeholderWithoutALoadableAddress_data() {
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<QString>("icon");
        QTest::newRow("no address, product")
            << std::optional<QString>() << ItemKind::product << QStringLiteral("inventory_2");
        // An address that is present but empty, unlike the case above, which has no value at all.
        QTest::newRow("empty, service")
            << std::optional<QString>(QString()) << ItemKind::service << QStringLiteral("spa");
        QTest::newRow("blanks, bundle") << std::optional<QString>(QStringLiteral("  \t ")) << ItemKind::bundle
                                        << QStringLiteral("all_inbox");
        QTest::newRow("ftp") << std::optional<QString>(QStringLiteral("ftp://127.0.0.1/pan.png"))
                             << ItemKind::product << QStringLiteral("inventory_2");
        QTest::newRow("no host") << std::optional<QString>(QStringLiteral("http:///pan.png"))
                                 << ItemKind::service << QStringLiteral("spa");
    }

    void placeholderWithoutALoadableAddress() {
        QFETCH(std::optional<QString>, url);
        QFETCH(ItemKind, kind);
        QFETCH(QString, icon);
        const auto image = shown(url, kind);
        // Checked without waiting: these addresses must not even start a load.
        QCOMPARE(image->state(), ProductImage::State::placeholder);
        QCOMPARE(ProductImage::placeholderIcon(kind), icon);

        const QImage pixels = drawnPicture(*image);
        const velto::VeltoTheme& theme = velto::VeltoTheme::of(image.get());
        // Close to the top edge the background shows, above the icon. The corner pixel lies
        // outside the 12 px rounding and stays transparent.
        QCOMPARE(pixels.pixelColor(20, 2), theme.colors.surface);
        QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);
        // The icon is drawn in the middle in its own colour.
        int iconPixels = 0;
        for (int y = 2; y < 38; ++y) {
            for (int x = 2; x < 38; ++x)
                iconPixels += pixels.pixelColor(x, y) == theme.colors.onSurfaceVariant ? 1 : 0;
        }
        // Only a lower bound: blended edge pixels do not match the icon's colour exactly and are
        // not counted.
        QVERIFY(iconPixels > 20);
    }

    void aLocalFileIsNeverLoaded() {
        const velto::test::TempDir folder;
        const QString path = folder.filePath(QStringLiteral("pan.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds a good picture, so its being local is the one reason left to refuse it.
        file.write(redPng());
        file.close();
        const auto image = shown(QUrl::fromLocalFile(path).toString());
        QCOMPARE(image->state(), ProductImage::State::placeholder);
        QVERIFY(drawnPicture(*image).pixel(20, 20) != red);
    }

    void loadsAPictureToCoverItsBox() {
        const QString url = address(QStringLiteral("/pictures/concha.png"));
        const auto image = shown(url);
        // The answer arrives through the event loop, which has not run since the widget was made,
        // so the load must still be under way.
        QCOMPARE(image->state(), ProductImage::State::loading);
        QCOMPARE(drawnPicture(*image).pixelColor(20, 2), velto::VeltoTheme::of(image.get()).colors.surface);

        QTRY_COMPARE(image->state(), ProductImage::State::picture);
        const QImage pixels = drawnPicture(*image);
        // Fitted inside the box, the 4 x 2 picture would be 40 x 20, in rows 10 to 29, and leave
        // rows 1 and 38 bare. Covering scales it to 80 x 40 and cuts the sides.
        QCOMPARE(pixels.pixel(20, 20), red);
        // The wide picture covers the square box: its top and bottom edges are picture too.
        QCOMPARE(pixels.pixel(20, 1), red);
        QCOMPARE(pixels.pixel(20, 38), red);
        // Clipped to the rounded corners.
        QCOMPARE(pixels.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(pixels.pixelColor(39, 39).alpha(), 0);
    }

    void aLoadedPictureShowsAtOnce() {
        // No other test asks for this name, so the picture cannot have been loaded before.
        const QString url = address(QStringLiteral("/pictures/bolillo.png"));
        const int servedBefore = picturesServed;
        const auto first = shown(url);
        QTRY_COMPARE(first->state(), ProductImage::State::picture);
        QCOMPARE(picturesServed, servedBefore + 1);

        // Blanks around the address must not make it another picture: it shows without any wait
        // and the server gets no second request.
        const auto again = shown(QStringLiteral("  ") + url + QStringLiteral(" "));
        QCOMPARE(again->state(), ProductImage::State::picture);
        QCOMPARE(drawnPicture(*again).pixel(20, 20), red);
        QCOMPARE(picturesServed, servedBefore + 1);
    }

    void aFailedLoadKeepsThePlaceholder_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << QStringLiteral("/missing.png");
        QTest::newRow("over the size limit") << QStringLiteral("/over-the-limit.png");
        QTest::newRow("not a picture") << QStringLiteral("/text.png");
        QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:1/pan.png");
    }

    void aFailedLoadKeepsThePlaceholder() {
        QFETCH(QString, path);
        const auto image = shown(address(path), ItemKind::service);
        // These addresses look loadable, so a load is tried first and the placeholder returns when
        // it fails.
        QCOMPARE(image->state(), ProductImage::State::loading);
        QTRY_COMPARE(image->state(), ProductImage::State::placeholder);
        QCOMPARE(drawnPicture(*image).pixelColor(20, 2), velto::VeltoTheme::of(image.get()).colors.surface);
    }

    void aPictureAtTheSizeLimitLoads() {
        const auto image = shown(address(QStringLiteral("/at-the-limit.png")));
        QTRY_COMPARE(image->state(), ProductImage::State::picture);
    }
};

VELTO_TEST(TestProductImage)
#include "tst_product_image.moc"
