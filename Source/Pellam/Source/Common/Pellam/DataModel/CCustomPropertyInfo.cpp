/*
 * Keeps a property's description together with a default value that it owns. Values come in as
 * clones, so the caller keeps its own object and two descriptions do not share one. Setting or
 * copying first swaps the data silently and then sends a single notification, so listeners see the
 * finished state.
 */
#include "Pellam/DataModel/CCustomPropertyInfo.h"

#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        // The default is never null, even when a foreign value fails to clone itself.
        IDynamicPropertyValue* CloneOrEmpty(const IDynamicPropertyValue& value)
        {
            IDynamicPropertyValue* clone = value.Clone();
            return clone != nullptr ? clone : new CEmptyDynamicPropertyValue();
        }
    } // namespace

    CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* description,
                                             const Runtime::IClonableNamedObjectsFactory* metadata)
        : CObjectInfo(name, description, metadata), m_defaultValue(new CEmptyDynamicPropertyValue())
    {}

    CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstCustomPropertyInfo(), CObjectInfo(source),
          m_defaultValue(CloneOrEmpty(*source.m_defaultValue))
    {}

    CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& source)
        : CObjectInfo(source), m_defaultValue(CloneOrEmpty(source.GetDefaultValue()))
    {}

    CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& source)
    {
        // The cast names the CopyFrom overload that also carries the default value, among those
        // brought in from CObjectInfo.
        CopyFrom(static_cast<const IConstCustomPropertyInfo&>(source));
        return *this;
    }

    CCustomPropertyInfo& CCustomPropertyInfo::operator=(const IConstCustomPropertyInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CCustomPropertyInfo::~CCustomPropertyInfo()
    {
        delete m_defaultValue;
    }

    void CCustomPropertyInfo::SetDefaultValue(const IDynamicPropertyValue& value)
    {
        SetDefaultValueSilent(value);
        NotifyChanged();
    }

    // Replacing the default deletes the old one, so a reference taken earlier from GetDefaultValue
    // is no longer valid afterwards.
    void CCustomPropertyInfo::SetDefaultValueSilent(const IDynamicPropertyValue& value)
    {
        // Cloned first: value may be the default held here.
        IDynamicPropertyValue* clone = CloneOrEmpty(value);
        delete m_defaultValue;
        m_defaultValue = clone;
    }

    void CCustomPropertyInfo::CopyFrom(const IConstCustomPropertyInfo& source)
    {
        CopyFromSilent(source);
        // The silent setter is used because SetDefaultValue would notify here as well, giving two
        // notifications for one copy.
        SetDefaultValueSilent(source.GetDefaultValue());
        NotifyChanged();
    }
} // namespace Pellam::DataModel::Objects
