/*
 * Holds a plug-in's maker, names and effect types; Initialize has the subclass fill the type list
 * through CreateEffectTypes, and GetType lends pointers that the group still owns.
 */
#include "Platform/RTAS/CEffectGroup.h"

namespace Pellam::Platform::RTAS
{
    void CEffectGroup::SetManufacturer(const char* name, TypeCode code)
    {
        m_ManufacturerName = name != nullptr ? name : "";
        m_ManufacturerCode = code;
    }

    void CEffectGroup::SetProductNames(const char* names, int)
    {
        m_ProductNames = names != nullptr ? names : "";
    }

    void CEffectGroup::AddEffectType(CEffectType* type)
    {
        // Owned before the vector grows, so the type is freed if push_back throws.
        std::unique_ptr<CEffectType> owned(type);
        if (owned != nullptr)
            m_Types.push_back(std::move(owned));
    }

    void CEffectGroup::Initialize()
    {
        if (m_TypesCreated)
            return;
        // Set before the call, so a nested Initialize cannot add the types twice.
        m_TypesCreated = true;
        CreateEffectTypes();
    }

    CEffectType* CEffectGroup::GetType(int index) const
    {
        return index >= 0 && index < GetNumTypes() ? m_Types[static_cast<std::size_t>(index)].get() : nullptr;
    }
} // namespace Pellam::Platform::RTAS
