/*
 * Checks that the repositories write each entity's map form to the right store under its id, and
 * that the app's database opens in the documents folder. The tests work on real files in temporary
 * folders. They save through a repository but read back through the plain record interface, so a
 * wrong store name or id cannot cancel itself out.
 */
#include "data/store/open_io.h"
#include "data/store/quarnel_repositories.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_ref.h"
#include "support/temp_dir.h"

#include <QStandardPaths>
#include <QtTest>

using namespace velto;

namespace {
// A fixed time to hand to Customer::fromMap, so the result does not hang on the clock.
const DateTime readingTime = DateTime::local(2025, 9, 5, 9, 0);
} // namespace
using quarnel::stringMapStoreFactory;

class QuarnelRepositoriesTest : public QObject {
    Q_OBJECT

private:
    // The repositories share the returned handle; each test closes it explicitly once its checks
    // are done.
    static std::shared_ptr<quarnel::Database> open(const QString& path) {
        return quarnel::databaseFactoryIo().openDatabase(path);
    }

    // Goes around the repositories and reads the raw map by store name and id. The result is empty
    // when there is no such record.
    static std::optional<quarnel::Map> stored(const std::shared_ptr<quarnel::Database>& db,
                                              const QString& store, const QString& id) {
        return stringMapStoreFactory.store(store).record(id).get(*db);
    }

private slots:
    void saveWritesTheMapFormUnderTheIdAndReplacesIt() {
        test::TempDir dir;
        // Kept outside the block below, because the same file is opened a second time after it.
        const QString path = dir.filePath(QStringLiteral("velto.db"));
        {
            auto db = open(path);
            QuarnelQuoteRepository quotes(db, stringMapStoreFactory.store(QStringLiteral("quotes")));
            Quote quote;
            quote.id = QStringLiteral("q-1");
            quote.title = QStringLiteral("Primera");
            quote.createdAt = DateTime::local(2025, 9, 5, 14, 30);
            quotes.save(quote);
            // Same id, new title: the second save has to replace the first, which the count of 1
            // confirms.
            quote.title = QStringLiteral("Segunda");
            quotes.save(quote);
            QCOMPARE(stringMapStoreFactory.store(QStringLiteral("quotes")).count(*db), 1);
            // Closed before the file is opened again, so the second read cannot be served by this
            // handle.
            db->close();
        }
        // What was saved is on disk: a fresh open reads the second map.
        auto reopened = open(path);
        const auto map = stored(reopened, QStringLiteral("quotes"), QStringLiteral("q-1"));
        QVERIFY(map.has_value());
        QCOMPARE(Quote::fromMap(*map).title, QStringLiteral("Segunda"));
        reopened->close();
    }

    void eachRepositoryUsesItsStore() {
        test::TempDir dir;
        auto db = open(dir.filePath(QStringLiteral("velto.db")));
        // Each of these repositories is a temporary that lives just long enough for one save; the
        // records are read back together further down.
        QuarnelCatalogRepository(db, stringMapStoreFactory.store(QStringLiteral("items")))
            .save(CatalogItem(QStringLiteral("i-1"), QStringLiteral("CAFE"), QStringLiteral("Café"),
                              ItemKind::product, 35.0, BusinessKind::cafe));
        Customer customer;
        customer.id = QStringLiteral("c-1");
        customer.name = QStringLiteral("Ana");
        QuarnelCustomerRepository(db, stringMapStoreFactory.store(QStringLiteral("customers")))
            .save(customer);
        Sale sale;
        sale.id = QStringLiteral("s-1");
        sale.createdAt = DateTime::local(2025, 9, 5, 9, 0);
        QuarnelSalesRepository(db, stringMapStoreFactory.store(QStringLiteral("sales"))).save(sale);
        Appointment appointment;
        appointment.id = QStringLiteral("a-1");
        appointment.startAt = DateTime::local(2025, 9, 5, 10, 0);
        QuarnelAppointmentRepository(db, stringMapStoreFactory.store(QStringLiteral("appointments")))
            .save(appointment);
        // Unlike the others, this repository is given no store. It picks them itself, and the
        // reads below expect lots in "stock_lots" and serials in "stock_serials".
        QuarnelInventoryRepository inventory(db);
        inventory.saveLot(StockLot{QStringLiteral("l-1"), QStringLiteral("i-1"), QStringLiteral("L1"), 4.0});
        inventory.saveSerial(
            StockSerial{QStringLiteral("n-1"), QStringLiteral("i-1"), QStringLiteral("SN-1")});

        // One telling field per entity is enough to show that the record landed in the named store
        // and converts back.
        QCOMPARE(CatalogItem::fromMap(*stored(db, QStringLiteral("items"), QStringLiteral("i-1"))).name,
                 QStringLiteral("Café"));
        QCOMPARE(
            Customer::fromMap(*stored(db, QStringLiteral("customers"), QStringLiteral("c-1")), readingTime)
                .name,
            QStringLiteral("Ana"));
        QCOMPARE(Sale::fromMap(*stored(db, QStringLiteral("sales"), QStringLiteral("s-1"))).createdAt,
                 sale.createdAt);
        QCOMPARE(
            Appointment::fromMap(*stored(db, QStringLiteral("appointments"), QStringLiteral("a-1"))).startAt,
            appointment.startAt);
        QCOMPARE(StockLot::fromMap(*stored(db, QStringLiteral("stock_lots"), QStringLiteral("l-1"))).qty,
                 4.0);
        QCOMPARE(
            StockSerial::fromMap(*stored(db, QStringLiteral("stock_serials"), QStringLiteral("n-1"))).serial,
            QStringLiteral("SN-1"));
        // Closed while the temporary folder still exists; dir is declared first and so is
        // destroyed last.
        db->close();
    }

    void openVeltoDatabaseUsesTheDocumentsFolder() {
        test::TempDir home;
        // Points the home folder at a temporary one before any path is asked for, because the
        // documents location is derived from it.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        // Test mode lets QStandardPaths answer with separate test locations; here the ordinary
        // ones are wanted.
        QStandardPaths::setTestModeEnabled(false);
        const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                     .filePath(QStringLiteral("velto.db"));
        QCOMPARE(veltoDatabasePath(), expected);
        // Must come before the database is opened. If the path lay outside the temporary home, the
        // test would stop here instead of touching the user's own documents.
        QVERIFY(expected.startsWith(home.path()));

        auto db = openVeltoDatabase();
        // No file was put there beforehand, so finding one shows that opening creates it.
        QVERIFY(QFileInfo(expected).isFile());
        QCOMPARE(db->path(), QFileInfo(expected).absoluteFilePath());
        db->close();
    }
};

VELTO_TEST(QuarnelRepositoriesTest)
#include "tst_quarnel_repositories.moc"
