/*
 * Checks that content scrolling under a floating button can be scrolled until its last row stands
 * clear of that button. A test puts a list, table or scroll page in the scene and sets it up for
 * the extra room; showing the scene then creates the button, and after scrolling to the end the
 * two rectangles are compared in window coordinates. The room must go when the button hides, and a
 * list with nothing to scroll must not gain any.
 */
#include "support/grouped_test.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/floating_cover.h"
#include "widgets/scroll_page.h"

#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace {

constexpr int coverRows = 40;

QStringList coverRowTexts() {
    QStringList texts;
    for (int row = 0; row < coverRows; ++row)
        texts.append(QStringLiteral("Fila %1").arg(row + 1));
    return texts;
}

QRect inWindow(const QWidget& widget, const QRect& rect) {
    // Rectangles of widgets with different parents can be compared once they share an origin, here
    // the window's top-left corner. The rectangle must come in the widget's own coordinates.
    return {widget.mapTo(widget.window(), rect.topLeft()), rect.size()};
}

// A page 400 px wide with a floating button over a list of rows, as a section page has.
struct CoverScene {
    QWidget window;
    QWidget* page = new QWidget(&window);
    QStringListModel rows{coverRowTexts()};
    FloatingButton* button = nullptr;

    CoverScene() {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        window.resize(400, 500);
    }
    void show() {
        // Made here and not in the constructor, so the test's view is already in the page: a child
        // made later stacks above its earlier siblings.
        button = new FloatingButton(QStringLiteral("add"), QStringLiteral("Nuevo"), page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    QRect buttonRect() const { return inWindow(*button, button->rect()); }
};

// Scrolls to the end once the room, measured after the sizes settled, has been laid out.
void scrollToEnd(QAbstractScrollArea& area) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // maximum() has to be read after the layout above; read earlier, it could lack the added room
    // and the scroll would stop short.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

} // namespace

class FloatingCoverTest : public QObject {
    Q_OBJECT

private slots:
    void aListThatScrollsByItselfEndsClearOfTheButton_data() {
        QTest::addColumn<bool>("table");
        QTest::newRow("list") << false;
        QTest::newRow("table") << true;
    }
    void aListThatScrollsByItselfEndsClearOfTheButton() {
        QFETCH(bool, table);
        CoverScene scene;
        QAbstractItemView* view =
            table ? static_cast<QAbstractItemView*>(new QTableView(scene.page)) : new QListView(scene.page);
        view->setModel(&scene.rows);
        auto* column = new QVBoxLayout(scene.page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        keepEndClearOfFloats(*view);
        scene.show();
        scrollToEnd(*view);
        const QModelIndex last = scene.rows.index(coverRows - 1);
        const QRect lastRow = inWindow(*view->viewport(), view->visualRect(last));
        // A row scrolled out of sight would also miss the button, so the row must first be seen
        // whole.
        QVERIFY(view->viewport()->rect().contains(view->visualRect(last)));
        QVERIFY(!lastRow.intersects(scene.buttonRect()));
        // The room goes once the button does.
        scene.button->hide();
        // With the room gone the last row drops to the viewport's bottom edge, give or take a
        // pixel. Retried, as the change need not come at once.
        QTRY_VERIFY(view->viewport()->rect().bottom() - view->visualRect(last).bottom() <= 1);
    }

    void aScrollPageEndsClearOfTheButton() {
        CoverScene scene;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (const QString& text : coverRowTexts())
            column->addWidget(new QLabel(text, content));
        auto* lastLabel = content->findChildren<QLabel*>().last();
        QScrollArea* scroll = scrollPageOver(*scene.page, content);
        scene.show();
        scrollToEnd(*scroll);
        QVERIFY(!inWindow(*lastLabel, lastLabel->rect()).intersects(scene.buttonRect()));
        QVERIFY(scene.window.rect().contains(inWindow(*lastLabel, lastLabel->rect())));
    }

    void aShortListKeepsNoScrollBar() {
        CoverScene scene;
        scene.rows.setStringList({QStringLiteral("Sola")});
        auto* view = new QListView(scene.page);
        view->setModel(&scene.rows);
        auto* column = new QVBoxLayout(scene.page);
        column->addWidget(view);
        keepEndClearOfFloats(*view);
        scene.show();
        // A maximum of 0 means nothing to scroll: the single row fits, and the button alone must
        // not make the list scrollable.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    }
};

VELTO_TEST(FloatingCoverTest)
#include "tst_floating_cover.moc"
