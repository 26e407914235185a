#pragma once

#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"

namespace Pellam::DataModel::Objects
{
    // The custom-property description: always holds a default value of its own, the empty value unless told
    // otherwise.
    class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
    {
    public:
        explicit CCustomPropertyInfo(const char* name = nullptr, const char* description = nullptr,
                                     const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
        CCustomPropertyInfo(const CCustomPropertyInfo& source);
        explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& source);
        CCustomPropertyInfo& operator=(const CCustomPropertyInfo& source);
        CCustomPropertyInfo& operator=(const IConstCustomPropertyInfo& source);
        ~CCustomPropertyInfo() override;

        const IDynamicPropertyValue& GetDefaultValue() const override { return *m_defaultValue; }

        // Holds a clone of value.
        void SetDefaultValue(const IDynamicPropertyValue& value);
        void SetDefaultValueSilent(const IDynamicPropertyValue& value);

        using CObjectInfo::CopyFrom;
        // Name, description, metadata and default value; one notification.
        void CopyFrom(const IConstCustomPropertyInfo& source);

    private:
        // Owned, never null.
        IDynamicPropertyValue* m_defaultValue;
    };
} // namespace Pellam::DataModel::Objects
