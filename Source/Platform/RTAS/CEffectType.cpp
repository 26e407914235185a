/*
 * Holds an effect type's codes, names and capabilities and answers the host's numeric queries from
 * them. Declaring stem formats or auxiliary outputs also adds capabilities, which Query then
 * reports as 1.
 */
#include "Platform/RTAS/CEffectType.h"

#include <algorithm>

namespace Pellam::Platform::RTAS
{
    CEffectType::CEffectType(TypeCode typeID, TypeCode productTypeID, long category)
        : m_TypeID(typeID), m_ProductTypeID(productTypeID), m_Category(category)
    {}

    void CEffectType::SetTypeNames(const char* names)
    {
        m_Names = names != nullptr ? names : "";
    }

    void CEffectType::AddCapability(long code)
    {
        if (!HasCapability(code))
            m_Capabilities.push_back(code);
        // Runs for a repeated code too; the check in the nested call keeps the companion from
        // being listed twice.
        if (code == kCapabilityAuxOutputs)
            AddCapability(kCapabilityAuxOutputsImplied);
    }

    bool CEffectType::HasCapability(long code) const
    {
        return std::find(m_Capabilities.begin(), m_Capabilities.end(), code) != m_Capabilities.end();
    }

    // The two special codes are tested first, so a capability added under either would not change
    // its answer.
    long CEffectType::Query(long code) const
    {
        if (code == kQueryCategory)
            return m_Category;
        if (code == kQueryThirtyTwo)
            return m_Query32Answer;
        return HasCapability(code) ? 1 : 0;
    }

    CEffectTypeRTAS::CEffectTypeRTAS(TypeCode typeID, TypeCode productTypeID, long category)
        : CEffectType(typeID, productTypeID, category)
    {}

    void CEffectTypeRTAS::SetStemFormats(int input, int output, int)
    {
        m_InputStemFormat = input;
        m_OutputStemFormat = output;
        AddCapability(kCapabilityStemFormats);
    }
} // namespace Pellam::Platform::RTAS
