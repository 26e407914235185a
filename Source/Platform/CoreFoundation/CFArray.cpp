/*
 * Builds arrays in a vector that owns one reference per stored entry, taken by the create and
 * append calls and given back by the destructor. Both ways in drop null values, so the rest of the
 * code may use every entry without a test.
 */
#include "Platform/CoreFoundation/CFArray.h"

namespace Pellam::Platform::CoreFoundation
{
    CArray::~CArray()
    {
        for (CFTypeRef value : m_Values)
            CFRelease(value);
    }

    bool CArray::IsEqualTo(const CTypeObject& other) const
    {
        // The cast holds because CFEqual compares the type IDs before it calls this.
        const auto& values = static_cast<const CArray&>(other).m_Values;
        if (values.size() != m_Values.size())
            return false;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!CFEqual(m_Values[i], values[i]))
                return false;
        return true;
    }

    CFArrayRef CFArrayCreate(const CFTypeRef* values, CFIndex count)
    {
        if (count < 0 || (values == nullptr && count > 0))
            return nullptr;
        auto* array = new CArray;
        array->m_Values.reserve(static_cast<std::size_t>(count));
        // Nulls are skipped, so later values move down: {a, null, b} with count 3 gives two
        // entries, b at index 1.
        for (CFIndex i = 0; i < count; ++i)
            if (values[i] != nullptr)
                array->m_Values.push_back(CFRetain(values[i]));
        return array;
    }

    CFMutableArrayRef CFArrayCreateMutable()
    {
        return new CArray;
    }

    void CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value)
    {
        if (array == nullptr || value == nullptr)
            return;
        // Stored before it is retained: if the vector cannot grow, the exception leaves the
        // value's count unchanged.
        array->m_Values.push_back(value);
        CFRetain(value);
    }

    CFIndex CFArrayGetCount(CFArrayRef array)
    {
        return array != nullptr ? static_cast<CFIndex>(array->GetValues().size()) : 0;
    }

    CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index)
    {
        if (array == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->GetValues().size())
            return nullptr;
        return array->GetValues()[static_cast<std::size_t>(index)];
    }

    CFTypeID CFArrayGetTypeID()
    {
        return kCFArrayTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
