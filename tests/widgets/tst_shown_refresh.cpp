/*
 * Checks when a widget's refresh runs after a change: at once, or held back until the widget is
 * shown. Each scene calls the function returned by refreshWhenShown and compares a counter that
 * the refresh callback raises. The comparisons do not wait for events, so a held refresh has to
 * run within setCurrentWidget itself.
 */
#include "widgets/shown_refresh.h"

#include <QStackedWidget>
#include <QtTest>

using namespace velto;

// A window of two stacked pages, the second one following changes through its refresh count.
struct StackedScene {
    QStackedWidget window;
    QWidget* front = new QWidget;
    QWidget* follower = new QWidget;
    int refreshes = 0;
    // Must stay declared after follower, which it dereferences while the members are initialised.
    // The callback captures this, so a scene must not be copied or moved.
    std::function<void()> change = refreshWhenShown(*follower, [this] { ++refreshes; });

    StackedScene() {
        window.addWidget(front);
        window.addWidget(follower);
    }
};

class ShownRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void refreshesOnlyWhatCanBeSeen_data() {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("followerInFront");
        QTest::addColumn<int>("refreshesAtOnce");
        QTest::newRow("shown page") << true << true << 3;
        QTest::newRow("page behind another in a shown window") << true << false << 0;
        // A hidden page holds its refresh back only inside a window that is itself shown; here all
        // three changes refresh at once.
        QTest::newRow("page of a window not shown") << false << false << 3;
    }

    void refreshesOnlyWhatCanBeSeen() {
        QFETCH(bool, windowShown);
        QFETCH(bool, followerInFront);
        QFETCH(int, refreshesAtOnce);
        StackedScene scene;
        scene.window.setCurrentWidget(followerInFront ? scene.follower : scene.front);
        if (windowShown)
            scene.window.show();
        for (int change = 0; change < 3; ++change)
            scene.change();
        QCOMPARE(scene.refreshes, refreshesAtOnce);
    }

    void aStalePageRefreshesOnceAsItShows() {
        StackedScene scene;
        scene.window.show();
        scene.change();
        scene.change();
        QCOMPARE(scene.refreshes, 0);

        scene.window.setCurrentWidget(scene.follower);
        QCOMPARE(scene.refreshes, 1);
        scene.window.setCurrentWidget(scene.front);
        scene.window.setCurrentWidget(scene.follower);
        QCOMPARE(scene.refreshes, 1);
    }

    void aPageUnderItsHiddenParentWaitsForTheParent() {
        StackedScene scene;
        auto* inner = new QWidget(scene.front);
        int innerRefreshes = 0;
        const auto change = refreshWhenShown(*inner, [&innerRefreshes] { ++innerRefreshes; });
        scene.window.setCurrentWidget(scene.follower);
        scene.window.show();
        // The change has to come after show(): in a window not yet shown it would refresh at once
        // and the count would already be 1.
        change();
        QCOMPARE(innerRefreshes, 0);
        scene.window.setCurrentWidget(scene.front);
        QCOMPARE(innerRefreshes, 1);
    }
};

VELTO_TEST(ShownRefreshTest)
#include "tst_shown_refresh.moc"
