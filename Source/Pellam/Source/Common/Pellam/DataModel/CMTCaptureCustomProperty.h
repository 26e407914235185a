#pragma once

#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CaptureCustomPropertyTraits.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::DataModel::Objects
{
    class ICustomPropertyInit;
    class ICustomPropertyInitFactory;

    // The custom property shared between threads, locked like the other thread-safe captures. Every content it
    // stores is its own clone, deleted when a writer replaces it: a reader on another thread holds the lock
    // while it uses what GetValue returned.
    class CMTCaptureCustomProperty
        : public virtual TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, System::CMTEventProvider>
    {
    public:
        // The lock is not owned and may be null. Starts with a clone of the description's default, the empty
        // value.
        explicit CMTCaptureCustomProperty(Core::ILock* lock = nullptr);
        // A clone of the other's content, the same loader factory but no loader yet; new events, captured flag
        // copied, and no lock.
        CMTCaptureCustomProperty(const CMTCaptureCustomProperty& other);
        CMTCaptureCustomProperty& operator=(const CMTCaptureCustomProperty&) = delete;
        ~CMTCaptureCustomProperty() override;

        // The factory is not owned and may be null; the loader made by the previous one is deleted, and the next
        // store asks the new factory for one. Called by the owner while no other thread stores.
        void SetValueLoaderFactory(ICustomPropertyInitFactory* factory);

        // With a loader the prepared clone always replaces the held content, and value-changed fires only when
        // it differs in content; without one an equal content stores and notifies nothing.
        void StoreValue(const IDynamicPropertyValue& value) override;

    private:
        ICustomPropertyInitFactory* m_loaderFactory = nullptr;
        ICustomPropertyInit* m_loader = nullptr;
    };
} // namespace Pellam::DataModel::Objects
