#include "Pellam/DataModel/CCaptureString.h"

namespace Pellam::DataModel::Objects
{
    CCaptureString::CCaptureString(const char* initialValue)
    {
        m_value.SetValue(initialValue != nullptr ? initialValue : "");
    }

    CCaptureString::CCaptureString(const CCaptureString& other) : TCaptureObject(other) {}

    void CCaptureString::StoreValue(const char* value)
    {
        if (StringEquals()(GetStoredValue(), value))
            return;
        TCaptureObject::StoreValue(value);
    }
} // namespace Pellam::DataModel::Objects
