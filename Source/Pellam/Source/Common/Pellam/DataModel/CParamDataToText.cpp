#include "Pellam/DataModel/CParamDataToText.h"

#include <cstring>
#include <memory>

namespace Pellam::DataModel::Objects
{
    CParamDataToText::CParamDataToText(const char* format, bool valueSuffix, const char* content)
        : CParamValueToText(format, valueSuffix, content)
    {}

    CParamDataToText::CParamDataToText(const CParamDataToText& other)
        : IParamValueToText(other), CParamValueToText(other)
    {}

    void CParamDataToText::ToText(double value, char*& text) const
    {
        class CDescriptionSource final : public IPlaceholderSource
        {
        public:
            CDescriptionSource(const CParamDataToText& owner, double value) : m_Owner(owner), m_Value(value) {}

            bool AppendPlaceholder(const char* name, int length, Core::CCharString& out) const override
            {
                const auto is = [name, length](const char* word) {
                    return static_cast<int>(std::strlen(word)) == length && std::memcmp(name, word, length) == 0;
                };
                const CParamInfo& info = m_Owner.m_ParamInfo;
                if (is("value"))
                    m_Owner.AppendFormattedValue(m_Value, out);
                else if (is("unit"))
                    out.Append(info.GetUnit(), false);
                else if (is("min"))
                    m_Owner.AppendFormattedValue(info.GetMin(), out);
                else if (is("max"))
                    m_Owner.AppendFormattedValue(info.GetMax(), out);
                else if (is("default"))
                    m_Owner.AppendFormattedValue(info.GetDefault(), out);
                else if (is("comment"))
                    out.Append(info.GetDescription(), false);
                else if (is("name"))
                    out.Append(info.GetName(), false);
                else if (is("text_value"))
                    AppendConverterText(info, out);
                else
                    return false;
                return true;
            }

        private:
            void AppendConverterText(const CParamInfo& info, Core::CCharString& out) const
            {
                char* converted = nullptr;
                info.GetValueToText()->ToText(m_Value, converted);
                const std::unique_ptr<char[]> owned(converted);
                out.Append(converted, false);
            }

            const CParamDataToText& m_Owner;
            double m_Value;
        };

        Core::CCharString result;
        ExpandContent(CDescriptionSource(*this, value), result);
        text = result.Duplicate();
    }

    bool CParamDataToText::FromText(const char* text, double& value) const
    {
        if (m_ParamInfo.GetValueToText()->FromText(text, value))
            return true;
        return ParseParamValue(text, value, m_ParamInfo.GetType());
    }

    IParamValueToText* CParamDataToText::Clone() const
    {
        return new CParamDataToText(*this);
    }

    void CParamDataToText::SetParamInfo(const IConstParamInfo& info)
    {
        m_ParamInfo.CopyFrom(info);
        NotifyChanged();
    }
} // namespace Pellam::DataModel::Objects
