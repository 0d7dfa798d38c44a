/*
 * Saves a new customer over a database whose write fails, then presses the same button again in
 * the same window. The store runs on in-memory files, and the fault is set only once the form is
 * filled, so start-up and sign-in write normally. Between the presses the store's customer list
 * must still be empty; after the second it holds one record.
 */
#include "app/velto_app.h"
#include "clientes_scene.h"
#include "support/grouped_test.h"
#include "support/memory_files.h"
#include "widgets/message_bar.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

using namespace velto;

// A failing disk under the store: the save's error is shown, the page and what was typed stay, and
// "Guardar" can be pressed again.
class CustomerEditorFailureTest : public QObject {
    Q_OBJECT

private slots:
    // The failed write is expected here, so the database's warnings are muted. Filter rules hold
    // for the whole process, hence the reset in cleanup().
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void aFailedSaveShowsItsErrorAndKeepsTheForm() {
        test::MemoryFiles files;
        test::StoreFixture fixture;
        // Set before start(), which hands out the store that works on these files.
        fixture.data.db = files.open();
        test::TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.setSection(VeltoSection::clientes);
        VeltoThemeController theme;
        VeltoApp app(store, theme);
        app.resize(1366, 768);
        app.show();
        QCoreApplication::processEvents();
        auto* page = app.findChild<ClientesPage*>();
        CustomerEditorPage* editor = showCustomerEditor(*page, store);
        QCoreApplication::processEvents();
        editor->findChild<QLineEdit*>(QStringLiteral("customerName"))->setText(QStringLiteral("Ana"));
        editor->findChild<QLineEdit*>(QStringLiteral("customerCity"))->setText(QStringLiteral("Colima"));

        // The fault meets the first save alone: the second press below succeeds with nothing reset
        // in between.
        files.faulty->fail({.operation = quarnel::FileOperation::write, .path = files.path});
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QVERIFY(!app.messages().currentText().isEmpty());
        QCOMPARE(app.navigator().top()->content(), editor);
        QVERIFY(editor->saveButton()->isEnabled());
        QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("customerCity"))->text(),
                 QStringLiteral("Colima"));
        QVERIFY(store.lists().customers.empty());

        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(store.lists().customers.size(), size_t(1));
        QCOMPARE(store.lists().customers.front().city, std::optional<QString>(QStringLiteral("Colima")));
        // Depth 0 means that the editor has left the navigator, which the failed save did not
        // cause.
        QCOMPARE(app.navigator().depth(), 0);
    }
};

VELTO_TEST(CustomerEditorFailureTest)
#include "tst_customer_editor_failure.moc"
