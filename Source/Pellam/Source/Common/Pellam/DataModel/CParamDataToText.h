#pragma once

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

namespace Pellam::DataModel::Objects
{
    // A numeric converter that also knows the description of the parameter it shows, for text viewers and
    // parameter-to-string links. Beyond "{value}" its content may use "{unit}", "{min}", "{max}", "{default}",
    // "{comment}" (the description text), "{name}" and "{text_value}" (the text of the parameter's own converter).
    // The owner hands the description over with SetParamInfo, again whenever it changes.
    class CParamDataToText : public CParamValueToText
    {
    public:
        CParamDataToText(const char* format, bool valueSuffix, const char* content);
        // Formatting settings only: the copy starts with the default description.
        CParamDataToText(const CParamDataToText& other);
        ~CParamDataToText() override = default;

        void ToText(double value, char*& text) const override;
        // The parameter's own converter first; when it cannot read the text, a plain number of the parameter's
        // type.
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

        // Copies the description and fires the changed event.
        void SetParamInfo(const IConstParamInfo& info);

    private:
        CParamInfo m_ParamInfo;
    };
} // namespace Pellam::DataModel::Objects
