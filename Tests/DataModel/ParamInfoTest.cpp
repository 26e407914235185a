/*
 * Exercises CParamInfo from construction through setters, ownership hand-over and copying. The
 * tests share a fixture that compares counts of live helper objects before and after the test
 * body, so a leak or a double delete appears as a mismatch in the test that caused it. The usual
 * path is to build a description, attach a listener to its event provider, apply setters or a
 * copy, and then check stored fields, notification counts and sample conversions. Pointer
 * comparisons tell a taken-over object from a clone, and conversions tell whether the mapper in
 * use follows the current type and range.
 */
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/IParamPositionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace ParamInfoTest
{
    using DescriptionTest::CLiveCounts;
    using DescriptionTest::CScalingMapper;
    using DescriptionTest::CTaggedValueToText;
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using DescriptionTest::TextOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CLogPositionMapper;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::DataModel::Objects::IParamInfo;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    // NaN compares unequal to everything, itself included, so stored values are tested with
    // std::isnan rather than EXPECT_EQ.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Turns ownership into something testable: gtest calls TearDown after the body has returned,
    // when the body's local descriptions and helpers are already destroyed, so the counts must be
    // back where SetUp found them.
    class ParamInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The baseline is read rather than taken to be zero, so helper objects that were alive
            // before the test do not disturb the comparison.
            m_Converters = CLiveCounts::Converters();
            m_Mappers = CLiveCounts::Mappers();
            m_Metadata = CLiveCounts::Metadata();
        }
        // Every converter, mapper and metadata set that a description took over or cloned went with it.
        void TearDown() override
        {
            // A higher count means something was not deleted; a lower one means something was
            // deleted that the test did not create.
            EXPECT_EQ(CLiveCounts::Converters(), m_Converters);
            EXPECT_EQ(CLiveCounts::Mappers(), m_Mappers);
            EXPECT_EQ(CLiveCounts::Metadata(), m_Metadata);
        }

        // The three kinds are counted separately so that a failure names the kind that leaked.
        int m_Converters = 0;
        int m_Mappers = 0;
        int m_Metadata = 0;
    };

    TEST_F(ParamInfoTest, DefaultDescription)
    {
        const CParamInfo info;
        EXPECT_EQ(info.GetType(), 2);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 0.0);
        EXPECT_EQ(info.GetDefault(), 0.0);
        EXPECT_STREQ(info.GetName(), "");
        EXPECT_STREQ(info.GetDescription(), "");
        // A missing unit is a null pointer while a missing name or description is an empty string,
        // so callers have to check the unit before using it as text.
        EXPECT_EQ(info.GetUnit(), nullptr);
        EXPECT_EQ(info.GetMetadata(), nullptr);
        // ASSERT rather than EXPECT, because a null converter would be dereferenced two lines
        // further down.
        ASSERT_NE(info.GetValueToText(), nullptr);
        ASSERT_NE(info.GetPositionMapper(), nullptr);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 0.5), "0.50");
    }

    TEST_F(ParamInfoTest, TypicalConstruction)
    {
        const CTestMetadata metadata(1);
        // The metadata set is a const object on the stack, so the description can only keep a
        // clone. The tag shows that the clone carries the same content.
        const CParamInfo info(2, -100.0, 100.0, 0.0, "Bass", "%", "", nullptr, nullptr, &metadata);
        EXPECT_STREQ(info.GetName(), "Bass");
        EXPECT_STREQ(info.GetUnit(), "%");
        EXPECT_EQ(info.GetMin(), -100.0);
        EXPECT_EQ(info.GetMax(), 100.0);
        EXPECT_EQ(TagOf(info.GetMetadata()), 1);
        // With the range -100..100 the built-in mapper is linear: (50 + 100) / 200 = 0.75, and
        // back, -100 + 0.25 * 200 = -50.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(50.0), 0.75);
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->PositionToValue(0.25), -50.0);
    }

    // The converter made when none is given: no decimals for booleans, integers and triggers.
    TEST_F(ParamInfoTest, DefaultConverterFollowsTheTypeCode)
    {
        const struct
        {
            int type;
            double value;
            // The expected text shows the number of decimals: types 2 and 4 get two, and so does
            // the unknown code -1.
            const char* text;
        } cases[] = {
            {0, 1.0, "1"}, {1, 3.0, "3"}, {2, 0.5, "0.50"}, {3, 1.0, "1"}, {4, 0.5, "0.50"}, {-1, 2.25, "2.25"},
        };
        for (const auto& c : cases)
        {
            const CParamInfo info(c.type, 0.0, 10.0, 0.0);
            EXPECT_EQ(TextOf(*info.GetValueToText(), c.value), c.text) << "type " << c.type;
        }
    }

    TEST_F(ParamInfoTest, GivenConverterAndMapperAreTakenOver)
    {
        // The test never deletes these two itself. Comparing addresses below shows that the
        // description uses the very objects it was given and not clones, so it must be the one to
        // delete them.
        auto* converter = new CTaggedValueToText("tagged");
        auto* mapper = new CScalingMapper(2.0);
        {
            const CParamInfo info(2, 0.0, 1.0, 0.0, "P", nullptr, nullptr, converter, mapper);
            EXPECT_EQ(info.GetValueToText(), converter);
            EXPECT_EQ(info.GetPositionMapper(), mapper);
        }
        // Deleted with the description: the fixture sees no converter or mapper left alive.
    }

    // Numeric setters store and notify only on a change; SetUnit always does.
    TEST_F(ParamInfoTest, SettersNotifyOnlyOnChange)
    {
        // The "same" rows repeat the values the description is built with in the loop: type 2,
        // range -1..1, default 0.5, unit "dB". Changing that constructor call means changing these
        // rows as well. NaN rows expect zero, as a NaN is ignored, and a copy is announced once
        // even when the source is the description itself.
        const struct
        {
            const char* what;
            // Takes the interface, so the calls go through IParamInfo as they would for a client
            // that does not know the concrete class.
            std::function<void(IParamInfo&)> operation;
            int notifications;
        } cases[] = {
            {"SetType same", [](IParamInfo& i) { i.SetType(2); }, 0},
            {"SetType other", [](IParamInfo& i) { i.SetType(1); }, 1},
            {"SetMin same", [](IParamInfo& i) { i.SetMin(-1.0); }, 0},
            {"SetMin other", [](IParamInfo& i) { i.SetMin(-2.0); }, 1},
            {"SetMin NaN", [](IParamInfo& i) { i.SetMin(kNaN); }, 0},
            {"SetMax same", [](IParamInfo& i) { i.SetMax(1.0); }, 0},
            {"SetMax other", [](IParamInfo& i) { i.SetMax(2.0); }, 1},
            {"SetMax NaN", [](IParamInfo& i) { i.SetMax(kNaN); }, 0},
            {"SetDefault same", [](IParamInfo& i) { i.SetDefault(0.5); }, 0},
            {"SetDefault other", [](IParamInfo& i) { i.SetDefault(0.25); }, 1},
            {"SetDefault NaN", [](IParamInfo& i) { i.SetDefault(kNaN); }, 0},
            {"SetUnit same", [](IParamInfo& i) { i.SetUnit("dB"); }, 1},
            {"SetUnit null", [](IParamInfo& i) { i.SetUnit(nullptr); }, 1},
            {"SetValueToText", [](IParamInfo& i) { i.SetValueToText(new CTaggedValueToText("t"), true); }, 1},
            {"SetPositionMapper", [](IParamInfo& i) { i.SetPositionMapper(new CScalingMapper(1.0), true); }, 1},
            {"CopyFrom", [](IParamInfo& i) { i.CopyFrom(CParamInfo(1, 0.0, 4.0, 2.0, "Other")); }, 1},
            {"CopyFrom self", [](IParamInfo& i) { i.CopyFrom(static_cast<const IConstParamInfo&>(i)); }, 1},
        };
        for (const auto& c : cases)
        {
            // A fresh description per case keeps the rows independent; otherwise "SetMin other"
            // would leave -2 behind and the rows after it would start from a different state.
            CParamInfo info(2, -1.0, 1.0, 0.5, "P", "dB");
            // Declared after the description and therefore destroyed before it, so the listener
            // never outlives what it watches.
            CListener listener(info.GetEventProvider());
            c.operation(info);
            EXPECT_EQ(listener.m_Count, c.notifications) << c.what;
        }
    }

    TEST_F(ParamInfoTest, IgnoredNumbersAreNotStored)
    {
        // A missing notification alone does not prove that nothing was stored, so the values are
        // read back after the NaN calls.
        CParamInfo info(2, -1.0, 1.0, 0.5);
        info.SetMin(kNaN);
        info.SetMax(kNaN);
        info.SetDefault(kNaN);
        EXPECT_EQ(info.GetMin(), -1.0);
        EXPECT_EQ(info.GetMax(), 1.0);
        EXPECT_EQ(info.GetDefault(), 0.5);
    }

    TEST_F(ParamInfoTest, NaNMinSticksUntilCopyFrom)
    {
        // The constructor stores a NaN minimum unchecked. From then on SetMin sees no change for
        // whatever it is given, ordinary numbers included, so the minimum stays NaN and nothing is
        // announced.
        CParamInfo info(2, kNaN, 1.0, 0.0);
        CListener listener(info.GetEventProvider());
        for (double min : {0.0, -5.0, 5.0, kNaN})
            info.SetMin(min);
        EXPECT_TRUE(std::isnan(info.GetMin()));
        EXPECT_EQ(listener.m_Count, 0);

        // CopyFrom does not depend on the setter's change test, so it can replace the NaN.
        info.CopyFrom(CParamInfo(2, -3.0, 1.0, 0.0));
        EXPECT_EQ(info.GetMin(), -3.0);
    }

    TEST_F(ParamInfoTest, BuiltInMapperFollowsTypeAndRange)
    {
        // No mapper is passed, so the built-in one is active and has to follow the setters.
        CParamInfo info(2, 0.0, 10.0, 0.0);
        info.SetMax(20.0);
        // The range is now 0..20, so 5 / 20 = 0.25; with the old maximum it would be 0.5.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(5.0), 0.25);
        info.SetMin(10.0);
        // The range is now 10..20, so (15 - 10) / 10 = 0.5.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(15.0), 0.5);
        info.SetType(1);
        // Type 1 rounds to whole numbers: 10 + 0.33 * 10 = 13.3 becomes 13.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->PositionToValue(0.33), 13.0);
    }

    TEST_F(ParamInfoTest, UnitIsAnOwnedCopy)
    {
        std::string unit = "Hz";
        CParamInfo info(2, 0.0, 1.0, 0.0, "F", unit.c_str());
        // Overwrites the buffer that was passed in. A description holding only the pointer would
        // no longer read "Hz".
        unit = "kHz";
        EXPECT_STREQ(info.GetUnit(), "Hz");

        // The description's own text, handed back, survives the replacement.
        info.SetUnit(info.GetUnit());
        EXPECT_STREQ(info.GetUnit(), "Hz");
        // Null removes the unit, and the getter then returns null rather than an empty string.
        info.SetUnit(nullptr);
        EXPECT_EQ(info.GetUnit(), nullptr);
    }

    TEST_F(ParamInfoTest, ConverterOwnership)
    {
        CParamInfo info;
        // Counted once the description exists, so the comparisons below measure only what the
        // setter calls add.
        const int live = CLiveCounts::Converters();
        auto* first = new CTaggedValueToText("first");
        info.SetValueToText(first, true);
        // Setting the owned converter again must not delete it as the "old" one, or the
        // description would keep a dangling pointer.
        info.SetValueToText(first, true);
        EXPECT_EQ(info.GetValueToText(), first);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 0.0), "first");

        info.SetValueToText(new CTaggedValueToText("second"), true);
        // One more than at the start: "first" was deleted when "second" replaced it.
        EXPECT_EQ(CLiveCounts::Converters(), live + 1);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 0.0), "second");

        // A borrowed converter is left alive when replaced.
        CTaggedValueToText borrowed("borrowed");
        info.SetValueToText(&borrowed, false);
        // The total is unchanged although "second" was deleted, because the borrowed object on the
        // stack counts as one itself.
        EXPECT_EQ(CLiveCounts::Converters(), live + 1);
        // Replacing the borrowed converter also means that the description no longer points to it
        // when the locals are destroyed, borrowed before info.
        info.SetValueToText(new CTaggedValueToText("third"), true);
        EXPECT_EQ(TextOf(borrowed, 0.0), "borrowed");
    }

    TEST_F(ParamInfoTest, MapperOwnership)
    {
        CParamInfo info(2, 0.0, 10.0, 0.0);
        const int live = CLiveCounts::Mappers();
        auto* mapper = new CScalingMapper(3.0);
        info.SetPositionMapper(mapper, true);
        // As with the converter, handing over the same mapper twice must leave it alive.
        info.SetPositionMapper(mapper, true);
        EXPECT_EQ(info.GetPositionMapper(), mapper);
        info.SetPositionMapper(new CScalingMapper(4.0), true);
        EXPECT_EQ(CLiveCounts::Mappers(), live + 1);

        CScalingMapper borrowed(5.0);
        info.SetPositionMapper(&borrowed, false);
        // The owned 4.0 mapper is gone and the borrowed one has taken its place in the count.
        EXPECT_EQ(CLiveCounts::Mappers(), live + 1);
        // 2 * 5 = 10, a position outside 0..1 that the built-in mapper for the range 0..10 would
        // not give for 2. The borrowed mapper is destroyed before the description, whose
        // destructor therefore must not delete it.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(2.0), 10.0);
    }

    // A null converter or mapper would crash the first display or the first copy: the description puts back
    // what its constructor would have chosen.
    TEST_F(ParamInfoTest, NullConverterOrMapperRestoresTheDefaults)
    {
        CParamInfo info(1, 0.0, 4.0, 0.0);
        info.SetValueToText(new CTaggedValueToText("x"), true);
        info.SetPositionMapper(new CScalingMapper(2.0), true);
        CListener listener(info.GetEventProvider());

        // The two calls pass different ownership flags; with a null pointer the flag makes no
        // difference to the result.
        info.SetValueToText(nullptr, false);
        info.SetPositionMapper(nullptr, true);
        // One notification for each restored default.
        EXPECT_EQ(listener.m_Count, 2);
        ASSERT_NE(info.GetValueToText(), nullptr);
        ASSERT_NE(info.GetPositionMapper(), nullptr);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 3.0), "3");
        // The built-in mapper for 0..4 is back: 1 / 4 = 0.25. After SetMax(8) it gives 1 / 8 =
        // 0.125, so the restored mapper follows the setters again.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(1.0), 0.25);
        info.SetMax(8.0);
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(1.0), 0.125);
    }

    TEST_F(ParamInfoTest, CopiesOwnClonesOfConverterMapperAndMetadata)
    {
        const CTestMetadata metadata(2);
        // Allocated on the heap so that the source can be deleted before the copies are read.
        auto* source = new CParamInfo(1, 0.0, 4.0, 2.0, "Mode", "st", "Text", new CTaggedValueToText("mode"),
                                      new CScalingMapper(0.5), &metadata);
        const CParamInfo copy(*source);
        // The cast selects construction from the interface instead of the copy constructor; both
        // have to make deep copies.
        const CParamInfo fromInterface(static_cast<const IConstParamInfo&>(*source));
        // Addresses are compared while the source still exists, since new objects could reuse its
        // memory later.
        for (const CParamInfo* info : {&copy, &fromInterface})
        {
            EXPECT_NE(info->GetValueToText(), source->GetValueToText());
            EXPECT_NE(info->GetPositionMapper(), source->GetPositionMapper());
            EXPECT_NE(info->GetMetadata(), source->GetMetadata());
            EXPECT_NE(info->GetUnit(), source->GetUnit());
        }
        // From here on, a pointer shared with the source would dangle, so the checks below only
        // hold if the copies own everything they return.
        delete source;
        for (const CParamInfo* info : {&copy, &fromInterface})
        {
            EXPECT_EQ(info->GetType(), 1);
            EXPECT_EQ(info->GetMin(), 0.0);
            EXPECT_EQ(info->GetMax(), 4.0);
            EXPECT_EQ(info->GetDefault(), 2.0);
            EXPECT_STREQ(info->GetName(), "Mode");
            EXPECT_STREQ(info->GetUnit(), "st");
            EXPECT_STREQ(info->GetDescription(), "Text");
            EXPECT_EQ(TagOf(info->GetMetadata()), 2);
            EXPECT_EQ(TextOf(*info->GetValueToText(), 1.0), "mode");
            // 3 * 0.5 = 1.5, so the clone kept the scale factor.
            EXPECT_DOUBLE_EQ(info->GetPositionMapper()->ValueToPosition(3.0), 1.5);
        }
    }

    TEST_F(ParamInfoTest, ChangingACopyLeavesTheSourceAlone)
    {
        CParamInfo source(2, 0.0, 1.0, 0.5, "Source", "dB");
        // Attached to the source before the copy is made: the count stays zero only if changes to
        // the copy do not reach the source's listeners.
        CListener sourceListener(source.GetEventProvider());
        CParamInfo copy(source);
        copy.SetName("Copy");
        copy.SetMax(2.0);
        copy.SetUnit("%");
        copy.SetValueToText(new CTaggedValueToText("copy"), true);
        EXPECT_STREQ(source.GetName(), "Source");
        EXPECT_EQ(source.GetMax(), 1.0);
        EXPECT_STREQ(source.GetUnit(), "dB");
        EXPECT_EQ(TextOf(*source.GetValueToText(), 0.5), "0.50");
        EXPECT_EQ(sourceListener.m_Count, 0);
    }

    // A copy owns a clone of the source's built-in mapper, which its own setters do not move.
    TEST_F(ParamInfoTest, CopyOfBuiltInMapperKeepsTheOldRange)
    {
        const CParamInfo source(2, 0.0, 10.0, 0.0);
        CParamInfo copy(source);
        CListener listener(copy.GetEventProvider());
        // The field and the notification behave as usual, but the cloned mapper still works on
        // 0..10: 5 / 10 = 0.5, not 5 / 20 = 0.25. To get a mapper that follows the range, set a
        // null mapper on the copy.
        copy.SetMax(20.0);
        EXPECT_EQ(copy.GetMax(), 20.0);
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_DOUBLE_EQ(copy.GetPositionMapper()->ValueToPosition(5.0), 0.5);
        EXPECT_NE(copy.GetPositionMapper(), source.GetPositionMapper());
    }

    TEST_F(ParamInfoTest, CopyFromTakesEveryField)
    {
        const CTestMetadata metadata(3);
        const CParamInfo source(1, 20.0, 22000.0, 1000.0, "Freq", "Hz", "Cutoff", new CTaggedValueToText("freq"),
                                new CLogPositionMapper(2, 20.0, 22000.0), &metadata);
        CParamInfo info(2, 0.0, 1.0, 0.0, "P", "dB");
        // Gives CopyFrom an owned converter to replace; the fixture notices if "old" is not
        // deleted.
        info.SetValueToText(new CTaggedValueToText("old"), true);
        CListener listener(info.GetEventProvider());
        info.CopyFrom(source);
        // All fields change, yet listeners are told once and not once per field.
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_EQ(info.GetType(), 1);
        EXPECT_EQ(info.GetMin(), 20.0);
        EXPECT_EQ(info.GetMax(), 22000.0);
        EXPECT_EQ(info.GetDefault(), 1000.0);
        EXPECT_STREQ(info.GetName(), "Freq");
        EXPECT_STREQ(info.GetUnit(), "Hz");
        EXPECT_STREQ(info.GetDescription(), "Cutoff");
        EXPECT_EQ(TagOf(info.GetMetadata()), 3);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 0.0), "freq");
        // Halfway on a logarithmic scale is the geometric mean, sqrt(20 * 22000), about 663.3. A
        // linear mapper would give 11010.
        EXPECT_NEAR(info.GetPositionMapper()->PositionToValue(0.5), std::sqrt(20.0 * 22000.0), 1e-9);
        EXPECT_NE(info.GetPositionMapper(), source.GetPositionMapper());

        // Its built-in mapper took the new range too: it becomes active again with a null mapper.
        info.SetPositionMapper(nullptr, false);
        // Linear again over 20..22000: (11010 - 20) / 21980 = 0.5.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(11010.0), 0.5);
    }

    TEST_F(ParamInfoTest, CopyFromItselfKeepsEverything)
    {
        const CTestMetadata metadata(4);
        CParamInfo info(1, -2.0, 6.0, 1.0, "Self", "dB", "Text", new CTaggedValueToText("self"), nullptr, &metadata);
        CListener listener(info.GetEventProvider());
        // Source and target are the same object, so nothing may be freed before it has been
        // cloned. The interface overload and the assignment operator are both tried, which gives
        // the two notifications expected below.
        info.CopyFrom(static_cast<const IConstParamInfo&>(info));
        info = info;
        EXPECT_EQ(listener.m_Count, 2);
        EXPECT_EQ(info.GetType(), 1);
        EXPECT_EQ(info.GetMin(), -2.0);
        EXPECT_EQ(info.GetMax(), 6.0);
        EXPECT_EQ(info.GetDefault(), 1.0);
        EXPECT_STREQ(info.GetName(), "Self");
        EXPECT_STREQ(info.GetUnit(), "dB");
        EXPECT_STREQ(info.GetDescription(), "Text");
        EXPECT_EQ(TagOf(info.GetMetadata()), 4);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 0.0), "self");
        // (2 + 2) / 8 = 0.5 over the range -2..6.
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(2.0), 0.5);
    }

    TEST_F(ParamInfoTest, CopyFromWithoutMetadataKeepsTheOwnSet)
    {
        // Different tags tell which set survives: the source's 6 must not replace the target's own
        // 5.
        const CTestMetadata own(5);
        const CTestMetadata other(6);
        const CParamInfo source(1, 0.0, 3.0, 1.0, "Source", "x", "", nullptr, nullptr, &other);
        CParamInfo info(2, 0.0, 1.0, 0.0, "P", nullptr, nullptr, nullptr, nullptr, &own);
        CListener listener(info.GetEventProvider());
        info.CopyFromWithoutMetadata(source);
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_EQ(info.GetMax(), 3.0);
        EXPECT_EQ(TagOf(info.GetMetadata()), 5);
    }

    TEST_F(ParamInfoTest, ListenerSeesTheWholeCopy)
    {
        const CParamInfo source(1, 0.0, 3.0, 1.0, "Source", "x");
        CParamInfo info;
        std::string name;
        double max = 0.0;
        std::string unit;
        // The callback reads the description while the notification is running. If it were sent
        // before the last field was copied, the captured values would mix old and new. The
        // captured variables are declared earlier so that they outlive the listener.
        CListener listener(info.GetEventProvider(), [&] {
            name = info.GetName();
            max = info.GetMax();
            // Building a std::string from a null pointer is undefined, and the unit is null until
            // one has been copied.
            unit = info.GetUnit() != nullptr ? info.GetUnit() : "";
        });
        info = source;
        EXPECT_EQ(name, "Source");
        EXPECT_EQ(max, 3.0);
        EXPECT_EQ(unit, "x");
    }
} // namespace ParamInfoTest
