#pragma once

#include <locale.h>

namespace Pellam::Core
{
    // The process-wide "C" locale, made once on first use: numbers in stored texts never follow the user's locale.
    locale_t GetClassicLocale();

    // Switches the calling thread to the "C" locale for the scope (for the printf family, which has no _l form).
    class CClassicLocaleScope
    {
    public:
        CClassicLocaleScope() : m_Previous(uselocale(GetClassicLocale())) {}
        ~CClassicLocaleScope() { uselocale(m_Previous); }

        CClassicLocaleScope(const CClassicLocaleScope&) = delete;
        CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

    private:
        locale_t m_Previous;
    };
} // namespace Pellam::Core
