#pragma once

#include <cstddef>
#include <memory_resource>

namespace quarnel {

// Hands out blocks of a huge page and more from mappings of their own that the kernel is asked to back
// with huge pages; smaller blocks come from the heap. An open fills hundreds of megabytes of record
// nodes, and every small page touched for the first time costs a page fault: a huge page takes one
// fault for 512 of them.
class HugePageResource final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t hugePageSize = std::size_t{2} << 20;

    // The one resource; it holds no state.
    static HugePageResource& instance();
    // Whether large blocks come from mappings of their own: not under the address sanitizer, which
    // checks heap blocks only and whose leak check does not look for pointers in such mappings.
    static bool mapsLargeBlocks();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

} // namespace quarnel
