/*
 * Checks which pages a PageNavigator keeps after they are dismissed: those holding something the
 * user typed or chose, not those where only the page's own figures or sections changed. Pages are
 * opened through pushKeeping under the key "form", edited with simulated keys and clicks,
 * dismissed, and looked up again with kept(). A QPointer to each page shows whether it was really
 * destroyed. The later tests cover a kept page whose input is settled by saving, and one dropped
 * while the user types elsewhere.
 */
#include "widgets/page_navigator.h"
#include "widgets/typed_input.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace typed_input_test {

// A form as the kept pages have them: a name, a figure the page fills in, a choice, a section with notes,
// a button whose dialog gives the name, and one whose dialog runs an operation the figure follows.
struct KeptForm {
    QWidget* page = new QWidget;
    QLineEdit* name = new QLineEdit(QStringLiteral("Ana"), page);
    QLineEdit* figure = new QLineEdit(QStringLiteral("0.00"), page);
    QComboBox* choice = new QComboBox(page);
    QToolButton* sectionToggle = new QToolButton(page);
    QWidget* section = new QWidget(page);
    QLineEdit* notes = new QLineEdit(section);
    QPushButton* pick = new QPushButton(QStringLiteral("Elegir nombre"), page);
    QPushButton* operate = new QPushButton(QStringLiteral("Abrir turno"), page);

    KeptForm() {
        choice->addItems({QStringLiteral("Pieza"), QStringLiteral("Kilo")});
        sectionToggle->setText(QStringLiteral("Notas (opcional)"));
        sectionToggle->setCheckable(true);
        // A click changes the button's checked state just as a user's choice would; the mark sets
        // it apart as a section toggle, and the "opened" rows expect such a click not to keep the
        // page.
        markSectionToggle(*sectionToggle);
        // Hidden before the connection is made, to agree with the toggle, which starts unchecked
        // and sends no signal until it changes.
        section->setVisible(false);
        QObject::connect(sectionToggle, &QToolButton::toggled, section, &QWidget::setVisible);
        (new QVBoxLayout(section))->addWidget(notes);
        auto* column = new QVBoxLayout(page);
        for (QWidget* each :
             std::initializer_list<QWidget*>{name, figure, choice, sectionToggle, section, pick, operate})
            column->addWidget(each);
        QObject::connect(pick, &QPushButton::clicked, page,
                         [this] { ask([this](const QString& answer) { name->setText(answer); }); });
        // The figure follows what the operation left, as the page's own.
        QObject::connect(operate, &QPushButton::clicked, page, [this] {
            ask([this](const QString& answer) {
                // The inner callback holds the answer by reference, so it is only valid while this
                // call is running.
                fillAsPageOf(*figure, [this, &answer] { figure->setText(answer + QStringLiteral(".00")); });
            });
        });
    }

    // A dialog over the page with a line and "Aceptar"; the page takes what was typed once it is accepted.
    void ask(const std::function<void(const QString&)>& take) {
        auto* dialog = new QDialog(page);
        dialog->setObjectName(QStringLiteral("askDialog"));
        auto* line = new QLineEdit(dialog);
        auto* accept = new QPushButton(QStringLiteral("Aceptar"), dialog);
        auto* column = new QVBoxLayout(dialog);
        column->addWidget(line);
        column->addWidget(accept);
        QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
        // The page is the context object, so the connection ends with it. The text is read before
        // deleteLater, and take is copied because the dialog is accepted long after ask() has
        // returned.
        QObject::connect(dialog, &QDialog::accepted, page, [dialog, line, take] {
            take(line->text());
            dialog->deleteLater();
        });
        // Unlike exec(), show() returns at once, which lets the test go on to call answer().
        dialog->show();
    }

    // Types into the dialog the page opened and accepts it.
    void answer(const QString& text) const {
        auto* dialog = page->findChild<QDialog*>(QStringLiteral("askDialog"));
        // A failure here leaves only this helper, not the test that called it; the test's own
        // check of the resulting text follows for that reason among others.
        QVERIFY(dialog != nullptr);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(), text);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        // deleteLater takes effect from the event loop, so this waits until the dialog is gone and
        // a later search cannot find the old one.
        QTRY_VERIFY(page->findChild<QDialog*>() == nullptr);
    }
};

// Removes one character before the cursor per key press, so the cursor must stand after the text
// to be erased.
void erase(QLineEdit* line, int count) {
    for (int each = 0; each < count; ++each)
        QTest::keyClick(line, Qt::Key_Backspace);
}

} // namespace typed_input_test

class TypedInputTest : public QObject {
    Q_OBJECT

private slots:
    void onlyWhatTheUserTypedOrChoseIsKept_data() {
        QTest::addColumn<QString>("done");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typed") << "typed" << true;
        QTest::newRow("chosen from the list") << "chosen" << true;
        QTest::newRow("a name taken from a dialog") << "picked" << true;
        // The dialog's answer reaches the figure through fillAsPageOf, while in the row above it
        // goes into the name by plain setText; that difference decides the result.
        QTest::newRow("the figure refilled after a dialog's operation") << "operated" << false;
        QTest::newRow("the figure refilled as the data changed") << "refilled" << false;
        QTest::newRow("typed, and the figure refilled as the data changed") << "typed and refilled" << true;
        QTest::newRow("a section opened") << "opened" << false;
        QTest::newRow("a section opened and closed") << "opened and closed" << false;
        QTest::newRow("typed in a section, then closed it") << "typed in the section" << true;
    }
    void onlyWhatTheUserTypedOrChoseIsKept() {
        QFETCH(QString, done);
        QFETCH(bool, kept);
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(600, 500);
        navigator.show();
        typed_input_test::KeptForm form;
        // The form's page is built beforehand, and the callback only pushes it. The QPointer turns
        // null by itself when the page is destroyed, which the last check relies on.
        const QPointer<PushedPage> page = navigator.pushKeeping(
            QStringLiteral("form"), [&] { return navigator.push(form.page, QStringLiteral("Formulario")); });
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));

        // The row's text selects the steps by its beginning and end, so one row can run several
        // blocks: "typed and refilled" types here and also enters the "refilled" block. "typed in
        // the section" is excluded because it must leave the name untouched.
        if (done.startsWith(QStringLiteral("typed")) && done != QStringLiteral("typed in the section"))
            QTest::keyClicks(form.name, QStringLiteral(" Ruiz"));
        if (done == "chosen")
            QTest::keyClick(form.choice, Qt::Key_Down);
        if (done == "picked") {
            QTest::mouseClick(form.pick, Qt::LeftButton);
            form.answer(QStringLiteral("Lucia"));
            QCOMPARE(form.name->text(), QStringLiteral("Lucia"));
        }
        if (done == "operated") {
            QTest::mouseClick(form.operate, Qt::LeftButton);
            form.answer(QStringLiteral("300"));
            QCOMPARE(form.figure->text(), QStringLiteral("300.00"));
        }
        if (done.endsWith(QStringLiteral("refilled"))) {
            // The user was in the name, typing something and taking it back, as the figure moves.
            QTest::mouseClick(form.name, Qt::LeftButton);
            // The backspace takes out the same letter wherever the click put the cursor, so the
            // name ends as it was. In the "refilled" row the page must then not be kept, although
            // keys were pressed.
            QTest::keyClick(form.name, Qt::Key_A);
            typed_input_test::erase(form.name, 1);
            fillAsPageOf(*form.figure, [&form] { form.figure->setText(QStringLiteral("711.00")); });
        }
        if (done.startsWith(QStringLiteral("opened")) || done == "typed in the section") {
            QTest::mouseClick(form.sectionToggle, Qt::LeftButton);
            // isVisible() is true only if the parents are visible too, so checking the notes
            // proves that the section around them opened.
            QVERIFY(form.notes->isVisible());
        }
        if (done == "typed in the section")
            QTest::keyClicks(form.notes, QStringLiteral("Sin azucar"));
        if (done == "opened and closed" || done == "typed in the section") {
            // Closing the section hides the notes but not what they hold: the page with "Sin
            // azucar" must still be kept.
            QTest::mouseClick(form.sectionToggle, Qt::LeftButton);
            QVERIFY(!form.notes->isVisible());
        }

        page->dismiss();
        QCoreApplication::processEvents();
        QCOMPARE(navigator.kept(QStringLiteral("form")) != nullptr, kept);
        // Destruction may come later than the removal from the kept pages, so this check retries.
        // For a kept page it passes on the first look.
        QTRY_COMPARE(page.isNull(), !kept);
    }

    void aKeptPageSavedNoLongerSaysItHoldsChanges() {
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(600, 400);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        auto* field = new QLineEdit;
        const auto open = [&] {
            return navigator.pushKeeping(QStringLiteral("form"),
                                         [&] { return navigator.push(field, QStringLiteral("Formulario")); });
        };
        const QPointer<PushedPage> page = open();
        QTest::keyClicks(field, QStringLiteral("300"));
        page->dismiss();
        // Opening under the same key must give back the very page that was dismissed, with the
        // field still in it.
        QCOMPARE(open(), page);
        auto* notice = page->findChild<QWidget*>(QStringLiteral("keptInputNotice"));
        QVERIFY(notice != nullptr && notice->isVisible());

        // The page saves what was typed and stays, as a cut takes the count.
        settleTypedInputOf(*field);
        // The notice goes as soon as the input is settled, while the page stays open.
        QVERIFY(!notice->isVisible());
        page->dismiss();
        // The field still reads "300", so what counts is whether input is unsettled, not whether
        // the field has text. The page leaves the kept ones at once, and its destruction is
        // awaited separately.
        QCOMPARE(navigator.kept(QStringLiteral("form")), nullptr);
        QTRY_VERIFY(page.isNull());
    }

    void aKeptPageDroppedOutOfSightLeavesTheFocusWhereTheUserTypes() {
        PageNavigator navigator;
        auto* base = new QWidget;
        auto* search = new QLineEdit(base);
        (new QVBoxLayout(base))->addWidget(search);
        navigator.setBase(base);
        navigator.resize(600, 400);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        auto* field = new QLineEdit;
        const QPointer<PushedPage> page = navigator.pushKeeping(
            QStringLiteral("form"), [&] { return navigator.push(field, QStringLiteral("Formulario")); });
        QTest::keyClicks(field, QStringLiteral("Distribuidora"));
        page->dismiss();
        // Without a kept page there would be nothing to drop, and field would no longer be certain
        // to exist for the call below.
        QCOMPARE(navigator.kept(QStringLiteral("form")), page.data());

        // Back at the base, the user types in its search while a sync deletes what the kept page edited.
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("agu"));
        dropPageOf(*field, QStringLiteral("El proveedor que editabas ya no existe."));
        QTRY_VERIFY(page.isNull());
        QCOMPARE(QApplication::focusWidget(), search);
        // The key goes to whichever widget has the focus, as a real one would, so "agu" becomes
        // "agua" only if the search never lost it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
        QCOMPARE(search->text(), QStringLiteral("agua"));
    }
};

VELTO_TEST(TypedInputTest)
#include "tst_typed_input.moc"
