/*
 * Tests how an aggregate filter is put together from sub-filters: showing their parameters,
 * properties and outputs as its own, giving them bypass switches, and cloning the whole. AddFilter
 * makes a sub-filter the current one, and the mapping calls that follow work on it unless they
 * name another by index, so the order of calls matters. A public entry shows either the
 * sub-filter's own description or a copy held by the aggregate, and many checks compare addresses
 * to tell the two apart. Input values reach a sub-filter through its parameter mappers, which hold
 * a public index, a scale and an offset.
 */
#include "CAggregateFilterTestSupport.h"

#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace CAggregateFilterCompositionTest
{
    using PellamTest::CProbeFilter;
    using PellamTest::CTestAggregate;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;

    // The one identifier under which CTagMetadata creates and deletes its std::string objects.
    constexpr const char* kTagInterface = "{TEST-TAG}";

    // Metadata that answers one entry name with its tag.
    class CTagMetadata : public virtual Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        CTagMetadata(std::string name, std::string tag) : m_name(std::move(name)), m_tag(std::move(tag)) {}

        // Returns a new string that the caller owns and gives back through DeleteObject. The null
        // checks stand first, because comparing a std::string with a null pointer, or passing one
        // to strcmp, is undefined.
        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            if (name == nullptr || interfaceID == nullptr || m_name != name ||
                std::strcmp(interfaceID, kTagInterface) != 0)
                return nullptr;
            return new std::string(m_tag);
        }

        // The identifier tells what the void pointer points at. Under another one the object is
        // left alone and stays the caller's; null under the right one succeeds, since delete
        // ignores it.
        bool DeleteObject(void* object, const char* interfaceID) const override
        {
            if (interfaceID == nullptr || std::strcmp(interfaceID, kTagInterface) != 0)
                return false;
            delete static_cast<std::string*>(object);
            return true;
        }

        // The caller owns the iterator. It points into m_name, so it must not be used after this
        // metadata is gone.
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override
        {
            return new CNames(m_name.c_str());
        }

        IClonableNamedObjectsFactory* Clone() const override { return new CTagMetadata(*this); }

    private:
        // Iterates over a single name, so one flag is the whole position and moving on is the same
        // as moving to the end.
        class CNames : public virtual Pellam::Containers::IConstValueIterator<const char*>
        {
        public:
            explicit CNames(const char* name) : m_name(name) {}
            bool IsAtEnd() const override { return m_atEnd; }
            void MoveToEnd() override { m_atEnd = true; }
            void MoveToFirst() override { m_atEnd = false; }
            void MoveToNext() override { m_atEnd = true; }
            const char* GetValue() const override { return m_name; }

        private:
            const char* m_name;
            // Starts at the end: MoveToFirst has to be called before the name is reached.
            bool m_atEnd = true;
        };

        std::string m_name;
        std::string m_tag;
    };

    // Keeps three cases apart: no metadata at all, metadata that does not know the entry, and the
    // tag itself. The text is copied before the object goes back to the factory that made it.
    std::string TagOf(const Pellam::Runtime::IClonableNamedObjectsFactory* metadata, const char* name)
    {
        if (metadata == nullptr)
            return "<none>";
        void* object = metadata->CreateObject(name, kTagInterface, nullptr);
        if (object == nullptr)
            return "<null>";
        std::string tag = *static_cast<std::string*>(object);
        metadata->DeleteObject(object, kTagInterface);
        return tag;
    }

    // Names are kept in order and repeated ones are not merged, so a chain of two factories with
    // the same entry name shows it twice. A null iterator counts as no names.
    std::vector<std::string> NamesOf(const Pellam::Runtime::IClonableNamedObjectsFactory& metadata)
    {
        std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> names(metadata.CreateNamesIterator());
        std::vector<std::string> result;
        if (names == nullptr)
            return result;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            result.emplace_back(names->GetValue());
        return result;
    }

    // The text is handed over through the pointer and belongs to the caller, who frees it with
    // delete[]. It starts as null, so a converter that writes nothing reads as an empty string.
    std::string TextOf(const Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    std::vector<std::string> ParamNames(const DSP::IFilter& filter)
    {
        std::vector<std::string> names;
        for (int i = 0; i < filter.GetParamsInfo().GetCount(); ++i)
            names.emplace_back(filter.GetParamsInfo().GetItem(i).GetName());
        return names;
    }

    // Returned as a raw pointer for AddFilter(probe, 1), where the 1 makes the aggregate its
    // owner. The two defaults differ, so a test can tell the parameters apart.
    CProbeFilter* NewTwoParamProbe()
    {
        auto* probe = new CProbeFilter();
        probe->AddParam("Freq", 100.0).AddParam("Q", 0.7);
        return probe;
    }

    TEST(CAggregateFilterComposition, StartsEmptyWithItsDefaultRecords)
    {
        // The argument reserves room for 2 items and adds none.
        CTestAggregate aggregate(2);
        EXPECT_EQ(aggregate.GetItemsCount(), 0);
        EXPECT_EQ(aggregate.GetParamsInfo().GetCount(), 0);
        EXPECT_EQ(aggregate.GetOutputParamsValues().GetCount(), 0);
        EXPECT_EQ(aggregate.GetProductInfo().GetNumber(), 13);
        EXPECT_STREQ(aggregate.GetProductInfo().GetName(), "");
        EXPECT_STREQ(aggregate.GetProductInfo().GetManufacturer(), "");
        EXPECT_EQ(aggregate.GetCurrentIOConfigurationIndex(), -1);
        EXPECT_EQ(aggregate.GetBypassFadeTime(), 20.0);
        EXPECT_FALSE(aggregate.HandlesBypass());
        // Without sub-filters these two answer null, not an empty object.
        EXPECT_EQ(aggregate.GetInternalState(), nullptr);
        EXPECT_EQ(aggregate.GetOutputDataSync(), nullptr);
    }

    // Every operation that works on the last added sub-filter answers -1 before there is one; bad indexes change
    // nothing.
    TEST(CAggregateFilterComposition, RefusesOperationsWithoutSubFilterOrWithBadIndexes)
    {
        CTestAggregate aggregate(1);
        Objects::CParamInfo info(2, 0.0, 1.0, 0.5, "Own");
        EXPECT_EQ(aggregate.MapInputParam(0, nullptr), -1);
        EXPECT_EQ(aggregate.MapInputParams("A ", nullptr, nullptr), -1);
        EXPECT_EQ(aggregate.AddBypassParam("On", true, nullptr), -1);
        EXPECT_EQ(aggregate.MapOutputParam(0, nullptr), -1);
        EXPECT_EQ(aggregate.MapAll(nullptr, nullptr), -1);
        EXPECT_EQ(aggregate.SetFilterParamValue(0, 1.0), -1);
        // A null filter is refused before it becomes an item, so there is still no current
        // sub-filter afterwards.
        EXPECT_EQ(aggregate.AddFilter(nullptr, 1), -1);
        EXPECT_EQ(aggregate.GetItemsCount(), 0);

        // From here on there is a sub-filter with 2 parameters and one public parameter of the
        // aggregate's own, so the calls below fail for their indexes or for a kind of item the
        // probe does not have.
        aggregate.AddFilter(NewTwoParamProbe(), 1);
        const int own = aggregate.AddInputParam(info);
        EXPECT_EQ(aggregate.MapInputParam(2, nullptr), -1);
        EXPECT_EQ(aggregate.MapInputParam(-1, nullptr), -1);
        EXPECT_EQ(aggregate.MapInputParam(1, 0, nullptr), -1);
        EXPECT_EQ(aggregate.MapRenamedInputParam(5, "X ", nullptr, nullptr), -1);
        EXPECT_EQ(aggregate.SetInputParamMapping(0, own + 1, 1.0, 0.0), -1);
        EXPECT_EQ(aggregate.SetInputParamMapping(7, own, 1.0, 0.0), -1);
        EXPECT_EQ(aggregate.MapOutputCurve(0, nullptr), -1);
        EXPECT_EQ(aggregate.MapCustomProperty(0, nullptr), -1);
        EXPECT_EQ(aggregate.SetCustomPropertyMapping(0, 0), -1);
        // A refused call must leave no half-made entry behind: the own parameter is still the
        // single public one, and sub-filter parameter 0 is still unmapped.
        EXPECT_EQ(aggregate.GetParamsInfo().GetCount(), 1);
        EXPECT_EQ(aggregate.GetItem(0).m_paramMappers[0].m_publicIndex, -1);
    }

    TEST(CAggregateFilterComposition, MappingWithoutRenamingShowsTheSubFiltersOwnDescription)
    {
        CTestAggregate aggregate(1);
        CProbeFilter* probe = NewTwoParamProbe();
        aggregate.AddFilter(probe, 1);

        // Parameter 1 is mapped first and gets public index 0: public order is the order of the
        // mapping calls, not that of the sub-filter.
        EXPECT_EQ(aggregate.MapRenamedInputParam(1, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(aggregate.MapInputParam(0, nullptr), 1);
        // Equal addresses show that no copy is made, so the sub-filter must live as long as these
        // entries are read.
        EXPECT_EQ(&aggregate.GetParamsInfo().GetItem(0), &probe->GetParamsInfo().GetItem(1));
        EXPECT_EQ(&aggregate.GetParamsInfo().GetItem(1), &probe->GetParamsInfo().GetItem(0));
        // Mappers are indexed by the sub-filter's parameter and point back to the public one.
        // Scale 1 and offset 0 pass the value through unchanged.
        const DSP::CAggregateFilter::CFilterParamMapper& mapper = aggregate.GetItem(0).m_paramMappers[1];
        EXPECT_EQ(mapper.m_publicIndex, 0);
        EXPECT_EQ(mapper.m_scale, 1.0);
        EXPECT_EQ(mapper.m_offset, 0.0);
    }

    TEST(CAggregateFilterComposition, MapInputParamsRenamesCopiesInTheSubFiltersOrder)
    {
        CTestAggregate aggregate(1);
        CProbeFilter* probe = NewTwoParamProbe();
        aggregate.AddFilter(probe, 1);

        // The answer is the public index of the last parameter mapped, here 1 for two parameters,
        // not how many there were.
        EXPECT_EQ(aggregate.MapInputParams("LC ", nullptr, nullptr), 1);
        EXPECT_EQ(ParamNames(aggregate), (std::vector<std::string>{"LC Freq", "LC Q"}));
        // The name is part of the description, so a new name needs a copy; the other fields, such
        // as the default, come along.
        EXPECT_NE(&aggregate.GetParamsInfo().GetItem(0), &probe->GetParamsInfo().GetItem(0));
        EXPECT_EQ(aggregate.GetParamsInfo().GetItem(1).GetDefault(), 0.7);
        // The sub-filter's own descriptions keep their names.
        EXPECT_STREQ(probe->GetParamsInfo().GetItem(0).GetName(), "Freq");
    }

    TEST(CAggregateFilterComposition, OverrideDescriptionIsAnOwnCopyFedWithScaleOneOffsetZero)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(NewTwoParamProbe(), 1);
        Objects::CParamInfo override(2, 20.0, 20000.0, 1000.0, "Filter Cutoff");

        const int index = aggregate.MapInputParam(0, &override);
        // Renaming the local object after the call shows that the aggregate took a copy and does
        // not refer to it.
        override.SetName("changed later");
        EXPECT_STREQ(aggregate.GetParamsInfo().GetItem(index).GetName(), "Filter Cutoff");
        EXPECT_EQ(aggregate.GetParamsInfo().GetItem(index).GetDefault(), 1000.0);
        EXPECT_EQ(aggregate.GetItem(0).m_paramMappers[0].m_publicIndex, index);
    }

    // expectedSet is the tag found on the public copy, expectedSub the one on the sub-filter's own
    // description, which mapping must not change.
    struct CMetadataCase
    {
        const char* name;
        bool subHasMetadata;
        bool giveMetadata;
        const char* expectedSet;
        const char* expectedSub;
        std::vector<std::string> expectedNames;
    };

    class CAggregateFilterMetadata : public testing::TestWithParam<CMetadataCase>
    {};

    // Given metadata comes first; the description's own stays behind it.
    TEST_P(CAggregateFilterMetadata, RenamedCopiesCarryTheGivenMetadataInFront)
    {
        const CMetadataCase& c = GetParam();
        CTagMetadata subMetadata("entry", "from sub");
        CTagMetadata givenMetadata("entry", "given");
        CTagMetadata onlySub("sub_only", "sub only");

        auto* probe = new CProbeFilter();
        probe->AddParam("Gain", 0.0);
        if (c.subHasMetadata)
            probe->GetParamInfo(0).SetMetadata(&subMetadata);
        CTestAggregate aggregate(1);
        aggregate.AddFilter(probe, 1);

        // The prefix makes the public entry a copy, so metadata can be put on it without touching
        // the sub-filter.
        const int index = aggregate.MapRenamedInputParam(0, "Out ", nullptr, c.giveMetadata ? &givenMetadata : nullptr);
        const Objects::IConstParamInfo& info = aggregate.GetParamsInfo().GetItem(index);
        EXPECT_STREQ(info.GetName(), "Out Gain");
        EXPECT_EQ(TagOf(info.GetMetadata(), "entry"), c.expectedSet);
        // With both given, the names of the two factories are listed one after the other, so
        // "entry" appears twice, while creating "entry" is answered by the one in front. A clone
        // of the chain must answer in the same way.
        if (info.GetMetadata() != nullptr)
        {
            EXPECT_EQ(NamesOf(*info.GetMetadata()), c.expectedNames);
            std::unique_ptr<Pellam::Runtime::IClonableNamedObjectsFactory> clone(info.GetMetadata()->Clone());
            EXPECT_EQ(TagOf(clone.get(), "entry"), c.expectedSet);
        }
        // The sub-filter's own description is untouched.
        EXPECT_EQ(TagOf(probe->GetParamsInfo().GetItem(0).GetMetadata(), "entry"), c.expectedSub);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, CAggregateFilterMetadata,
                             testing::Values(CMetadataCase{"none", false, false, "<none>", "<none>", {}},
                                             CMetadataCase{"given only", false, true, "given", "<none>", {"entry"}},
                                             CMetadataCase{"sub only", true, false, "from sub", "from sub", {"entry"}},
                                             CMetadataCase{
                                                 "both", true, true, "given", "from sub", {"entry", "entry"}}),
                             [](const testing::TestParamInfo<CMetadataCase>& info) {
                                 // Names of parameterized tests may hold letters, digits and
                                 // underscores, so blanks are replaced: "given only" becomes
                                 // "given_only".
                                 std::string name = info.param.name;
                                 for (char& ch : name)
                                     if (ch == ' ')
                                         ch = '_';
                                 return name;
                             });

    TEST(CAggregateFilterComposition, BypassParamIsAnOwnOnOffParameterAddedOnce)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(NewTwoParamProbe(), 1);
        // Takes public indexes 0 and 1, so the bypass parameter added next gets 2.
        aggregate.MapInputParams(nullptr, nullptr, nullptr);

        EXPECT_EQ(aggregate.AddBypassParam("Analysis", true, nullptr), 2);
        // A sub-filter has one switch. The second request is refused and adds no parameter, which
        // the count of 3 confirms.
        EXPECT_EQ(aggregate.AddBypassParam("Again", false, nullptr), -1);
        ASSERT_EQ(aggregate.GetParamsInfo().GetCount(), 3);

        const Objects::IConstParamInfo& info = aggregate.GetParamsInfo().GetItem(2);
        EXPECT_STREQ(info.GetName(), "Analysis");
        EXPECT_EQ(info.GetType(), 0);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 1.0);
        // The parameter says whether the sub-filter is active, not whether it is bypassed: 1 is
        // "On".
        EXPECT_EQ(info.GetDefault(), 1.0);
        EXPECT_EQ(TextOf(info, 0.0), "Off");
        EXPECT_EQ(TextOf(info, 1.0), "On");
        const DSP::CAggregateFilter::CFilterItem& item = aggregate.GetItem(0);
        EXPECT_EQ(item.m_bypassParamIndex, 2);
        EXPECT_NE(item.GetBypassManager(), nullptr);
        // No conversion function was given, so none is stored.
        EXPECT_EQ(item.m_toActive, nullptr);

        // A switch given afterwards is ignored too.
        aggregate.SetBypassParam(0, nullptr);
        EXPECT_EQ(aggregate.GetItem(0).m_bypassParamIndex, 2);
    }

    TEST(CAggregateFilterComposition, OffByDefaultBypassParamHasDefaultZero)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(new CProbeFilter(), 1);
        // The second argument is the state at the start: true gives a default of 1, false a
        // default of 0.
        const int index = aggregate.AddBypassParam("Low Cut", false, nullptr);
        EXPECT_EQ(aggregate.GetParamsInfo().GetItem(index).GetDefault(), 0.0);
    }

    TEST(CAggregateFilterComposition, OneParameterMaySwitchSeveralSubFilters)
    {
        // True for values of either sign, false for 0 and also for NaN, with which both
        // comparisons fail.
        auto isNotZero = [](double x) { return x < 0.0 || x > 0.0; };
        CTestAggregate aggregate(2);
        aggregate.AddFilter(new CProbeFilter(), 1);
        const int bypass = aggregate.AddBypassParam("Both", true, nullptr);
        aggregate.AddFilter(new CProbeFilter(), 1);
        // Hangs the second sub-filter on the parameter that the first already uses; the parameter
        // count stays at 1.
        aggregate.SetBypassParam(bypass, isNotZero);
        // This index lies beyond the single parameter, so the call changes nothing and the item
        // keeps the switch set before.
        aggregate.SetBypassParam(bypass + 5, nullptr);

        EXPECT_EQ(aggregate.GetItem(1).m_bypassParamIndex, bypass);
        EXPECT_NE(aggregate.GetItem(1).m_toActive, nullptr);
        EXPECT_NE(aggregate.GetItem(1).GetBypassManager(), nullptr);
        EXPECT_EQ(aggregate.GetParamsInfo().GetCount(), 1);
    }

    TEST(CAggregateFilterComposition, SetFilterParamValueMakesAMappedParameterConstant)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(NewTwoParamProbe(), 1);
        const int index = aggregate.MapInputParam(0, nullptr);

        // The answer is the sub-filter's parameter index. With scale 0 and offset 34 the value
        // sent is x * 0 + 34, so it is 34 whatever the public parameter holds.
        EXPECT_EQ(aggregate.SetFilterParamValue(0, 34.0), 0);
        EXPECT_EQ(aggregate.SetFilterParamValue(2, 1.0), -1);
        const DSP::CAggregateFilter::CFilterParamMapper& mapper = aggregate.GetItem(0).m_paramMappers[0];
        // The mapping itself and the public parameter stay in place; what changes is that moving
        // it has no effect.
        EXPECT_EQ(mapper.m_publicIndex, index);
        EXPECT_EQ(mapper.m_scale, 0.0);
        EXPECT_EQ(mapper.m_offset, 34.0);
        EXPECT_EQ(aggregate.GetParamsInfo().GetCount(), 1);
    }

    TEST(CAggregateFilterComposition, UnmappedParametersStartAtTheirDefaults)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(NewTwoParamProbe(), 1);
        const DSP::CAggregateFilter::CFilterItem& item = aggregate.GetItem(0);
        ASSERT_EQ(item.m_paramMappers.GetCount(), 2);
        // A public index of -1 marks a parameter that no public one feeds. Its offset then
        // supplies the value, and AddFilter fills it with the default, 100 and 0.7 here.
        EXPECT_EQ(item.m_paramMappers[0].m_publicIndex, -1);
        EXPECT_EQ(item.m_paramMappers[0].m_offset, 100.0);
        EXPECT_EQ(item.m_paramMappers[1].m_offset, 0.7);
    }

    TEST(CAggregateFilterComposition, OwnDescriptionsOfEachKindStayApart)
    {
        CTestAggregate aggregate(1);
        for (const char* name : {"Bass", "Gain", "Treble"})
            aggregate.AddInputParam(Objects::CParamInfo(2, -100.0, 100.0, 0.0, name, "%"));
        // Custom properties are counted from 0 in their own list, however many parameters were
        // added before.
        EXPECT_EQ(aggregate.AddCustomProperty(Objects::CCustomPropertyInfo("Params Mapping", "")), 0);
        EXPECT_EQ(aggregate.AddCustomProperty(Objects::CCustomPropertyInfo("Second", "")), 1);

        EXPECT_EQ(ParamNames(aggregate), (std::vector<std::string>{"Bass", "Gain", "Treble"}));
        ASSERT_EQ(aggregate.GetCustomPropertiesInfo().GetCount(), 2);
        EXPECT_STREQ(aggregate.GetCustomPropertiesInfo().GetItem(0).GetName(), "Params Mapping");
        EXPECT_STREQ(aggregate.GetCustomPropertiesInfo().GetItem(1).GetName(), "Second");
        EXPECT_EQ(aggregate.GetStringsInfo().GetCount(), 0);
        EXPECT_EQ(aggregate.GetCurvesInfo().GetCount(), 0);
        EXPECT_EQ(aggregate.GetSurfacesInfo().GetCount(), 0);
    }

    TEST(CAggregateFilterComposition, MapAllAnswersMinusOneWithoutOutputCustomPropertiesYetMapsTheRest)
    {
        // The probe gets one item of each kind that MapAll is checked for, except an output custom
        // property.
        auto* probe = new CProbeFilter();
        probe->AddParam("Level", 0.0).AddCustomProperty("Data");
        probe->AddOutputParam("Meter").AddPrivateOutputParam("Phase").AddOutputString("Label", "text");
        probe->AddOutputCurve("Response", 1.0).AddOutputSurface("Map");
        CTestAggregate aggregate(1);
        aggregate.AddFilter(probe, 1);

        // The answer is that of the output custom properties, of which the probe has none. So -1
        // does not mean that nothing was mapped, as the names below show.
        EXPECT_EQ(aggregate.MapAll("Out ", nullptr), -1);
        EXPECT_EQ(ParamNames(aggregate), (std::vector<std::string>{"Out Level"}));
        EXPECT_STREQ(aggregate.GetCustomPropertiesInfo().GetItem(0).GetName(), "Out Data");
        EXPECT_STREQ(aggregate.GetOutputParamsInfo().GetItem(0).GetName(), "Out Meter");
        EXPECT_STREQ(aggregate.GetPrivateOutputParamsInfo().GetItem(0).GetName(), "Out Phase");
        EXPECT_STREQ(aggregate.GetOutputStringsInfo().GetItem(0).GetName(), "Out Label");
        EXPECT_STREQ(aggregate.GetOutputCurvesInfo().GetItem(0).GetName(), "Out Response");
        EXPECT_STREQ(aggregate.GetOutputSurfacesInfo().GetItem(0).GetName(), "Out Map");
        EXPECT_EQ(aggregate.GetOutputCustomPropertiesInfo().GetCount(), 0);
        // Value vectors and flags follow their lists.
        EXPECT_EQ(aggregate.GetOutputParamsValues().GetCount(), 1);
        EXPECT_EQ(aggregate.GetPrivateOutputParamsValues().GetCount(), 1);
        EXPECT_EQ(aggregate.GetOutputStrings().GetCount(), 1);
        // Mapping makes a slot for the string; the probe's own "text" is not in it yet.
        EXPECT_STREQ(aggregate.GetOutputStrings().GetValue(0), "");
        EXPECT_EQ(aggregate.GetOutputCurvesDirtyFlags().GetCount(), 1);
        EXPECT_EQ(aggregate.GetOutputSurfacesDirtyFlags().GetCount(), 1);
        EXPECT_EQ(aggregate.GetOutputStringsDirtyFlags().GetCount(), 1);

        // Mapping reads the sub-filter's lists at the time of the call, so a property added after
        // AddFilter can still be mapped.
        probe->AddOutputCustomProperty("Late");
        EXPECT_EQ(aggregate.MapOutputCustomProperties(nullptr, nullptr), 0);
    }

    TEST(CAggregateFilterComposition, MappedOutputCurveTakesTheObjectAndAPendingChange)
    {
        auto* probe = new CProbeFilter();
        probe->AddOutputCurve("A", 1.0).AddOutputCurve("B", 2.0);
        // B alone has a pending change, so the test can see which flag is carried over and that A
        // stays unmarked.
        probe->GetOutputCurvesDirtyFlags().GetItem(1).SetDirty();
        CTestAggregate aggregate(1);
        aggregate.AddFilter(probe, 1);

        EXPECT_EQ(aggregate.MapOutputCurves(nullptr, nullptr), 1);
        // The public list refers to the probe's curve object itself, not to a copy.
        EXPECT_EQ(&aggregate.GetOutputCurves().GetValue(0), &probe->GetOutputCurveObject(0));
        EXPECT_EQ(aggregate.GetOutputCurves().GetValue(1).Evaluate(0.0), 2.0);
        EXPECT_FALSE(aggregate.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_TRUE(aggregate.GetOutputCurvesDirtyFlags().GetItem(1).IsDirty());
        // The change is moved, not duplicated: the probe's flag is cleared when the aggregate
        // takes it over, so the same change is not reported twice.
        EXPECT_FALSE(probe->GetOutputCurvesDirtyFlags().GetItem(1).IsDirty());
    }

    TEST(CAggregateFilterComposition, OwnOutputCurvesShowTheirDescriptionsDefaultAndStartChanged)
    {
        const Pellam::Math::CConstantFunction three(3.0);
        const Pellam::Math::CConstantFunction four(4.0);
        Objects::CParamInfo axis;
        CTestAggregate aggregate(1);
        aggregate.AddFilter(new CProbeFilter(), 1);
        // Each own curve makes the own descriptions grow; earlier curves must follow them.
        const int first = aggregate.AddOutputCurve(Objects::CCurveInfo("Spectrum", "", axis, axis, &three));
        const int second = aggregate.AddOutputCurve(Objects::CCurveInfo("Other", "", axis, axis, &four));

        // What is shown is the default held by the aggregate's own description, not the local
        // function. That description can move when the list grows, so the pointer for the first
        // curve must be renewed when the second is added.
        EXPECT_EQ(&aggregate.GetOutputCurves().GetValue(first),
                  &aggregate.GetOutputCurvesInfo().GetItem(first).GetDefaultValue());
        EXPECT_EQ(aggregate.GetOutputCurves().GetValue(first).Evaluate(0.0), 3.0);
        EXPECT_EQ(aggregate.GetOutputCurves().GetValue(second).Evaluate(0.0), 4.0);
        // An own curve starts as changed, so that a reader fetches it a first time.
        EXPECT_TRUE(aggregate.GetOutputCurvesDirtyFlags().GetItem(first).IsDirty());
    }

    TEST(CAggregateFilterComposition, AutomaticProcessInfoWidensUntilOneIsSet)
    {
        // Until a process info is set, the aggregate works out its own: adding the 1 in, 2 out
        // filter widens the outputs to 2. SetProcessInfo ends this, so the filter made with 4 that
        // follows does not widen anything.
        CTestAggregate aggregate(3);
        aggregate.AddFilter(new CProbeFilter(1), 1);
        aggregate.AddFilter(new CProbeFilter(DSP::CProcessInfo(1, 2)), 1);
        EXPECT_EQ(aggregate.GetProcessInfo().GetInputsInfo().GetCount(), 1);
        EXPECT_EQ(aggregate.GetProcessInfo().GetOutputsInfo().GetCount(), 2);

        aggregate.SetProcessInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(1));
        aggregate.AddFilter(new CProbeFilter(4), 1);
        EXPECT_EQ(aggregate.GetProcessInfo().GetInputsInfo().GetCount(), 1);
        EXPECT_EQ(aggregate.GetProcessInfo().GetOutputsInfo().GetCount(), 1);
        EXPECT_EQ(aggregate.GetProcessInfo().GetIOConfigurations().GetCount(), 1);
    }

    TEST(CAggregateFilterComposition, SetProductInfoCopiesTheRecord)
    {
        CTestAggregate aggregate(0);
        const DSP::CFilterProductInfo info("Maker", "Wave Shaper", "1.0", "(c)", "", 13, "");
        aggregate.SetProductInfo(info);
        EXPECT_STREQ(aggregate.GetProductInfo().GetName(), "Wave Shaper");
        EXPECT_STREQ(aggregate.GetProductInfo().GetVersion(), "1.0");
        EXPECT_STREQ(aggregate.GetProductInfo().GetShortName(), "Wave Shaper");
    }

    // Items beyond the reservation move without cloning: the public entries keep pointing at live lists.
    TEST(CAggregateFilterComposition, AddingBeyondTheReservationKeepsSubFiltersInPlace)
    {
        int clones = 0;
        // Reserves one item, so the first of the three later additions already goes beyond it and
        // the items have to move.
        CTestAggregate aggregate(1);
        CProbeFilter* first = NewTwoParamProbe();
        // All the probes count into the same variable, so a clone made while items move would show
        // up.
        first->CountClonesIn(&clones);
        aggregate.AddFilter(first, 1);
        aggregate.MapInputParams(nullptr, nullptr, nullptr);
        aggregate.AddBypassParam("First", true, nullptr);
        for (int i = 0; i < 3; ++i)
        {
            CProbeFilter* more = NewTwoParamProbe();
            more->CountClonesIn(&clones);
            aggregate.AddFilter(more, 1);
            aggregate.MapInputParams("More ", nullptr, nullptr);
        }

        EXPECT_EQ(clones, 0);
        EXPECT_EQ(aggregate.GetItem(0).GetFilter(), first);
        EXPECT_NE(aggregate.GetItem(0).GetBypassManager(), nullptr);
        // The entry still has the address of the first probe's description: it depends on the
        // sub-filter, which stays where it is, and not on the item that holds it.
        EXPECT_EQ(&aggregate.GetParamsInfo().GetItem(0), &first->GetParamsInfo().GetItem(0));
        EXPECT_STREQ(aggregate.GetParamsInfo().GetItem(1).GetName(), "Q");
        EXPECT_EQ(aggregate.GetItem(0).m_paramMappers[1].m_publicIndex, 1);
    }

    TEST(CAggregateFilterComposition, ExplicitIndexMapsASubFilterAddedEarlier)
    {
        CTestAggregate aggregate(2);
        CProbeFilter* first = NewTwoParamProbe();
        aggregate.AddFilter(first, 1);
        aggregate.AddFilter(new CProbeFilter(), 1);
        // In this form the sub-filter comes first, then its parameter: parameter 1 of sub-filter
        // 0, although the sub-filter added last is another one. Passing the index avoids having to
        // map before the next AddFilter.
        const int index = aggregate.MapInputParam(0, 1, nullptr);
        EXPECT_EQ(&aggregate.GetParamsInfo().GetItem(index), &first->GetParamsInfo().GetItem(1));
        EXPECT_EQ(aggregate.GetItem(0).m_paramMappers[1].m_publicIndex, index);
    }

    TEST(CAggregateFilterComposition, BorrowedSubFilterIsNotDeleted)
    {
        CProbeFilter borrowed;
        {
            CTestAggregate aggregate(1);
            // With ownership 0 the aggregate must not delete the probe, which lives on the stack.
            // It has to outlive the aggregate.
            aggregate.AddFilter(&borrowed, 0);
            EXPECT_EQ(aggregate.GetItem(0).GetOwnership(), 0);
        }
        // Reads the probe after the aggregate is gone, to show that it is still usable.
        EXPECT_EQ(borrowed.GetParamsInfo().GetCount(), 0);
    }

    // A clone made from borrowed sub-filters owns clones of them and keeps working once the source and its
    // sub-filters are gone (AddressSanitizer checks the pointers).
    TEST(CAggregateFilterComposition, CloneOutlivesItsSourceAndItsBorrowedSubFilters)
    {
        // Has one item of every kind that can be mapped, so each kind of pointer must be moved
        // over to the clone.
        auto probe = std::make_unique<CProbeFilter>();
        probe->AddParam("Drive", 1.0).AddString("Mode", "soft").AddCustomProperty("Data");
        probe->AddOutputParam("Level").AddOutputString("Status", "ok").AddOutputCurve("Response", 5.0);
        probe->AddOutputSurface("Map").AddOutputCustomProperty("State");
        Objects::CParamInfo axis;
        const Pellam::Math::CConstantFunction seven(7.0);
        auto source = std::make_unique<CTestAggregate>(1);
        source->AddFilter(probe.get(), 0);
        source->MapAll(nullptr, nullptr);
        // Maps parameter 0 a second time. Public entries 0 and 1 therefore show the same
        // description, and "Own" and "Enabled" follow at 2 and 3.
        source->MapInputParam(0, nullptr);
        source->AddInputParam(Objects::CParamInfo(2, 0.0, 1.0, 0.25, "Own"));
        source->AddBypassParam("Enabled", true, nullptr);
        const int ownCurve = source->AddOutputCurve(Objects::CCurveInfo("Own Curve", "", axis, axis, &seven));
        source->SetProductInfo(DSP::CFilterProductInfo("Maker", "Composite", "1.0", "", "", 13, ""));

        std::unique_ptr<DSP::IFilter> clone(source->Clone());
        auto& copy = dynamic_cast<CTestAggregate&>(*clone);
        source.reset();
        probe.reset();

        ASSERT_EQ(copy.GetItemsCount(), 1);
        const CProbeFilter& sub = copy.Probe(0);
        // The source item had ownership 0, but the clone of the probe was made for the copy, so
        // the copy must delete it.
        EXPECT_EQ(copy.GetItem(0).GetOwnership(), 1);
        // The bypass manager has to drive the cloned sub-filter; one still bound to the source's
        // would point at a deleted object.
        EXPECT_EQ(copy.GetItem(0).GetBypassManager()->GetFilter(), &sub);
        // Mapped entries must show the descriptions and objects of the cloned sub-filter, so the
        // lists cannot simply be copied. Equal addresses prove that they were pointed at the new
        // place.
        EXPECT_EQ(&copy.GetParamsInfo().GetItem(0), &sub.GetParamsInfo().GetItem(0));
        EXPECT_EQ(&copy.GetParamsInfo().GetItem(1), &sub.GetParamsInfo().GetItem(0));
        EXPECT_STREQ(copy.GetParamsInfo().GetItem(2).GetName(), "Own");
        EXPECT_STREQ(copy.GetParamsInfo().GetItem(3).GetName(), "Enabled");
        EXPECT_EQ(&copy.GetCustomPropertiesInfo().GetItem(0), &sub.GetCustomPropertiesInfo().GetItem(0));
        EXPECT_EQ(&copy.GetOutputParamsInfo().GetItem(0), &sub.GetOutputParamsInfo().GetItem(0));
        EXPECT_EQ(&copy.GetOutputCurvesInfo().GetItem(0), &sub.GetOutputCurvesInfo().GetItem(0));
        EXPECT_EQ(&copy.GetOutputCurves().GetValue(0), &sub.GetOutputCurveObject(0));
        // An own curve has no sub-filter behind it, so the copy shows the one in its own
        // description.
        EXPECT_EQ(copy.GetOutputCurves().GetValue(ownCurve).Evaluate(0.0), 7.0);
        EXPECT_EQ(&copy.GetOutputSurfaces().GetValue(0), &sub.GetOutputSurfaces().GetValue(0));
        EXPECT_EQ(&copy.GetOutputCustomProperties().GetValue(0), &sub.GetOutputCustomProperties().GetValue(0));
        // The text is there before any Init or UpdateOutputs on the copy.
        EXPECT_STREQ(copy.GetOutputStrings().GetValue(0), "ok");
        EXPECT_STREQ(copy.GetProductInfo().GetName(), "Composite");
        EXPECT_EQ(copy.GetSampleRate(), 0.0);

        // The copy still runs: inputs reach the clone, outputs come back from it.
        DSP::CProcessingSettings settings;
        // With this set, Init hands the default values down to the sub-filter, which is how 1.0
        // and "soft" get there without a call to SetInputProperties.
        settings.applyDefaults = true;
        settings.maxBlockSize = 32;
        settings.maxVariationsCount = 4;
        copy.Init(44100.0, settings);
        EXPECT_EQ(sub.m_received.GetParamsValues().GetValue(0), 1.0);
        EXPECT_STREQ(sub.m_received.GetStrings().GetValue(0).GetValue(), "soft");
        // Runs the remaining calls over the copied lists; a pointer still aimed at the source
        // would be read here.
        copy.UpdateOutputs();
        copy.UpdateOutputObjects();
        copy.Reset();
        copy.Uninit();
        // Uninit of the aggregate reaches the sub-filter exactly once.
        EXPECT_EQ(sub.m_uninitCount, 1);
    }

    // Before its first Init, the copy's bypass manager already drives the clone, never the source's sub-filter.
    TEST(CAggregateFilterComposition, CloneSwitchesItsOwnSubFilterBeforeInit)
    {
        auto source = std::make_unique<CTestAggregate>(1);
        source->AddFilter(new CProbeFilter(), 1);
        const int bypass = source->AddBypassParam("On", true, nullptr);
        std::unique_ptr<DSP::IFilter> clone(source->Clone());
        auto& copy = dynamic_cast<CTestAggregate&>(*clone);
        source.reset();

        DSP::CFilterProperties values;
        // Sizes the values after the copy's own parameters, so that a single one can then be
        // changed by index.
        values.SetupFromFilter(copy);
        // 0 means not active, so the sub-filter is to be bypassed.
        values.GetParamsValues().SetValue(bypass, 0.0);
        copy.SetInputProperties(values);
        // Checks both ends: the flag that reached the cloned sub-filter and the one its item in
        // the aggregate keeps.
        EXPECT_TRUE(copy.Probe(0).m_bypassed);
        EXPECT_TRUE(copy.GetItem(0).m_bypassed);
    }

    TEST(CAggregateFilterComposition, CloneOfAClonedSubFilterCountsOneCloneEach)
    {
        int clones = 0;
        CTestAggregate source(2);
        for (int i = 0; i < 2; ++i)
        {
            CProbeFilter* probe = NewTwoParamProbe();
            probe->CountClonesIn(&clones);
            source.AddFilter(probe, 1);
        }
        std::unique_ptr<DSP::IFilter> copy(source.Clone());
        // Two sub-filters, two clones: a higher number would mean needless copies on the way, a
        // lower one a sub-filter shared by both aggregates.
        EXPECT_EQ(clones, 2);
        EXPECT_NE(dynamic_cast<CTestAggregate&>(*copy).GetItem(1).GetFilter(), source.GetItem(1).GetFilter());
    }

    TEST(CAggregateFilterComposition, ConstVectorMapperShowsItemsOfOtherLists)
    {
        PellamTest::TInfoList<Objects::CParamInfo, Objects::IConstParamInfo> first;
        PellamTest::TInfoList<Objects::CParamInfo, Objects::IConstParamInfo> second;
        first.m_Elements.SetCount(2, false);
        first.m_Elements[1].SetName("first 1");
        second.m_Elements.SetCount(1, false);
        second.m_Elements[0].SetName("second 0");

        // An entry is a source list and an index in it, so the mapper holds no items itself and
        // the lists must outlive it.
        DSP::TConstVectorMapper<Objects::IConstParamInfo> mapper;
        // Append answers the position of the new entry in the mapper, which is independent of the
        // index in the source list: item 1 of first and item 0 of second can stand in either
        // order.
        EXPECT_EQ(mapper.Append(second, 0), 0);
        EXPECT_EQ(mapper.Append(first, 1), 1);
        DSP::TConstVectorMapper<Objects::IConstParamInfo> copy(mapper);
        // Points entry 0 of the copy at another list and keeps its index, so it now reads
        // first[0], whose name was not set. The mapper it was copied from must still read "second
        // 0".
        copy.SetEntrySource(0, first);

        EXPECT_EQ(mapper.GetCount(), 2);
        EXPECT_STREQ(mapper.GetItem(0).GetName(), "second 0");
        EXPECT_STREQ(mapper.GetItem(1).GetName(), "first 1");
        EXPECT_STREQ(copy.GetItem(0).GetName(), "");
        EXPECT_EQ(copy.GetEntry(1).m_Index, 1);
    }
} // namespace CAggregateFilterCompositionTest
