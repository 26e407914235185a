#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CaptureCustomPropertyTraits.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel::Objects
{
    class ICustomPropertyInit;
    class ICustomPropertyInitFactory;

    // The single-thread custom property. Every content it stores is its own clone; callers keep what they pass.
    // With an initialiser factory every new content is prepared by the initialiser before it is stored.
    class CCaptureCustomProperty
        : public virtual TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, Core::CEventProvider>
    {
    public:
        // The factory is not owned and may be null; it is asked for an initialiser at the first store.
        explicit CCaptureCustomProperty(ICustomPropertyInitFactory* initFactory = nullptr);
        // Same factory, but an initialiser of its own, made when first needed.
        CCaptureCustomProperty(const CCaptureCustomProperty& other);
        CCaptureCustomProperty& operator=(const CCaptureCustomProperty&) = delete;
        ~CCaptureCustomProperty() override;

        // With an initialiser the prepared clone always replaces the held content, and value-changed fires only
        // when it differs in content; without one an equal content stores and notifies nothing.
        void StoreValue(const IDynamicPropertyValue& value) override;

    private:
        ICustomPropertyInitFactory* m_initFactory;
        ICustomPropertyInit* m_init = nullptr;
    };
} // namespace Pellam::DataModel::Objects
