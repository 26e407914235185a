#include "Pellam/DataModel/CObjectInfo.h"

#include "Pellam/Core/StringUtils.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

namespace Pellam::DataModel
{
    namespace
    {
        const Runtime::IClonableNamedObjectsFactory* CloneOf(const Runtime::IClonableNamedObjectsFactory* metadata)
        {
            return metadata != nullptr ? metadata->Clone() : nullptr;
        }
    } // namespace

    CObjectInfo::CObjectInfo(const char* name, const char* description,
                             const Runtime::IClonableNamedObjectsFactory* metadata)
        : m_name(name), m_description(description), m_metadata(CloneOf(metadata), 1)
    {}

    CObjectInfo::CObjectInfo(const CObjectInfo& source)
        : IConstObjectInfo(), IObjectInfo(), m_name(source.m_name), m_description(source.m_description),
          m_metadata(CloneOf(source.GetMetadata()), 1)
    {}

    CObjectInfo::CObjectInfo(const IConstObjectInfo& source)
        : m_name(source.GetName()), m_description(source.GetDescription()), m_metadata(CloneOf(source.GetMetadata()), 1)
    {}

    CObjectInfo& CObjectInfo::operator=(const CObjectInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CObjectInfo::~CObjectInfo() = default;

    void CObjectInfo::SetName(const char* text)
    {
        m_name.Set(text, false);
        NotifyChanged();
    }

    void CObjectInfo::SetDescription(const char* text)
    {
        m_description.Set(text, false);
        NotifyChanged();
    }

    void CObjectInfo::SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata)
    {
        SetMetadataSilent(metadata);
        NotifyChanged();
    }

    void CObjectInfo::CopyFrom(const IConstObjectInfo& source)
    {
        CopyFromSilent(source);
        NotifyChanged();
    }

    void CObjectInfo::CopyNameAndDescription(const IConstObjectInfo& source)
    {
        CopyNameAndDescriptionSilent(source);
        NotifyChanged();
    }

    IObjectInfo& CObjectInfo::Assign(const IObjectInfo& source)
    {
        // Explicitly this class's copy: a richer description copies only its object-info part here.
        CObjectInfo::CopyFrom(source);
        return *this;
    }

    bool CObjectInfo::IsEqual(const IConstObjectInfo& other) const
    {
        return Core::StringUtils::AreEqual(GetName(), other.GetName()) &&
               Core::StringUtils::AreEqual(GetDescription(), other.GetDescription());
    }

    void CObjectInfo::SetMetadataPointer(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
    {
        SetMetadataPointerSilent(metadata, owned);
        NotifyChanged();
    }

    void CObjectInfo::CopyFromSilent(const IConstObjectInfo& source)
    {
        CopyNameAndDescriptionSilent(source);
        SetMetadataSilent(source.GetMetadata());
    }

    void CObjectInfo::CopyNameAndDescriptionSilent(const IConstObjectInfo& source)
    {
        // The string copies texts that point into its own buffer safely, so a self-copy keeps them.
        m_name.Set(source.GetName(), false);
        m_description.Set(source.GetDescription(), false);
    }

    void CObjectInfo::SetMetadataSilent(const Runtime::IClonableNamedObjectsFactory* metadata)
    {
        // Cloned before the held set goes: metadata may be that very set.
        m_metadata.Set(CloneOf(metadata), 1);
    }

    void CObjectInfo::SetMetadataPointerSilent(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
    {
        m_metadata.Set(metadata, owned ? 1 : 0);
    }
} // namespace Pellam::DataModel
