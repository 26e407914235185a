#include "Platform/CoreFoundation/CFNumber.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        template <class T> bool StoreNumberAs(const CNumber& number, void* out)
        {
            T value;
            bool exact;
            if constexpr (std::is_floating_point_v<T>)
            {
                value = number.IsFloat() ? static_cast<T>(number.GetReal()) : static_cast<T>(number.GetInteger());
                exact = number.IsFloat()
                            ? (std::isnan(number.GetReal()) || static_cast<Float64>(value) == number.GetReal())
                            : (number.GetInteger() >= -(SInt64(1) << std::numeric_limits<T>::digits) &&
                               number.GetInteger() <= (SInt64(1) << std::numeric_limits<T>::digits));
            }
            else
            {
                if (number.IsFloat())
                {
                    const Float64 real = number.GetReal();
                    // Out of range and NaN saturate rather than convert undefinedly.
                    if (std::isnan(real))
                        value = 0;
                    else if (real <= static_cast<Float64>(std::numeric_limits<T>::min()))
                        value = std::numeric_limits<T>::min();
                    else if (real >= static_cast<Float64>(std::numeric_limits<T>::max()))
                        value = std::numeric_limits<T>::max();
                    else
                        value = static_cast<T>(real);
                    exact = !std::isnan(real) && static_cast<Float64>(value) == real;
                }
                else
                {
                    const SInt64 integer = number.GetInteger();
                    if (integer < static_cast<SInt64>(std::numeric_limits<T>::min()))
                        value = std::numeric_limits<T>::min();
                    else if (integer > static_cast<SInt64>(std::numeric_limits<T>::max()))
                        value = std::numeric_limits<T>::max();
                    else
                        value = static_cast<T>(integer);
                    exact = static_cast<SInt64>(value) == integer;
                }
            }
            std::memcpy(out, &value, sizeof value);
            return exact;
        }

        template <class T> T LoadNumberFrom(const void* in)
        {
            T value;
            std::memcpy(&value, in, sizeof value);
            return value;
        }

        const CBoolean* MakeProcessBoolean(bool value)
        {
            return new CBoolean(value);
        }
    } // namespace

    const CFBooleanRef kCFBooleanTrue = MakeProcessBoolean(true);
    const CFBooleanRef kCFBooleanFalse = MakeProcessBoolean(false);

    CBoolean::CBoolean(bool value) : m_Value(value)
    {
        m_RetainCount = std::numeric_limits<long>::max() / 2;
    }

    bool CNumber::IsEqualTo(const CTypeObject& other) const
    {
        const auto& number = static_cast<const CNumber&>(other);
        if (m_IsFloat != number.m_IsFloat)
            return false;
        return m_IsFloat ? (m_Real == number.m_Real) : (m_Integer == number.m_Integer);
    }

    CFNumberRef CFNumberCreate(CFNumberType type, const void* value)
    {
        if (value == nullptr)
            return nullptr;
        switch (type)
        {
        case kCFNumberSInt8Type:
            return new CNumber(false, LoadNumberFrom<std::int8_t>(value), 0);
        case kCFNumberSInt16Type:
            return new CNumber(false, LoadNumberFrom<std::int16_t>(value), 0);
        case kCFNumberSInt32Type:
        case kCFNumberIntType:
            return new CNumber(false, LoadNumberFrom<std::int32_t>(value), 0);
        case kCFNumberSInt64Type:
        case kCFNumberLongLongType:
            return new CNumber(false, LoadNumberFrom<std::int64_t>(value), 0);
        case kCFNumberFloat32Type:
        case kCFNumberFloatType:
            return new CNumber(true, 0, LoadNumberFrom<float>(value));
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType:
            return new CNumber(true, 0, LoadNumberFrom<double>(value));
        }
        return nullptr;
    }

    bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value)
    {
        if (number == nullptr || value == nullptr)
            return false;
        switch (type)
        {
        case kCFNumberSInt8Type:
            return StoreNumberAs<std::int8_t>(*number, value);
        case kCFNumberSInt16Type:
            return StoreNumberAs<std::int16_t>(*number, value);
        case kCFNumberSInt32Type:
        case kCFNumberIntType:
            return StoreNumberAs<std::int32_t>(*number, value);
        case kCFNumberSInt64Type:
        case kCFNumberLongLongType:
            return StoreNumberAs<std::int64_t>(*number, value);
        case kCFNumberFloat32Type:
        case kCFNumberFloatType:
            return StoreNumberAs<float>(*number, value);
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType:
            return StoreNumberAs<double>(*number, value);
        }
        return false;
    }

    bool CFNumberIsFloatType(CFNumberRef number)
    {
        return number != nullptr && number->IsFloat();
    }

    CFTypeID CFNumberGetTypeID()
    {
        return kCFNumberTypeID;
    }

    bool CFBooleanGetValue(CFBooleanRef boolean)
    {
        return boolean != nullptr && boolean->GetValue();
    }

    CFTypeID CFBooleanGetTypeID()
    {
        return kCFBooleanTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
