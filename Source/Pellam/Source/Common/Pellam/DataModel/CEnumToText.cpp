#include "Pellam/DataModel/CEnumToText.h"

#include "Pellam/Core/CCharStringTokenizer.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/EParamType.h"

#include <cmath>
#include <cstring>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        const char* const kOutOfBounds = "Out Of Bounds";

        char ToUpperASCII(char c)
        {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }

        bool AreEqualText(const char* a, const char* b, bool caseSensitive)
        {
            if (caseSensitive)
                return std::strcmp(a, b) == 0;
            for (; *a != '\0' && *b != '\0'; ++a, ++b)
                if (ToUpperASCII(*a) != ToUpperASCII(*b))
                    return false;
            return *a == *b;
        }
    } // namespace

    CEnumToText::CEnumToText(const char* texts, int firstValue) : m_firstValue(firstValue)
    {
        SetTexts(texts, firstValue);
    }

    CEnumToText::CEnumToText(const CEnumToText& other)
        : m_texts(other.m_texts), m_firstValue(other.m_firstValue), m_caseSensitive(other.m_caseSensitive)
    {}

    void CEnumToText::SetTexts(const char* texts, int firstValue)
    {
        // The source is copied first: texts may be one of this list's own words.
        const Core::CCharString source(texts);
        m_texts.SetCount(0, true);
        Core::CCharStringTokenizer tokenizer(source, ';');
        for (tokenizer.First(); !tokenizer.IsAtEnd(); tokenizer.Next())
        {
            const int count = m_texts.GetCount();
            m_texts.SetCount(count + 1, false);
            m_texts[count] = tokenizer.GetToken();
        }
        m_firstValue = firstValue;
    }

    const char* CEnumToText::GetText(int index) const
    {
        if (index < 0 || index >= m_texts.GetCount())
            return nullptr;
        return m_texts[index].GetCString();
    }

    void CEnumToText::ToText(double value, char*& text) const
    {
        // Halves away from zero, then the offset of the first word; worked in doubles so that no value, however
        // large or undefined, overflows an integer.
        const double rounded = std::trunc(value >= 0.0 || std::isnan(value) ? value + 0.5 : value - 0.5);
        const double index = rounded - static_cast<double>(m_firstValue);
        const char* word = kOutOfBounds;
        if (index >= 0.0 && index < static_cast<double>(m_texts.GetCount()))
            word = m_texts[static_cast<int>(index)].GetCString();
        text = Core::StringUtils::Duplicate(word);
    }

    bool CEnumToText::FromText(const char* text, double& value) const
    {
        if (text == nullptr)
            return false;
        for (int i = 0; i < m_texts.GetCount(); ++i)
        {
            value = static_cast<double>(m_firstValue) + i;
            if (AreEqualText(m_texts[i].GetCString(), text, m_caseSensitive))
                return true;
        }
        return ParseParamValue(text, value, eParamTypeInteger);
    }

    IParamValueToText* CEnumToText::Clone() const
    {
        return new CEnumToText(*this);
    }
} // namespace Pellam::DataModel::Objects
