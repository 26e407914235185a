#include "Pellam/Audio/DSP/CDSPStateProperty.h"

#include "Pellam/Audio/DSP/CDSPStatePropertyValue.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Audio::DSP
{
    using DataModel::Objects::IDynamicPropertyValue;

    CDSPStateProperty::CDSPStateProperty(IFilter* filter, Core::ILock* lock)
        : CCaptureCustomProperty(nullptr), m_filter(filter), m_lock(lock)
    {
        // Stored as SetValue does, but without reading the empty document into the module: a module that
        // resets what a complete stream lacks would lose a state it was given before the property was made.
        CLockScope scope(TCaptureObject::m_lock);
        CCaptureCustomProperty::StoreValue(CDSPStatePropertyValue());
        m_valueSetEvent.Notify();
    }

    CDSPStateProperty::~CDSPStateProperty() = default;

    const IDynamicPropertyValue& CDSPStateProperty::GetStoredValue() const
    {
        const IDynamicPropertyValue& value = CCaptureCustomProperty::GetStoredValue();
        {
            CLockScope scope(m_lock);
            Serialization::ISerializable* state = m_filter != nullptr ? m_filter->GetInternalState() : nullptr;
            if (state != nullptr)
            {
                // The held value is the capture's own clone, never a const object: writing into it is sound.
                auto* stream = static_cast<Serialization::IWriteDataStream*>(const_cast<void*>(
                    value.GetInterface(Runtime::TTypeInfo<Serialization::IWriteDataStream>::s_TypeID)));
                if (stream != nullptr)
                    state->SerializeTo(*stream);
            }
        }
        return value;
    }

    void CDSPStateProperty::StoreValue(const IDynamicPropertyValue& value)
    {
        {
            CLockScope scope(m_lock);
            Serialization::ISerializable* state = m_filter != nullptr ? m_filter->GetInternalState() : nullptr;
            if (state != nullptr)
            {
                // Only read through: the writable form is where a value hands out its document for reading.
                auto* stream = static_cast<const Serialization::IReadDataStream*>(
                    const_cast<IDynamicPropertyValue&>(value).GetInterface(
                        Runtime::TTypeInfo<Serialization::IReadDataStream>::s_TypeID));
                if (stream != nullptr)
                    state->DeSerializeFrom(*stream);
            }
        }
        CCaptureCustomProperty::StoreValue(value);
    }
} // namespace Pellam::Audio::DSP
