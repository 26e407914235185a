#include "DataModel/DescriptionTestSupport.h"
#include "Pellam/DataModel/CCaptureText.h"

#include <gtest/gtest.h>

#include <string>

namespace CaptureTextTest
{
    using DescriptionTest::TScopedListener;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::CCaptureText;

    using Listener = TScopedListener<IEventProvider>;

    TEST(CaptureText, SetValueNotifiesEveryTimeAndAssignmentNever)
    {
        CCaptureText text("tip");
        Listener changed(text.GetValueChangedEvent());
        text.SetValue("tip");
        text.SetValue("tip");
        EXPECT_EQ(changed.m_Count, 2) << "the same text notifies again";
        text = "silent";
        EXPECT_STREQ(text.GetValue(), "silent");
        EXPECT_EQ(changed.m_Count, 2);
        text.SetValue(nullptr);
        EXPECT_STREQ(text.GetValue(), "");
        EXPECT_EQ(changed.m_Count, 3);
    }

    TEST(CaptureText, NullAndEmptyReadAsTheEmptyText)
    {
        EXPECT_STREQ(CCaptureText(nullptr).GetValue(), "");
        EXPECT_STREQ(CCaptureText("").GetValue(), "");
        CCaptureText text("x");
        text = nullptr;
        EXPECT_STREQ(text.GetValue(), "");
    }

    TEST(CaptureText, SettingItsOwnTextKeepsIt)
    {
        const std::string longer(200, 'a');
        CCaptureText text(longer.c_str());
        text.SetValue(text.GetValue());
        EXPECT_EQ(text.GetValue(), longer);
        text = text.GetValue() + 150;
        EXPECT_EQ(text.GetValue(), std::string(50, 'a'));
    }

    TEST(CaptureText, CaptureAndReleaseNotifyOnlyOnChange)
    {
        CCaptureText text(nullptr);
        Listener captured(text.GetCaptureEvent());
        Listener released(text.GetReleaseEvent());
        text.Release();
        text.Capture();
        text.Capture();
        EXPECT_TRUE(text.IsCaptured());
        text.Release();
        text.Release();
        EXPECT_FALSE(text.IsCaptured());
        EXPECT_EQ(captured.m_Count, 1);
        EXPECT_EQ(released.m_Count, 1);
    }

    TEST(CaptureText, ACopyTakesTheTextOnly)
    {
        CCaptureText original("label");
        original.Capture();
        Listener changed(original.GetValueChangedEvent());
        CCaptureText copy(original);
        EXPECT_STREQ(copy.GetValue(), "label");
        EXPECT_FALSE(copy.IsCaptured());
        copy.SetValue("other");
        EXPECT_EQ(changed.m_Count, 0) << "the copy has events of its own";
        EXPECT_STREQ(original.GetValue(), "label");
    }
} // namespace CaptureTextTest
