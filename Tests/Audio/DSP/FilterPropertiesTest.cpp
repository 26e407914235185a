/*
 * Checks the records that carry a filter's inputs (parameters, strings, curves, surfaces, custom
 * properties) from block to block. CFilterProperties is one snapshot with a dirty flag per input;
 * CFilterPropertiesVariations pairs a start and an end snapshot with the per-sample steps between
 * them; the adapters show windows of either without copying. The usual order is Setup, change and
 * flag values on the end snapshot, ComputeVariations, then EndBlock, which makes the end the new
 * start. Items other than parameters are shared by reference count, so many tests read counts and
 * addresses. Several tests also require the block-time calls to allocate nothing.
 */
#include "FilterPropertiesTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterPropertiesAdapter.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariationsAdapter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/Math/CConstantFunction.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace FilterPropertiesTest
{
    using Pellam::Audio::DSP::CDynamicParamsValues;
    using Pellam::Audio::DSP::CFilterProperties;
    using Pellam::Audio::DSP::CFilterPropertiesAdapter;
    using Pellam::Audio::DSP::CFilterPropertiesVariations;
    using Pellam::Audio::DSP::CFilterPropertiesVariationsAdapter;
    using Pellam::Audio::DSP::CParamsValues;
    using Pellam::Audio::DSP::CVariationEntries;
    using Pellam::Audio::DSP::IConstFilterProperties;
    using Pellam::Audio::DSP::ICurveItem;
    using Pellam::Audio::DSP::IStringItem;
    using Pellam::Audio::DSP::kCurves;
    using Pellam::Audio::DSP::kCustomProperties;
    using Pellam::Audio::DSP::kFilterPropertyKindsCount;
    using Pellam::Audio::DSP::kParams;
    using Pellam::Audio::DSP::kStrings;
    using Pellam::Audio::DSP::kSurfaces;
    using Pellam::Core::RefCountItemPtr;
    using PellamTest::CInputsFilter;

    using Entries = Pellam::Containers::IConstVector<Pellam::Containers::IConstValueVector<double>>;

    // Three parameters (defaults 0, 0.5, 1), two strings, two curves, one surface, one custom property.
    CInputsFilter MakeFilter(int paramsCount = 3)
    {
        std::vector<CInputsFilter::CParamInfo> params;
        // The defaults repeat with period 3, so six parameters start as 0, 0.5, 1, 0, 0.5, 1. The
        // expected windows in the adapter tests rely on this pattern.
        for (int i = 0; i < paramsCount; ++i)
            params.emplace_back(2, 0.0, 1.0, 0.5 * (i % 3), "Param");
        // This function ends with the call, so the description of "Curve" needs its own copy for
        // the returned filter to stay usable.
        const Pellam::Math::CConstantFunction half(0.5);
        // The default of 0.25 differs from the 0.5 of the function above, which lets a test tell a
        // curve with its own default from one that falls back to its axis, such as "Flat".
        const CInputsFilter::CParamInfo axis(2, 0.0, 1.0, 0.25, "Axis");
        return CInputsFilter(params,
                             {CInputsFilter::CStringInfo("Name", "", "abc"), CInputsFilter::CStringInfo("Path")},
                             {CInputsFilter::CCurveInfo("Curve", "", axis, axis, &half),
                              CInputsFilter::CCurveInfo("Flat", "", axis, axis, nullptr)},
                             {CInputsFilter::CSurfaceInfo("Surface", "", axis, axis, axis)},
                             {CInputsFilter::CCustomPropertyInfo("Data")});
    }

    // Gives the number of inputs of one kind, so that tests can loop over the kinds. The default
    // branch serves kCustomProperties and would also take an unknown kind, so callers stay within
    // 0 to kFilterPropertyKindsCount - 1.
    int Count(const IConstFilterProperties& properties, int kind)
    {
        switch (kind)
        {
        case kParams:
            return properties.GetParamsValues().GetCount();
        case kStrings:
            return properties.GetStrings().GetCount();
        case kCurves:
            return properties.GetCurves().GetCount();
        case kSurfaces:
            return properties.GetSurfaces().GetCount();
        default:
            return properties.GetCustomProperties().GetCount();
        }
    }

    // Copies the flags into a plain vector, so that a whole kind is compared in one expectation
    // and a failure prints the full pattern.
    std::vector<bool> Flags(const IConstFilterProperties& properties, int kind)
    {
        std::vector<bool> flags;
        const auto& vector = properties.GetDirtyFlags(kind);
        for (int i = 0; i < vector.GetCount(); ++i)
            flags.push_back(vector.GetItem(i).IsDirty());
        return flags;
    }

    std::vector<double> Values(const Pellam::Containers::IConstValueVector<double>& vector)
    {
        std::vector<double> values;
        for (int i = 0; i < vector.GetCount(); ++i)
            values.push_back(vector.GetValue(i));
        return values;
    }

    // Entries as plain lists, to compare whole tables at once.
    std::vector<std::vector<double>> Table(const Entries& entries)
    {
        // The outer index is the entry, the inner one the input: {{0.01, 0.0, 0.0}} is one entry
        // in which the first of three parameters moves by 0.01 per sample.
        std::vector<std::vector<double>> table;
        for (int j = 0; j < entries.GetCount(); ++j)
            table.push_back(Values(entries.GetItem(j)));
        return table;
    }

    // The item starts with one reference that belongs to the caller. After storing it in a record
    // the caller must Release it, or the counts checked by the tests come out one too high.
    IStringItem* NewString(const char* text)
    {
        return new Pellam::Core::RefCountItem<const char*>(text);
    }

    // Ownership is as for NewString: the caller holds the first reference and gives it up once a
    // slot has taken its own.
    ICurveItem* NewCurve(double value)
    {
        return new Pellam::Core::RefCountItem<const Pellam::Math::IFunction&>(
            static_cast<const Pellam::Math::IFunction*>(new Pellam::Math::CConstantFunction(value)));
    }

    // Writes a parameter value into a record with its flag set, as an owner does between blocks.
    void Change(CFilterProperties& properties, int index, double value)
    {
        // Value and flag go together: a value written without its flag is skipped by MergeChanged,
        // which looks at the flags and not for differences.
        properties.GetParamsValues().SetValue(index, value);
        properties.GetDirtyFlags(kParams).GetItem(index).SetDirty();
    }

    // ---------------------------------------------------------------------------------------------------------
    // CFilterProperties

    TEST(FilterPropertiesTest, StartsEmptyAndAnswersUnknownKindsWithNoFlags)
    {
        CFilterProperties properties;
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            EXPECT_EQ(Count(properties, kind), 0) << kind;
            EXPECT_EQ(properties.GetDirtyFlags(kind).GetCount(), 0) << kind;
        }
        // The two values just outside the valid range get an empty list rather than an access
        // beyond the kinds, so callers need no range check of their own.
        EXPECT_EQ(properties.GetDirtyFlags(-1).GetCount(), 0);
        EXPECT_EQ(properties.GetDirtyFlags(kFilterPropertyKindsCount).GetCount(), 0);
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties));
    }

    TEST(FilterPropertiesTest, SetupFromFilterGivesEveryInputItsDefaultAndFlagsIt)
    {
        const CInputsFilter filter = MakeFilter();
        CFilterProperties properties;
        properties.SetupFromFilter(filter);

        // The parameter values are the defaults from MakeFilter: 0.5 × (i % 3) for i = 0, 1, 2.
        EXPECT_EQ(Values(properties.GetParamsValues()), (std::vector<double>{0.0, 0.5, 1.0}));
        ASSERT_EQ(properties.GetStrings().GetCount(), 2);
        EXPECT_STREQ(properties.GetStrings().GetValue(0).GetValue(), "abc");
        EXPECT_STREQ(properties.GetStrings().GetValue(1).GetValue(), "");
        // Each item is a new one held by its slot alone; functions are clones, not the descriptions' own.
        ASSERT_EQ(properties.GetCurves().GetCount(), 2);
        const ICurveItem& curve = properties.GetCurves().GetValue(0);
        EXPECT_EQ(curve.GetRefCount(), 1);
        // A different address means the record does not depend on the filter's description staying
        // alive.
        EXPECT_NE(&curve.GetValue(), &filter.GetCurvesInfo().GetItem(0).GetDefaultValue());
        EXPECT_EQ(curve.GetValue().Evaluate(3.0), 0.5);
        // "Flat" has no function, so its slot gets a constant one with the axis default, 0.25.
        EXPECT_EQ(properties.GetCurves().GetValue(1).GetValue().Evaluate(3.0), 0.25);
        ASSERT_EQ(properties.GetSurfaces().GetCount(), 1);
        // The surface has no function of its own either and is constant at 0.25, whatever the two
        // arguments.
        EXPECT_EQ(properties.GetSurfaces().GetValue(0).GetValue().Evaluate(1.0, 2.0), 0.25);
        ASSERT_EQ(properties.GetCustomProperties().GetCount(), 1);
        const Pellam::DataModel::Objects::CEmptyDynamicPropertyValue empty;
        // A custom property starts as an empty value object rather than as a null, so it can be
        // read at once.
        EXPECT_TRUE(properties.GetCustomProperties().GetValue(0).GetValue().IsEqual(empty));
        EXPECT_EQ(properties.GetCustomProperties().GetValue(0).GetRefCount(), 1);

        // After setup the flags are set for each input of each kind, so a reader that goes by
        // flags takes in the complete first state.
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(Flags(properties, kind), std::vector<bool>(Count(properties, kind), true)) << kind;
    }

    TEST(FilterPropertiesTest, SetCountsFromFilterKeepsWhatIsThereAndAddsEmptyCleanSlots)
    {
        // Contrast to SetupFromFilter, which would put parameter 1 back to its default 0.5 and
        // flag everything. Here its 0.75 and its flag survive the growth from 2 to 4, and the two
        // added slots come without a flag.
        CFilterProperties properties;
        properties.SetupFromFilter(MakeFilter(2));
        properties.ClearDirtyFlags();
        Change(properties, 1, 0.75);

        properties.SetCountsFromFilter(MakeFilter(4));

        ASSERT_EQ(properties.GetParamsValues().GetCount(), 4);
        EXPECT_EQ(properties.GetParamsValues().GetValue(1), 0.75);
        EXPECT_EQ(Flags(properties, kParams), (std::vector<bool>{false, true, false, false}));
        EXPECT_STREQ(properties.GetStrings().GetValue(0).GetValue(), "abc");
    }

    TEST(FilterPropertiesTest, SlotsGivenUpByAShrinkComeBackEmptyAndClean)
    {
        CFilterProperties properties;
        properties.SetupFromFilter(MakeFilter());
        // The extra reference keeps the string alive after the record drops it, so its count can
        // still be read; two holders make the count 2.
        RefCountItemPtr<const char*> held(&properties.GetStrings().GetValue(1));
        ASSERT_EQ(held->GetRefCount(), 2);

        // A filter without inputs shrinks every kind to 0 slots.
        CInputsFilter none({}, {}, {}, {}, {});
        properties.SetCountsFromFilter(none);
        // The record let go of its reference at once, not when the storage goes.
        EXPECT_EQ(held->GetRefCount(), 1);

        // Growing again must not bring back the earlier items: the storage may be reused, but the
        // strings, curves and flags it held are gone.
        properties.SetCountsFromFilter(MakeFilter());
        ASSERT_EQ(properties.GetStrings().GetCount(), 2);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(Flags(properties, kind), std::vector<bool>(Count(properties, kind), false)) << kind;
        // An empty slot reads as the stand-in: no reference held, harmless value.
        EXPECT_EQ(properties.GetStrings().GetValue(1).GetRefCount(), 0);
        EXPECT_STREQ(properties.GetStrings().GetValue(1).GetValue(), "");
        // The empty curve slot evaluates to 0.0, neither the 0.5 of the default function nor the
        // axis value 0.25, since SetCountsFromFilter fills in no defaults.
        EXPECT_EQ(properties.GetCurves().GetValue(0).GetRefCount(), 0);
        EXPECT_EQ(properties.GetCurves().GetValue(0).GetValue().Evaluate(1.0), 0.0);
        EXPECT_EQ(properties.GetSurfaces().GetValue(0).GetValue().Evaluate(1.0, 1.0), 0.0);
        EXPECT_EQ(properties.GetCustomProperties().GetValue(0).GetRefCount(), 0);
    }

    TEST(FilterPropertiesTest, AssignmentSharesEveryItemAndCopiesValuesAndFlags)
    {
        CFilterProperties source;
        source.SetupFromFilter(MakeFilter());
        source.ClearDirtyFlags();
        // One changed parameter and one flagged curve give the flags an uneven pattern, so a copy
        // that set or cleared them as a block would fail.
        Change(source, 2, 0.125);
        source.GetDirtyFlags(kCurves).GetItem(1).SetDirty();

        CFilterProperties copy;
        copy = source;

        EXPECT_EQ(Values(copy.GetParamsValues()), Values(source.GetParamsValues()));
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(Flags(copy, kind), Flags(source, kind)) << kind;
        // Equal addresses and a count of 2 show that assignment shares the items and takes one
        // reference per slot instead of cloning.
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(&copy.GetStrings().GetValue(i), &source.GetStrings().GetValue(i));
            EXPECT_EQ(source.GetStrings().GetValue(i).GetRefCount(), 2);
            EXPECT_EQ(&copy.GetCurves().GetValue(i), &source.GetCurves().GetValue(i));
            EXPECT_EQ(source.GetCurves().GetValue(i).GetRefCount(), 2);
        }
        EXPECT_EQ(source.GetSurfaces().GetValue(0).GetRefCount(), 2);
        EXPECT_EQ(source.GetCustomProperties().GetValue(0).GetRefCount(), 2);

        // Assigning again or to itself takes no further reference.
        copy = source;
        // The cast selects the assignment from the interface. Assigning to itself must not release
        // an item before taking it again, as the last reference could go in between.
        copy = static_cast<const IConstFilterProperties&>(copy);
        EXPECT_EQ(source.GetStrings().GetValue(0).GetRefCount(), 2);

        const CFilterProperties constructed(source);
        // Copy construction shares in the same way: source, copy and this record make 3.
        EXPECT_EQ(source.GetStrings().GetValue(0).GetRefCount(), 3);
        EXPECT_EQ(Flags(constructed, kCurves), Flags(source, kCurves));
    }

    TEST(FilterPropertiesTest, AssignmentCarriesEmptySlotsAsEmptySlots)
    {
        CFilterProperties source;
        source.SetupFromFilter(MakeFilter());
        // Leaves the source with its counts but no items, so the assignment has to carry over
        // emptiness and not merely skip those slots.
        source.ReleaseItems();
        CFilterProperties target;
        target.SetupFromFilter(MakeFilter());
        RefCountItemPtr<const char*> held(&target.GetStrings().GetValue(0));

        target = source;

        // The target gave up its old string when the empty slot replaced it, so this test's
        // reference is the last one.
        EXPECT_EQ(held->GetRefCount(), 1);
        ASSERT_EQ(target.GetStrings().GetCount(), 2);
        EXPECT_EQ(target.GetStrings().GetValue(0).GetRefCount(), 0);
        EXPECT_EQ(target.GetCurves().GetValue(1).GetRefCount(), 0);
        // Storing the stand-in through the interface empties a slot too.
        CFilterProperties other;
        other.SetupFromFilter(MakeFilter());
        other.GetCurves().SetValue(0, target.GetCurves().GetValue(0));
        EXPECT_EQ(other.GetCurves().GetValue(0).GetRefCount(), 0);
    }

    TEST(FilterPropertiesTest, ReleaseItemsEmptiesSlotsButKeepsCountsAndFlags)
    {
        CFilterProperties properties;
        properties.SetupFromFilter(MakeFilter());
        // Held from outside so that the curve outlives its slot and can be checked afterwards.
        RefCountItemPtr<const Pellam::Math::IFunction&> curve(&properties.GetCurves().GetValue(0));

        properties.ReleaseItems();

        // The record's reference is gone, and the function still evaluates because the remaining
        // one keeps it alive.
        EXPECT_EQ(curve->GetRefCount(), 1);
        EXPECT_EQ(curve->GetValue().Evaluate(0.0), 0.5);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(Flags(properties, kind), std::vector<bool>(Count(properties, kind), true)) << kind;
        EXPECT_EQ(properties.GetStrings().GetCount(), 2);
        EXPECT_EQ(properties.GetStrings().GetValue(0).GetRefCount(), 0);
        // Parameters are plain values with no reference to give up, so they stay as they were.
        EXPECT_EQ(properties.GetParamsValues().GetValue(2), 1.0);
    }

    TEST(FilterPropertiesTest, DestructionReleasesEveryItem)
    {
        // Declared outside the inner scope, so these two references outlive the record and can
        // show what its destructor let go.
        RefCountItemPtr<const char*> text;
        RefCountItemPtr<const Pellam::DataModel::Objects::IDynamicPropertyValue&> value;
        {
            CFilterProperties properties;
            properties.SetupFromFilter(MakeFilter());
            text = &properties.GetStrings().GetValue(0);
            value = &properties.GetCustomProperties().GetValue(0);
            // The record and the pointer above make 2; the drop to 1 after the scope is the
            // destructor's doing.
            ASSERT_EQ(text->GetRefCount(), 2);
        }
        EXPECT_EQ(text->GetRefCount(), 1);
        EXPECT_EQ(value->GetRefCount(), 1);
    }

    TEST(FilterPropertiesTest, MergeChangedTakesOnlyFlaggedValuesBelowBothCounts)
    {
        // The target has 3 parameters and the source 4, so the merge meets an index that only the
        // source knows.
        CFilterProperties target;
        target.SetupFromFilter(MakeFilter());
        target.ClearDirtyFlags();
        CFilterProperties source;
        source.SetupFromFilter(MakeFilter(4));
        source.ClearDirtyFlags();

        // With no flag set in the source nothing is taken, and the result false tells the caller
        // that there is nothing to react to.
        EXPECT_FALSE(target.MergeChanged(source));
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(target));

        Change(source, 0, 0.9);
        Change(source, 3, 0.9); // beyond the target's count: ignored
        IStringItem* text = NewString("new");
        source.GetStrings().SetValue(1, *text);
        // After this the source's slot holds the only reference, so the pointer stays valid for
        // the comparisons below as long as the source keeps it.
        text->Release();
        source.GetDirtyFlags(kStrings).GetItem(1).SetDirty();

        EXPECT_TRUE(target.MergeChanged(source));

        // Parameter 0 arrives as 0.9, and the flagged parameter 3 leaves no trace: the target
        // stays at 3 values.
        EXPECT_EQ(Values(target.GetParamsValues()), (std::vector<double>{0.9, 0.5, 1.0}));
        EXPECT_EQ(Flags(target, kParams), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(&target.GetStrings().GetValue(1), text);
        // One reference each for source and target: the merge shares the item as assignment does.
        EXPECT_EQ(text->GetRefCount(), 2);
        // The merge sets the flag in the target as well, so a change passes on through further
        // merges until somebody clears it.
        EXPECT_EQ(Flags(target, kStrings), (std::vector<bool>{false, true}));
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(target, kCurves));
        EXPECT_TRUE(Pellam::Audio::DSP::IsAnyPropertyDirty(target, kStrings));
    }

    TEST(FilterPropertiesTest, MergeChangedOfOnlyALaterKindStillReportsIt)
    {
        CFilterProperties target;
        target.SetupFromFilter(MakeFilter());
        target.ClearDirtyFlags();
        // The copy shares its items with the target, so there is no difference in value anywhere.
        // The flag alone decides that something changed, and the result must cover the later
        // kinds, not just the parameters.
        CFilterProperties source(target);
        source.GetDirtyFlags(kCustomProperties).GetItem(0).SetDirty();

        EXPECT_TRUE(target.MergeChanged(source));
        EXPECT_EQ(Flags(target, kCustomProperties), (std::vector<bool>{true}));
    }

    TEST(FilterPropertiesTest, DirtyFlagOperationsCoverEveryKind)
    {
        CFilterProperties properties;
        properties.SetupFromFilter(MakeFilter());
        properties.ClearDirtyFlags();
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties, kind)) << kind;
        // An unknown kind has no flags and therefore counts as not dirty.
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties, -1));

        // One flag in a single kind is enough for the question over all kinds, while the question
        // per kind must not mix it up with the others.
        properties.GetDirtyFlags(kSurfaces).GetItem(0).SetDirty();
        EXPECT_TRUE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties));
        EXPECT_TRUE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties, kSurfaces));
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(properties, kParams));

        properties.SetAllDirty();
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(Flags(properties, kind), std::vector<bool>(Count(properties, kind), true)) << kind;
    }

    // ---------------------------------------------------------------------------------------------------------
    // CFilterPropertiesVariations

    class FilterPropertiesVariationsTest : public ::testing::Test
    {
    protected:
        // Runs before each test on a fresh fixture. The 2 is the number of entries to make room
        // for; Setup itself leaves none in use.
        void SetUp() override { m_Variations.Setup(m_Filter, 2); }

        CInputsFilter m_Filter = MakeFilter();
        CFilterPropertiesVariations m_Variations;
    };

    TEST_F(FilterPropertiesVariationsTest, SetupFlagsOnlyTheStartAndLeavesNoEntries)
    {
        // After Setup both snapshots hold the defaults, but the flags differ: set on the start,
        // clear on the end. Changes for the coming block are then marked on the end alone.
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            EXPECT_EQ(Flags(m_Variations.GetStartProperties(), kind),
                      std::vector<bool>(Count(m_Variations.GetStartProperties(), kind), true));
            EXPECT_EQ(Flags(m_Variations.GetEndProperties(), kind),
                      std::vector<bool>(Count(m_Variations.GetEndProperties(), kind), false));
            EXPECT_EQ(m_Variations.GetVariations(kind).GetCount(), 0);
        }
        EXPECT_EQ(Values(m_Variations.GetEndProperties().GetParamsValues()), (std::vector<double>{0.0, 0.5, 1.0}));
        // Unknown kinds answer with an empty table, in line with GetDirtyFlags.
        EXPECT_EQ(m_Variations.GetVariations(-1).GetCount(), 0);
        EXPECT_EQ(m_Variations.GetVariations(kFilterPropertyKindsCount).GetCount(), 0);
    }

    TEST_F(FilterPropertiesVariationsTest, ParameterRampsOverTheBlockAndEndBlockSettlesIt)
    {
        Change(m_Variations.GetEndProperties(), 0, 1.0);
        // The step is the distance divided by the block length: (1.0 - 0.0) / 100 = 0.01 per
        // sample. The unflagged parameters get 0 in the same entry.
        m_Variations.ComputeVariations(100, nullptr);

        EXPECT_EQ(Table(m_Variations.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.01, 0.0, 0.0}}));
        for (int kind = kStrings; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(m_Variations.GetVariations(kind).GetCount(), 0) << kind;

        // EndBlock makes the end values the new start and drops the entries, so the next block
        // begins without movement. Passing true clears the flags of both snapshots too.
        m_Variations.EndBlock(true);

        EXPECT_EQ(m_Variations.GetStartProperties().GetParamsValues().GetValue(0), 1.0);
        EXPECT_EQ(m_Variations.GetEndProperties().GetParamsValues().GetValue(0), 1.0);
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(m_Variations.GetStartProperties()));
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(m_Variations.GetEndProperties()));
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(m_Variations.GetVariations(kind).GetCount(), 0) << kind;
    }

    TEST_F(FilterPropertiesVariationsTest, MaxRatesLimitTheStepAndPullTheEndValueBack)
    {
        // One row per limit situation. The rate is the largest step per sample, whatever the
        // direction, and the end value that can be reached is start + step × block length.
        struct Case
        {
            double start;
            double end;
            double maxRate;
            double step;
            // What the end snapshot holds after the call: with a limit of 0.005 over 100 samples a
            // move from 0 to 1 gets as far as 0.5.
            double endAfter;
        };
        // In the last row the free step 0.25 / 100 = 0.0025 is below 0.005, so neither step nor
        // end value is touched.
        const Case cases[] = {
            {0.0, 1.0, 0.005, 0.005, 0.5},   // limited upwards
            {1.0, 0.0, 0.005, -0.005, 0.5},  // limited downwards
            {0.0, 1.0, 0.0, 0.01, 1.0},      // a rate of 0 sets no limit
            {0.0, 0.25, 0.005, 0.0025, 0.25} // within the limit
        };
        for (const Case& c : cases)
        {
            CFilterPropertiesVariations variations;
            variations.Setup(m_Filter, 1);
            // The parameter defaults to 0.5, so a first block without limits brings the start
            // snapshot to the value of the case. The second block is the one under test.
            Change(variations.GetEndProperties(), 1, c.start);
            variations.ComputeVariations(100, nullptr);
            variations.EndBlock(true);

            Change(variations.GetEndProperties(), 1, c.end);
            // Index 0 gets no limit and index 1, the parameter that moves here, the limit of the
            // case.
            const double rates[] = {0.0, c.maxRate};
            const CParamsValues maxRates(2, rates);
            variations.ComputeVariations(100, &maxRates);

            SCOPED_TRACE(c.maxRate);
            ASSERT_EQ(variations.GetVariations(kParams).GetCount(), 1);
            EXPECT_DOUBLE_EQ(variations.GetVariations(kParams).GetItem(0).GetValue(1), c.step);
            // Pulling the end value back keeps the snapshots and the steps consistent: the next
            // block starts where this one really stops.
            EXPECT_DOUBLE_EQ(variations.GetEndProperties().GetParamsValues().GetValue(1), c.endAfter);
        }
    }

    TEST_F(FilterPropertiesVariationsTest, AChangedObjectGetsTheInverseBlockLength)
    {
        // Only the flag is set and the curve stays the same item: a flagged object gets an entry
        // without any comparison of content.
        m_Variations.GetEndProperties().GetDirtyFlags(kCurves).GetItem(1).SetDirty();
        m_Variations.ComputeVariations(64, nullptr);

        // Objects have no distance to divide, so the step is that of a blend from 0 to 1 over the
        // block: 1 / 64 = 0.015625 for the flagged curve and 0 for the other.
        EXPECT_EQ(Table(m_Variations.GetVariations(kCurves)), (std::vector<std::vector<double>>{{0.0, 0.015625}}));
        EXPECT_EQ(m_Variations.GetVariations(kParams).GetCount(), 0);
        EXPECT_EQ(m_Variations.GetVariations(kStrings).GetCount(), 0);
    }

    TEST_F(FilterPropertiesVariationsTest, NoChangeLeavesEveryKindWithoutEntries)
    {
        // The start snapshot is still fully flagged from Setup, yet no entries appear: it is the
        // flags of the end snapshot that call for them.
        m_Variations.ComputeVariations(64, nullptr);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(m_Variations.GetVariations(kind).GetCount(), 0) << kind;
    }

    TEST_F(FilterPropertiesVariationsTest, AnEmptyBlockGivesZeroSteps)
    {
        Change(m_Variations.GetEndProperties(), 2, 0.0);
        m_Variations.GetEndProperties().GetDirtyFlags(kStrings).GetItem(0).SetDirty();
        // A block of 0 samples would mean a division by zero in both kinds of step. The entry is
        // still made, but filled with zeros.
        m_Variations.ComputeVariations(0, nullptr);

        EXPECT_EQ(Table(m_Variations.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.0, 0.0, 0.0}}));
        EXPECT_EQ(Table(m_Variations.GetVariations(kStrings)), (std::vector<std::vector<double>>{{0.0, 0.0}}));
    }

    TEST_F(FilterPropertiesVariationsTest, EndBlockWithoutClearingKeepsTheChangedFlagsOnTheNewStart)
    {
        // Settles the flags left by Setup, so those seen at the end of the test come from the
        // changes below.
        m_Variations.EndBlock(true);
        ICurveItem* curve = NewCurve(2.0);
        // The slot takes its own reference, and after the Release below the record alone keeps the
        // curve alive.
        m_Variations.GetEndProperties().GetCurves().SetValue(0, *curve);
        curve->Release();
        m_Variations.GetEndProperties().GetDirtyFlags(kCurves).GetItem(0).SetDirty();
        Change(m_Variations.GetEndProperties(), 1, 0.0);
        m_Variations.ComputeVariations(32, nullptr);

        // With false the flags of the changed inputs stay on the snapshot that becomes the start,
        // so a reader can still see what was new in the finished block, while the new end is clean
        // for the next changes.
        m_Variations.EndBlock(false);

        const IConstFilterProperties& start = m_Variations.GetStartProperties();
        const IConstFilterProperties& end = m_Variations.GetEndProperties();
        EXPECT_EQ(Flags(start, kParams), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(Flags(start, kCurves), (std::vector<bool>{true, false}));
        EXPECT_FALSE(Pellam::Audio::DSP::IsAnyPropertyDirty(end));
        // Both snapshots now share the new curve.
        EXPECT_EQ(&start.GetCurves().GetValue(0), curve);
        EXPECT_EQ(&end.GetCurves().GetValue(0), curve);
        // One reference per snapshot: the new end was brought up to date by sharing the curve, not
        // by cloning it.
        EXPECT_EQ(curve->GetRefCount(), 2);
        EXPECT_EQ(Values(start.GetParamsValues()), Values(end.GetParamsValues()));
    }

    TEST_F(FilterPropertiesVariationsTest, CopiesKeepTheRolesOfTheSnapshots)
    {
        // After one block the roles are swapped inside the source.
        Change(m_Variations.GetEndProperties(), 0, 0.5);
        m_Variations.ComputeVariations(10, nullptr);
        m_Variations.EndBlock(true);
        // Leaves a block computed but not ended, so the copies below have to carry differing
        // snapshots and one entry with a step of (1.0 - 0.5) / 10 = 0.05.
        Change(m_Variations.GetEndProperties(), 0, 1.0);
        m_Variations.ComputeVariations(10, nullptr);

        const CFilterPropertiesVariations copy(m_Variations);
        CFilterPropertiesVariations assigned;
        // The cast takes the assignment from the interface, which can reach the source through its
        // getters alone.
        assigned = static_cast<const Pellam::Audio::DSP::IConstFilterPropertiesVariations&>(m_Variations);

        const CFilterPropertiesVariations* records[] = {&copy, &assigned};
        for (const CFilterPropertiesVariations* record : records)
        {
            // A copy must refer to its own snapshots; sharing the source's would make it change
            // with the next block there.
            EXPECT_NE(&record->GetStartProperties(), &m_Variations.GetStartProperties());
            // The roles count, not the position in storage: a copy that ignored the swap would
            // show 1.0 as start and 0.5 as end.
            EXPECT_EQ(record->GetStartProperties().GetParamsValues().GetValue(0), 0.5);
            EXPECT_EQ(record->GetEndProperties().GetParamsValues().GetValue(0), 1.0);
            EXPECT_EQ(Flags(record->GetEndProperties(), kParams), (std::vector<bool>{true, false, false}));
            EXPECT_EQ(Table(record->GetVariations(kParams)), Table(m_Variations.GetVariations(kParams)));
            // As with single snapshots, the items behind the slots are shared by the copy.
            EXPECT_EQ(&record->GetStartProperties().GetStrings().GetValue(0),
                      &m_Variations.GetStartProperties().GetStrings().GetValue(0));
        }
    }

    TEST_F(FilterPropertiesVariationsTest, AssignmentFromAWindowCopiesWhatTheWindowShows)
    {
        // Parameter 2 goes from 1.0 to 0.0 over 4 samples, a step of -0.25.
        Change(m_Variations.GetEndProperties(), 2, 0.0);
        m_Variations.ComputeVariations(4, nullptr);
        CFilterPropertiesVariationsAdapter window(m_Variations);
        // First index 1 and count 2 select parameters 1 and 2.
        window.SetWindow(kParams, 1, 2);

        CFilterPropertiesVariations copy;
        copy = window;

        // The copy has the size of the window, not of the source: parameter 1 of the source is now
        // parameter 0, and the step moves along with its value.
        EXPECT_EQ(Values(copy.GetStartProperties().GetParamsValues()), (std::vector<double>{0.5, 1.0}));
        EXPECT_EQ(Values(copy.GetEndProperties().GetParamsValues()), (std::vector<double>{0.5, 0.0}));
        EXPECT_EQ(Table(copy.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.0, -0.25}}));
    }

    TEST_F(FilterPropertiesVariationsTest, ReleaseItemsEmptiesBothSnapshots)
    {
        m_Variations.ReleaseItems();
        for (const IConstFilterProperties* snapshot :
             {&m_Variations.GetStartProperties(), &m_Variations.GetEndProperties()})
        {
            // The counts stay and both snapshots are emptied, so neither keeps an item alive.
            EXPECT_EQ(snapshot->GetStrings().GetCount(), 2);
            EXPECT_EQ(snapshot->GetStrings().GetValue(0).GetRefCount(), 0);
            EXPECT_EQ(snapshot->GetCustomProperties().GetValue(0).GetRefCount(), 0);
        }
    }

    TEST_F(FilterPropertiesVariationsTest, SetStepsCountKeepsTheStorage)
    {
        // Sets the number of entries for each kind directly, without computing steps. An entry has
        // one value per input of its kind.
        m_Variations.SetStepsCount(2);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            ASSERT_EQ(m_Variations.GetVariations(kind).GetCount(), 2);
            EXPECT_EQ(m_Variations.GetVariations(kind).GetItem(1).GetCount(),
                      Count(m_Variations.GetEndProperties(), kind));
        }
        // Starts counting after the storage exists. Going down to 0 and up to 2 again must reuse
        // it, since such changes happen at block time.
        PellamTest::CAllocationCounter counter;
        m_Variations.SetStepsCount(0);
        m_Variations.SetStepsCount(2);
        EXPECT_EQ(counter.GetCount(), 0);
    }

    TEST(FilterPropertiesVariationsSetupTest, SetupWithoutAKnownEntryCountStillComputesAStep)
    {
        const CInputsFilter filter = MakeFilter();
        CFilterPropertiesVariations variations;
        // -1 stands for an entry count that is not known in advance. Setup must still reserve room
        // for one entry, because the ComputeVariations below may not allocate.
        variations.Setup(filter, -1);
        Change(variations.GetEndProperties(), 0, 1.0);

        PellamTest::CAllocationCounter counter;
        variations.ComputeVariations(4, nullptr);
        // Read before Table is called, whose vectors would allocate and spoil the count.
        EXPECT_EQ(counter.GetCount(), 0);
        // From 0 to 1.0 over 4 samples gives 0.25.
        EXPECT_EQ(Table(variations.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.25, 0.0, 0.0}}));
    }

    TEST(FilterPropertiesVariationsSetupTest, SetupCountsKeepsValuesAndFlags)
    {
        CFilterPropertiesVariations variations;
        variations.Setup(MakeFilter(2), 1);
        // The change is made before the resize, so a SetupCounts that filled in defaults again
        // would lose it.
        Change(variations.GetEndProperties(), 1, 0.75);

        variations.SetupCounts(MakeFilter(3), 1);

        EXPECT_EQ(variations.GetEndProperties().GetParamsValues().GetCount(), 3);
        EXPECT_EQ(variations.GetEndProperties().GetParamsValues().GetValue(1), 0.75);
        EXPECT_EQ(Flags(variations.GetEndProperties(), kParams), (std::vector<bool>{false, true, false}));
        // The start keeps the two flags set by Setup, and the added third slot comes clean, as in
        // SetCountsFromFilter.
        EXPECT_EQ(Flags(variations.GetStartProperties(), kParams), (std::vector<bool>{true, true, false}));
        // The step uses the kept value: (0.75 - 0.5) / 2 = 0.125. The new slot does not move and
        // gets 0.
        variations.ComputeVariations(2, nullptr);
        EXPECT_EQ(Table(variations.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.0, 0.125, 0.0}}));
    }

    TEST(FilterPropertiesVariationsSetupTest, BlockTimeOperationsAllocateNothingOnceSetUp)
    {
        const CInputsFilter filter = MakeFilter();
        CFilterPropertiesVariations variations;
        variations.Setup(filter, 2);
        // The copy runs through the same blocks as the original, so copying has to bring enough
        // storage with it as well.
        CFilterPropertiesVariations copy(variations);
        CFilterProperties current;
        current.SetupFromFilter(filter);
        CFilterProperties worker(current);
        CFilterPropertiesVariationsAdapter window(variations);
        // Created before counting starts, since making the item allocates while storing it in a
        // slot must not.
        IStringItem* text = NewString("moved");

        PellamTest::CAllocationCounter counter;
        for (CFilterPropertiesVariations* record : {&variations, &copy})
        {
            for (int block = 0; block < 3; ++block)
            {
                // The block number doubles as the parameter index, so the three blocks write 0,
                // 0.1 and 0.2 to three different parameters.
                Change(record->GetEndProperties(), block, 0.1 * block);
                record->GetEndProperties().GetStrings().SetValue(1, *text);
                record->GetEndProperties().GetDirtyFlags(kStrings).GetItem(1).SetDirty();
                record->ComputeVariations(64, nullptr);
                // The adapter is pointed at the record of this round first, and the windows are
                // set on it afterwards.
                window.SetSource(*record);
                window.SetWindow(kParams, 1, 2);
                window.SetWindow(kStrings, 0, 1);
                // Assignment between records of equal size only copies values and exchanges
                // references, which the final count of 0 confirms.
                worker = record->GetEndProperties();
                current.MergeChanged(worker);
                // Blocks 0 and 2 clear the flags and block 1 keeps them, so both ways through
                // EndBlock are measured.
                record->EndBlock(block % 2 == 0);
            }
        }
        EXPECT_EQ(counter.GetCount(), 0);
        // Gives up the creating reference; the records still hold theirs until they are destroyed.
        text->Release();
    }

    // ---------------------------------------------------------------------------------------------------------
    // Adapters

    TEST(FilterPropertiesAdapterTest, ShowsWindowsOfTheSourceWithoutCopying)
    {
        CFilterProperties source;
        source.SetupFromFilter(MakeFilter(6));
        source.ClearDirtyFlags();
        // The six values are now 0, 0.5, 1, 0, 0.125, 1, with a flag on index 4 alone.
        Change(source, 4, 0.125);

        CFilterPropertiesAdapter adapter(source);
        // Without a window set the adapter shows the source in full.
        EXPECT_EQ(Values(adapter.GetParamsValues()), Values(source.GetParamsValues()));
        EXPECT_EQ(&adapter.GetStrings().GetValue(1), &source.GetStrings().GetValue(1));

        // Index 3 and two values: 0 and the changed 0.125, with the flags cut to the same range.
        adapter.SetWindow(kParams, 3, 2);
        EXPECT_EQ(Values(adapter.GetParamsValues()), (std::vector<double>{0.0, 0.125}));
        EXPECT_EQ(Flags(adapter, kParams), (std::vector<bool>{false, true}));
        // A negative count reaches to the end of the source: from index 4 on that is 0.125 and 1.
        adapter.SetWindow(kParams, 4, -1);
        EXPECT_EQ(Values(adapter.GetParamsValues()), (std::vector<double>{0.125, 1.0}));

        adapter.SetWindow(kStrings, 1, 1);
        ASSERT_EQ(adapter.GetStrings().GetCount(), 1);
        // Position 0 of the window is the source's own item 1. Windows are set per kind, so the
        // parameters keep theirs.
        EXPECT_EQ(&adapter.GetStrings().GetValue(0), &source.GetStrings().GetValue(1));
        EXPECT_EQ(adapter.GetDirtyFlags(kStrings).GetCount(), 1);

        // Unknown kinds change nothing and have no flags.
        adapter.SetWindow(kFilterPropertyKindsCount, 0, 0);
        adapter.SetWindow(-1, 0, 0);
        EXPECT_EQ(adapter.GetDirtyFlags(-1).GetCount(), 0);
        EXPECT_EQ(adapter.GetCurves().GetCount(), 2);

        // Values written to the source later are seen through the window.
        source.GetParamsValues().SetValue(5, 0.75);
        // Position 1 of a window that starts at index 4 is index 5 of the source.
        EXPECT_EQ(adapter.GetParamsValues().GetValue(1), 0.75);
    }

    TEST(FilterPropertiesAdapterTest, SubFilterWindowsLayEqualModulesEndToEnd)
    {
        const CInputsFilter band = MakeFilter(2);
        CFilterProperties source;
        source.SetupFromFilter(MakeFilter(6));
        // Each value equals its own index, so the expected lists below show directly which slice
        // the window picked.
        for (int i = 0; i < 6; ++i)
            source.GetParamsValues().SetValue(i, i);

        CFilterPropertiesAdapter adapter(source);
        // The window starts at the module index times the module's own count: for index 2 with 2
        // parameters each, at 4, which shows the values 4 and 5.
        adapter.SetWindowsForSubFilter(band, 2);
        EXPECT_EQ(Values(adapter.GetParamsValues()), (std::vector<double>{4.0, 5.0}));
        adapter.SetWindowsForSubFilter(band, 0);
        EXPECT_EQ(Values(adapter.GetParamsValues()), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(adapter.GetStrings().GetCount(), 2);

        // A module reading the window copies exactly its slice.
        CFilterProperties slice;
        // Assignment reads the adapter through the same interface as a record, so it copies the
        // sizes and values of the window, while the curves stay shared with the original source.
        slice = adapter;
        EXPECT_EQ(Values(slice.GetParamsValues()), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(&slice.GetCurves().GetValue(1), &source.GetCurves().GetValue(1));
    }

    class FilterPropertiesVariationsAdapterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Room for a single entry, which is all that the tests of this fixture use.
            m_Variations.Setup(m_Filter, 1);
            // A move from 0 to 0.4 over 4 samples gives a step of 0.1 for parameter 0 and 0 for
            // the other five.
            Change(m_Variations.GetEndProperties(), 0, 0.4);
            m_Variations.ComputeVariations(4, nullptr);
            // A fatal failure in SetUp keeps the test body from running, so the tests below can
            // rely on this table.
            ASSERT_EQ(Table(m_Variations.GetVariations(kParams)),
                      (std::vector<std::vector<double>>{{0.1, 0, 0, 0, 0, 0}}));
        }

        CInputsFilter m_Filter = MakeFilter(6);
        CFilterPropertiesVariations m_Variations;
    };

    TEST_F(FilterPropertiesVariationsAdapterTest, AWindowWhoseInputsDoNotMoveShowsNoEntry)
    {
        CFilterPropertiesVariationsAdapter adapter(m_Variations);
        // Parameters 3 and 4 stand still, so the part of the entry seen here is all zero and the
        // adapter reports none. A module behind such a window can skip its ramp although another
        // input of the source moves.
        adapter.SetWindow(kParams, 3, 2);
        EXPECT_EQ(adapter.GetVariations(kParams).GetCount(), 0);
        EXPECT_EQ(Values(adapter.GetEndProperties().GetParamsValues()), (std::vector<double>{0.0, 0.5}));

        // This window includes parameter 0, so the entry is back, cut to two values.
        adapter.SetWindow(kParams, 0, 2);
        EXPECT_EQ(Table(adapter.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.1, 0.0}}));
        EXPECT_EQ(Values(adapter.GetStartProperties().GetParamsValues()), (std::vector<double>{0.0, 0.5}));
        EXPECT_EQ(Values(adapter.GetEndProperties().GetParamsValues()), (std::vector<double>{0.4, 0.5}));
    }

    TEST_F(FilterPropertiesVariationsAdapterTest, TheWholeWindowKeepsEveryEntry)
    {
        // A flag set on a value that did not move gives an all-zero entry, which only a whole window keeps.
        m_Variations.GetEndProperties().GetDirtyFlags(kParams).GetItem(0).SetClean();
        m_Variations.GetEndProperties().GetDirtyFlags(kParams).GetItem(3).SetDirty();
        // Puts parameter 0 back to its start value, so that the flag on parameter 3 is the sole
        // reason for an entry and no value moves.
        m_Variations.GetEndProperties().GetParamsValues().SetValue(0, 0.0);
        m_Variations.ComputeVariations(4, nullptr);

        CFilterPropertiesVariationsAdapter adapter(m_Variations);
        EXPECT_EQ(Table(adapter.GetVariations(kParams)), (std::vector<std::vector<double>>{{0, 0, 0, 0, 0, 0}}));
        // The range is the same as before, but a window given with explicit bounds counts as a
        // partial one, and its trailing zero entries are dropped.
        adapter.SetWindow(kParams, 0, 6);
        EXPECT_EQ(adapter.GetVariations(kParams).GetCount(), 0);
    }

    TEST_F(FilterPropertiesVariationsAdapterTest, SubFilterWindowsAndStepsCount)
    {
        CFilterPropertiesVariationsAdapter adapter(m_Variations);
        const CInputsFilter band = MakeFilter(3);
        // Module 0 has parameters 0 to 2 and sees the moving one.
        adapter.SetWindowsForSubFilter(band, 0);
        EXPECT_EQ(Table(adapter.GetVariations(kParams)), (std::vector<std::vector<double>>{{0.1, 0.0, 0.0}}));
        EXPECT_EQ(adapter.GetVariations(kStrings).GetCount(), 0);
        // Module 1 has parameters 3 to 5, none of which move, so its entry disappears.
        adapter.SetWindowsForSubFilter(band, 1);
        EXPECT_EQ(adapter.GetVariations(kParams).GetCount(), 0);

        adapter.SetSource(m_Variations);
        adapter.SetStepsCount(0);
        EXPECT_EQ(adapter.GetVariations(kParams).GetCount(), 0);
        // An unknown kind gives an empty table here as well.
        EXPECT_EQ(adapter.GetVariations(-1).GetCount(), 0);
    }

    // ---------------------------------------------------------------------------------------------------------
    // Free functions

    CVariationEntries MakeEntries(const std::vector<std::vector<double>>& table)
    {
        CVariationEntries entries;
        entries.m_Elements.SetCount(static_cast<int>(table.size()), false);
        for (std::size_t j = 0; j < table.size(); ++j)
        {
            const int count = static_cast<int>(table[j].size());
            entries.m_Elements[static_cast<int>(j)] = CDynamicParamsValues(count, table[j].data());
        }
        return entries;
    }

    TEST(FilterPropertiesFunctionsTest, TrimTrailingZeroStepsStopsAtTheFirstMovingEntry)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        struct Case
        {
            std::vector<std::vector<double>> entries;
            int count;
        };
        // The count that remains is the index of the last entry with a value other than zero, plus
        // one. Leading zero entries stay, as in the second case, because the later ones depend on
        // their position. -0.0 compares equal to 0 and is trimmed; NaN does not and is kept, so an
        // invalid step is not silently lost.
        const Case cases[] = {
            {{{0, 1}, {0, 0}, {0, 0}}, 1},
            {{{0, 0}, {1, 0}, {0, 0}}, 2},
            {{{0, 0}, {0, -0.0}}, 0},
            {{{0, 0}, {nan, 0}}, 2},
            {{}, 0},
        };
        for (const Case& c : cases)
        {
            CVariationEntries entries = MakeEntries(c.entries);
            Pellam::Audio::DSP::TrimTrailingZeroSteps(entries);
            EXPECT_EQ(entries.GetCount(), c.count);
        }
    }

    // The result is the number of entries up to the last one that moves an input inside the
    // window; movement outside it does not count.
    TEST(FilterPropertiesFunctionsTest, GetSignificantStepsCountLooksInsideTheWindowOnly)
    {
        struct Case
        {
            std::vector<std::vector<double>> entries;
            int first;
            int count;
            int result;
        };
        // In the first case the window covers the second value, where entry 0 holds 1 and entry 1
        // holds 0, so the result is 1; the same table seen through the first value gives 0. A
        // start of 5 is moved back to index 1, where both entries move, giving 2. An empty window,
        // an empty table and an empty first entry give 0, the last even though the entry after it
        // holds a 1.
        const Case cases[] = {
            {{{0, 1}, {0, 0}}, 1, 1, 1},   {{{0, 1}, {0, 0}}, 0, 1, 0},
            {{{0, 1}, {0, 2}}, 0, 2, 2},   {{{0, 1}, {0, 2}}, 5, 3, 2}, // first limited to the last value
            {{{0, 1}, {3, 0}}, 1, 100, 1},                              // the window ends with the values
            {{{0, 1}, {3, 0}}, 0, 0, 0},   {{}, 0, 1, 0},
            {{{}, {1}}, 0, 1, 0},
        };
        for (const Case& c : cases)
        {
            const CVariationEntries entries = MakeEntries(c.entries);
            EXPECT_EQ(Pellam::Audio::DSP::GetSignificantStepsCount(entries, c.first, c.count), c.result)
                << c.first << " " << c.count;
        }
    }
} // namespace FilterPropertiesTest
