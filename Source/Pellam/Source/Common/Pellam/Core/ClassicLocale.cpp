#include "Pellam/Core/ClassicLocale.h"

#include <new>

namespace Pellam::Core
{
    namespace
    {
        locale_t MakeClassicLocale()
        {
            const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
            if (locale == static_cast<locale_t>(nullptr))
                throw std::bad_alloc();
            return locale;
        }
    } // namespace

    locale_t GetClassicLocale()
    {
        // Kept until the process ends: callers on any thread may still be parsing while others unload.
        static const locale_t s_Locale = MakeClassicLocale();
        return s_Locale;
    }
} // namespace Pellam::Core
