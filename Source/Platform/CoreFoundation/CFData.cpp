#include "Platform/CoreFoundation/CFData.h"

namespace Pellam::Platform::CoreFoundation
{
    bool CData::IsEqualTo(const CTypeObject& other) const
    {
        return m_Bytes == static_cast<const CData&>(other).m_Bytes;
    }

    CFDataRef CFDataCreate(const UInt8* bytes, CFIndex length)
    {
        if (length < 0 || (bytes == nullptr && length > 0))
            return nullptr;
        auto* data = new CData;
        if (length > 0)
            data->m_Bytes.assign(bytes, bytes + length);
        return data;
    }

    CFMutableDataRef CFDataCreateMutable()
    {
        return new CData;
    }

    void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length)
    {
        if (data != nullptr && bytes != nullptr && length > 0)
            data->m_Bytes.insert(data->m_Bytes.end(), bytes, bytes + length);
    }

    const UInt8* CFDataGetBytePtr(CFDataRef data)
    {
        return data != nullptr && !data->GetBytes().empty() ? data->GetBytes().data() : nullptr;
    }

    CFIndex CFDataGetLength(CFDataRef data)
    {
        return data != nullptr ? static_cast<CFIndex>(data->GetBytes().size()) : 0;
    }

    CFTypeID CFDataGetTypeID()
    {
        return kCFDataTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
