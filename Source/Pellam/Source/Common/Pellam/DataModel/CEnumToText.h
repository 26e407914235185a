#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/DataModel/IParamValueToText.h"

namespace Pellam::DataModel::Objects
{
    // The converter of enumerated parameters: a list of words separated by ";" ("Off;On") and the value that
    // the first word stands for. A value shows the word at its nearest integer minus the first value, or
    // "Out Of Bounds"; a text reads as the value of its word, compared without case unless asked otherwise, or
    // else as an integer.
    class CEnumToText : public virtual IParamValueToText
    {
    public:
        // Adjacent separators give empty words; an empty or null text gives an empty list.
        explicit CEnumToText(const char* texts = nullptr, int firstValue = 0);
        CEnumToText(const CEnumToText& other);
        CEnumToText& operator=(const CEnumToText&) = delete;
        ~CEnumToText() override = default;

        void ToText(double value, char*& text) const override;
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

        void SetTexts(const char* texts, int firstValue);
        int GetFirstValue() const { return m_firstValue; }
        void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
        bool IsCaseSensitive() const { return m_caseSensitive; }
        int GetTextsCount() const { return m_texts.GetCount(); }
        const char* GetText(int index) const;

    private:
        Core::TDynamicVector<Core::CCharString, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_texts;
        int m_firstValue;
        bool m_caseSensitive = false;
    };
} // namespace Pellam::DataModel::Objects
