#include "Pellam/DataModel/CStringInfo.h"

namespace Pellam::DataModel::Objects
{
    CStringInfo::CStringInfo(const char* name, const char* description, const char* defaultText)
        : CObjectInfo(name, description), m_defaultValue(defaultText)
    {}

    CStringInfo::CStringInfo(const CStringInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstStringInfo(), IStringInfo(), CObjectInfo(source),
          m_defaultValue(source.GetDefaultValue())
    {}

    CStringInfo::CStringInfo(const IConstStringInfo& source)
        : CObjectInfo(source), m_defaultValue(source.GetDefaultValue())
    {}

    CStringInfo& CStringInfo::operator=(const CStringInfo& source)
    {
        CopyFrom(static_cast<const IConstStringInfo&>(source));
        return *this;
    }

    CStringInfo& CStringInfo::operator=(const IConstStringInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CStringInfo::~CStringInfo() = default;

    void CStringInfo::SetDefaultValue(const char* text)
    {
        // The string copies a text that points into its own buffer safely.
        m_defaultValue.Set(text, false);
        NotifyChanged();
    }

    void CStringInfo::CopyFrom(const IConstStringInfo& source)
    {
        CObjectInfo::CopyFrom(source);
        SetDefaultValue(source.GetDefaultValue());
    }
} // namespace Pellam::DataModel::Objects
