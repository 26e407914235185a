#pragma once

#include "Platform/CoreFoundation/CFBase.h"

namespace Pellam::Platform::CoreFoundation
{
    class CNumber;
    class CBoolean;
    using CFNumberRef = const CNumber*;
    using CFBooleanRef = const CBoolean*;

    // What a number is made from or read into.
    enum CFNumberType : int
    {
        kCFNumberSInt8Type = 1,
        kCFNumberSInt16Type = 2,
        kCFNumberSInt32Type = 3,
        kCFNumberSInt64Type = 4,
        kCFNumberFloat32Type = 5,
        kCFNumberFloat64Type = 6,
        kCFNumberIntType = 9,
        kCFNumberLongLongType = 11,
        kCFNumberFloatType = 12,
        kCFNumberDoubleType = 13,
    };

    // Null for a null value or an unknown type.
    PELLAM_PLATFORM_API CFNumberRef CFNumberCreate(CFNumberType type, const void* value);
    // Writes the number as type; false when that loses something (the value is then the nearest one).
    PELLAM_PLATFORM_API bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);
    PELLAM_PLATFORM_API bool CFNumberIsFloatType(CFNumberRef number);
    PELLAM_PLATFORM_API CFTypeID CFNumberGetTypeID();

    // The two booleans live as long as the process.
    PELLAM_PLATFORM_API extern const CFBooleanRef kCFBooleanTrue;
    PELLAM_PLATFORM_API extern const CFBooleanRef kCFBooleanFalse;
    PELLAM_PLATFORM_API bool CFBooleanGetValue(CFBooleanRef boolean);
    PELLAM_PLATFORM_API CFTypeID CFBooleanGetTypeID();

    // An integer (64-bit) or a real (double).
    class PELLAM_PLATFORM_API CNumber final : public CTypeObject
    {
    public:
        bool IsFloat() const { return m_IsFloat; }
        SInt64 GetInteger() const { return m_Integer; }
        Float64 GetReal() const { return m_Real; }

    private:
        friend CFNumberRef CFNumberCreate(CFNumberType type, const void* value);

        CNumber(bool isFloat, SInt64 integer, Float64 real) : m_IsFloat(isFloat), m_Integer(integer), m_Real(real) {}
        CFTypeID GetTypeID() const override { return kCFNumberTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        const bool m_IsFloat;
        const SInt64 m_Integer;
        const Float64 m_Real;
    };

    class PELLAM_PLATFORM_API CBoolean final : public CTypeObject
    {
    public:
        explicit CBoolean(bool value);
        bool GetValue() const { return m_Value; }

    private:
        CFTypeID GetTypeID() const override { return kCFBooleanTypeID; }

        const bool m_Value;
    };
} // namespace Pellam::Platform::CoreFoundation
