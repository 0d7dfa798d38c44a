#include "widgets/page_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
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
};

VELTO_TEST(PageNavigatorTest)
#include "tst_page_navigator.moc"
