/*
 * Checks a string value whose semicolon-separated text becomes the list of names a parameter
 * description displays. Setting the text rebuilds the builder's enumeration and installs it in the
 * target as a borrowed converter, while an empty text puts the fallback back, if there is one. The
 * builder also listens to the target, so that the first list value follows its minimum.
 * Disconnecting or destroying the builder leaves the target a copy of its own, because the
 * enumeration and the fallback go away with the builder.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamTextEnumValueBuilderString.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ParamTextEnumValueBuilderStringTest
{
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CParamTextEnumValueBuilderString;
    using Pellam::DataModel::Objects::CParamValueToText;
    using Pellam::DataModel::Objects::IParamValueToText;

    // ToText allocates the text and hands it to the caller, so the unique_ptr frees the array. The
    // returned std::string is built before that happens.
    std::string TextOf(const IParamValueToText* converter, double value)
    {
        char* text = nullptr;
        converter->ToText(value, text);
        std::unique_ptr<char[]> owned(text);
        return text;
    }

    // Counts how often an event fires; the tests compare the count with a value saved earlier when
    // setup steps have already raised the event.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++count; }
        int count = 0;
    };

    // An integer parameter description watched for change notifications.
    class ParamTextEnumValueBuilderStringTest : public ::testing::Test
    {
    protected:
        ParamTextEnumValueBuilderStringTest() : target(1, 0.0, 3.0, 0.0, "Density")
        {
            target.GetEventProvider().AddListener(changes);
        }
        // Members are destroyed in reverse order, changes before target, so the counter must be
        // removed here while both still exist.
        ~ParamTextEnumValueBuilderStringTest() override { target.GetEventProvider().RemoveListener(changes); }

        // Returns a heap object that the caller must hand to a builder, which then owns it. The
        // value 2 is shown as "2.0 steps", a text no enumeration produces, so it is easy to see
        // which converter is active.
        static IParamValueToText* NewFallback() { return new CParamValueToText("%.1f", false, "{value} steps"); }

        CParamInfo target;
        CCounter changes;
    };

    TEST_F(ParamTextEnumValueBuilderStringTest, FallbackIsInstalledAtOnce)
    {
        IParamValueToText* fallback = NewFallback();
        CParamTextEnumValueBuilderString builder(&target, fallback);
        // The same address, so the target borrows the builder's fallback rather than a clone. The
        // text value stays empty.
        EXPECT_EQ(target.GetValueToText(), fallback);
        EXPECT_EQ(TextOf(target.GetValueToText(), 2.0), "2.0 steps");
        EXPECT_STREQ(builder.GetValue(), "");
        EXPECT_EQ(builder.GetTarget(), &target);
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, WithoutFallbackTheTargetKeepsItsConverterUntilAListArrives)
    {
        // Remembered to show that a builder without a fallback does not touch the target until it
        // has a list.
        const IParamValueToText* own = target.GetValueToText();
        CParamTextEnumValueBuilderString builder(&target, nullptr);
        builder.SetValue(""); // already empty: nothing is rebuilt
        EXPECT_EQ(target.GetValueToText(), own);
        EXPECT_EQ(changes.count, 0);

        builder.SetValue("Very Low;Low;High;Very High");
        // The installed converter is the builder's own member, so the target depends on the
        // builder until Disconnect.
        EXPECT_EQ(target.GetValueToText(), &builder.GetEnumeration());
        EXPECT_EQ(TextOf(target.GetValueToText(), 1.0), "Low");
        // The four names cover the values 0 to 3, so 4 has no name.
        EXPECT_EQ(TextOf(target.GetValueToText(), 4.0), "Out Of Bounds");
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, EveryChangeOfTheTextRebuildsAndAnEqualTextDoesNot)
    {
        // With a fallback the target was changed during construction already, which is why the
        // count is saved before the repeated text below.
        CParamTextEnumValueBuilderString builder(&target, NewFallback());
        CCounter valueChanged;
        builder.GetValueChangedEvent().AddListener(valueChanged);

        // Through the string interface, as a skin or a link writes it.
        ICaptureString& text = builder;
        text.SetValue("Off;On");
        EXPECT_EQ(target.GetValueToText(), &builder.GetEnumeration());
        EXPECT_EQ(TextOf(target.GetValueToText(), 1.0), "On");
        EXPECT_EQ(valueChanged.count, 1);

        const int changesBefore = changes.count;
        // A separate buffer with the same characters, so the text must be compared by content and
        // not by address.
        std::string same = "Off;On";
        text.SetValue(same.c_str());
        EXPECT_EQ(changes.count, changesBefore);
        EXPECT_EQ(valueChanged.count, 1);

        text.SetValue("No;Yes");
        EXPECT_EQ(TextOf(target.GetValueToText(), 1.0), "Yes");
        // The counter is declared after the builder and destroyed before it, so it has to be
        // removed by hand.
        builder.GetValueChangedEvent().RemoveListener(valueChanged);
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, EmptyTextBringsBackTheFallbackOrAnEmptyList)
    {
        IParamValueToText* fallback = NewFallback();
        CParamTextEnumValueBuilderString withFallback(&target, fallback);
        withFallback.SetValue("A;B");
        withFallback.SetValue("");
        // The original address is back, so the fallback was kept alive while the enumeration was
        // installed.
        EXPECT_EQ(target.GetValueToText(), fallback);
        withFallback.SetValue("A;B");
        // A null text acts like an empty one.
        withFallback.SetValue(nullptr);
        EXPECT_EQ(target.GetValueToText(), fallback);
        // Releases the target, which is given a copy; the fallback pointer is not used after this.
        withFallback.Disconnect();

        CParamInfo other(1, 0.0, 3.0, 0.0);
        CParamTextEnumValueBuilderString withoutFallback(&other, nullptr);
        withoutFallback.SetValue("A;B");
        withoutFallback.SetValue("");
        // With no fallback to return to, the enumeration stays installed with no names, so even 0
        // is out of bounds.
        EXPECT_EQ(other.GetValueToText(), &withoutFallback.GetEnumeration());
        EXPECT_EQ(TextOf(other.GetValueToText(), 0.0), "Out Of Bounds");
    }

    // One target minimum and the whole number the list should start at.
    struct FirstValueCase
    {
        double min;
        int firstValue;
    };

    class BuilderFirstValueTest : public ::testing::TestWithParam<FirstValueCase>
    {};

    // Halves move away from zero: 2.5 gives 3 and -2.5 gives -3, while 2.4 and -0.4 go to the
    // nearer 2 and 0.
    TEST_P(BuilderFirstValueTest, FirstValueIsTheTargetMinimumRoundedHalfAwayFromZero)
    {
        CParamInfo target(1, GetParam().min, 10.0, 0.0);
        CParamTextEnumValueBuilderString builder(&target, nullptr);
        builder.SetValue("A;B");
        EXPECT_EQ(builder.GetEnumeration().GetFirstValue(), GetParam().firstValue);
    }

    INSTANTIATE_TEST_SUITE_P(Minimums, BuilderFirstValueTest,
                             ::testing::Values(FirstValueCase{2.5, 3}, FirstValueCase{-2.5, -3}, FirstValueCase{2.4, 2},
                                               FirstValueCase{0.0, 0}, FirstValueCase{-0.4, 0},
                                               FirstValueCase{1e12, -2147483647 - 1}));

    TEST_F(ParamTextEnumValueBuilderStringTest, AChangedMinimumMovesTheListWithoutReinstallingIt)
    {
        CParamTextEnumValueBuilderString builder(&target, NewFallback());
        builder.SetValue("A;B;C");
        const int changesBefore = changes.count;

        target.SetMin(1.0);
        EXPECT_EQ(changes.count, changesBefore + 1); // SetMin's own notification only
        // The names move with the minimum: "A" now stands for 1 and "C" for 3. The enumeration is
        // updated in place, so the target needs no new converter and no second notification.
        EXPECT_EQ(builder.GetEnumeration().GetFirstValue(), 1);
        EXPECT_EQ(TextOf(target.GetValueToText(), 1.0), "A");
        EXPECT_EQ(TextOf(target.GetValueToText(), 3.0), "C");

        // While the fallback is installed the list still follows, but stays off the target.
        builder.SetValue("");
        target.SetMin(2.0);
        EXPECT_EQ(builder.GetEnumeration().GetFirstValue(), 2);
        EXPECT_NE(target.GetValueToText(), &builder.GetEnumeration());
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, CaseSensitivityIsForwarded)
    {
        CParamTextEnumValueBuilderString builder(&target, nullptr);
        builder.SetValue("Off;On");
        // Any value other than an expected result would do as a start; -1 cannot be mistaken for a
        // list entry here.
        double value = -1.0;
        EXPECT_TRUE(target.GetValueToText()->FromText("on", value));
        // Set after the list was built, so the switch has to reach the enumeration already
        // installed.
        builder.SetCaseSensitive(true);
        EXPECT_FALSE(target.GetValueToText()->FromText("on", value));
        EXPECT_TRUE(target.GetValueToText()->FromText("On", value));
        EXPECT_EQ(value, 1.0);
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, DisconnectLeavesTheTargetAnOwnedCopyOfTheEnumeration)
    {
        // Held by pointer so that the builder can be destroyed in the middle of the test while the
        // target lives on.
        auto builder = std::make_unique<CParamTextEnumValueBuilderString>(&target, NewFallback());
        builder->SetValue("Off;On");
        builder->SetCaseSensitive(true);
        builder->Disconnect();
        EXPECT_EQ(builder->GetTarget(), nullptr);

        const IParamValueToText* kept = target.GetValueToText();
        // Disconnect has replaced the borrowed enumeration with another object, so deleting the
        // builder cannot leave the target a dangling pointer.
        EXPECT_NE(kept, &builder->GetEnumeration());
        builder.reset();

        // The copy outlives the builder and works as the enumeration did.
        EXPECT_EQ(TextOf(target.GetValueToText(), 1.0), "On");
        double value = -1.0;
        // The case-sensitive setting was copied along with the names.
        EXPECT_FALSE(target.GetValueToText()->FromText("on", value));

        // No longer followed: a new minimum changes nothing, and no listener of the builder remains.
        target.SetMin(5.0);
        // A list that still followed the minimum would start at 5 and have no name for 0.
        EXPECT_EQ(TextOf(target.GetValueToText(), 0.0), "Off");
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, DestructionLeavesTheTargetAnOwnedCopyOfTheFallback)
    {
        {
            CParamTextEnumValueBuilderString builder(&target, NewFallback());
        }
        // The fallback was deleted with the builder, so this text comes from a copy that the
        // target owns.
        EXPECT_EQ(TextOf(target.GetValueToText(), 2.0), "2.0 steps");
        target.SetMax(8.0); // the builder's listener is gone
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, AConverterSomebodyElseInstalledIsLeftAlone)
    {
        IParamValueToText* replacement = new CParamValueToText("%.0f", false, "{value}");
        {
            CParamTextEnumValueBuilderString builder(&target, NewFallback());
            builder.SetValue("A;B");
            // The target owns the replacement. When the builder is destroyed it finds a converter
            // that is not its own and must not exchange it for a copy.
            target.SetValueToText(replacement, true);
        }
        EXPECT_EQ(target.GetValueToText(), replacement);
    }

    TEST_F(ParamTextEnumValueBuilderStringTest, SecondDisconnectDoesNothing)
    {
        CParamTextEnumValueBuilderString builder(&target, nullptr);
        builder.SetValue("A;B");
        builder.Disconnect();
        // Taken after the first Disconnect, so the address shows whether the second call or the
        // new text installs anything.
        const IParamValueToText* kept = target.GetValueToText();
        const int changesBefore = changes.count;
        builder.Disconnect();
        builder.SetValue("C;D"); // no target: the text changes, nothing else
        EXPECT_STREQ(builder.GetValue(), "C;D");
        EXPECT_EQ(target.GetValueToText(), kept);
        EXPECT_EQ(changes.count, changesBefore);
    }

    TEST(ParamTextEnumValueBuilderStringNoTargetTest, WorksAsAPlainStringAndOwnsItsFallback)
    {
        // Nothing can be installed without a target, so the fallback is owned and freed by the
        // builder alone.
        CParamTextEnumValueBuilderString builder(nullptr, new CParamValueToText("%.2f", false, "{value}"));
        builder.SetValue("A;B");
        EXPECT_STREQ(builder.GetValue(), "A;B");
        builder.Capture();
        EXPECT_TRUE(builder.IsCaptured());
    }

    TEST(ParamTextEnumValueBuilderStringParamTest, KeepsAParameterTextsInStep)
    {
        CCaptureParam param;
        // CopyFrom fills the parameter's existing description, so the builder's target remains the
        // object the parameter itself uses.
        param.GetWritableInfo().CopyFrom(CParamInfo(1, 0.0, 2.0, 0.0, "Mode"));
        CParamTextEnumValueBuilderString builder(&param.GetWritableInfo(), nullptr);
        builder.SetValue("Shift;Ring;Both");
        param.SetValue(2.0);
        // The list starts at 0, so the value 2 shows the third name. The text is the same after
        // Disconnect, now from the target's copy.
        EXPECT_EQ(TextOf(param.GetInfo().GetValueToText(), param.GetValue()), "Both");
        builder.Disconnect();
        EXPECT_EQ(TextOf(param.GetInfo().GetValueToText(), param.GetValue()), "Both");
    }
} // namespace ParamTextEnumValueBuilderStringTest
