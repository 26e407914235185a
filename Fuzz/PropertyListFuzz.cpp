// Property lists as ".aupreset" files and the saved states of hosted Audio Units hold them, in XML or binary: what
// is read must write in the binary format and read back the same; written in XML (which refuses texts XML cannot
// hold) it must read back the same too. Objects that a binary list repeats count for every place that holds them.

#include "FuzzSupport.h"

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFPropertyList.h"

#include <cmath>
#include <cstdint>

namespace PropertyListFuzz
{
    namespace CF = Pellam::Platform::CoreFoundation;

    struct CHeld
    {
        CF::CFTypeRef m_Object;
        explicit CHeld(CF::CFTypeRef object) : m_Object(object) {}
        CHeld(const CHeld&) = delete;
        CHeld& operator=(const CHeld&) = delete;
        ~CHeld() { CF::CFRelease(m_Object); }
    };

    // Equal, a real that is not a number being equal to another one: XML writes them all alike.
    bool Same(CF::CFTypeRef a, CF::CFTypeRef b)
    {
        if (CF::CFGetTypeID(a) != CF::CFGetTypeID(b))
            return false;
        switch (CF::CFGetTypeID(a))
        {
        case CF::kCFNumberTypeID: {
            const auto* x = static_cast<CF::CFNumberRef>(a);
            const auto* y = static_cast<CF::CFNumberRef>(b);
            if (x->IsFloat() && y->IsFloat() && std::isnan(x->GetReal()) && std::isnan(y->GetReal()))
                return true;
            return CF::CFEqual(a, b);
        }
        case CF::kCFArrayTypeID: {
            const auto& x = static_cast<CF::CFArrayRef>(a)->GetValues();
            const auto& y = static_cast<CF::CFArrayRef>(b)->GetValues();
            if (x.size() != y.size())
                return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!Same(x[i], y[i]))
                    return false;
            return true;
        }
        case CF::kCFDictionaryTypeID: {
            const auto& x = static_cast<CF::CFDictionaryRef>(a)->GetEntries();
            const auto& y = static_cast<CF::CFDictionaryRef>(b)->GetEntries();
            if (x.size() != y.size())
                return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!CF::CFEqual(x[i].first, y[i].first) || !Same(x[i].second, y[i].second))
                    return false;
            return true;
        }
        default:
            return CF::CFEqual(a, b);
        }
    }

    void ExpectReadsBack(CF::CFTypeRef list, CF::CFPropertyListFormat format, const char* what)
    {
        CHeld data(CF::CFPropertyListCreateData(list, format));
        if (data.m_Object == nullptr)
        {
            if (format == CF::kCFPropertyListBinaryFormat_v1_0)
                FuzzSupport::Fail("a list that was read does not write in the binary format");
            return;
        }
        CHeld back(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(data.m_Object),
                                                    CF::kCFPropertyListImmutable, nullptr));
        if (back.m_Object == nullptr || !Same(back.m_Object, list))
            FuzzSupport::Fail(what);
    }
} // namespace PropertyListFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace CF = Pellam::Platform::CoreFoundation;
    using PropertyListFuzz::CHeld;

    // Lower than the default, so that the search is not slowed by lists written out a million objects long.
    CF::CFPropertyListSetMaxObjects(20000);
    // The whole input is the file.
    CHeld bytes(CF::CFDataCreate(data, static_cast<CF::CFIndex>(size)));
    CHeld list(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(bytes.m_Object),
                                                CF::kCFPropertyListImmutable, nullptr));
    if (list.m_Object == nullptr)
        return 0;
    PropertyListFuzz::ExpectReadsBack(list.m_Object, CF::kCFPropertyListBinaryFormat_v1_0,
                                      "a list written in the binary format reads back different");
    PropertyListFuzz::ExpectReadsBack(list.m_Object, CF::kCFPropertyListXMLFormat_v1_0,
                                      "a list written in XML reads back different");
    return 0;
}
