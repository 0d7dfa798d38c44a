/*
 * Serves large allocations from aligned anonymous mappings and passes the rest to the heap. No
 * record of a block is kept: a release must give the size and alignment of the allocation, because
 * the same test and the same rounding then choose between munmap and the heap and find the length
 * to unmap.
 */
#include "quarnel/huge_page_resource.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUARNEL_ADDRESS_SANITIZER 1
#endif

namespace quarnel {

namespace {

#ifdef QUARNEL_ADDRESS_SANITIZER
constexpr bool mapsHugeBlocks = false;
#else
constexpr bool mapsHugeBlocks = true;
#endif

constexpr std::size_t hugePageSize = HugePageResource::hugePageSize;

// Mappings are aligned to 2 MiB and no further, so a stricter alignment goes to the heap even for
// a large block.
bool isMapped(std::size_t bytes, std::size_t alignment) {
    return mapsHugeBlocks && bytes >= hugePageSize && alignment <= hugePageSize;
}

// Rounds up to whole huge pages: 3 MiB becomes 4 MiB, 2 MiB stays as it is.
std::size_t mappedSize(std::size_t bytes) {
    return (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
}

// A mapping that starts on a huge page boundary: a larger one, cut down to the aligned part.
void* mapAligned(std::size_t size) {
    // One huge page more guarantees an aligned start inside the mapping. If 4 MiB are wanted and
    // the kernel places the 6 MiB at address 5 MiB, the block starts at 6 MiB and 1 MiB is
    // unmapped at each end.
    const std::size_t reserved = size + hugePageSize;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + reserved;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block is backed by small ones.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

} // namespace

HugePageResource& HugePageResource::instance() {
    static HugePageResource resource;
    return resource;
}

bool HugePageResource::mapsLargeBlocks() {
    return mapsHugeBlocks;
}

void* HugePageResource::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (!isMapped(bytes, alignment))
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    return mapAligned(mappedSize(bytes));
}

void HugePageResource::do_deallocate(void* block, std::size_t bytes, std::size_t alignment) {
    if (!isMapped(bytes, alignment)) {
        std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
        return;
    }
    ::munmap(block, mappedSize(bytes));
}

} // namespace quarnel
