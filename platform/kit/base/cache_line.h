// Memory that one thread reads while another writes beside it costs the
// reader a trip to the other core each time the writer touches the shared
// cache line. What the reading-ahead threads read for every line (their
// plans, the fields' places) and what the reader of the cases writes for
// every case must never share a line: such records are aligned to a line
// and their arrays come from LineAllocator, which gives each array whole
// lines of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace zolm::kit {

inline constexpr std::size_t kCacheLine = 64;

template <class T>
struct LineAllocator {
    using value_type = T;
    LineAllocator() = default;
    template <class U>
    constexpr LineAllocator(const LineAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new (whole_lines(n), std::align_val_t{kCacheLine}));
    }
    void deallocate(T* p, std::size_t n) noexcept { ::operator delete (p, std::align_val_t{kCacheLine}); }
    template <class U>
    bool operator==(const LineAllocator<U>&) const noexcept {
        return true;
    }

    static std::size_t whole_lines(std::size_t n) { return (n * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine; }
};

// An array of n trivial T on whole lines of its own, its bytes left as they
// come (a page is first touched by whoever first writes it).
template <class T>
struct LineArrayDelete {
    std::size_t n = 0;
    void operator()(T* p) const noexcept { LineAllocator<T>().deallocate(p, n); }
};
template <class T>
using LineArray = std::unique_ptr<T[], LineArrayDelete<T>>;
template <class T>
LineArray<T> make_line_array(std::size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    return LineArray<T>(LineAllocator<T>().allocate(n), LineArrayDelete<T>{n});
}

}  // namespace zolm::kit
