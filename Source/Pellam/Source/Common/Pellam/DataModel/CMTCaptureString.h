#pragma once

#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::DataModel::Objects
{
    // The string value shared between threads, locked like CMTCaptureCurve. The text is an owned copy, freed
    // when a writer replaces it, so readers on other threads hold the lock while they use it.
    class CMTCaptureString : public virtual TCaptureObject<IConstStringInfo, CStringInfo, System::CMTEventProvider>
    {
    public:
        // The lock is not owned and may be null. Starts as "" (never null).
        explicit CMTCaptureString(Core::ILock* lock = nullptr);
        // Holds a copy of the other's current text; new events, captured flag copied, and no lock.
        CMTCaptureString(const CMTCaptureString& other);
        CMTCaptureString& operator=(const CMTCaptureString&) = delete;
        ~CMTCaptureString() override = default;

        // Texts equal byte for byte (or both null) store and notify nothing.
        void StoreValue(const char* value) override;
    };
} // namespace Pellam::DataModel::Objects
