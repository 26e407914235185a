#include "Pellam/DataModel/SafeDoubleFormat.h"

#include <cstring>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        constexpr int kMaxFieldNumber = 511;

        bool IsOneOf(char c, const char* set)
        {
            return c != '\0' && std::strchr(set, c) != nullptr;
        }

        bool SkipBoundedNumber(const char*& p)
        {
            int number = 0;
            while (*p >= '0' && *p <= '9')
            {
                number = number * 10 + (*p - '0');
                if (number > kMaxFieldNumber)
                    return false;
                ++p;
            }
            return true;
        }
    } // namespace

    bool IsSafeDoubleFormat(const char* format)
    {
        if (format == nullptr)
            return false;
        int conversions = 0;
        for (const char* p = format; *p != '\0'; ++p)
        {
            if (*p != '%')
                continue;
            ++p;
            if (*p == '%')
                continue;
            while (IsOneOf(*p, "-+ #0"))
                ++p;
            if (!SkipBoundedNumber(p))
                return false;
            if (*p == '.')
            {
                ++p;
                if (!SkipBoundedNumber(p))
                    return false;
            }
            if (*p == 'l')
                ++p;
            if (!IsOneOf(*p, "fFeEgGaA") || ++conversions > 1)
                return false;
        }
        return true;
    }
} // namespace Pellam::DataModel::Objects
