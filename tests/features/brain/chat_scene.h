/*
 * Stages the assistant's chat over a test store and builds the messages and proposals it lists.
 * Constructing the scene starts the store and signs in; a test then stores records with put and
 * calls open, or reload when the page is already up. Pushes asked for by the page land in two
 * parallel vectors, entry by entry. The helpers that reach the list, its model and its row layout
 * need open to have run.
 */
#pragma once

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "features/brain/brain_chat_delegate.h"
#include "features/brain/brain_chat_model.h"
#include "features/brain/brain_chat_view.h"
#include "features/brain/brain_page.h"
#include "support/store_fixtures.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <vector>

namespace velto::test {

// The chat alone in a window of the given size over a store with `role` signed in (an administrator
// unless given); the pages its routes push are recorded instead of opened.
struct ChatScene {
    // Each reading of the clock a second after the last, so a question comes before its answer.
    ScopedNow clock{[at = DateTime::local(2026, 3, 2, 12, 0)]() mutable {
        // The second is added before the return, so the first reading is 12:00:01 and the next
        // 12:00:02.
        at = at.addSeconds(1);
        return at;
    }};
    // Declared after the clock, so the fixture is built under the scripted time and goes before
    // it.
    StoreFixture fixture;
    std::vector<AssistantDestination> pushed;
    std::vector<QWidget*> pushedFrom;
    std::unique_ptr<QWidget> window;
    // Owned by the window and null until open; the window is declared after the fixture, so the
    // page goes before its store.
    BrainPage* page = nullptr;

    explicit ChatScene(std::optional<QUrl> cloudOrigin = std::nullopt, UserRole role = UserRole::admin) {
        // The origin has to be in place before start.
        if (cloudOrigin)
            fixture.cloudOrigin = *cloudOrigin;
        fixture.start().signIn(role);
    }

    TestStore& store() { return *fixture.store; }

    AssistantOpeners openers() {
        // The null page returned means nothing opened; the capture of this ties the openers to the
        // scene's lifetime.
        return {.push =
                    [this](QWidget& from, AssistantDestination destination) {
                        pushed.push_back(destination);
                        pushedFrom.push_back(&from);
                        return QPointer<PushedPage>();
                    },
                .openAssistant = [](QWidget&) {}};
    }

    BrainPage& open(QSize size = {1366, 768}) {
        window = std::make_unique<QWidget>();
        auto* rows = new QVBoxLayout(window.get());
        rows->setContentsMargins(0, 0, 0, 0);
        page = new BrainPage(store(), openers(), window.get());
        rows->addWidget(page);
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
        return *page;
    }

    void put(const BrainMessage& message) {
        fixture.put(QStringLiteral("brain_messages"), message.id, message.toMap());
    }
    void put(const AiProposal& proposal) {
        fixture.put(QStringLiteral("brain_proposals"), proposal.id, proposal.toMap());
    }
    void reload() {
        store().reload();
        QCoreApplication::processEvents();
    }

    BrainChatView& list() const { return *page->findChild<BrainChatView*>(); }
    const BrainChatModel& model() const { return static_cast<const BrainChatModel&>(*list().model()); }
    // The rectangle is in viewport coordinates, as clickDetail needs for its click.
    ChatRowLayout layoutOf(int row) const {
        const auto& delegate = static_cast<const BrainChatDelegate&>(*list().itemDelegate());
        return delegate.layoutOf(model().rowAt(row), list().visualRect(model().index(row)), list().font());
    }
    void clickDetail(int row) const {
        // Scrolling comes first, since it moves the rectangle that layoutOf reads.
        list().scrollTo(model().index(row));
        QCoreApplication::processEvents();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, layoutOf(row).detail.center());
    }
};

// Minute 5 gives 10:05; below minute 120 a message is older than anything stamped by the scene's
// clock.
inline BrainMessage chatMessage(const QString& id, const QString& role, const QString& text, int minute,
                                std::optional<QString> proposalId = std::nullopt,
                                std::optional<QString> route = std::nullopt) {
    return BrainMessage{.id = id,
                        .role = role,
                        .text = text,
                        .createdAt = DateTime::local(2026, 3, 2, 10, 0).addSeconds(minute * 60),
                        .proposalId = std::move(proposalId),
                        .detailRoute = std::move(route)};
}

// Counts from 9:00, an hour before a chatMessage of the same minute; the id "p1" gives the key
// "key-p1".
inline AiProposal quoteProposalFor(const QString& id, const QString& summary,
                                   AiProposalStatus status = AiProposalStatus::proposed, int minute = 0) {
    return AiProposal{.id = id,
                      .action = AiProposalAction::quoteCreate,
                      .summary = summary,
                      .idempotencyKey = QStringLiteral("key-") + id,
                      .status = status,
                      .createdAt = DateTime::local(2026, 3, 2, 9, 0).addSeconds(minute * 60)};
}

} // namespace velto::test
