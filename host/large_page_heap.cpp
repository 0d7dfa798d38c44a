#include "large_page_heap.h"

// These also tell whether the C library is glibc.
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velto {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
// What a large business's records take once loaded (100,000 articles and a million movements hold about
// 1.3 GiB); the address space costs no memory until used. Where the system will not lend that much, what a
// small business's start touches, with room to spare.
constexpr int largeHeadroom = 1 << 30;
constexpr int smallHeadroom = 64 << 20;
// Blocks under this size, a 4K screen's window buffer among them, come from the heap.
constexpr int ownMappingFrom = 32 << 20;
constexpr std::size_t growthBlock = std::size_t{1} << 20;

std::uintptr_t breakAddress() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

// Moves the heap's break past `headroom`, the stretch kept from then on: the end of the stretch, or where
// the break stayed when the system would not move it that far.
std::uintptr_t growHeapBy(int headroom) {
    if (::mallopt(M_TOP_PAD, headroom) == 0)
        return breakAddress();
    // Freeing keeps the stretch: the heap gives memory back only when more than all of it is free.
    ::mallopt(M_TRIM_THRESHOLD, headroom);
    // A block larger than the heap's free space moves the break past the headroom; the block is not needed.
    void* volatile growth = std::malloc(growthBlock);
    const std::uintptr_t after = breakAddress();
    std::free(growth);
    return after;
}

} // namespace

void useLargePagesForHeap() {
    if (::mallopt(M_MMAP_THRESHOLD, ownMappingFrom) == 0)
        return;
    // Other threads take their blocks from this heap too, instead of heaps of their own on small pages:
    // the database opens on a thread, and the records it reads are most of a start's memory.
    ::mallopt(M_ARENA_MAX, 1);
    const std::uintptr_t before = breakAddress();
    std::uintptr_t after = growHeapBy(largeHeadroom);
    if (after < before + largeHeadroom)
        after = growHeapBy(smallHeadroom);
    // Past the stretch the heap grows by the small headroom at a time, on small pages.
    ::mallopt(M_TOP_PAD, smallHeadroom);
    const std::uintptr_t from = (before + largePage - 1) & ~(largePage - 1);
    if (after > from)
        ::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
}

#else

void useLargePagesForHeap() {}

#endif

} // namespace velto
