// Storage for whole frames. On Linux a frame of several megabytes asks for transparent huge
// pages: a fresh 8192 x 8192 frame otherwise takes 65,536 page faults, which cost more than
// drawing into it. Elsewhere, and for small buffers, it is the plain allocator.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <class T>
struct FrameAllocator {
    using value_type = T;
    FrameAllocator() = default;
    template <class U>
    FrameAllocator(const FrameAllocator<U>&) {}   // NOLINT: rebinding, as allocators do

    T* allocate(size_t n) {
#if defined(__linux__)
        if (Large(n)) {
            void* p = std::aligned_alloc(kHuge, Rounded(n));
            if (!p) throw std::bad_alloc();
            madvise(p, Rounded(n), MADV_HUGEPAGE);   // only a hint: refused, it still works
            return static_cast<T*>(p);
        }
#endif
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
#if defined(__linux__)
        if (Large(n)) {
            std::free(p);
            return;
        }
#endif
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const FrameAllocator<U>&) const {
        return true;
    }

private:
    static constexpr size_t kHuge = size_t(2) << 20;
    static bool Large(size_t n) { return n > (size_t(4) << 20) / sizeof(T); }
    static size_t Rounded(size_t n) { return (n * sizeof(T) + kHuge - 1) / kHuge * kHuge; }
};
