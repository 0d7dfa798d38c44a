/*
 * Checks that the applied theme leaves push buttons enough room for their text, both with and
 * without the focus. The helpers ask the style for the contents rectangle of a button in its
 * present state and the font for the width of its text; the tests compare the two for several
 * roles in light and dark, and for the primary action of a dialog. The theme is applied before the
 * widgets are made, so they are measured as the user would see them.
 */
#include "support/grouped_test.h"
#include "theme/velto_theme.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace {

// The room the style leaves for the button's text as it is drawn now, focused or not.
int textRoom(const QPushButton& button) {
    // Filled anew at each call, because initFrom() copies the button's state at that moment, focus
    // included. It knows nothing of a button's text or default mark, so these are added by hand.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    // The contents rectangle is what remains after the style has taken off borders and padding, so
    // a thicker focus border shows up here as a smaller width.
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

int textWidth(const QPushButton& button) {
    return button.fontMetrics().horizontalAdvance(button.text());
}

} // namespace

class ButtonTextRoomTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row as well as each test, so a dark row does not leave its theme to
    // the next one.
    void init() { VeltoTheme::light().applyToApplication(); }

    void aButtonHoldsItsTextFocusedOrNot_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dark");
        QTest::newRow("filled") << "filled"
                                << "Sí, guardar" << false;
        QTest::newRow("filled, dark") << "filled"
                                      << "Sí, cancelar" << true;
        QTest::newRow("filled, short") << "filled"
                                       << "Guardar" << false;
        QTest::newRow("tonal") << "tonal"
                               << "Agregar proveedor" << false;
        QTest::newRow("text") << "text"
                              << "Cancelar" << true;
        QTest::newRow("plain") << ""
                               << "Marcar enviada" << false;
    }
    void aButtonHoldsItsTextFocusedOrNot() {
        QFETCH(QString, role);
        QFETCH(QString, text);
        QFETCH(bool, dark);
        (dark ? VeltoTheme::dark() : VeltoTheme::light()).applyToApplication();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The role is set before the button is first shown, as Qt does not apply style sheet rules
        // again when a dynamic property changes later.
        auto* button = new QPushButton(text);
        if (!role.isEmpty())
            button->setProperty("veltoRole", role);
        column->addWidget(button);
        column->addWidget(new QPushButton(QStringLiteral("Otro")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(textRoom(*button) >= textWidth(*button));
        // A widget has the focus just while its window is active, so the second measurement needs
        // the activation too.
        window.activateWindow();
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QVERIFY2(textRoom(*button) >= textWidth(*button),
                 qPrintable(QStringLiteral("%1 < %2").arg(textRoom(*button)).arg(textWidth(*button))));
    }

    void aDialogsPrimaryActionHoldsItsText() {
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* question = new QLabel(QStringLiteral("¿Cancelar esta orden?"));
        auto* dialog = new ResponsiveDialog(&window, QStringLiteral("Cancelar orden"), question);
        // The dialog deletes itself after close() at the end; if a check fails earlier, the parent
        // window takes it along.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->addAction(QStringLiteral("No"), dialogCancelled);
        QPushButton* confirm = dialog->addAction(QStringLiteral("Sí, cancelar"), dialogConfirmed, true);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The primary action is measured with the focus, the state in which a focus border could
        // take room from its text.
        confirm->setFocus();
        QTRY_VERIFY(confirm->hasFocus());
        QVERIFY(textRoom(*confirm) >= textWidth(*confirm));
        dialog->close();
    }
};

VELTO_TEST(ButtonTextRoomTest)
#include "tst_button_text_room.moc"
