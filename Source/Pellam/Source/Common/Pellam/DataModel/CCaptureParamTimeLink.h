#pragma once

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TCaptureObjectTimeLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // The parameter glide: a straight line from the destination's value to the source's.
    class CCaptureParamTimeLink : public TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>
    {
    public:
        CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source, ICaptureParam* destination);

        bool Start() override;
        // The last step writes the target itself, not a sum that may miss it by a rounding.
        bool Step(double progress) override;

    private:
        double m_startValue = 0.0;
        double m_targetValue = 0.0;
    };
} // namespace Pellam::DataModel::Objects
