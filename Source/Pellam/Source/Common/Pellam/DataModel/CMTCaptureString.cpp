#include "Pellam/DataModel/CMTCaptureString.h"

namespace Pellam::DataModel::Objects
{
    CMTCaptureString::CMTCaptureString(Core::ILock* lock) : TCaptureObject(lock) {}

    CMTCaptureString::CMTCaptureString(const CMTCaptureString& other) : TCaptureObject(other) {}

    void CMTCaptureString::StoreValue(const char* value)
    {
        if (StringEquals()(GetStoredValue(), value))
            return;
        TCaptureObject::StoreValue(value);
    }
} // namespace Pellam::DataModel::Objects
