#include "widgets/labels/elided_label.h"
#include "widgets/page_header.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QLineEdit>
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
        QVERIFY(!base->isVisible());
        QCOMPARE(PageNavigator::of(field), &navigator);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Datos del negocio"));

        if (byEscape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(navigator.depth(), 0);
        QVERIFY(base->isVisible());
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
        QCOMPARE(navigator.top(), first.data());
        QVERIFY(first->isVisible());
    }

    void aPageHeadersActionsStandOnTheTitlesRow_data() {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("the page on its own") << false;
        QTest::newRow("pushed over the window") << true;
    }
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
        QCoreApplication::processEvents();

        QLabel* title =
            pushed ? navigator.top()->findChild<QLabel*>(QStringLiteral("pageTitle")) : &header->title();
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Agenda"));
        QVERIFY(action->isVisible());
        QCOMPARE(PushedPage::of(action) != nullptr, pushed);
        const auto inWindow = [&navigator](const QWidget* widget) {
            return QRect(widget->mapTo(&navigator, QPoint(0, 0)), widget->size());
        };
        QVERIFY(qAbs(inWindow(action).center().y() - inWindow(title).center().y()) <= 2);
        // The page's content follows that one row: no band is left where a second one would be.
        const QWidget* row = pushed ? title->parentWidget() : header;
        QCOMPARE(inWindow(content).top(), inWindow(row).bottom() + 1);
        QCOMPARE(header->isVisible(), !pushed);
    }
};

VELTO_TEST(PageNavigatorTest)
#include "tst_page_navigator.moc"
