#include "Pellam/DataModel/CParamValueToText.h"

#include "Pellam/Core/ClassicLocale.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/RoundToSignificantDigits.h"
#include "Pellam/DataModel/SafeDoubleFormat.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        // Longest number text; longer output is cut there.
        constexpr int kMaxNumberLength = 511;

        // Multiplier letter of a decimal group q (10^3q), null outside n to T.
        const char* SuffixLetter(int q)
        {
            switch (q)
            {
            case -3:
                return "n";
            case -2:
                return "u";
            case -1:
                return "m";
            case 1:
                return "k";
            case 2:
                return "M";
            case 3:
                return "G";
            case 4:
                return "T";
            default:
                return nullptr;
            }
        }

        double SuffixFactor(char letter)
        {
            switch (letter)
            {
            case 'T':
                return 1e12;
            case 'G':
                return 1e9;
            case 'M':
                return 1e6;
            case 'k':
                return 1e3;
            case 'm':
                return 1e-3;
            case 'u':
                return 1e-6;
            case 'n':
                return 1e-9;
            default:
                return 1.0;
            }
        }

        void DropTrailingZeros(char* text, int significantDigits)
        {
            if (text[0] == '\0' || (std::strchr(text, '.') == nullptr && std::strchr(text, ',') == nullptr))
                return;
            const int kept = significantDigits > 0 ? significantDigits : 0;
            int end = static_cast<int>(std::strlen(text));
            while (end - 1 > kept && text[end - 1] == '0')
                --end;
            if (end > 0 && (text[end - 1] == '.' || text[end - 1] == ','))
                --end;
            text[end] = '\0';
        }

        using CNumberText = char[kMaxNumberLength + 1];

        // Prints in the "C" locale whatever the process locale; output past the buffer is cut.
        void PrintValue(const char* format, double value, CNumberText& text)
        {
            int written;
            {
                const Core::CClassicLocaleScope classic;
                written = std::snprintf(text, sizeof text, format, value);
            }
            if (written < 0)
                text[0] = '\0';
        }
    } // namespace

    CParamValueToText::CParamValueToText(const char* format, bool valueSuffix, const char* content)
        : m_Content(content), m_Format(format), m_ValueSuffix(valueSuffix)
    {}

    CParamValueToText::CParamValueToText(const CParamValueToText& other)
        : IParamValueToText(other), m_Content(other.m_Content), m_Format(other.m_Format),
          m_ValueSuffix(other.m_ValueSuffix), m_SignificantDigits(other.m_SignificantDigits),
          m_DropTrailingZeros(other.m_DropTrailingZeros), m_AddSpaceAfterValue(other.m_AddSpaceAfterValue)
    {}

    void CParamValueToText::ToText(double value, char*& text) const
    {
        class CValueSource final : public IPlaceholderSource
        {
        public:
            CValueSource(const CParamValueToText& owner, double value) : m_Owner(owner), m_Value(value) {}

            bool AppendPlaceholder(const char* name, int length, Core::CCharString& out) const override
            {
                if (length != 5 || std::memcmp(name, "value", 5) != 0)
                    return false;
                m_Owner.AppendFormattedValue(m_Value, out);
                return true;
            }

        private:
            const CParamValueToText& m_Owner;
            double m_Value;
        };

        Core::CCharString result;
        ExpandContent(CValueSource(*this, value), result);
        text = result.Duplicate();
    }

    bool CParamValueToText::FromText(const char* text, double& value) const
    {
        const bool read = ParseParamValue(text, value, eParamTypeReal);
        // The letter only scales a number that was read: on failure the caller's value may be uninitialised.
        if (read && m_ValueSuffix)
        {
            const char* p = text;
            while (Core::StringUtils::IsOneOf(*p, "0123456789.,+- "))
                ++p;
            value *= SuffixFactor(*p);
        }
        return read;
    }

    IParamValueToText* CParamValueToText::Clone() const
    {
        return new CParamValueToText(*this);
    }

    void CParamValueToText::SetContent(const char* content)
    {
        if (m_Content == content)
            return;
        m_Content.Set(content, true);
        NotifyChanged();
    }

    void CParamValueToText::SetFormat(const char* format)
    {
        if (m_Format == format)
            return;
        m_Format.Set(format, true);
        Core::CCharString spec;
        const int length = m_Format.GetLength();
        if (length >= 3)
        {
            m_Format.GetSubString(1, length - 2, spec);
            if (!IsValidValueFormat(spec.GetCString()))
                spec.Clear(true);
        }
        m_ValueFormat.Set(spec, true);
        NotifyChanged();
    }

    void CParamValueToText::SetValueFormat(const char* spec)
    {
        const char* accepted = IsValidValueFormat(spec) && spec != nullptr ? spec : "";
        if (m_ValueFormat == accepted)
            return;
        m_ValueFormat.Set(accepted, true);
        if (*accepted == '\0')
        {
            m_Format.Set("%.1f", true);
        }
        else
        {
            m_Format.Set("%", true);
            m_Format.Append(accepted, true);
            m_Format.Append("f", true);
        }
        NotifyChanged();
    }

    void CParamValueToText::SetValueSuffix(bool valueSuffix)
    {
        if (m_ValueSuffix == valueSuffix)
            return;
        m_ValueSuffix = valueSuffix;
        NotifyChanged();
    }

    void CParamValueToText::SetSignificantDigits(int digits)
    {
        if (m_SignificantDigits == digits)
            return;
        m_SignificantDigits = digits;
        NotifyChanged();
    }

    void CParamValueToText::SetDropTrailingZeros(bool drop)
    {
        if (m_DropTrailingZeros == drop)
            return;
        m_DropTrailingZeros = drop;
        NotifyChanged();
    }

    void CParamValueToText::SetAddSpaceAfterValue(bool add)
    {
        if (m_AddSpaceAfterValue == add)
            return;
        m_AddSpaceAfterValue = add;
        NotifyChanged();
    }

    void CParamValueToText::ExpandContent(const IPlaceholderSource& source, Core::CCharString& out) const
    {
        const char* content = m_Content.GetCString();
        const char* p = content;
        while (*p != '\0')
        {
            if (*p != '{')
            {
                const char* next = std::strchr(p, '{');
                const int length = next != nullptr ? static_cast<int>(next - p) : static_cast<int>(std::strlen(p));
                out.Append(p, length, false);
                p += length;
                continue;
            }
            if (p[1] == '{')
            {
                out.Append("{", 1, false);
                p += 2;
                continue;
            }
            const char* close = std::strchr(p + 1, '}');
            if (close == nullptr)
            {
                out.Append(p, false);
                break;
            }
            const int nameLength = static_cast<int>(close - (p + 1));
            if (!source.AppendPlaceholder(p + 1, nameLength, out))
                out.Append(p, nameLength + 2, false);
            p = close + 1;
        }
    }

    void CParamValueToText::AppendFormattedValue(double value, Core::CCharString& out) const
    {
        double x = m_SignificantDigits > 0 ? Math::RoundToSignificantDigits(value, m_SignificantDigits) : value;

        const char* letter = nullptr;
        if (m_ValueSuffix)
        {
            // Zero, negative values, infinities and NaN have no finite logarithm and get no letter.
            const double magnitude = std::log10(x);
            if (std::isfinite(magnitude))
            {
                const int q = static_cast<int>(std::trunc(magnitude)) / 3;
                letter = SuffixLetter(q);
                if (letter != nullptr)
                    x *= static_cast<double>(std::pow(10.0f, static_cast<float>(-3 * q)));
            }
        }

        const char* format = m_Format.GetCString();
        CNumberText number;
        PrintValue(IsSafeDoubleFormat(format) ? format : kFallbackFormat, x, number);
        if (m_DropTrailingZeros)
            DropTrailingZeros(number, m_SignificantDigits);
        out.Append(number, false);

        if (m_AddSpaceAfterValue)
            out.Append(" ", 1, false);
        if (letter != nullptr)
            out.Append(letter, false);
    }

    CParamValueToTextWithOffThreshold::CParamValueToTextWithOffThreshold(double threshold, const char* format,
                                                                         const char* offText, bool valueSuffix,
                                                                         const char* content)
        : CParamValueToText(format, valueSuffix, content), m_OffText(offText), m_Threshold(threshold)
    {}

    void CParamValueToTextWithOffThreshold::ToText(double value, char*& text) const
    {
        if (value <= m_Threshold)
            text = m_OffText.Duplicate();
        else
            CParamValueToText::ToText(value, text);
    }

    bool CParamValueToTextWithOffThreshold::FromText(const char* text, double& value) const
    {
        if (m_OffText == text)
        {
            value = m_Threshold;
            return true;
        }
        return CParamValueToText::FromText(text, value);
    }

    IParamValueToText* CParamValueToTextWithOffThreshold::Clone() const
    {
        return new CParamValueToTextWithOffThreshold(*this);
    }

    CParamValueToTextWithOffCeiling::CParamValueToTextWithOffCeiling(double ceiling, const char* format,
                                                                     const char* offText, bool valueSuffix,
                                                                     const char* content)
        : CParamValueToText(format, valueSuffix, content), m_OffText(offText), m_Ceiling(ceiling)
    {}

    void CParamValueToTextWithOffCeiling::ToText(double value, char*& text) const
    {
        if (value >= m_Ceiling || std::isnan(value))
            text = m_OffText.Duplicate();
        else
            CParamValueToText::ToText(value, text);
    }

    bool CParamValueToTextWithOffCeiling::FromText(const char* text, double& value) const
    {
        if (m_OffText == text)
        {
            value = m_Ceiling;
            return true;
        }
        return CParamValueToText::FromText(text, value);
    }

    IParamValueToText* CParamValueToTextWithOffCeiling::Clone() const
    {
        return new CParamValueToTextWithOffCeiling(*this);
    }

    void FormatParamValue(double value, char*& text, int type)
    {
        const bool whole = type == eParamTypeBoolean || type == eParamTypeInteger || type == eParamTypeTrigger;
        CNumberText number;
        PrintValue(whole ? "%.0f" : "%.2f", value, number);
        const std::size_t size = std::strlen(number) + 1;
        text = new char[size];
        std::memcpy(text, number, size);
    }

    bool ParseParamValue(const char* text, double& value, int type)
    {
        if (text == nullptr)
            return false;
        switch (type)
        {
        case eParamTypeInteger:
        case eParamTypeBoolean:
        case eParamTypeTrigger: {
            int number = 0;
            if (Core::StringUtils::ParseInt(text, &number, 10) > 0)
            {
                value = number;
                return true;
            }
            if (type == eParamTypeInteger)
                return false;
            if (std::strcmp(text, "true") == 0 || std::strcmp(text, "yes") == 0)
            {
                value = 1.0;
                return true;
            }
            if (std::strcmp(text, "false") == 0 || std::strcmp(text, "no") == 0)
            {
                value = 0.0;
                return true;
            }
            return false;
        }
        default: {
            double number = 0.0;
            if (Core::StringUtils::ParseDouble(text, &number) == 0)
                return false;
            value = number;
            return true;
        }
        }
    }

    bool IsValidValueFormat(const char* spec)
    {
        if (spec == nullptr)
            return true;
        for (const char* p = spec; *p != '\0'; ++p)
        {
            if (!Core::StringUtils::IsOneOf(*p, ".#+- 0123456789"))
                return false;
        }
        return true;
    }
} // namespace Pellam::DataModel::Objects
