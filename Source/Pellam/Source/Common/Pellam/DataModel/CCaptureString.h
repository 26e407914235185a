#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // The single-thread string value. The text is held as an owned copy; a null text may be stored later and
    // reads back as null.
    class CCaptureString : public virtual TCaptureObject<IConstStringInfo, CStringInfo, Core::CEventProvider>
    {
    public:
        // Null starts the value as "" (never null).
        explicit CCaptureString(const char* initialValue = nullptr);
        CCaptureString(const CCaptureString& other);
        CCaptureString& operator=(const CCaptureString&) = delete;
        ~CCaptureString() override = default;

        // Texts equal byte for byte (or both null) store and notify nothing.
        void StoreValue(const char* value) override;
    };
} // namespace Pellam::DataModel::Objects
