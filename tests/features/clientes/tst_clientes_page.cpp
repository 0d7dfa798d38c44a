/*
 * Drives the customer list page inside a scene: customers go into the scene's store, and the tests
 * read what the open page makes of them in its title, its model and its list. The scene comes up
 * before the customers are saved, so the page has to follow changes in the store. The search field
 * narrows the model, and the list then shows a table, cards or an empty note, depending on the
 * rows left and its own width. Mouse clicks aim at rectangles the views report, so the layout must
 * have settled before a rectangle is read.
 */
#include "clientes_scene.h"
#include "features/clientes/customer_card_view.h"
#include "features/clientes/customer_catalog_list.h"
#include "features/clientes/customer_list_model.h"
#include "features/clientes/customer_table_view.h"
#include "features/clientes/detalle/cliente_detalle_page.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::storedCustomer;

namespace {

// Twelve customers: three with "55" in the name or the phone, one with blanks in its phone, one
// without a name.
void storeTwelve(test::TestStore& store) {
    // The values are tied to the expectations below. "55" sits in the name of c02, at the start of
    // c03's phone and at the end of c04's, which gives the count of 3. c06 has neither phone nor
    // mail, for the dash in the contact column. Changing an entry can shift several tests at once.
    const std::vector<Customer> customers{
        storedCustomer("c01", QStringLiteral("Panadería Sol"), QStringLiteral("33 36 15 20 48")),
        storedCustomer("c02", "Abarrotes 55", std::nullopt, QStringLiteral("abarrotes@correo.mx")),
        storedCustomer("c03", "Beto Ruiz", QStringLiteral("5512345678"), QStringLiteral("beto@correo.mx")),
        storedCustomer("c04", QStringLiteral("Carla Díaz"), QStringLiteral("3312345555")),
        storedCustomer("c05", "Daniel Mora", QStringLiteral("3311112222")),
        storedCustomer("c06", "Elena Paz"),
        storedCustomer("c07", "Fernanda Rey", QStringLiteral("3322223333")),
        storedCustomer("c08", "Gabriel Sosa", std::nullopt, QStringLiteral("gabriel@correo.mx")),
        storedCustomer("c09", "Hugo Vela", QStringLiteral("818 000 1111")),
        storedCustomer("c10", "Irma Luna"),
        storedCustomer("c11", "Julio Cano"),
        storedCustomer("c12", ""),
    };
    // Saved one by one into a store the page already watches, so the list is refreshed while it is
    // on screen.
    for (const Customer& customer : customers)
        store.saveCustomer(customer);
}

// Sorting makes the result independent of the order in which the model lists its rows. Expected
// lists must therefore be written in sorted order too.
QStringList shownNames(const CustomerListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row, CustomerListModel::nameColumn)).toString());
    names.sort();
    return names;
}

// The field is found by its object name and stays owned by the page. A renamed field would give
// null here, and the callers dereference the result unchecked.
QLineEdit* searchOf(ClientesPage& page) {
    return page.findChild<QLineEdit*>(QStringLiteral("customerSearch"));
}

} // namespace

class ClientesPageTest : public QObject {
    Q_OBJECT

private slots:
    // The title counts the store while the model holds the filtered rows, so after the search the
    // two differ: 12 in the title, 3 in the model.
    void theTitleCountsEveryCustomerWhateverTheSearch() {
        test::ClientesScene scene;
        storeTwelve(scene.store());
        QCOMPARE(scene.title(), QStringLiteral("Clientes (12)"));
        // Typed key by key, unlike the setText of the data-driven test, so the filter also runs on
        // the partial query "5".
        QTest::keyClicks(searchOf(scene.page()), "55");
        QCOMPARE(scene.page().listModel()->rowCount(), 3);
        QCOMPARE(scene.title(), QStringLiteral("Clientes (12)"));
        QVERIFY(scene.page().list()->showsTable());
        test::saveShots(*scene.app, QStringLiteral("clientes-search"));
    }

    // The business kind changes the noun in the title to "Pacientes"; the empty note is expected
    // to keep "clientes" even for a clinic.
    void aClinicWithoutPatientsSaysSo() {
        test::ClientesScene scene({1366, 768}, BusinessKind::clinic);
        QCOMPARE(scene.title(), QStringLiteral("Pacientes (0)"));
        QVERIFY(scene.page().list()->showsEmptyNote());
        auto* note = scene.page().findChild<QLabel*>(QStringLiteral("customersEmpty"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("No hay clientes todavía"));
        test::saveShots(*scene.app, QStringLiteral("clientes-empty"));
    }

    // Both halves of the rule have their rows: the query and the name meet in lower case, while
    // the phone is matched character by character, blanks included.
    void theSearchLooksAtTheNameInLowerCaseAndThePhoneAsStored_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("upper case finds the name") << "PAN" << QStringList{QStringLiteral("Panadería Sol")};
        // The stored name has "í", so the plain "i" of the query is a different character and the
        // row is not found.
        QTest::newRow("accents are not folded") << "panaderia" << QStringList{};
        QTest::newRow("accented query in upper case")
            << QStringLiteral("DÍAZ") << QStringList{QStringLiteral("Carla Díaz")};
        QTest::newRow("55 in the name or the phone")
            << "55" << QStringList{"Abarrotes 55", "Beto Ruiz", QStringLiteral("Carla Díaz")};
        // "33 36 15 20 48" holds these four digits, but with a blank between 33 and 36, so they
        // are no substring of it.
        QTest::newRow("separators are not ignored") << "3336" << QStringList{};
        QTest::newRow("the phone with its blanks") << "33 36" << QStringList{QStringLiteral("Panadería Sol")};
        // "panadería sol" ends right after the "l", so the trailing blank of the query has nothing
        // to match.
        QTest::newRow("a blank is not trimmed") << "sol " << QStringList{};
        QTest::newRow("a search that matches nobody") << "zz" << QStringList{};
    }
    void theSearchLooksAtTheNameInLowerCaseAndThePhoneAsStored() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        test::ClientesScene scene;
        storeTwelve(scene.store());
        searchOf(scene.page())->setText(query);
        QCOMPARE(shownNames(*scene.page().listModel()), found);
        // The note must appear exactly when the filter leaves no row, so this one comparison
        // covers the rows with matches and those without.
        QCOMPARE(scene.page().list()->showsEmptyNote(), found.isEmpty());
        // Clearing the field has to bring back the full list, which shows that the filter hides
        // customers without dropping them from the model.
        searchOf(scene.page())->clear();
        QCOMPARE(scene.page().listModel()->rowCount(), 12);
    }

    void theRowsShowContactFiscalDataAndInitial() {
        test::ClientesScene scene;
        storeTwelve(scene.store());
        Customer withRfc = storedCustomer("c13", "Karla Ortiz");
        withRfc.rfc = QStringLiteral("OIKK800101AB1");
        scene.store().saveCustomer(withRfc);
        const CustomerListModel& model = *scene.page().listModel();
        // Looks the row up by customer id, so the checks do not depend on row order. An id that is
        // not listed yields "missing", which makes the comparison fail with a readable text.
        const auto cell = [&model](const QString& id, int column, int role = Qt::DisplayRole) {
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.data(model.index(row, 0), CustomerListModel::idRole) == id)
                    return model.data(model.index(row, column), role).toString();
            }
            return QStringLiteral("missing");
        };
        // The contact cell has four cases: phone and mail on two lines, one of them alone without
        // a line break, or a dash when both are absent. Three of them are checked here.
        QCOMPARE(cell("c06", CustomerListModel::contactColumn), QStringLiteral("—"));
        QCOMPARE(cell("c03", CustomerListModel::contactColumn), QStringLiteral("5512345678\nbeto@correo.mx"));
        QCOMPARE(cell("c02", CustomerListModel::contactColumn), QStringLiteral("abarrotes@correo.mx"));
        QCOMPARE(cell("c03", CustomerListModel::fiscalColumn), QStringLiteral("—"));
        QCOMPARE(cell("c13", CustomerListModel::fiscalColumn), QStringLiteral("OIKK800101AB1"));
        // c12 has an empty name and so no first letter to show; "?" takes its place.
        QCOMPARE(cell("c12", 0, CustomerListModel::initialRole), QStringLiteral("?"));
        QCOMPARE(cell("c01", 0, CustomerListModel::initialRole), QStringLiteral("P"));
        QCOMPARE(model.headerData(CustomerListModel::nameColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Cliente"));
        QCOMPARE(model.headerData(CustomerListModel::fiscalColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Datos fiscales"));
    }

    void theBodyWidthChoosesTableOrCards() {
        // No scene is needed here: the list works directly on a model. The model is declared first
        // so that it outlives the list, which is destroyed before it.
        CustomerListModel model;
        model.setCustomers({storedCustomer("c1", "Ana"), storedCustomer("c2", "Beto")});
        CustomerCatalogList list(model);
        list.resize(719, 500);
        list.show();
        QCoreApplication::processEvents();
        QVERIFY(list.showsCards());
        // One pixel more than before crosses the limit: 719 gives cards, 720 gives the table. The
        // events are processed after each resize so that the switch has happened before it is
        // checked.
        list.resize(720, 500);
        QCoreApplication::processEvents();
        QVERIFY(list.showsTable());
        // The table shares its width 4:3:3 before the 48 px pencil.
        CustomerTableView* table = list.table();
        QCOMPARE(table->columnWidth(CustomerListModel::editColumn), 48);
        // Only the order of the two widths is compared, so the test does not depend on the pixels
        // that frame and rounding take.
        QVERIFY(table->columnWidth(CustomerListModel::nameColumn) >
                table->columnWidth(CustomerListModel::contactColumn));
        // Neither "Ana" nor "Beto" contains the query, so the model runs empty. The note is
        // expected at once, without a turn of the event loop.
        model.setQuery(QStringLiteral("nadie"));
        QVERIFY(list.showsEmptyNote());
    }

    void aNarrowWindowShowsCards() {
        test::ClientesScene scene({800, 600});
        storeTwelve(scene.store());
        QCoreApplication::processEvents();
        // The window is 800 wide, yet the list is narrower than the limit because it does not get
        // the full window width. The choice depends on the list's own width, not on the window's.
        QVERIFY(scene.page().list()->width() < CustomerCatalogList::tableFrom);
        QVERIFY(scene.page().list()->showsCards());
        test::saveShots(*scene.app, QStringLiteral("clientes-narrow"));
        scene.app->resize(1366, 768);
        QCoreApplication::processEvents();
        QVERIFY(scene.page().list()->showsTable());
        test::saveShots(*scene.app, QStringLiteral("clientes-wide"));
    }

    void rowsAndCardsOpenTheCustomerAndPencilsTheEditor() {
        test::ClientesScene scene;
        storeTwelve(scene.store());
        // Gives the id of the customer on the top page, or an empty string when nothing is pushed
        // or the top page is something else, such as the editor. A wrong page then fails a
        // comparison instead of dereferencing null.
        const auto detailShown = [&scene] {
            PushedPage* top = scene.app->navigator().top();
            auto* detail = top != nullptr ? qobject_cast<ClienteDetallePage*>(top->content()) : nullptr;
            return detail != nullptr ? detail->customerId() : QString();
        };
        // Needs a pushed page, because top() is used unchecked. The events are processed so that
        // the page is gone before the next click lands on the list.
        const auto back = [&scene] {
            scene.app->navigator().top()->dismiss();
            QCoreApplication::processEvents();
        };
        CustomerTableView* table = scene.page().list()->table();
        const QModelIndex first = table->model()->index(0, CustomerListModel::nameColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(detailShown(), first.data(CustomerListModel::idRole).toString());
        QCOMPARE(scene.topTitle(), first.data(CustomerListModel::nameRole).toString());
        back();

        // A different row from the first click, so a page left over from that step could not pass
        // for the right one.
        const QModelIndex pencil = table->model()->index(2, CustomerListModel::editColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(pencil).center());
        QVERIFY(scene.editor() != nullptr);
        QCOMPARE(scene.editor()->findChild<QLineEdit*>(QStringLiteral("customerName"))->text(),
                 pencil.siblingAtColumn(0).data(CustomerListModel::nameRole).toString());
        // A depth of 1 shows that the pencil opened the editor alone; a click that also opened the
        // customer would have pushed two pages.
        QCOMPARE(scene.app->navigator().depth(), 1);
        back();

        scene.resize(700);
        CustomerCardView* cards = scene.page().list()->cards();
        // The card rectangle is read only after the switch, since the cards have to be laid out at
        // the new width for the click to hit.
        QTRY_VERIFY(scene.page().list()->showsCards());
        const QModelIndex card = cards->model()->index(1, 0);
        const QRect area = cards->visualRect(card);
        // The pencil is painted by the delegate and is no widget of its own, so its place is
        // worked out from the card's rectangle.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          CustomerCardDelegate::pencilArea(area).center());
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(scene.editor()->findChild<QLineEdit*>(QStringLiteral("customerName"))->text(),
                 card.data(CustomerListModel::nameRole).toString());
        back();
        // Same card, but its centre, which has to lie outside the pencil area: this click opens
        // the customer.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, area.center());
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(detailShown(), card.data(CustomerListModel::idRole).toString());
        back();

        QTest::mouseClick(scene.page().findChild<QPushButton*>(QStringLiteral("newCustomer")),
                          Qt::LeftButton);
        QCOMPARE(scene.topTitle(), QStringLiteral("Nuevo cliente"));
        QVERIFY(scene.editor()->findChild<QLineEdit*>(QStringLiteral("customerName"))->text().isEmpty());
    }

    void aSavedCustomerShowsUpInTheList() {
        test::ClientesScene scene;
        storeTwelve(scene.store());
        // The filter is set before the customer exists, so the later save has to pass through an
        // active search.
        searchOf(scene.page())->setText(QStringLiteral("zapata"));
        QVERIFY(scene.page().list()->showsEmptyNote());
        scene.store().saveCustomer(storedCustomer("c20", "Rosa Zapata"));
        // The total rises from 12 to 13, and the new row matches "zapata" in lower case, so the
        // note gives way to the table without the query being touched.
        QCOMPARE(scene.title(), QStringLiteral("Clientes (13)"));
        QCOMPARE(shownNames(*scene.page().listModel()), QStringList{"Rosa Zapata"});
        QVERIFY(scene.page().list()->showsTable());
    }
};

VELTO_TEST(ClientesPageTest)
#include "tst_clientes_page.moc"
