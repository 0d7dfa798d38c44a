#include "citas_scene.h"
#include "features/citas/appointment_look.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"

#include <QLabel>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

const QString previewName = QStringLiteral("appointmentPreview");

// Lucía's cut with Ana in chair 1 on Wednesday 10 at 09:00, and a blow-dry as an extra.
void fillPreview(CitasScene& scene, AppointmentStatus status = AppointmentStatus::booked) {
    scene.put(stylist("s-ana", "Ana"));
    scene.put(chair("p-1", "Sillón 1"));
    scene.put(CatalogItem("svc-corte", "SKU-1", "Corte", ItemKind::service, 250, BusinessKind::salon));
    scene.put(CatalogItem("svc-peinado", "SKU-2", "Peinado", ItemKind::service, 180, BusinessKind::salon));
    Customer lucia;
    lucia.id = QStringLiteral("c-lucia");
    lucia.name = QStringLiteral("Lucía Pérez");
    scene.put(lucia);
    Appointment cut = booking("cut", onDay(10, 9, 0), 45, QStringLiteral("s-ana"), QStringLiteral("p-1"));
    cut.customerId = QStringLiteral("c-lucia");
    cut.extraServiceIds = {QStringLiteral("svc-peinado"), QStringLiteral("svc-gone")};
    cut.notes = QStringLiteral("Trae foto del corte");
    cut.status = status;
    scene.put(cut);
}

ResponsiveDialog* openPreview(CitasScene& scene) {
    scene.scrollTo(8);
    const QRectF block = *scene.blockOf(QStringLiteral("cut"), 2);
    tapOn(scene.body(), block.center().toPoint());
    auto* dialog = scene.app->findChild<ResponsiveDialog*>(previewName);
    if (dialog == nullptr || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 1000))
        return nullptr;
    return dialog;
}

QPushButton* buttonIn(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisibleTo(dialog))
            return button;
    }
    return nullptr;
}

bool previewGone(CitasScene& scene) {
    return QTest::qWaitFor(
        [&scene] { return scene.app->findChild<ResponsiveDialog*>(previewName) == nullptr; }, 1000);
}

} // namespace

class AppointmentPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void thePreviewShowsTheAppointment() {
        CitasScene scene;
        fillPreview(scene);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("previewStart"))->text(),
                 QStringLiteral("10 jun 2026 09:00"));
        QVERIFY(
            dialog->findChild<QLabel*>(QStringLiteral("previewSummary"))
                ->text()
                .startsWith(QStringLiteral("09:00–09:45 · Lucía Pérez\nCorte\nAna · Sillón 1\nSin avisar")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("previewStatus"))->text(),
                 QStringLiteral("Apartada"));
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("✦ Peinado")));
        QVERIFY(texts.contains(QStringLiteral("✦ svc-gone")));
        QVERIFY(texts.contains(QStringLiteral("Trae foto del corte")));
        for (const char* action :
             {"Cerrar", "Editar", "Cobrar", "Solicitar confirmación", "Cliente confirmó"})
            QVERIFY2(buttonIn(dialog, QString::fromUtf8(action)) != nullptr, action);
        saveShots(*dialog, QStringLiteral("citas-preview"));
        QTest::mouseClick(buttonIn(dialog, QStringLiteral("Cerrar")), Qt::LeftButton);
        QVERIFY(previewGone(scene));
        QVERIFY(scene.opened.empty());
    }

    void aClosedAppointmentOffersOnlyEditing_data() {
        QTest::addColumn<AppointmentStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("cancelled") << AppointmentStatus::cancelled << QStringLiteral("Cancelada");
        QTest::newRow("charged") << AppointmentStatus::charged << QStringLiteral("Cobrada");
        QTest::newRow("no-show") << AppointmentStatus::noShow << QStringLiteral("No se presentó");
    }
    void aClosedAppointmentOffersOnlyEditing() {
        QFETCH(AppointmentStatus, status);
        QFETCH(QString, label);
        CitasScene scene;
        fillPreview(scene, status);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("previewStatus"))->text(), label);
        QVERIFY(buttonIn(dialog, QStringLiteral("Editar")) != nullptr);
        QCOMPARE(buttonIn(dialog, QStringLiteral("Cobrar")), nullptr);
        QCOMPARE(buttonIn(dialog, QStringLiteral("Solicitar confirmación")), nullptr);
        QCOMPARE(buttonIn(dialog, QStringLiteral("Cliente confirmó")), nullptr);
        dialog->reject();
    }

    void editAndWhatsAppGoToTheirCallbacks_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::newRow("Editar") << QStringLiteral("Editar") << QStringLiteral("edit");
        QTest::newRow("Solicitar confirmación")
            << QStringLiteral("Solicitar confirmación") << QStringLiteral("whatsApp");
    }
    void editAndWhatsAppGoToTheirCallbacks() {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        CitasScene scene;
        fillPreview(scene);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(buttonIn(dialog, button), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&scene] { return !scene.opened.empty(); }, 1000));
        QCOMPARE(scene.opened.size(), 1u);
        QCOMPARE(scene.opened.front().what, opened);
        QCOMPARE(scene.opened.front().appointmentId, QStringLiteral("cut"));
        QVERIFY(previewGone(scene));
    }

    void theClientsConfirmationTurnsTheBlockGreen() {
        CitasScene scene;
        fillPreview(scene);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(buttonIn(dialog, QStringLiteral("Cliente confirmó")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&scene] {
                return scene.stored(QStringLiteral("cut"))->clientConfirm == ClientConfirmStatus::confirmed;
            },
            1000));
        QCOMPARE(scene.stored(QStringLiteral("cut"))->status, AppointmentStatus::confirmed);
        QCOMPARE(appointmentStatusColor(*scene.body().blocksOf(2).front().appointment), QColor(0xFF4CAF50));
    }

    // What a sync does to the appointment while its preview is open stands: the confirmation is
    // written onto the appointment as stored then, and one removed meanwhile is not brought back.
    void theConfirmationActsOnTheAppointmentAsStoredThen_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("changed") << false;
        QTest::newRow("removed") << true;
    }
    void theConfirmationActsOnTheAppointmentAsStoredThen() {
        QFETCH(bool, removed);
        CitasScene scene;
        fillPreview(scene);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        if (removed) {
            scene.fixture.storeRef(QStringLiteral("appointments"))
                .record(QStringLiteral("cut"))
                .deleteRecord(*scene.fixture.data.db);
        } else {
            Appointment moved = *scene.stored(QStringLiteral("cut"));
            moved.notes = QStringLiteral("Llega media hora tarde");
            scene.put(moved);
        }
        scene.reload();
        QPushButton* confirmed = buttonIn(dialog, QStringLiteral("Cliente confirmó"));
        QVERIFY(confirmed != nullptr);
        QTest::mouseClick(confirmed, Qt::LeftButton);
        QVERIFY(previewGone(scene));
        QCoreApplication::processEvents();
        const std::optional<Appointment> stored = scene.stored(QStringLiteral("cut"));
        if (removed) {
            QVERIFY(!stored.has_value());
            return;
        }
        QVERIFY(stored.has_value());
        QCOMPARE(stored->clientConfirm, ClientConfirmStatus::confirmed);
        QCOMPARE(stored->notes, std::optional<QString>(QStringLiteral("Llega media hora tarde")));
    }

    void chargingFillsTheTicketAndOpensTheTill() {
        CitasScene scene;
        fillPreview(scene);
        scene.open();
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(buttonIn(dialog, QStringLiteral("Cobrar")), Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&scene] { return scene.store().state().section == VeltoSection::caja; }, 1000));
        QStringList lines;
        for (const CartLine& line : scene.store().state().ticket.cart)
            lines.append(line.item.id);
        QCOMPARE(lines, (QStringList{"svc-corte", "svc-peinado"}));
        QCOMPARE(scene.store().state().ticket.ticketCustomer->id, QStringLiteral("c-lucia"));
        // The calendar, opened over the shell, steps aside for the till.
        QVERIFY(QTest::qWaitFor([&scene] { return scene.app->navigator().depth() == 0; }, 1000));
    }

    void aRefusedChargeLeavesTheCashiersTicketAlone() {
        CitasScene scene;
        fillPreview(scene);
        scene.put(
            CatalogItem("prod-shampoo", "SKU-3", "Shampoo", ItemKind::product, 120, BusinessKind::salon));
        Appointment cut = *scene.stored(QStringLiteral("cut"));
        cut.extraServiceIds = {QStringLiteral("prod-shampoo")};
        scene.put(cut);
        scene.open();
        scene.store().addToCart(*scene.store().itemById(QStringLiteral("svc-peinado")));
        ResponsiveDialog* dialog = openPreview(scene);
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(buttonIn(dialog, QStringLiteral("Cobrar")), Qt::LeftButton);
        // The blow-dry on the ticket is to go: the refusal brings it back.
        ResponsiveDialog* question = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                question =
                    scene.app->findChild<ResponsiveDialog*>(QStringLiteral("ticketReplacementQuestion"));
                return question != nullptr && question->isVisible();
            },
            1000));
        QTest::mouseClick(buttonIn(question, QStringLiteral("Reemplazar")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&scene] { return !scene.message().isEmpty(); }, 1000));
        QVERIFY(scene.message().contains(QStringLiteral("Shampoo")));
        QVERIFY(!scene.message().contains(QStringLiteral("Bad state")));
        const OpenTicket& ticket = scene.store().state().ticket;
        QCOMPARE(ticket.cart.size(), 1u);
        QCOMPARE(ticket.cart.front().item.id, QStringLiteral("svc-peinado"));
        QVERIFY(!ticket.ticketAppointment.has_value());
        QVERIFY(scene.store().state().section != VeltoSection::caja);
        QCOMPARE(scene.app->navigator().depth(), 1);
    }
};

VELTO_TEST(AppointmentPreviewTest)
#include "tst_appointment_preview.moc"
