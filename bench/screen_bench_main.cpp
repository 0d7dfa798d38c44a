/*
 * Sets up the heap, Qt and the local time zone before the registered benchmarks run.
 */
#include "screen_bench_main.h"

#include "core/local_zone.h"
#include "large_page_heap.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace bench {

int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& teardown) {
    velto::useLargePagesForHeap();
    // Qt picks its platform plugin while QApplication is constructed, so this comes first; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velto::pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed before `app`, which goes on return.
    if (teardown)
        teardown();
    return 0;
}

} // namespace bench
