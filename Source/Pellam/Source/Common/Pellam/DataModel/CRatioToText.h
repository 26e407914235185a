#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IParamValueToText.h"

namespace Pellam::DataModel::Objects
{
    // Shows a ratio value B / A as the text "A:B": 0.25 is "4.00:1" (a compression of four to one), 2 is "1:2.00",
    // 0 is "oo:1". Texts read back the same way; a plain number is taken as it is or, for converters made to
    // invert them, as the reciprocal when above 1, so that "4" typed into a compressor means 4:1.
    class CRatioToText : public virtual IParamValueToText
    {
    public:
        // format: the printf format of the one number shown, e.g. "%.2f".
        CRatioToText(const char* format, int invertPlainNumbers);
        CRatioToText(const CRatioToText& other) = default;
        CRatioToText& operator=(const CRatioToText&) = delete;
        ~CRatioToText() override = default;

        void ToText(double value, char*& text) const override;
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

    private:
        Core::CCharString m_format;
        int m_invertPlainNumbers;
    };
} // namespace Pellam::DataModel::Objects
