#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CRealTimeCaptureParam.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace RealTimeCaptureParamTest
{
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CRealTimeCaptureParam;

    class CLog : public Pellam::Core::ICommand
    {
    public:
        CLog(std::string& log, char letter) : m_Log(log), m_Letter(letter) {}
        void Execute() override { m_Log += m_Letter; }

    private:
        std::string& m_Log;
        char m_Letter;
    };

    // Stores the inputs one after the other into a parameter of the range, then narrows the range to
    // [min, narrowedMax]; the log has "c" per value change, "s" per store, "+" and "-" for capture and release.
    template <class Param>
    std::string Play(double min, double max, double narrowedMax, std::initializer_list<double> inputs)
    {
        Param param;
        param.GetWritableInfo().CopyFrom(CParamInfo(2, min, max, min));
        std::string log;
        CLog changed(log, 'c');
        CLog set(log, 's');
        CLog captured(log, '+');
        CLog released(log, '-');
        param.GetValueChangedEvent().AddListener(changed);
        param.GetValueSetEvent().AddListener(set);
        param.GetCaptureEvent().AddListener(captured);
        param.GetReleaseEvent().AddListener(released);
        param.Capture();
        for (double input : inputs)
        {
            param.SetValue(input);
            log += std::to_string(param.GetValue());
        }
        param.Release();
        param.GetWritableInfo().SetMax(narrowedMax);
        log += std::to_string(param.GetValue());
        param.GetValueChangedEvent().RemoveListener(changed);
        param.GetValueSetEvent().RemoveListener(set);
        param.GetCaptureEvent().RemoveListener(captured);
        param.GetReleaseEvent().RemoveListener(released);
        return log;
    }

    TEST(RealTimeCaptureParam, StoresAndNotifiesAsTheSingleThreadedParameter)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        struct Case
        {
            double min, max, narrowedMax;
            std::initializer_list<double> inputs;
        };
        const Case cases[] = {
            {0.0, 1.0, 1.0, {0.25, 0.25, 2.5, -0.5}},
            {0.0, 10.0, 5.0, {8.0, nan}},
            {3.0, 1.0, 1.0, {0.0, 2.0}},
            {-100.0, 100.0, 50.0, {-1e300, 1e300}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.min);
            const std::string expected = Play<CCaptureParam>(c.min, c.max, c.narrowedMax, c.inputs);
            EXPECT_EQ(expected, Play<CRealTimeCaptureParam>(c.min, c.max, c.narrowedMax, c.inputs));
        }
    }
} // namespace RealTimeCaptureParamTest
