/*
 * Checks how a VST 2 plug-in's parameters look through the host's own parameter interface:
 * description, value changes, capture state and display text. Changes are driven from two sides,
 * through the parameter's methods as the host does and through HostCallback as the plug-in does,
 * and both must end in the same events. Listeners are counters on the stack, so a test removes
 * them before it ends.
 */
#include "Audio/VSTHost/VSTHostTestSupport.h"

#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace VSTHostParamsAdapterTest
{
    using namespace VSTHostTestSupport;

    class VSTHostParamsAdapterTest : public CTestPluginFixture
    {};

    TEST_F(VSTHostParamsAdapterTest, ParametersCarryThePlugInsNamesUnitsAndRange)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto& params = adapter->GetProcessor().GetParams();
        ASSERT_EQ(params.GetCount(), 3);
        EXPECT_STREQ(params.GetItem(0).GetInfo().GetName(), "Gain");
        EXPECT_STREQ(params.GetItem(0).GetInfo().GetUnit(), "dB");
        EXPECT_STREQ(params.GetItem(2).GetInfo().GetName(), "Param 2");
        EXPECT_STREQ(params.GetItem(2).GetInfo().GetUnit(), "Hz");
        EXPECT_EQ(params.GetItem(1).GetInfo().GetMin(), 0.0);
        EXPECT_EQ(params.GetItem(1).GetInfo().GetMax(), 1.0);
        // The type, like the range of 0 to 1, is checked on a parameter other than the first, so
        // the description is not right for index 0 alone.
        EXPECT_EQ(params.GetItem(1).GetInfo().GetType(), 2);
        EXPECT_DOUBLE_EQ(params.GetItem(0).GetValue(), 0.5);

        // A plug-in without parameters still loads and offers an empty list.
        NextSettings().numParams = 0;
        auto none = Load();
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->GetProcessor().GetParams().GetCount(), 0);
    }

    TEST_F(VSTHostParamsAdapterTest, SettingAValueCallsThePlugInAndRaisesOneEventOnlyWhenItChanges)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto& param = adapter->GetProcessor().GetParams().GetItem(1);
        CCounter changed;
        param.GetValueChangedEvent().AddListener(changed);
        // Later calls are compared with this count rather than with zero, since loading may
        // already have set parameters.
        const int before = RecordOf(*adapter).setParameterCalls;
        param.SetValue(param.GetValue());
        EXPECT_EQ(RecordOf(*adapter).setParameterCalls, before);
        EXPECT_EQ(changed.m_count.load(), 0);
        param.SetValue(0.75);
        EXPECT_EQ(changed.m_count.load(), 1);
        // A VST 2 parameter is a 32-bit float, so the value is compared at that precision.
        EXPECT_FLOAT_EQ(static_cast<float>(param.GetValue()), 0.75f);
        // NaN must not get through, and 7.0 is held at the maximum of 1.0. Together the two calls
        // raise one event, taking the count from 1 to 2.
        param.SetValue(std::numeric_limits<double>::quiet_NaN());
        param.SetValue(7.0);
        EXPECT_EQ(param.GetValue(), 1.0);
        EXPECT_EQ(changed.m_count.load(), 2);
        // The plug-in's own editor automating through the callback raises the same event; bad indexes nothing.
        CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostAutomate, 1, 0, nullptr, 0.5f);
        // With three parameters the valid indexes are 0 to 2, so -1 and 3 lie just outside on
        // either side. The count of 3 below comes from the change from 1.0 to 0.5 alone.
        CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostAutomate, -1, 0, nullptr, 0.5f);
        CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostAutomate, 3, 0, nullptr, 0.5f);
        EXPECT_EQ(changed.m_count.load(), 3);
        param.GetValueChangedEvent().RemoveListener(changed);
    }

    TEST_F(VSTHostParamsAdapterTest, CaptureAndReleaseAreEachReportedOnce)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto& param = adapter->GetProcessor().GetParams().GetItem(0);
        CCounter captured, released;
        param.GetCaptureEvent().AddListener(captured);
        param.GetReleaseEvent().AddListener(released);
        param.Capture();
        param.Capture();
        EXPECT_TRUE(param.IsCaptured());
        EXPECT_EQ(captured.m_count.load(), 1);
        param.Release();
        param.Release();
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(released.m_count.load(), 1);
        // The plug-in's begin and end edit calls drive the same capture state, with the index
        // choosing the parameter. This raises the capture count from 1 to 2.
        CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostBeginEdit, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE(param.IsCaptured());
        CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostEndEdit, 0, 0, nullptr, 0.0f);
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(captured.m_count.load(), 2);
        param.GetCaptureEvent().RemoveListener(captured);
        param.GetReleaseEvent().RemoveListener(released);
    }

    TEST_F(VSTHostParamsAdapterTest, TheDisplayTextIsThePlugInsForTheCurrentValueOnly)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto& param = adapter->GetProcessor().GetParams().GetItem(0);
        const auto* toText = param.GetInfo().GetValueToText();
        ASSERT_NE(toText, nullptr);
        // ToText allocates the buffer and hands it over through this reference. The caller frees
        // it with delete[], and must do so before the next call overwrites the pointer.
        char* text = nullptr;
        toText->ToText(param.GetValue(), text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "0.500 units");
        delete[] text;
        // A VST 2 plug-in formats only the value it currently holds, here 0.5, so for 0.25 the
        // text is the plain number without the plug-in's wording.
        toText->ToText(0.25, text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "0.25");
        delete[] text;
        double value = 0.0;
        EXPECT_TRUE(toText->FromText("0.125", value));
        EXPECT_DOUBLE_EQ(value, 0.125);
        // Text that is not a number is reported by the return value.
        EXPECT_FALSE(toText->FromText("none", value));
    }
} // namespace VSTHostParamsAdapterTest
