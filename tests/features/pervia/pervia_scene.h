#pragma once

#include "core/clock.h"
#include "features/pervia/insight_card.h"
#include "features/pervia/pervia_panel.h"
#include "support/app_scene.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QtTest>
#include <vector>

namespace velto::test {

inline const DateTime perviaMorning = DateTime::local(2026, 3, 11, 9);

// A tracked product with nothing in stock: low stock, no supplier and no cost.
inline CatalogItem emptyShelfItem(const QString& id, const QString& name,
                                  BusinessKind kind = BusinessKind::retail) {
    CatalogItem item(id, QStringLiteral("SKU-") + id.toUpper(), name, ItemKind::product, 35.0, kind);
    return item;
}

inline Quote draftQuote(const QString& id, const DateTime& at) {
    Quote quote;
    quote.id = id;
    quote.title = QStringLiteral("Mostrador");
    quote.createdAt = at;
    quote.total = 480;
    return quote;
}

inline CustomerFollowUp lateFollowUp(const QString& id, const DateTime& due) {
    CustomerFollowUp followUp;
    followUp.id = id;
    followUp.customerId = QStringLiteral("c-1");
    followUp.title = QStringLiteral("Llamar para confirmar pedido");
    followUp.dueAt = due;
    return followUp;
}

inline Appointment upcomingAppointment(const QString& id, const DateTime& at) {
    Appointment appointment;
    appointment.id = id;
    appointment.startAt = at;
    appointment.serviceItemId = QStringLiteral("srv-1");
    return appointment;
}

// What the insight screens asked of the navigation.
struct OpenerLog {
    std::vector<AssistantDestination> pushed;
    int assistantOpened = 0;
};

// The root over a business of `kind` with `role` signed in (an administrator unless given), "now" fixed
// on a weekday morning, and openers that record what they are asked; a pushed destination shows as a
// titled stand-in page.
// Fixed before the store starts, so that the insights are found at that time.
struct PerviaClock {
    ScopedNow clock{perviaMorning};
};

struct PerviaScene : PerviaClock, AppScene {
    OpenerLog log;

    explicit PerviaScene(BusinessKind kind = BusinessKind::retail, QSize window = {1366, 768},
                         UserRole role = UserRole::admin)
        : AppScene(role, window, kind) {}

    AssistantOpeners openers() {
        return {.push = [this](QWidget&, AssistantDestination destination) -> QPointer<PushedPage> {
                    log.pushed.push_back(destination);
                    return app->navigator().push(new QLabel(QStringLiteral("Destino")),
                                                 QStringLiteral("Destino"));
                },
                .openAssistant = [this](QWidget&) { ++log.assistantOpened; }};
    }

    template <typename Record> void put(const QString& storeName, const Record& record) {
        fixture.put(storeName, record.id, record.toMap());
        store().reload();
    }

    // Opens the panel as the orb does; the panel shown.
    PerviaPanel* openPanel() {
        PerviaPanel::show(*app, store(), openers());
        settle();
        return panel();
    }
    PerviaPanel* panel() const { return app->findChild<PerviaPanel*>(); }
    AdaptiveSheet* sheet() const { return app->findChild<AdaptiveSheet*>(); }

    static void settle() {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
};

// The insight's card among the priorities (or, when `dense`, in its category group); null when absent.
inline InsightCard* cardOf(const QWidget& panel, const QString& id, bool dense = false) {
    for (InsightCard* card : panel.findChildren<InsightCard*>(QStringLiteral("insight-") + id)) {
        if (card->property("dense").toBool() == dense)
            return card;
    }
    return nullptr;
}

inline QAbstractButton* cardButton(const QWidget& panel, const QString& id, const char* name,
                                   bool dense = false) {
    InsightCard* card = cardOf(panel, id, dense);
    return card ? card->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace velto::test
