#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureParamToStringLink.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CParamDataToText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CaptureParamToStringLinkTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using Pellam::DataModel::Objects::CCaptureParamToStringLink;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CParamDataToText;
    using Pellam::DataModel::Objects::IConstParamInfo;

    // What the link's converter makes of a value under a description.
    std::string TextOf(const IConstParamInfo& info, double value)
    {
        CParamDataToText converter("%.1f", false, "{text_value} {unit}");
        converter.SetParamInfo(info);
        char* text = nullptr;
        converter.ToText(value, text);
        const std::unique_ptr<char[]> owned(text);
        return owned.get() != nullptr ? owned.get() : "";
    }

    class ParamToStringLink : public ::testing::Test
    {
    protected:
        ParamToStringLink() { m_param.GetWritableInfo().SetUnit("dB"); }

        CTestParam m_param{-10.0, 10.0, 2.5};
        CCaptureString m_string{"untouched"};
    };

    TEST_F(ParamToStringLink, StartsDisabledAndWritesTheDisplayTextWhenEnabled)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        EXPECT_STREQ(m_string.GetValue(), "untouched");
        link.SetEnabled(true);
        EXPECT_EQ(m_string.GetValue(), std::string("2.50 dB"));
        m_param.SetValue(-1.25);
        EXPECT_EQ(m_string.GetValue(), TextOf(m_param.GetInfo(), -1.25));
    }

    TEST_F(ParamToStringLink, ADisabledLinkLeavesTheText)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        link.SetEnabled(true);
        link.SetEnabled(false);
        const std::string before = m_string.GetValue();
        m_param.SetValue(7.0);
        EXPECT_EQ(m_string.GetValue(), before);
    }

    TEST_F(ParamToStringLink, ADescriptionChangeRewritesTheTextEvenWhileDisabledOrPaused)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        m_param.GetWritableInfo().SetUnit("Hz");
        EXPECT_EQ(m_string.GetValue(), std::string("2.50 Hz")) << "disabled";

        link.SetEnabled(true);
        link.Pause(true);
        m_param.GetWritableInfo().SetUnit("%");
        EXPECT_EQ(m_string.GetValue(), std::string("2.50 %")) << "paused";
        m_param.SetValue(3.0);
        EXPECT_EQ(m_string.GetValue(), std::string("2.50 %")) << "paused, a value change waits";
        link.Pause(false);
        EXPECT_EQ(m_string.GetValue(), std::string("3.00 %"));
    }

    TEST_F(ParamToStringLink, TriggeredOnModifyOnlyValueChangesWrite)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        link.SetTriggerOnModify(true);
        link.SetEnabled(true);
        m_param.GetWritableInfo().SetUnit("Hz");
        EXPECT_STREQ(m_string.GetValue(), "untouched");
        m_param.SetValue(1.0);
        EXPECT_EQ(m_string.GetValue(), std::string("1.00 Hz"));
    }

    TEST_F(ParamToStringLink, AnUnchangedTextOnlySetsTheString)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        link.SetEnabled(true);
        CScopedCounter changed(m_string.GetValueChangedEvent());
        CScopedCounter set(m_string.GetValueSetEvent());
        m_param.SetValue(2.501);
        EXPECT_EQ(changed.m_count, 0);
        EXPECT_EQ(set.m_count, 1);
    }

    TEST_F(ParamToStringLink, EndsConnectedLaterAndReplacedFollowTheNewSource)
    {
        CTestParam other(0.0, 1.0, 0.5);
        CCaptureParamToStringLink link(nullptr, nullptr);
        link.SetEnabled(true);
        link.ConnectSource(&m_param);
        link.ConnectDestination(&m_string);
        EXPECT_EQ(m_string.GetValue(), std::string("2.50 dB"));
        link.ConnectSource(&other);
        EXPECT_EQ(m_string.GetValue(), TextOf(other.GetInfo(), 0.5));
        m_param.GetWritableInfo().SetUnit("s");
        EXPECT_EQ(m_string.GetValue(), TextOf(other.GetInfo(), 0.5)) << "the old source is no longer followed";
        EXPECT_TRUE(LinkTest::IsUnobserved(m_param));
    }

    TEST_F(ParamToStringLink, ForwardsTheParametersGesture)
    {
        CCaptureParamToStringLink link(&m_param, &m_string);
        link.SetEnabled(true);
        m_param.Capture();
        EXPECT_TRUE(m_string.IsCaptured());
        m_param.Release();
        EXPECT_FALSE(m_string.IsCaptured());
    }

    TEST(ParamToStringLinkLifetime, NeverOwnsItsEndsAndLeavesTheirEventsBeforeItGoes)
    {
        auto param = std::make_unique<CTestParam>(0.0, 1.0, 0.5);
        auto string = std::make_unique<CCaptureString>("");
        {
            CCaptureParamToStringLink link(param.get(), string.get());
            link.SetEnabled(true);
        }
        EXPECT_TRUE(LinkTest::IsUnobserved(*param));
        const std::string before = string->GetValue();
        param->SetValue(0.75);
        param->GetWritableInfo().SetUnit("Hz");
        EXPECT_EQ(string->GetValue(), before);

        CCaptureParamToStringLink link(param.get(), string.get());
        link.Disconnect();
        param.reset();
        string.reset();
        link.SetEnabled(true);
    }
} // namespace CaptureParamToStringLinkTest
