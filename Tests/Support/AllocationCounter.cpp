#include "Support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// GCC announces AddressSanitizer with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PELLAM_TEST_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLAM_TEST_SANITIZER_HOOKS 1
#endif
#endif

#if defined(PELLAM_TEST_SANITIZER_HOOKS)
// From the sanitizer runtime's allocator interface, whose header is not always installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace
{
    thread_local bool t_counting = false;
    thread_local int t_allocations = 0;

    void Count()
    {
        if (t_counting)
            ++t_allocations;
    }
} // namespace

#if defined(PELLAM_TEST_SANITIZER_HOOKS)

// The sanitizer's own allocator keeps checking new/delete pairing; its hook sees every allocation.
namespace
{
    void OnAllocate(const volatile void*, std::size_t)
    {
        Count();
    }

    void OnFree(const volatile void*) {}

    const int s_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree);
} // namespace

#else

namespace
{
    void* Allocate(std::size_t size)
    {
        Count();
        if (void* block = std::malloc(size == 0 ? 1 : size))
            return block;
        throw std::bad_alloc();
    }
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

#endif

namespace PellamTest
{
    CAllocationCounter::CAllocationCounter() : m_start(t_allocations), m_wasCounting(t_counting)
    {
        t_counting = true;
    }

    CAllocationCounter::~CAllocationCounter()
    {
        t_counting = m_wasCounting;
    }

    int CAllocationCounter::GetCount() const
    {
        return t_allocations - m_start;
    }
} // namespace PellamTest
