// The assistant's chat following one new answer, in a conversation of 10,000 stored messages (every
// fifth reply with a proposal of its own, some of them older purchase texts) and 1,000 proposals, the last
// hundred of them listed after the messages unless decided: the
// rows worked out again, the list laid out and the conversation painted. The target is under 16 ms, one
// frame. The answer itself (the store writing and re-reading the conversation) is outside the measure. Run it
// in a Release build.
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "features/brain/brain_chat_view.h"
#include "features/brain/brain_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int messageCount = 10'000;
constexpr int proposalCount = 1'000;

QString numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

void fillConversation(quarnel::Database& db, const DateTime& start) {
    const quarnel::StoreRef messages = quarnel::stringMapStoreFactory.store(QStringLiteral("brain_messages"));
    const quarnel::StoreRef proposals =
        quarnel::stringMapStoreFactory.store(QStringLiteral("brain_proposals"));
    db.transaction([&](quarnel::Transaction& txn) {
        for (int n = 0; n < proposalCount; ++n) {
            AiProposal proposal;
            proposal.id = numbered("prop-", n);
            proposal.action =
                n % 10 == 0 ? AiProposalAction::purchaseOrderCreate : AiProposalAction::quoteCreate;
            proposal.summary = QStringLiteral("Cotizar %1 × Artículo %2").arg(1 + n % 9).arg(n);
            proposal.status = AiProposalStatus(n % 7);
            proposal.createdAt = start.addSeconds(qint64(n) * 10);
            proposals.record(proposal.id).put(txn, proposal.toMap());
        }
        for (int n = 0; n < messageCount; ++n) {
            BrainMessage message;
            message.id = numbered("msg-", n);
            message.createdAt = start.addSeconds(qint64(n) * 5);
            if (n % 2 == 0) {
                message.role = QStringLiteral("user");
                message.text = QStringLiteral("¿Cómo voy hoy? pregunta %1").arg(n);
            } else {
                message.role = QStringLiteral("assistant");
                message.text =
                    n % 20 == 1 ? QStringLiteral("Reposición sugerida (solo lectura): • comprar agua")
                                : QStringLiteral("Hoy llevas $%1.00 en %2 tickets; lo que más vendiste fue "
                                                 "café molido y pan dulce.")
                                      .arg(n * 3)
                                      .arg(n % 40);
                if (n % 10 == 3)
                    message.proposalId = numbered("prop-", (n / 10) % (proposalCount - 100));
                if (n % 4 == 1)
                    message.detailRoute = QStringLiteral("reportes");
            }
            messages.record(message.id).put(txn, message.toMap());
        }
    });
}

struct Conversation {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<QWidget> window;
    BrainPage* page = nullptr;

    Conversation() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        fillConversation(*db, now().addDays(-30));
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        window = std::make_unique<QWidget>();
        window->resize(1366, 768);
        page = new BrainPage(*store, AssistantOpeners{}, window.get());
        page->setGeometry(323, 38, 720, 690);
        window->show();
        QApplication::processEvents();
    }

    // The next question and its answer stored as the store does, without the chat hearing of it yet.
    void storeAnswer() const {
        const QSignalBlocker quiet(store.get());
        QCoro::waitFor(store->askBrain(QStringLiteral("¿Qué cambió?")));
    }

    // What the notification costs on screen: the chat refreshed, laid out, its cards in view made and
    // the conversation painted at once (the header, the suggestions and the field do not change). The seconds
    // of each step are added to `steps`.
    void notify(std::array<double, 3>& steps) const {
        QElapsedTimer clock;
        clock.start();
        emit store->changed();
        steps[0] += clock.nsecsElapsed() / 1e9;
        clock.restart();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        steps[1] += clock.nsecsElapsed() / 1e9;
        clock.restart();
        page->findChild<BrainChatView*>()->viewport()->repaint();
        steps[2] += clock.nsecsElapsed() / 1e9;
    }
};

// The milliseconds per iteration of the refresh, the layout and the painting.
void reportSteps(benchmark::State& state, const std::array<double, 3>& steps) {
    const double per = 1000.0 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["refresh_ms"] = steps[0] * per;
    state.counters["layout_ms"] = steps[1] * per;
    state.counters["paint_ms"] = steps[2] * per;
}

std::unique_ptr<Conversation> shared;

Conversation& conversation() {
    if (!shared)
        shared = std::make_unique<Conversation>();
    return *shared;
}

void BM_BrainChatNewAnswer(benchmark::State& state) {
    Conversation& chat = conversation();
    std::array<double, 3> steps{};
    for (auto _ : state) {
        state.PauseTiming();
        chat.storeAnswer();
        state.ResumeTiming();
        chat.notify(steps);
    }
    reportSteps(state, steps);
    const auto* list = chat.page->findChild<BrainChatView*>();
    state.counters["messages"] = double(chat.store->state().assistant.brainMessages.size());
    state.counters["proposals"] = double(chat.store->state().assistant.brainProposals.size());
    state.counters["rows"] = double(list->model()->rowCount());
    state.counters["cards"] = double(list->rowsWithCards().size());
}

// A notification that changed nothing of the assistant's, as any other change of the store sends.
void BM_BrainChatOtherNotification(benchmark::State& state) {
    Conversation& chat = conversation();
    std::array<double, 3> steps{};
    for (auto _ : state)
        chat.notify(steps);
    reportSteps(state, steps);
}

} // namespace

BENCHMARK(BM_BrainChatNewAnswer)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5);
BENCHMARK(BM_BrainChatOtherNotification)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
