#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"

#include "Pellam/Runtime/TObjectFactory.h"

#include <cstring>

// A literal, so that the registration below reads it whatever order the units are initialised in.
PELLAM_DEFINE_TYPE_INFO(::Pellam::DataModel::Objects::CEmptyDynamicPropertyValue, "CEmptyDynamicPropertyValue",
                        "{161949FE-1A10-44e5-80F6-0B946CA65F5B}");

template class Pellam::Runtime::TStaticFactory<::Pellam::DataModel::Objects::CEmptyDynamicPropertyValue,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace Pellam::DataModel::Objects
{
    namespace
    {
        bool IsClassID(const char* interfaceID)
        {
            return interfaceID != nullptr &&
                   std::strcmp(interfaceID, Runtime::TTypeInfo<CEmptyDynamicPropertyValue>::s_TypeID) == 0;
        }
    } // namespace

    const void* CEmptyDynamicPropertyValue::GetInterface(const char* interfaceID) const
    {
        return IsClassID(interfaceID) ? this : nullptr;
    }

    void* CEmptyDynamicPropertyValue::GetInterface(const char* interfaceID)
    {
        return IsClassID(interfaceID) ? this : nullptr;
    }

    IDynamicPropertyValue* CEmptyDynamicPropertyValue::Clone() const
    {
        return new CEmptyDynamicPropertyValue();
    }

    bool CEmptyDynamicPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
    {
        return other.GetInterface(Runtime::TTypeInfo<CEmptyDynamicPropertyValue>::s_TypeID) != nullptr;
    }

    const char* CEmptyDynamicPropertyValue::GetTypeName() const
    {
        return Runtime::TTypeInfo<CEmptyDynamicPropertyValue>::s_TypeID;
    }

    bool CEmptyDynamicPropertyValue::SerializeTo(Serialization::IWriteDataStream&) const
    {
        return true;
    }

    bool CEmptyDynamicPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream&)
    {
        return true;
    }
} // namespace Pellam::DataModel::Objects
