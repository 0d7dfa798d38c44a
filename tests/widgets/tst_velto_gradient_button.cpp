/*
 * Checks how a gradient button looks and behaves with and without an action to run. Each test
 * builds its own window around one button, then reads widget properties, rendered pixels and the
 * effect of simulated input. An empty std::function stands for "no action", and the tests expect
 * it to leave the button disabled and without a glow. Screenshots are saved along the way, but no
 * check here compares them.
 */
#include "support/screen_shots.h"
#include "widgets/velto_gradient_button.h"

#include <QGraphicsDropShadowEffect>
#include <QSignalSpy>
#include <QVBoxLayout>

using velto::VeltoGradientButton;

namespace {

// The button as it draws itself, without any background behind it.
QImage drawnButton(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared first; the alpha read later then comes
    // from the painting alone.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares each colour channel with an inclusive tolerance of 12 and ignores alpha: an expected
// red of 0xD5 (213) accepts 201 to 225.
bool near(const QColor& actual, const QColor& expected) {
    return std::abs(actual.red() - expected.red()) <= 12 &&
           std::abs(actual.green() - expected.green()) <= 12 &&
           std::abs(actual.blue() - expected.blue()) <= 12;
}

// A window holding one gradient button, 240 px wide.
struct ButtonScene {
    explicit ButtonScene(std::function<void()> action) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        button = new VeltoGradientButton(QStringLiteral("Entrar"), std::move(action));
        button->setFixedWidth(240);
        // The layout reparents the button to the window, which then owns and deletes it; the raw
        // pointer is valid only as long as the scene.
        column->addWidget(button);
        window.show();
    }

    QWidget window;
    VeltoGradientButton* button;
};

} // namespace

class TestVeltoGradientButton : public QObject {
    Q_OBJECT

private slots:
    void withAnActionItGlowsAndRunsIt() {
        int runs = 0;
        ButtonScene scene([&runs] { ++runs; });
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        VeltoGradientButton& button = *scene.button;
        QVERIFY(button.isEnabled());
        QCOMPARE(button.height(), 52);
        QVERIFY(button.minimumSizeHint().width() >= 64);

        auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(button.graphicsEffect());
        QVERIFY(glow != nullptr);
        QCOMPARE(glow->color().rgb(), QColor(0x16, 0x8B, 0xFF).rgb());
        // 0.28 * 255 is 71.4, so the expected alpha is 71.
        QCOMPARE(glow->color().alpha(), qRound(0.28 * 255));
        QCOMPARE(glow->offset(), QPointF(0, 8));
        QCOMPARE(glow->blurRadius(), 18.0);
        velto::test::saveShots(scene.window, QStringLiteral("velto_gradient_button"));

        // Left to right from cyan to magenta.
        button.setGraphicsEffect(nullptr);
        // Replacing the effect deleted the old one, so glow dangles from here on.
        const QImage pixels = drawnButton(button);
        QVERIFY(near(pixels.pixelColor(2, 26), QColor(0x00, 0xC8, 0xFF)));
        QVERIFY(near(pixels.pixelColor(234, 26), QColor(0xD5, 0x1B, 0xFF)));
        // Columns run from 0 to 239, so the 35% point is 83.65, rounded to column 84.
        QVERIFY(near(pixels.pixelColor(qRound(0.35 * 239), 4), QColor(0x16, 0x8B, 0xFF)));

        QTest::mouseClick(&button, Qt::LeftButton);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        // One run from the click and one from the space key.
        QCOMPARE(runs, 2);
    }

    void withoutAnActionItCannotBePressed() {
        ButtonScene scene({});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        VeltoGradientButton& button = *scene.button;
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.graphicsEffect(), nullptr);
        QCOMPARE(button.height(), 52);

        // With no callback to count runs, the clicked signal is watched instead.
        QSignalSpy pressed(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(pressed.count(), 0);

        // A faint flat fill: the same faded colour at both ends, no gradient.
        const QImage pixels = drawnButton(button);
        // Columns 2 and 237 lie equally far from the two edges, and the match must be exact, alpha
        // included.
        QCOMPARE(pixels.pixelColor(2, 26), pixels.pixelColor(237, 26));
        QVERIFY(pixels.pixelColor(2, 26).alpha() < 40);
        velto::test::saveShots(scene.window, QStringLiteral("velto_gradient_button_disabled"));
    }

    void givingAndTakingTheActionChangesTheLook() {
        ButtonScene scene({});
        int runs = 0;
        scene.button->setAction([&runs] { ++runs; });
        QVERIFY(scene.button->isEnabled());
        QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(scene.button->graphicsEffect()) != nullptr);
        QTest::mouseClick(scene.button, Qt::LeftButton);
        QCOMPARE(runs, 1);

        scene.button->setAction({});
        QVERIFY(!scene.button->isEnabled());
        QCOMPARE(scene.button->graphicsEffect(), nullptr);
        QTest::mouseClick(scene.button, Qt::LeftButton);
        // The count staying at 1 shows that the earlier callback no longer runs.
        QCOMPARE(runs, 1);
    }
};

VELTO_TEST(TestVeltoGradientButton)
#include "tst_velto_gradient_button.moc"
