/*
 * Follows pages through a navigator: pushed over a base, stacked, dismissed, and either deleted or
 * kept under a key with what the user typed. A page opened through pushKeeping survives its
 * dismissal only while it holds the user's own changes, and comes back when the same key is pushed
 * again. Finishing, discarding, dropping, signing out and ending the session each put an end to
 * that. Deletion comes some time after dismissal, so tests hold pages in a QPointer and wait for
 * it to turn null.
 */
#include "widgets/labels/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/page_header.h"
#include "widgets/page_navigator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

class PageNavigatorTest : public QObject {
    Q_OBJECT

private slots:
    void aPushedPageCoversTheBaseUntilItIsDismissed_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("back button") << false;
        QTest::newRow("escape") << true;
    }

    void aPushedPageCoversTheBaseUntilItIsDismissed() {
        QFETCH(bool, byEscape);
        PageNavigator navigator;
        auto* base = new QWidget;
        navigator.setBase(base);
        navigator.resize(600, 400);
        navigator.show();
        auto* field = new QLineEdit;
        const QPointer<PushedPage> page = navigator.push(field, QStringLiteral("Datos del negocio"));
        QSignalSpy dismissed(page.data(), &PushedPage::dismissed);
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.top(), page.data());
        // The base is hidden, not just covered, while a page is on the stack.
        QVERIFY(!base->isVisible());
        QCOMPARE(PageNavigator::of(field), &navigator);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Datos del negocio"));

        // Escape is sent to the field inside the page, so the page has to act on a key pressed in
        // one of its children.
        if (byEscape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(navigator.depth(), 0);
        QVERIFY(base->isVisible());
        QTRY_VERIFY(page.isNull());
    }

    void aKeyedPageIsKeptOnlyWhileItHoldsWhatTheUserChanged_data() {
        QTest::addColumn<QString>("done");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typed") << "typed" << true;
        QTest::newRow("a switch turned") << "switched" << true;
        QTest::newRow("typed, then erased") << "erased" << false;
        QTest::newRow("filled in by the page, not the user") << "filled" << false;
        QTest::newRow("only looked at") << "looked" << false;
    }
    void aKeyedPageIsKeptOnlyWhileItHoldsWhatTheUserChanged() {
        QFETCH(QString, done);
        QFETCH(bool, kept);
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(600, 400);
        navigator.show();
        QLineEdit* line = nullptr;
        QCheckBox* toggle = nullptr;
        // Opens the form as a caller would, under one key. The inner function builds a fresh form
        // and points line and toggle at it; when a kept page comes back, both still point into the
        // old form.
        const auto open = [&] {
            return navigator.pushKeeping(QStringLiteral("form"), [&] {
                auto* form = new QWidget;
                auto* column = new QVBoxLayout(form);
                line = new QLineEdit(QStringLiteral("Ana"), form);
                toggle = new QCheckBox(QStringLiteral("Activo"), form);
                column->addWidget(line);
                column->addWidget(toggle);
                return navigator.push(form, QStringLiteral("Formulario"));
            });
        };
        const QPointer<PushedPage> first = open();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        // Text set by code, before the user touches the field, must not count as the user's input.
        if (done == "filled")
            line->setText(QStringLiteral("Ana María"));
        QTest::mouseClick(line, Qt::LeftButton);
        if (done == "typed" || done == "erased")
            QTest::keyClicks(line, QStringLiteral(" Ruiz"));
        if (done == "erased") {
            // Five backspaces take off the five characters of " Ruiz", so the field again holds
            // the text it started with.
            for (int count = 0; count < 5; ++count)
                QTest::keyClick(line, Qt::Key_Backspace);
        }
        // The check box can be wider than its mark and text, and a click beyond those does
        // nothing, so this one aims 6 px from the left edge.
        if (done == "switched")
            QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
        // Read before the dismissal, since a page that is not kept is deleted and takes the field
        // with it.
        const QString shown = line->text();

        first->dismiss();
        QCoreApplication::processEvents();
        QCOMPARE(navigator.depth(), 0);
        QCOMPARE(navigator.kept(QStringLiteral("form")) != nullptr, kept);
        // A kept page must outlive its dismissal; one that is not kept is deleted a little later,
        // hence the retry.
        QTRY_COMPARE(first.isNull(), !kept);
        // The same key brings back the very same page with its text, or else builds a new one that
        // starts at "Ana" again.
        const QPointer<PushedPage> again = open();
        QCOMPARE(again == first, kept);
        QCOMPARE(line->text(), kept ? shown : QStringLiteral("Ana"));
        // The notice belongs to a page brought back with its input; on a freshly built one it is
        // missing or hidden.
        auto* notice = again->findChild<QWidget*>(QStringLiteral("keptInputNotice"));
        QCOMPARE(notice != nullptr && notice->isVisible(), kept);
    }

    void aKeptPageGoesWhenItsWorkEndsOrAllAreDropped_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("finished") << "finished";
        QTest::newRow("discarded") << "discarded";
        QTest::newRow("dropped for a reason") << "dropped";
        QTest::newRow("the user signed out") << "signedOut";
    }
    void aKeptPageGoesWhenItsWorkEndsOrAllAreDropped() {
        QFETCH(QString, end);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* navigator = new PageNavigator;
        layout->addWidget(navigator);
        navigator->setBase(new QWidget);
        auto* bar = new MessageBar(window);
        window.resize(600, 400);
        window.show();
        auto* field = new QLineEdit;
        const QPointer<PushedPage> page = navigator->pushKeeping(
            QStringLiteral("form"), [&] { return navigator->push(field, "Formulario"); });
        QTest::keyClicks(field, QStringLiteral("Distribuidora"));
        page->dismiss();
        // The typed text makes the page worth keeping: it has left the stack but is still held
        // under its key.
        QVERIFY(navigator->kept(QStringLiteral("form")) == page);
        // Puts the kept page back on the stack for the cases below. The builder given here returns
        // null, so getting the page back shows that a builder's result is not used while a page is
        // kept.
        QCOMPARE(navigator->pushKeeping(QStringLiteral("form"), [] { return QPointer<PushedPage>(); }), page);

        if (end == "finished") {
            page->finish();
        } else if (end == "discarded") {
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("keptInputDiscard")),
                              Qt::LeftButton);
        } else if (end == "dropped") {
            // The reason has to reach the user through the window's message bar, as the page
            // itself goes away.
            page->drop(QStringLiteral("El proveedor que editabas ya no existe."));
            QCOMPARE(bar->currentText(), QStringLiteral("El proveedor que editabas ya no existe."));
        } else {
            // The page is put aside again first, so here forgetTypedInput() has to drop a page
            // that is not on the stack.
            page->dismiss();
            navigator->forgetTypedInput();
        }
        QCOMPARE(navigator->depth(), 0);
        QCOMPARE(navigator->kept(QStringLiteral("form")), nullptr);
        QTRY_VERIFY(page.isNull());
    }

    void aPageShownWhenTheUserSignsOutIsNotKeptWhenLeft() {
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.show();
        auto* field = new QLineEdit;
        const QPointer<PushedPage> page = navigator.pushKeeping(
            QStringLiteral("form"), [&] { return navigator.push(field, "Formulario"); });
        QTest::keyClicks(field, QStringLiteral("Distribuidora"));
        // The reverse order of the signed-out case above: the page is still shown when typed input
        // is forgotten, and the later dismissal must not keep it in spite of its text.
        navigator.forgetTypedInput();
        page->dismiss();
        QCOMPARE(navigator.kept(QStringLiteral("form")), nullptr);
        QTRY_VERIFY(page.isNull());
    }

    void aPageShownWhenTheSessionEndsTakesNoMoreInputButGoesBack() {
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.show();
        auto* field = new QLineEdit;
        const QPointer<PushedPage> page = navigator.pushKeeping(
            QStringLiteral("form"), [&] { return navigator.push(field, "Formulario"); });
        auto* save = new QPushButton(QStringLiteral("Guardar"));
        page->addBarAction(save);
        QTest::keyClicks(field, QStringLiteral("Distribuidora"));

        // Ending the session leaves the page in view but frozen: its field and its bar action stop
        // working, while the back button still does.
        navigator.endSession();

        QVERIFY(field->isVisible());
        // The keys go straight to the field, so an unchanged text means they were refused, not
        // missed for want of focus.
        QTest::keyClicks(field, QStringLiteral(" Norte"));
        QCOMPARE(field->text(), QStringLiteral("Distribuidora"));
        QVERIFY(!save->isEnabled());
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
        QCOMPARE(navigator.depth(), 0);
        QCOMPARE(navigator.kept(QStringLiteral("form")), nullptr);
        QTRY_VERIFY(page.isNull());
    }

    void pagesStackNewestOnTop() {
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.show();
        const QPointer<PushedPage> first = navigator.push(new QWidget, QStringLiteral("Uno"));
        const QPointer<PushedPage> second = navigator.push(new QWidget, QStringLiteral("Dos"));
        QCOMPARE(navigator.depth(), 2);
        QCOMPARE(navigator.top(), second.data());
        second->dismiss();
        // Dismissing the top page uncovers the one below it, not the base.
        QCOMPARE(navigator.top(), first.data());
        QVERIFY(first->isVisible());
    }

    void aPageHeadersActionsStandOnTheTitlesRow_data() {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("the page on its own") << false;
        QTest::newRow("pushed over the window") << true;
    }
    // Shows the same page two ways. As the base it keeps its own header; once pushed, the title is
    // the one in the pushed page's bar, the header's action stands beside it and the header hides.
    void aPageHeadersActionsStandOnTheTitlesRow() {
        QFETCH(bool, pushed);
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(1366, 768);
        navigator.show();
        auto* page = new QWidget;
        auto* header = new PageHeader(QMargins(20, 8, 12, 8), page);
        header->title().setFullText(QStringLiteral("Agenda"));
        auto* action = new QToolButton;
        action->setText(QStringLiteral("Nueva reserva"));
        header->addAction(action);
        auto* content = new QWidget(page);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(header);
        column->addWidget(content, 1);
        if (pushed)
            navigator.push(page, QStringLiteral("Agenda"));
        else
            navigator.setBase(page);
        // Lets pending layouts run, since the checks below compare positions.
        QCoreApplication::processEvents();

        QLabel* title =
            pushed ? navigator.top()->findChild<QLabel*>(QStringLiteral("pageTitle")) : &header->title();
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Agenda"));
        // A child of a hidden widget cannot be visible, and the header is hidden in the pushed
        // case, so this also proves that the action was moved out of it.
        QVERIFY(action->isVisible());
        QCOMPARE(PushedPage::of(action) != nullptr, pushed);
        const auto inWindow = [&navigator](const QWidget* widget) {
            return QRect(widget->mapTo(&navigator, QPoint(0, 0)), widget->size());
        };
        // Centres are compared because the title and the button may differ in height; 2 px allow
        // for rounding.
        QVERIFY(qAbs(inWindow(action).center().y() - inWindow(title).center().y()) <= 2);
        // The page's content follows that one row: no band is left where a second one would be.
        const QWidget* row = pushed ? title->parentWidget() : header;
        // QRect::bottom() is top + height - 1, the last pixel row inside, so content that follows
        // directly starts one below it.
        QCOMPARE(inWindow(content).top(), inWindow(row).bottom() + 1);
        QCOMPARE(header->isVisible(), !pushed);
    }
};

VELTO_TEST(PageNavigatorTest)
#include "tst_page_navigator.moc"
