#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PELLAM_FOREIGN_LEAKS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLAM_FOREIGN_LEAKS_LSAN 1
#endif
#endif
#if defined(PELLAM_FOREIGN_LEAKS_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

// Real plug-ins loaded by the tests are other makers' code: what they leak while a CForeignLeaksIgnored lives is
// not reported as the program's. Without the leak checker it does nothing.
namespace ForeignLeaks
{
    class [[maybe_unused]] CForeignLeaksIgnored
    {
    public:
#if defined(PELLAM_FOREIGN_LEAKS_LSAN)
        CForeignLeaksIgnored()
        {
            __lsan_disable();
        }
        ~CForeignLeaksIgnored()
        {
            __lsan_enable();
        }
#else
        CForeignLeaksIgnored() = default;
#endif
        CForeignLeaksIgnored(const CForeignLeaksIgnored&) = delete;
        CForeignLeaksIgnored& operator=(const CForeignLeaksIgnored&) = delete;
    };
} // namespace ForeignLeaks

#undef PELLAM_FOREIGN_LEAKS_LSAN
