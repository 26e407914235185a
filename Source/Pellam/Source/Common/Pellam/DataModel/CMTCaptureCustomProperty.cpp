#include "Pellam/DataModel/CMTCaptureCustomProperty.h"

#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    CMTCaptureCustomProperty::CMTCaptureCustomProperty(Core::ILock* lock) : TCaptureObject(lock) {}

    CMTCaptureCustomProperty::CMTCaptureCustomProperty(const CMTCaptureCustomProperty& other)
        : TCaptureObject(other), m_loaderFactory(other.m_loaderFactory)
    {}

    CMTCaptureCustomProperty::~CMTCaptureCustomProperty()
    {
        delete m_loader;
        m_loader = nullptr;
    }

    void CMTCaptureCustomProperty::SetValueLoaderFactory(ICustomPropertyInitFactory* factory)
    {
        delete m_loader;
        m_loader = nullptr;
        m_loaderFactory = factory;
    }

    void CMTCaptureCustomProperty::StoreValue(const IDynamicPropertyValue& value)
    {
        if (m_loaderFactory != nullptr && m_loader == nullptr)
        {
            m_loader = m_loaderFactory->CreateInit();
            if (m_loader != nullptr)
                m_loader->Connect(&GetInfo());
        }
        if (m_loader == nullptr)
        {
            TCaptureObject::StoreValue(value);
            return;
        }

        std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
        // A value that cannot copy itself leaves the held content in place: the property never holds nothing.
        if (clone == nullptr)
            return;
        m_loader->Execute(clone.get());
        const bool changed = !DynamicPropertyValueEquals()(m_value.GetPointer(), *clone);

        // The clone replaces the held content even when it is equal, but only a change in content is announced:
        // the pointer swap is made with the event switched off (unless its owner had switched it off already).
        System::CMTEventProvider& event = m_value.GetEvent();
        const bool enabled = event.IsEnabled();
        if (enabled)
            event.SetEnabled(false);
        m_value.SetPointer(clone.release(), true);
        if (enabled)
            event.SetEnabled(true);

        if (changed)
            event.Notify();
    }
} // namespace Pellam::DataModel::Objects
