/*
 * Checks how configurations, buses and channel records are built, copied, assigned and resized,
 * mostly by comparing the one-line text of Describe with an expected string. Stub buses supply
 * first channels that the name and count constructor of a bus cannot set, and
 * CEditableConfiguration places such buses in a finished configuration. The fixture compares the
 * number of live CTaggedMetadata before and after a test, so a leaked clone shows up whatever the
 * test itself looks at. Where a test counts notifications, the counter is declared after the
 * object it listens to and so is destroyed first.
 */
#include "IOConfigurationTestSupport.h"

#include "Pellam/Audio/DSP/CBusInfo.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CInputInfo.h"
#include "Pellam/DataModel/CObjectInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace IOConfigurationTest
{
    using IOConfigurationTestSupport::CScopedCounter;
    using IOConfigurationTestSupport::CTaggedMetadata;
    using IOConfigurationTestSupport::Describe;
    using IOConfigurationTestSupport::TagOf;
    using Pellam::Audio::DSP::CBusInfo;
    using Pellam::Audio::DSP::CInputInfo;
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::DSP::COutputInfo;
    using Pellam::Audio::DSP::IBusInfo;
    using Pellam::Audio::DSP::IIOConfiguration;

    // A bus of another implementation, to hand CBusInfo::CopyFrom any first channel.
    class CStubBus : public Pellam::DataModel::CObjectInfo, public virtual IBusInfo
    {
    public:
        // Neither integer is checked, so a bus may start past the channels of the configuration it
        // is put in. Description and metadata start unset and are added by the tests that need
        // them.
        CStubBus(const char* name, int firstChannel, int channelsCount)
            : CObjectInfo(name), m_FirstChannel(firstChannel), m_ChannelsCount(channelsCount)
        {}
        int GetFirstChannel() const override { return m_FirstChannel; }
        int GetChannelsCount() const override { return m_ChannelsCount; }

    private:
        int m_FirstChannel;
        int m_ChannelsCount;
    };

    // The name and count constructor of CBusInfo starts at channel 0, so a bus that starts
    // elsewhere is made by copying a stub: MakeBus("Main", 9, 1) gives Main@9+1.
    CBusInfo MakeBus(const char* name, int firstChannel, int channelsCount)
    {
        CBusInfo bus;
        bus.CopyFrom(CStubBus(name, firstChannel, channelsCount));
        return bus;
    }

    // Reaches the lists the way only a configuration or its reader may.
    class CEditableConfiguration : public CIOConfiguration
    {
    public:
        using CIOConfiguration::CIOConfiguration;

        // The index must name a bus the configuration already has, since this goes straight to the
        // element and adds nothing. The other buses keep their first channels.
        void SetInputBus(int index, const IBusInfo& bus) { m_InputBuses.m_Elements[index].CopyFrom(bus); }
        // Changes the channel records alone; the buses keep the channel counts they were laid
        // with.
        void ResizeInputs(int count) { ResizeRecords(m_InputsInfo, count); }
        void SetOutputBus(int index, const IBusInfo& bus) { m_OutputBuses.m_Elements[index].CopyFrom(bus); }
    };

    class IOConfigurationTest : public ::testing::Test
    {
    protected:
        // The live count is shared by the whole process, so a test is measured against the count
        // at its start, not against zero. TearDown runs after the locals of the test body are
        // gone, which takes the metadata declared there out of the count.
        void SetUp() override { m_LiveAtStart = CTaggedMetadata::LiveCount(); }
        // Every metadata clone went with its record.
        void TearDown() override { EXPECT_EQ(CTaggedMetadata::LiveCount(), m_LiveAtStart); }

        int m_LiveAtStart = 0;
    };

    // An unset description is an empty string, while unset metadata is a null pointer.
    TEST_F(IOConfigurationTest, ChannelRecordsAndBusesStartWithTheirDefaults)
    {
        const CInputInfo input;
        const COutputInfo output;
        const CBusInfo bus;
        const CBusInfo named("Side Chain", 3);
        EXPECT_STREQ(input.GetName(), "In");
        EXPECT_STREQ(output.GetName(), "Out");
        EXPECT_STREQ(input.GetDescription(), "");
        EXPECT_EQ(output.GetMetadata(), nullptr);
        EXPECT_STREQ(bus.GetName(), "");
        EXPECT_EQ(bus.GetFirstChannel(), 0);
        EXPECT_EQ(bus.GetChannelsCount(), 0);
        EXPECT_STREQ(named.GetName(), "Side Chain");
        EXPECT_EQ(named.GetFirstChannel(), 0);
        EXPECT_EQ(named.GetChannelsCount(), 3);
    }

    TEST_F(IOConfigurationTest, BusCopiesCarryBothIntegersAndNotifyAsThePartSays)
    {
        const CTaggedMetadata metadata(4);
        CStubBus source("Aux", 5, 2);
        source.SetDescription("return");
        source.SetMetadata(&metadata);

        CBusInfo target("Old", 1);
        {
            // The inner block ends the listening before the checks. The one notification stands
            // for five changes: name, description, metadata, first channel and channel count.
            CScopedCounter changes(target.GetEventProvider());
            target.CopyFrom(static_cast<const IBusInfo&>(source));
            EXPECT_EQ(changes.m_Count, 1);
        }
        EXPECT_STREQ(target.GetName(), "Aux");
        EXPECT_STREQ(target.GetDescription(), "return");
        EXPECT_EQ(TagOf(target.GetMetadata()), 4);
        // The bus holds a clone: the tag is the same, the object is not. Sharing the pointer would
        // tie the bus to the lifetime of the caller's metadata.
        EXPECT_NE(target.GetMetadata(), source.GetMetadata());
        EXPECT_EQ(target.GetFirstChannel(), 5);
        EXPECT_EQ(target.GetChannelsCount(), 2);

        // The copy constructor has to take over channel 5 and not start again at 0.
        const CBusInfo copy(target);
        EXPECT_EQ(copy.GetFirstChannel(), 5);
        EXPECT_EQ(copy.GetChannelsCount(), 2);
        EXPECT_EQ(TagOf(copy.GetMetadata()), 4);

        CBusInfo assigned;
        CScopedCounter changes(assigned.GetEventProvider());
        assigned = copy;
        EXPECT_EQ(changes.m_Count, 1);
        EXPECT_STREQ(assigned.GetName(), "Aux");
        EXPECT_EQ(assigned.GetFirstChannel(), 5);
        EXPECT_EQ(assigned.GetChannelsCount(), 2);
    }

    // One row of the constructor table. The configuration is built when its row is run, so a
    // failure inside a constructor is reported with the row's name.
    struct CConstructionCase
    {
        const char* what;
        // Rows that capture by reference use arrays of the test body, so they must run before it
        // ends.
        std::function<CIOConfiguration()> build;
        const char* expected;
        // The channel counts are checked apart from the text, because a list of one unnamed record
        // prints the same as an empty list.
        int inputs;
        int outputs;
    };

    // Negative counts act as zero, a bus count without a bus array gives empty buses, and null
    // record arrays leave the default names.
    TEST_F(IOConfigurationTest, ConstructorsLayChannelsAndBuses)
    {
        const CTaggedMetadata metadata(7);
        CInputInfo inputs[2];
        inputs[0].SetName("L");
        inputs[0].SetMetadata(&metadata);
        inputs[1].SetName("R");
        inputs[1].SetDescription("right");
        COutputInfo outputs[1];
        outputs[0].SetName("Mix");
        // The first channels these hold must be ignored by the constructors that lay buses.
        const CBusInfo monoAndSideChain[] = {MakeBus("Main", 9, 1), MakeBus("Side Chain", 7, 1)};
        // Three channels in all, one more than the two inputs of the row that uses them.
        const CBusInfo twoAndOne[] = {CBusInfo("A", 2), CBusInfo("B", 1)};
        const CBusInfo stereo[] = {CBusInfo("Stereo", 2)};

        // Counts alone give one bus over the channels of each side, and none for a side without
        // channels. With buses alone the first two numbers count buses: monoAndSideChain holds 1 +
        // 1 channels, so two inputs appear and the buses start at 0 and 1. With both, the channel
        // counts stand as given and the buses are laid beside them: twoAndOne puts B at channel 2
        // although the inputs are only 0 and 1.
        const CConstructionCase cases[] = {
            {"counts 0/0", [] { return CIOConfiguration(0, 0); }, "||||", 0, 0},
            {"default", [] { return CIOConfiguration(); }, "||||", 0, 0},
            {"counts 2/1", [] { return CIOConfiguration(2, 1); }, "|In,In|Out|Input@0+2|Output@0+1", 2, 1},
            {"counts 0/2 named", [] { return CIOConfiguration(0, 2, "Synth"); }, "Synth||Out,Out||Output@0+2", 0, 2},
            {"counts with records", [&] { return CIOConfiguration(2, 1, "Mono SC", inputs, outputs); },
             "Mono SC|L{7},R(right)|Mix|Input@0+2|Output@0+1", 2, 1},
            {"negative counts", [] { return CIOConfiguration(-1, -3); }, "||||", 0, 0},
            {"buses, side chain", [&] { return CIOConfiguration(2, 1, monoAndSideChain, stereo, "Mono SC"); },
             "Mono SC|In,In|Out,Out|Main@0+1,Side Chain@1+1|Stereo@0+2", 2, 2},
            {"buses, none given", [] { return CIOConfiguration(2, 0, nullptr, nullptr, "Empty"); },
             "Empty|||@0+0,@0+0|", 0, 0},
            {"buses, no bus", [] { return CIOConfiguration(0, 0, static_cast<const CBusInfo*>(nullptr), nullptr, ""); },
             "||||", 0, 0},
            {"counts and buses, no input bus",
             [&] { return CIOConfiguration(2, 2, "X", nullptr, nullptr, 0, 1, nullptr, stereo); },
             "X|In,In|Out,Out|Input@0+2|Stereo@0+2", 2, 2},
            {"counts and buses, buses beyond the channels",
             [&] { return CIOConfiguration(2, 1, nullptr, nullptr, nullptr, 2, 0, twoAndOne, nullptr); },
             "|In,In|Out|A@0+2,B@2+1|Output@0+1", 2, 1},
            {"counts and buses, bus count without buses",
             [] { return CIOConfiguration(2, 0, nullptr, nullptr, nullptr, 1, 0, nullptr, nullptr); }, "|In,In||@0+0|",
             2, 0},
            {"counts and buses, records kept",
             [&] { return CIOConfiguration(2, 1, "Rec", inputs, outputs, 2, 0, monoAndSideChain, nullptr); },
             "Rec|L{7},R(right)|Mix|Main@0+1,Side Chain@1+1|Output@0+1", 2, 1},
        };
        for (const CConstructionCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            const CIOConfiguration configuration = c.build();
            EXPECT_EQ(Describe(configuration), c.expected);
            EXPECT_EQ(configuration.GetInputsInfo().GetCount(), c.inputs);
            EXPECT_EQ(configuration.GetOutputsInfo().GetCount(), c.outputs);
        }
    }

    TEST_F(IOConfigurationTest, CopiesKeepFirstChannelsAsTheSourceHoldsThem)
    {
        const CTaggedMetadata metadata(3);
        // Two input buses are asked for without an array, so both start empty and are filled
        // below. The output side asks for none and gets the single default bus.
        CEditableConfiguration source(2, 2, "Src", nullptr, nullptr, 2, 0, nullptr, nullptr);
        source.SetDescription("two buses");
        source.SetMetadata(&metadata);
        source.SetInputBus(0, CStubBus("Main", 0, 1));
        // Laid out afresh, this bus would start at channel 1, right after Main. The 5 tells a copy
        // of the stored value from a new layout.
        source.SetInputBus(1, CStubBus("Far", 5, 1));
        const std::string expected = "Src{3}(two buses)|In,In|Out,Out|Main@0+1,Far@5+1|Output@0+2";
        // Fatal on failure, because the copies below are judged by the same text.
        ASSERT_EQ(Describe(source), expected);

        // The casts pick the constructor: the first reads the source through the interface, the
        // second is the copy constructor of the class.
        const CIOConfiguration fromInterface(static_cast<const IIOConfiguration&>(source));
        const CIOConfiguration copy(static_cast<const CIOConfiguration&>(source));
        // Starts with more channels than the source, so the assignment also has to shrink lists.
        CIOConfiguration assigned(4, 4, "Old");
        assigned = source;
        EXPECT_EQ(Describe(fromInterface), expected);
        EXPECT_EQ(Describe(copy), expected);
        EXPECT_EQ(Describe(assigned), expected);
        EXPECT_NE(copy.GetMetadata(), source.GetMetadata());
    }

    TEST_F(IOConfigurationTest, CopiesAreIndependentValues)
    {
        const CTaggedMetadata metadata(1);
        CInputInfo inputs[1];
        inputs[0].SetMetadata(&metadata);
        CIOConfiguration source(1, 1, "Src", inputs);
        CIOConfiguration copy(source);
        const IIOConfiguration& sourceView = source;

        // Equal text would not reveal shared records, so the addresses of the record and of its
        // metadata are compared.
        EXPECT_NE(&copy.GetInputsInfo().GetItem(0), &sourceView.GetInputsInfo().GetItem(0));
        EXPECT_NE(copy.GetInputsInfo().GetItem(0).GetMetadata(), sourceView.GetInputsInfo().GetItem(0).GetMetadata());

        // Each side is replaced in turn, and the other must keep its text.
        copy = CIOConfiguration(3, 0, "Other");
        copy.SetName("Renamed");
        EXPECT_EQ(Describe(source), "Src|In{1}|Out|Input@0+1|Output@0+1");
        EXPECT_EQ(Describe(copy), "Renamed|In,In,In||Input@0+3|");

        source = CIOConfiguration(0, 2);
        EXPECT_EQ(Describe(copy), "Renamed|In,In,In||Input@0+3|");
    }

    TEST_F(IOConfigurationTest, AssignmentLeavesExactlyTheSourceRecords)
    {
        const CTaggedMetadata metadata(9);
        const CBusInfo three[] = {CBusInfo("A", 1), CBusInfo("B", 1), CBusInfo("C", 1)};
        // Three buses in the target against one in the source: an assignment that only overwrites
        // would leave B and C behind.
        CIOConfiguration target(0, 3, "Old", nullptr, nullptr, 0, 3, nullptr, three);
        CStubBus bus("Only", 4, 2);
        bus.SetDescription("main out");
        bus.SetMetadata(&metadata);
        CEditableConfiguration source(0, 2, "Src");
        source.SetOutputBus(0, bus);

        CScopedCounter changes(target.GetEventProvider());
        target = source;
        EXPECT_EQ(changes.m_Count, 1);
        ASSERT_EQ(target.GetOutputBuses().GetCount(), 1);
        // Refers to a record inside the target, so it is read before the next assignment changes
        // that list.
        const IBusInfo& only = target.GetOutputBuses().GetItem(0);
        EXPECT_STREQ(only.GetName(), "Only");
        EXPECT_STREQ(only.GetDescription(), "main out");
        EXPECT_EQ(TagOf(only.GetMetadata()), 9);
        EXPECT_EQ(only.GetFirstChannel(), 4);
        EXPECT_EQ(only.GetChannelsCount(), 2);
        EXPECT_EQ(Describe(target), "Src||Out,Out||Only{9}(main out)@4+2");

        // Growing again must not bring the dropped buses back.
        target = CIOConfiguration(0, 3, "Old", nullptr, nullptr, 0, 3, nullptr, three);
        // The first record held tag 9 and a description a moment ago; A must show neither.
        EXPECT_EQ(Describe(target), "Old||Out,Out,Out||A@0+1,B@1+1,C@2+1");
    }

    TEST_F(IOConfigurationTest, GrowingAListGivesNewRecordsEvenWhereTheStorageWasKept)
    {
        CInputInfo named[4];
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            named[i].SetName(names[i]);
        CEditableConfiguration configuration(4, 0, nullptr, named);
        // Dropping to three records and returning to four must give a fresh "In" in the last
        // place, not the old "D".
        configuration.ResizeInputs(3);
        configuration.ResizeInputs(4);
        EXPECT_EQ(Describe(configuration), "|A,B,C,In||Input@0+4|");
        // A negative size empties the list, as a size of zero would.
        configuration.ResizeInputs(-2);
        EXPECT_EQ(configuration.GetInputsInfo().GetCount(), 0);
    }

    TEST_F(IOConfigurationTest, SelfAssignmentKeepsEverything)
    {
        const CTaggedMetadata metadata(2);
        CInputInfo inputs[1];
        inputs[0].SetMetadata(&metadata);
        CIOConfiguration configuration(1, 2, "Self", inputs);
        // Assigning through a reference keeps compilers from warning about the self-assignment. An
        // assignment that cleared its own lists before reading the source would lose the input
        // record and its tag 2.
        CIOConfiguration& alias = configuration;
        configuration = alias;
        EXPECT_EQ(Describe(configuration), "Self|In{2}|Out,Out|Input@0+1|Output@0+2");
    }
} // namespace IOConfigurationTest
