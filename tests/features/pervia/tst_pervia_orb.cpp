/*
 * Drives the Pervia orb in a live scene and checks its badge count, its place over the page area,
 * its animation, and what a click or a long press opens. A test puts records into the scene, takes
 * an orb from placedOrb or from the shell, sends it input, then reads the orb, the store, the
 * scene's log and its panel. The badge follows the store after a delay, so counts are polled after
 * a change, while the animation setting acts at once. Scenes are local to a test, so changes to
 * the store do not carry over.
 */
#include "features/pervia/orb_placement.h"
#include "features/pervia/pervia_orb.h"
#include "pervia_scene.h"
#include "support/screen_shots.h"
#include "widgets/buttons/floating_button.h"

#include <QStackedWidget>

using namespace velto;
using test::PerviaScene;

namespace pervia_orb_test {

// The shell's section pages, which the orb lies over.
QStackedWidget& sectionPages(PerviaScene& scene) {
    // findChild matches the type as well as the object name, so renaming the page area in the
    // shell or changing its class makes this lookup find nothing.
    return *scene.shell().findChild<QStackedWidget*>(QStringLiteral("pageArea"));
}

// Builds the orb on the scene's own store, openers and platform, so that whatever it opens shows
// up in scene.panel() and scene.log. The shell has an orb of its own as well, which
// theBadgeDropsOnlyForAnActionThatRan uses instead of this one.
PerviaOrb& placedOrb(PerviaScene& scene) {
    auto* orb = new PerviaOrb(scene.store(), scene.openers(), scene.fixture.platform);
    placeInCorner(*orb, sectionPages(scene));
    // Callers read the orb's geometry and count straight after this returns, so pending work has
    // to be finished first.
    PerviaScene::settle();
    return *orb;
}

QPoint middle(const QWidget& widget) {
    return widget.rect().center();
}

} // namespace pervia_orb_test

using namespace pervia_orb_test;

// Qt Test runs the private slots one after another; a slot ending in _data supplies the rows for
// the slot whose name it extends.
class PerviaOrbTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstStartCountsEveryInsightAndPulses() {
        PerviaScene scene;
        // One pending quote leads to two insights, sales.quotes_pending for the quote and
        // sales.period, and on a first start both are still new.
        scene.put(QStringLiteral("quotes"),
                  test::draftQuote(QStringLiteral("q-1"), test::perviaMorning.addDays(-1)));
        PerviaOrb& orb = placedOrb(scene);
        const auto& insights = scene.store().perviaInsights();
        QCOMPARE(insights.size(), std::size_t(2));
        QCOMPARE(orb.count(), qint64(2));
        QCOMPARE(orb.accessibleName(), QStringLiteral("Abrir Pervia. 2 novedades."));
        QCOMPARE(orb.toolTip(), QStringLiteral("Pervia"));
        QVERIFY(orb.isAnimating());
        test::saveShots(scene.shell(), QStringLiteral("pervia-orb-1366"));

        scene.store().markPerviaSeen(QStringLiteral("sales.period"));
        // The orb recounts after a delay, so the old count still stands here. Nothing may run the
        // event loop between the store call and this line, or the recount could land first; the
        // polling compare below is what lets it happen.
        QCOMPARE(orb.count(), qint64(2));
        QTRY_COMPARE(orb.count(), qint64(1));
        // The noun follows the number, "2 novedades" but "1 novedad", and at zero the sentence
        // with the count is left out.
        QCOMPARE(orb.accessibleName(), QStringLiteral("Abrir Pervia. 1 novedad."));
        // Dismissing takes an insight off the count just as seeing it does: 2 to 1 for the period
        // above, 1 to 0 for the quote here.
        scene.store().dismissPerviaInsight(QStringLiteral("sales.quotes_pending"));
        QTRY_COMPARE(orb.count(), qint64(0));
        QCOMPARE(orb.accessibleName(), QStringLiteral("Abrir Pervia"));
    }

    void theBadgeCapsAtNinetyNine_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << qint64(0) << QString();
        QTest::newRow("one") << qint64(1) << QStringLiteral("1");
        // 99 is the last count written out in full; one more and the text reads 99+.
        QTest::newRow("99") << qint64(99) << QStringLiteral("99");
        QTest::newRow("100") << qint64(100) << QStringLiteral("99+");
    }

    void theBadgeCapsAtNinetyNine() {
        QFETCH(qint64, count);
        QFETCH(QString, badge);
        QCOMPARE(PerviaOrb::badgeText(count), badge);
    }

    void theOrbKeepsToTheCornerAsTheWindowChanges() {
        PerviaScene scene;
        PerviaOrb& orb = placedOrb(scene);
        // Distance from the orb to the right and bottom edges of the page area, measured afresh on
        // each call so that it follows a resize. QRect::right() and bottom() name the last pixel
        // inside the rectangle, hence the extra 1: in an area 1000 wide with the orb's last column
        // at 971, the gap is 1000 - 971 - 1 = 28.
        const auto gap = [&] {
            const QWidget& pages = sectionPages(scene);
            return QSize(pages.width() - orb.geometry().right() - 1,
                         pages.height() - orb.geometry().bottom() - 1);
        };
        QCOMPARE(gap(), QSize(28, 28));
        // 700 is the narrowest width that keeps the wide margins. One pixel less switches to the
        // narrow ones, 16 at the right and 18 at the bottom, so the two sizes pin the limit from
        // both sides.
        scene.resize(700);
        scene.settle();
        QCOMPARE(gap(), QSize(28, 28));
        scene.resize(699);
        scene.settle();
        QCOMPARE(gap(), QSize(16, 18));
        test::saveShots(scene.shell(), QStringLiteral("pervia-orb-699"));
        QVERIFY(orb.isVisible());
    }

    void theOrbStandsAboveAPagesOwnButton() {
        PerviaScene scene;
        QStackedWidget* pages = &sectionPages(scene);
        PerviaOrb* orb = &placedOrb(scene);
        // The resting place on the home section, kept so that the end of the test can show the orb
        // coming back to exactly this row.
        const int corner = orb->geometry().bottom();
        QCOMPARE(pages->height() - corner - 1, 28);
        scene.store().setSection(VeltoSection::clientes);
        scene.settle();
        const FloatingButton* button = nullptr;
        // Pages of a stacked widget stay its children while hidden, so the search can also return
        // buttons of other sections; the visible one belongs to the current page.
        for (const FloatingButton* found : pages->findChildren<FloatingButton*>()) {
            if (found->isVisible())
                button = found;
        }
        QVERIFY(button != nullptr);
        // bottom() + 1 is the first row below the orb, and 12 free rows follow before the button
        // starts. With the button's top at 640, the orb's last row is 627. mapTo brings the
        // button's top into the page area's coordinates, the ones the orb's geometry is compared
        // in.
        QCOMPARE(orb->geometry().bottom() + 1 + 12, button->mapTo(pages, QPoint(0, 0)).y());
        test::saveShots(*scene.app, QStringLiteral("pervia-orb-above-button"));
        scene.store().setSection(VeltoSection::home);
        scene.settle();
        QCOMPARE(orb->geometry().bottom(), corner);
    }

    // The till's charge controls run along the foot of its page, as a ticket bar in a narrow window and
    // at the foot of the ticket beside the catalogue in a wide one: the orb does not cover their end.
    void theOrbStandsAboveTheTillsFoot_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("foot");
        // The width decides which layout the till uses, and with it the object name of the control
        // at its foot.
        QTest::newRow("ticket bar") << 1024 << QStringLiteral("viewTicket");
        QTest::newRow("ticket beside") << 1366 << QStringLiteral("chargeButton");
    }

    void theOrbStandsAboveTheTillsFoot() {
        QFETCH(int, windowWidth);
        QFETCH(QString, foot);
        PerviaScene scene(BusinessKind::retail, {windowWidth, 768});
        QStackedWidget* pages = &sectionPages(scene);
        PerviaOrb* orb = &placedOrb(scene);
        scene.store().setSection(VeltoSection::caja);
        scene.settle();
        const QWidget* control = pages->findChild<QWidget*>(foot);
        QVERIFY(control != nullptr && control->isVisible());
        // The control sits deeper in the page, so its own position is relative to another parent;
        // it is mapped to the page area before it is compared with the orb.
        const QRect taken(control->mapTo(pages, QPoint(0, 0)), control->size());
        QVERIFY(!orb->geometry().intersects(taken));
        // An orb beside the control would also pass the overlap check, so this one asks that its
        // last row lie above the control's first.
        QVERIFY(orb->geometry().bottom() < taken.top());
        test::saveShots(*scene.app, QStringLiteral("pervia-orb-above-till-foot-%1").arg(windowWidth));
    }

    void reduceMotionStopsAndResumesTheOrb() {
        PerviaScene scene;
        AnimationSetting& animations = scene.fixture.platform.animations();
        PerviaOrb& orb = placedOrb(scene);
        QVERIFY(orb.isAnimating());
        animations.set(false);
        // Checked with no event processing in between: turning animations off has to stop the orb
        // within the call. The wait that follows catches a timer that would start it again.
        QVERIFY(!orb.isAnimating());
        QTest::qWait(50);
        QVERIFY(!orb.isAnimating());
        animations.set(true);
        QVERIFY(orb.isAnimating());

        // An orb shown while animations are off stands still until they are on again.
        animations.set(false);
        // A second orb, created while the setting is already off, so it is showing that must not
        // start the motion. It has to follow the setting afterwards even though it never moved
        // before.
        PerviaOrb still(scene.store(), scene.openers(), scene.fixture.platform);
        still.show();
        QVERIFY(!still.isAnimating());
        animations.set(true);
        QVERIFY(still.isAnimating());
    }

    void aClickOpensThePanel() {
        PerviaScene scene;
        PerviaOrb& orb = placedOrb(scene);
        QTest::mouseClick(&orb, Qt::LeftButton, {}, middle(orb));
        scene.settle();
        QVERIFY(scene.panel() != nullptr);
        QCOMPARE(scene.log.assistantOpened, 0);
    }

    // Through the shell's own orb: the low-stock action goes to purchases, which only an administrator
    // may open; for a cashier it is not offered, and the badge keeps its count.
    void theBadgeDropsOnlyForAnActionThatRan_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<VeltoSection>("section");
        // The section column is where the store must end up: the cashier stays at home, the
        // administrator lands in purchases.
        QTest::newRow("cashier") << UserRole::cashier << false << VeltoSection::home;
        QTest::newRow("admin") << UserRole::admin << true << VeltoSection::compras;
    }

    void theBadgeDropsOnlyForAnActionThatRan() {
        QFETCH(UserRole, role);
        QFETCH(bool, offered);
        QFETCH(VeltoSection, section);
        PerviaScene scene(BusinessKind::retail, {1366, 768}, role);
        scene.put(QStringLiteral("items"),
                  test::emptyShelfItem(QStringLiteral("i-1"), QStringLiteral("Arroz 1 kg")));
        auto* orb = scene.shell().findChild<PerviaOrb*>(QStringLiteral("perviaOrb"));
        QVERIFY(orb != nullptr && orb->isVisible());
        // The item was put in after the shell's orb existed, so its badge has to catch up with the
        // store before the count is taken as the starting value.
        QTRY_COMPARE(orb->count(), scene.store().perviaNewCount());
        const qint64 before = orb->count();
        QVERIFY(before > 0);
        QTest::mouseClick(orb, Qt::LeftButton, {}, middle(*orb));
        scene.settle();
        QVERIFY(scene.panel() != nullptr);
        QAbstractButton* action =
            test::cardButton(*scene.panel(), QStringLiteral("inv.lowstock"), "insightAction");
        QVERIFY(action != nullptr);
        QCOMPARE(action->isEnabled(), offered);

        // For the cashier the button is disabled, so this press must change neither the section
        // nor the count.
        QTest::mouseClick(action, Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.store().state().section, section);
        QTRY_COMPARE(orb->count(), offered ? before - 1 : before);
        // For the cashier the compare above passes at once, as nothing should change. Waiting past
        // the recount delay gives a late recount time to land, and the second compare shows that
        // the count still holds.
        QTest::qWait(PerviaOrb::recountDelayMs + 50);
        QCOMPARE(orb->count(), offered ? before - 1 : before);
        // Going to a section closes the panel, so it disappears for the administrator and remains
        // for the cashier.
        QTRY_COMPARE(scene.panel() != nullptr, !offered);
    }

    void aLongPressOpensTheAssistantAlone_data() {
        QTest::addColumn<bool>("rightClick");
        QTest::newRow("held") << false;
        QTest::newRow("right click") << true;
    }

    void aLongPressOpensTheAssistantAlone() {
        QFETCH(bool, rightClick);
        PerviaScene scene;
        PerviaOrb& orb = placedOrb(scene);
        if (rightClick) {
            // A right click reaches a widget as a context menu event of its own, so it is sent
            // directly, with the same point in local and in screen coordinates.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, middle(orb), orb.mapToGlobal(middle(orb)));
            QCoreApplication::sendEvent(&orb, &menu);
        } else {
            QTest::mousePress(&orb, Qt::LeftButton, {}, middle(orb));
            // The button is still down when the hold time runs out, so the assistant is due before
            // the release. The release must then not count as a click too, which would open the
            // panel or add a second entry to the log.
            QTest::qWait(PerviaOrb::holdMs + 200);
            QTest::mouseRelease(&orb, Qt::LeftButton, {}, middle(orb));
        }
        scene.settle();
        QCOMPARE(scene.log.assistantOpened, 1);
        QVERIFY(scene.panel() == nullptr);
    }

    void aShortPressIsAClick() {
        PerviaScene scene;
        PerviaOrb& orb = placedOrb(scene);
        QTest::mousePress(&orb, Qt::LeftButton, {}, middle(orb));
        // A quarter of the hold time is well short of a long press, so the release ends an
        // ordinary click.
        QTest::qWait(PerviaOrb::holdMs / 4);
        QTest::mouseRelease(&orb, Qt::LeftButton, {}, middle(orb));
        scene.settle();
        QCOMPARE(scene.log.assistantOpened, 0);
        QVERIFY(scene.panel() != nullptr);
    }
};

VELTO_TEST(PerviaOrbTest)
#include "tst_pervia_orb.moc"
