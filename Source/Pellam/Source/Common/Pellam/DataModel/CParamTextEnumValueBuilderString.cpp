#include "Pellam/DataModel/CParamTextEnumValueBuilderString.h"

#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/Math/FunctionsLibrary.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        // Halves away from zero; a minimum beyond the int range (or NaN) gives the lowest int.
        int RoundMin(const IParamInfo& target)
        {
            return static_cast<int>(Math::FunctionsLibrary::Round(target.GetMin()));
        }
    } // namespace

    CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* target, IParamValueToText* fallback)
        : CCaptureString(nullptr), m_fallback(fallback), m_target(target),
          m_targetChangedCommand(this, &CParamTextEnumValueBuilderString::OnTargetChanged)
    {
        if (m_target == nullptr)
            return;
        if (m_fallback != nullptr)
            m_target->SetValueToText(m_fallback, false);
        m_target->GetEventProvider().AddListener(m_targetChangedCommand);
    }

    CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString()
    {
        Disconnect();
        delete m_fallback;
    }

    void CParamTextEnumValueBuilderString::StoreValue(const char* value)
    {
        if (StringEquals()(GetStoredValue(), value))
            return;
        CCaptureString::StoreValue(value);
        Rebuild();
    }

    void CParamTextEnumValueBuilderString::SetCaseSensitive(bool caseSensitive)
    {
        m_enumeration.SetCaseSensitive(caseSensitive);
    }

    void CParamTextEnumValueBuilderString::Disconnect()
    {
        if (m_target == nullptr)
            return;
        IParamInfo* target = m_target;
        target->GetEventProvider().RemoveListener(m_targetChangedCommand);
        m_target = nullptr;
        // Both converters die with the builder: a target still pointing at one gets a copy of its own.
        const IParamValueToText* installed = target->GetValueToText();
        if (installed != nullptr && (installed == &m_enumeration || installed == m_fallback))
            target->SetValueToText(installed->Clone(), true);
    }

    void CParamTextEnumValueBuilderString::Rebuild()
    {
        if (m_target == nullptr)
            return;
        const char* text = GetStoredValue();
        m_enumeration.SetTexts(text, RoundMin(*m_target));
        if (Core::StringUtils::IsEmpty(text) && m_fallback != nullptr)
            m_target->SetValueToText(m_fallback, false);
        else
            m_target->SetValueToText(&m_enumeration, false);
    }

    void CParamTextEnumValueBuilderString::OnTargetChanged()
    {
        if (m_target == nullptr)
            return;
        const int firstValue = RoundMin(*m_target);
        if (firstValue != m_enumeration.GetFirstValue())
            m_enumeration.SetTexts(GetStoredValue(), firstValue);
    }
} // namespace Pellam::DataModel::Objects
