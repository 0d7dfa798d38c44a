/*
 * Checks that the list of an opened combo box shows its items in full, without a row cut off at an
 * edge. Each row builds a form, puts it in a dialog or a bottom sheet over a shown window, opens
 * the choice with a click and compares the rows' rectangles with the visible part of the list. The
 * theme is applied first and the window made active before the click, because style and focus both
 * bear on the popup.
 */
#include "theme/velto_theme.h"
#include "widgets/responsive_dialog.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace {

// A form with a field above the choice, as the dialogs have them.
QWidget* formWith(const QStringList& choices) {
    // Made without a parent: the dialog or sheet it is handed to takes it in, and the test finds
    // the choice in it by name.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Importe"), body));
    column->addWidget(new QLineEdit(body));
    column->addWidget(new QLabel(QStringLiteral("Moneda"), body));
    auto* choice = new QComboBox(body);
    choice->setObjectName(QStringLiteral("choice"));
    choice->addItems(choices);
    column->addWidget(choice);
    return body;
}

// Where the popup's rows stand against the room its list shows.
QString cutRows(const QComboBox& choice) {
    const QAbstractItemView* list = choice.view();
    // visualRect() gives places in the viewport's coordinates, so the two can be compared
    // directly.
    const QRect shown = list->viewport()->rect();
    QStringList cut;
    for (int row = 0; row < choice.count(); ++row) {
        const QRect at = list->visualRect(list->model()->index(row, 0));
        // QRect::bottom() is the last pixel inside. In a viewport 80 high it is 79, so a second
        // row 40 high from 40 to 79 still counts as whole.
        if (at.top() < 0 || at.bottom() > shown.bottom())
            cut << QStringLiteral("%1 %2x%3+%4+%5 in %6x%7")
                       .arg(choice.itemText(row))
                       .arg(at.width())
                       .arg(at.height())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(shown.width())
                       .arg(shown.height());
    }
    // Empty when no row is cut, so the test compares with an empty string and a failure prints the
    // rows at fault with their sizes.
    return cut.join(QStringLiteral("; "));
}

} // namespace

class ChoicePopupTest : public QObject {
    Q_OBJECT

private slots:
    void anOpenedChoiceShowsEveryItemWhole_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("choices");
        const QStringList currencies{QStringLiteral("MXN"), QStringLiteral("USD")};
        const QStringList roles{QStringLiteral("Administrador"), QStringLiteral("Cajero"),
                                QStringLiteral("Kiosco")};
        // Each of the four cases runs in both themes, eight rows in all; the theme is part of the
        // row's name to keep the names apart.
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("currencies in a dialog, %s", theme)
                << "dialog" << QSize(1366, 768) << dark << currencies;
            QTest::addRow("roles in a dialog at 800x600, %s", theme)
                << "dialog" << QSize(800, 600) << dark << roles;
            QTest::addRow("currencies in a page, %s", theme)
                << "dialog" << QSize(600, 600) << dark << currencies;
            QTest::addRow("roles in a bottom sheet at 800x600, %s", theme)
                << "sheet" << QSize(800, 600) << dark << roles;
        }
    }
    void anOpenedChoiceShowsEveryItemWhole() {
        QFETCH(QString, holder);
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        QFETCH(QStringList, choices);
        (dark ? VeltoTheme::dark() : VeltoTheme::light()).applyToApplication();
        QWidget shell;
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QWidget* body = formWith(choices);
        // Just one of the two is set, depending on the holder; the other stays null, and the
        // cleanup at the end goes by that.
        QPointer<ResponsiveDialog> dialog;
        QPointer<AdaptiveSheet> sheet;
        if (holder == "dialog") {
            dialog = new ResponsiveDialog(&shell, QStringLiteral("Cobrar"), body, std::nullopt, true);
            dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
            dialog->open();
        } else {
            sheet = new AdaptiveSheet(shell, body, AdaptiveSheetCaps{36, 24, 720, 0.9, 0.92});
            // An 800 wide window would give the dialog form by default. Raising the limit to 801
            // puts this width below it, and the check that follows confirms the sheet form.
            sheet->setSheetBelow(window.width() + 1);
            (void)sheet->open();
            QVERIFY(sheet->isSheet());
        }
        auto* choice = body->findChild<QComboBox*>(QStringLiteral("choice"));
        QTRY_VERIFY(choice->isVisible());
        choice->window()->activateWindow();
        // A click in an inactive window may not give the choice the focus, which the check on
        // focusWidget() needs.
        QTRY_VERIFY(choice->window()->isActiveWindow());
        // Opened by a click, which gives the choice the focus first.
        QTest::mouseClick(choice, Qt::LeftButton);
        QTRY_VERIFY(choice->view()->isVisible());
        QCOMPARE(choice->window()->focusWidget(), choice);
        QCOMPARE(cutRows(*choice), QString());
        // Pictures are an extra: they are saved just when the variable names a folder, and the
        // outcome does not depend on them.
        if (const QString folder = qEnvironmentVariable("VELTO_SHOTS"); !folder.isEmpty())
            choice->view()->window()->grab().save(
                QDir(folder).filePath(QStringLiteral("choice-popup-%1.png").arg(QTest::currentDataTag())));
        // The popup is a window of its own, so it is closed before the form that holds its combo
        // box goes.
        choice->hidePopup();
        if (dialog != nullptr)
            delete dialog;
        if (sheet != nullptr)
            sheet->dismiss();
    }
};

VELTO_TEST(ChoicePopupTest)
#include "tst_choice_popup.moc"
