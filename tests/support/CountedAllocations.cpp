#include "support/CountedAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> g_Counting{0};
std::atomic<int> g_Allocations{0};
}  // namespace

// Every plain form of new and delete is replaced together: a sanitizer's own new paired with this
// file's delete (the library's nothrow new under a stable sort, say) is reported as a mismatch.
// The compiler, seeing free() meet a pointer that came from operator new, warns of the same
// mismatch; here both sides are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_Counting) ++g_Allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace test {

CountedAllocations::CountedAllocations() : m_before(g_Allocations) { ++g_Counting; }

CountedAllocations::~CountedAllocations() { --g_Counting; }

int CountedAllocations::Taken() const { return g_Allocations - m_before; }

}  // namespace test
