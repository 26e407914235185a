#include "Pellam/DataModel/CCaptureCustomProperty.h"

#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"

namespace Pellam::DataModel::Objects
{
    CCaptureCustomProperty::CCaptureCustomProperty(ICustomPropertyInitFactory* initFactory) : m_initFactory(initFactory)
    {}

    CCaptureCustomProperty::CCaptureCustomProperty(const CCaptureCustomProperty& other)
        : TCaptureObject(other), m_initFactory(other.m_initFactory)
    {}

    CCaptureCustomProperty::~CCaptureCustomProperty()
    {
        delete m_init;
        m_init = nullptr;
    }

    void CCaptureCustomProperty::StoreValue(const IDynamicPropertyValue& value)
    {
        if (m_initFactory != nullptr && m_init == nullptr)
        {
            m_init = m_initFactory->CreateInit();
            if (m_init != nullptr)
                m_init->Connect(&GetInfo());
        }
        if (m_init == nullptr)
        {
            TCaptureObject::StoreValue(value);
            return;
        }

        IDynamicPropertyValue* clone = value.Clone();
        m_init->Execute(clone);
        const bool changed = !DynamicPropertyValueEquals()(m_value.GetPointer(), *clone);

        // The clone replaces the held content even when it is equal, but only a change in content is announced:
        // the pointer swap is made with the event switched off (unless its owner had switched it off already).
        Core::CEventProvider& event = m_value.GetEvent();
        const bool enabled = event.IsEnabled();
        if (enabled)
            event.SetEnabled(false);
        m_value.SetPointer(clone, true);
        if (enabled)
            event.SetEnabled(true);

        if (changed)
            event.Notify();
    }
} // namespace Pellam::DataModel::Objects
