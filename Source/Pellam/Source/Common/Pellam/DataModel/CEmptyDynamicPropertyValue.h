#pragma once

#include "Pellam/DataModel/IDynamicPropertyValue.h"

namespace Pellam::DataModel::Objects
{
    // "No content": the default value of every custom property. Equal only to another empty value; stores no
    // attributes of its own.
    class CEmptyDynamicPropertyValue : public virtual IDynamicPropertyValue
    {
    public:
        CEmptyDynamicPropertyValue() = default;
        CEmptyDynamicPropertyValue(const CEmptyDynamicPropertyValue&) = default;
        CEmptyDynamicPropertyValue& operator=(const CEmptyDynamicPropertyValue&) = default;
        ~CEmptyDynamicPropertyValue() override = default;

        // Answers only to its class identifier, not to the interface's.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        IDynamicPropertyValue* Clone() const override;
        bool IsEqual(const IDynamicPropertyValue& other) const override;

        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    };
} // namespace Pellam::DataModel::Objects

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::CEmptyDynamicPropertyValue);
