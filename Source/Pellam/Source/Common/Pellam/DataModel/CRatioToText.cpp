#include "Pellam/DataModel/CRatioToText.h"

#include "Pellam/Core/CCharStringTokenizer.h"
#include "Pellam/Core/ClassicLocale.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/SafeDoubleFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        constexpr const char* kInfiniteRatio = "oo:1";

        // The whole text however long the format makes it, in the "C" locale.
        char* PrintNumber(const Core::CCharString& format, double number)
        {
            const Core::CClassicLocaleScope classic;
            const int length = std::snprintf(nullptr, 0, format.GetCString(), number);
            if (length < 0)
                return Core::StringUtils::Duplicate("");
            char* text = new char[static_cast<std::size_t>(length) + 1];
            std::snprintf(text, static_cast<std::size_t>(length) + 1, format.GetCString(), number);
            return text;
        }

        // The longest leading number after blanks; a number text that stands for no number ("nan") is refused,
        // so that no undefined value reaches a parameter.
        bool ReadNumber(const char* text, double& number)
        {
            double read = 0.0;
            if (Core::StringUtils::ParseDouble(text, &read) == 0 || std::isnan(read))
                return false;
            number = read;
            return true;
        }

        bool ReadRatio(const char* text, double& value)
        {
            const Core::CCharString source(text);
            Core::CCharStringTokenizer fields(source, ':');
            fields.First();
            double a = 0.0;
            if (fields.IsAtEnd() || !ReadNumber(fields.GetToken().GetCString(), a) || a == 0.0)
                return false;
            fields.Next();
            double b = 0.0;
            if (fields.IsAtEnd() || !ReadNumber(fields.GetToken().GetCString(), b))
                return false;
            const double ratio = b / a;
            if (std::isnan(ratio))
                return false;
            value = ratio;
            return true;
        }
    } // namespace

    CRatioToText::CRatioToText(const char* format, int invertPlainNumbers)
        : m_format(format), m_invertPlainNumbers(invertPlainNumbers)
    {}

    void CRatioToText::ToText(double value, char*& text) const
    {
        if (value == 0.0 || std::isnan(value))
        {
            text = Core::StringUtils::Duplicate(kInfiniteRatio);
            return;
        }
        if (value == 1.0)
        {
            text = Core::StringUtils::Duplicate("1:1");
            return;
        }
        const char* numberFormat = IsSafeDoubleFormat(m_format.GetCString()) ? m_format.GetCString() : kFallbackFormat;
        Core::CCharString format;
        if (value > 0.0 && value < 1.0)
        {
            format.Append(numberFormat, false);
            format.Append(":1", false);
            text = PrintNumber(format, 1.0 / value);
        }
        else
        {
            format.Append("1:", false);
            format.Append(numberFormat, false);
            text = PrintNumber(format, value);
        }
    }

    bool CRatioToText::FromText(const char* text, double& value) const
    {
        if (text == nullptr)
            return false;
        if (std::strncmp(text, "oo", 2) == 0)
        {
            value = 0.0;
            return true;
        }
        if (ReadRatio(text, value))
            return true;
        double number = 0.0;
        if (!ReadNumber(text, number))
            return false;
        value = m_invertPlainNumbers != 0 && number > 1.0 ? 1.0 / number : number;
        return true;
    }

    IParamValueToText* CRatioToText::Clone() const
    {
        return new CRatioToText(*this);
    }
} // namespace Pellam::DataModel::Objects
