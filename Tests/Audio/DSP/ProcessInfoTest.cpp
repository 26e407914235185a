/*
 * Checks how a process description is built, copied and updated from its list of alternative
 * configurations. Most tests turn the whole object into text and compare it with an expected
 * string, so a change in names, channels, buses, descriptions or metadata shows in one place. The
 * text has five parts split by bars: name, inputs, outputs, input buses, output buses. A bus is
 * written as name@first channel+channel count, a metadata tag stands in braces and a description
 * in parentheses. The fixture also counts live metadata objects around each test, so copies have
 * to release what they own.
 */
#include "IOConfigurationTestSupport.h"

#include "Pellam/Audio/DSP/CProcessInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ProcessInfoTest
{
    using IOConfigurationTestSupport::CTaggedMetadata;
    using IOConfigurationTestSupport::Describe;
    using IOConfigurationTestSupport::TagOf;
    using Pellam::Audio::DSP::CBusInfo;
    using Pellam::Audio::DSP::CInputInfo;
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::DSP::COutputInfo;
    using Pellam::Audio::DSP::CProcessInfo;
    using Pellam::Audio::DSP::IIOConfiguration;
    using Pellam::Audio::DSP::IProcessInfo;
    using Pellam::Audio::DSP::ProcessInfoUtils::MakeSymmetricProcessInfo;

    // The main configuration, then each alternative on a line of its own, then the default index.
    std::string DescribeAll(const IProcessInfo& info)
    {
        // The info is itself a configuration, so Describe takes it directly for the main part.
        // With no alternatives the text is just that line and the default index.
        std::string text = Describe(info);
        const auto& configurations = info.GetIOConfigurations();
        for (int i = 0; i < configurations.GetCount(); ++i)
            text += "\n" + Describe(configurations.GetItem(i));
        return text + "\ndefault " + std::to_string(info.GetDefaultIOConfigurationIndex());
    }

    // An alternative laid out by buses: names and channels counts per side.
    CIOConfiguration ByBuses(const std::vector<CBusInfo>& inputs, const std::vector<CBusInfo>& outputs,
                             const char* name = "")
    {
        // An empty side is passed as count 0 with a null pointer. The numbers of channels are not
        // given here; they follow from the buses, so buses of 1 and 1 channels make two inputs.
        return CIOConfiguration(static_cast<int>(inputs.size()), static_cast<int>(outputs.size()),
                                inputs.empty() ? nullptr : inputs.data(), outputs.empty() ? nullptr : outputs.data(),
                                name);
    }

    // Compares the number of live metadata objects before and after each test. TearDown runs once
    // the test body's locals are gone, so a clone that was not deleted, or was deleted twice,
    // changes the count. The starting value is recorded instead of assumed to be 0.
    class ProcessInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = CTaggedMetadata::LiveCount(); }
        void TearDown() override { EXPECT_EQ(CTaggedMetadata::LiveCount(), m_LiveAtStart); }

        int m_LiveAtStart = 0;
    };

    // A constructor call to try and the text it must give. The call is wrapped in a function so
    // that the object is built inside the loop, under the trace naming its case.
    struct CFormCase
    {
        const char* what;
        std::function<CProcessInfo()> build;
        const char* expected;
    };

    TEST_F(ProcessInfoTest, ConstructorsBuildTheMainConfigurationAndTheList)
    {
        const CTaggedMetadata metadata(6);
        CInputInfo inputs[1];
        inputs[0].SetName("Mic");
        // The tag 6 shows up as Mic{6} wherever this input record has been copied.
        inputs[0].SetMetadata(&metadata);
        const CBusInfo sideChain[] = {CBusInfo("Main", 1), CBusInfo("Side Chain", 1)};
        // The buses start one after the other: Main takes channel 0 and Side Chain channel 1,
        // written @0+1 and @1+1. The output side has no bus records and gets a single default bus.
        const CIOConfiguration alternatives[] = {
            CIOConfiguration(2, 1, "Mono SC", nullptr, nullptr, 2, 0, sideChain, nullptr),
            CIOConfiguration(1, 1, "Mono")};
        CIOConfiguration custom(1, 3, "Custom", inputs);
        custom.SetDescription("given main");

        // Given only alternatives, the main configuration is as wide as the widest of them, 2
        // inputs and 1 output here, and has no buses. The default index is stored as passed, even
        // 7 with a single alternative. The cast on the null pointer gives it a type, which selects
        // the constructor taking alternatives.
        const CFormCase cases[] = {
            {"empty", [] { return CProcessInfo(); }, "||||\ndefault -1"},
            {"by counts", [] { return CProcessInfo(2, 1); }, "Main|In,In|Out|Input@0+2|Output@0+1\ndefault -1"},
            {"by counts with records", [&] { return CProcessInfo(1, 0, inputs); },
             "Main|Mic{6}||Input@0+1|\ndefault -1"},
            {"by counts and buses", [&] { return CProcessInfo(2, 1, nullptr, nullptr, 2, 0, sideChain, nullptr); },
             "Main|In,In|Out|Main@0+1,Side Chain@1+1|Output@0+1\ndefault -1"},
            {"main and alternatives", [&] { return CProcessInfo(custom, 2, alternatives, 1); },
             "Custom(given main)|Mic{6}|Out,Out,Out|Input@0+1|Output@0+3\n"
             "Mono SC|In,In|Out|Main@0+1,Side Chain@1+1|Output@0+1\n"
             "Mono|In|Out|Input@0+1|Output@0+1\ndefault 1"},
            {"alternatives only", [&] { return CProcessInfo(2, alternatives, 0); },
             "Main|In,In|Out||\n"
             "Mono SC|In,In|Out|Main@0+1,Side Chain@1+1|Output@0+1\n"
             "Mono|In|Out|Input@0+1|Output@0+1\ndefault 0"},
            {"no alternative", [] { return CProcessInfo(0, static_cast<const CIOConfiguration*>(nullptr), -1); },
             "Main||||\ndefault -1"},
            {"index kept as passed", [&] { return CProcessInfo(1, alternatives + 1, 7); },
             "Main|In|Out||\nMono|In|Out|Input@0+1|Output@0+1\ndefault 7"},
        };
        for (const CFormCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(DescribeAll(c.build()), c.expected);
        }
    }

    TEST_F(ProcessInfoTest, CopiesFromTheInterfaceAndByValueAreIndependent)
    {
        const CTaggedMetadata metadata(8);
        CIOConfiguration alternative(2, 2, "Stereo");
        alternative.SetMetadata(&metadata);
        CProcessInfo source(CIOConfiguration(2, 2, "Top"), 1, &alternative, 0);
        const std::string expected = DescribeAll(source);

        // The cast selects the constructor that reads through the interface; without it the
        // ordinary copy constructor would be used.
        const CProcessInfo fromInterface(static_cast<const IProcessInfo&>(source));
        CProcessInfo copy(source);
        CProcessInfo assigned;
        assigned = source;
        EXPECT_EQ(DescribeAll(fromInterface), expected);
        EXPECT_EQ(DescribeAll(copy), expected);
        EXPECT_EQ(DescribeAll(assigned), expected);
        EXPECT_EQ(TagOf(copy.GetIOConfigurations().GetItem(0).GetMetadata()), 8);
        // The tags are equal but the addresses differ: each copy owns a clone of the metadata, so
        // either object can be destroyed first.
        EXPECT_NE(copy.GetIOConfigurations().GetItem(0).GetMetadata(),
                  source.GetIOConfigurations().GetItem(0).GetMetadata());

        // The other objects are changed or replaced in turn, and fromInterface must still give the
        // first text. Any shared list or metadata would show up there.
        copy = MakeSymmetricProcessInfo(1);
        copy.SetName("Changed");
        assigned.UpdateMaxChannels();
        source = CProcessInfo();
        EXPECT_EQ(DescribeAll(fromInterface), expected);
        EXPECT_EQ(DescribeAll(copy), "Changed|In|Out|Input@0+1|Output@0+1\n|In|Out|Input@0+1|Output@0+1\ndefault -1");
        EXPECT_EQ(DescribeAll(source), "||||\ndefault -1");
    }

    TEST_F(ProcessInfoTest, UpdateMaxChannelsSizesTheMainChannelListsOnly)
    {
        CInputInfo named[2];
        named[0].SetName("L");
        named[1].SetName("R");
        // The widest inputs and the widest outputs come from different alternatives: max(1, 3) = 3
        // and max(4, 1) = 4. The main configuration's own 2 and 6 do not count, so its outputs
        // shrink. L and R keep their names, a default In is added, and the buses stay as they
        // were.
        const CIOConfiguration alternatives[] = {CIOConfiguration(1, 4), CIOConfiguration(3, 1)};
        CProcessInfo info(CIOConfiguration(2, 6, "Main", named), 2, alternatives, -1);
        info.UpdateMaxChannels();
        EXPECT_EQ(Describe(info), "Main|L,R,In|Out,Out,Out,Out|Input@0+2|Output@0+6");

        // Without alternatives the maximum is 0 on both sides, so both channel lists become empty
        // while the buses stay.
        CProcessInfo empty(2, 2);
        empty.UpdateMaxChannels();
        EXPECT_EQ(DescribeAll(empty), "Main|||Input@0+2|Output@0+2\ndefault -1");
    }

    struct CBusesCase
    {
        const char* what;
        std::vector<CIOConfiguration> alternatives;
        const char* expected;
    };

    TEST_F(ProcessInfoTest, UpdateBusesTakesTheAlternativeWithTheMostBusesPerSide)
    {
        // The number of buses is compared first, then the channels. In the second case both
        // alternatives have two buses, and 2 + 2 channels beat 1 + 1. In the third the inputs come
        // from one alternative and the outputs from the other. A side for which no alternative has
        // a bus keeps the main one, while Solo replaces Output although it covers fewer channels.
        const CBusesCase cases[] = {
            {"more buses win; a tie keeps the earlier",
             {ByBuses({CBusInfo("A", 2)}, {}), ByBuses({CBusInfo("B", 1), CBusInfo("C", 1)}, {}),
              ByBuses({CBusInfo("D", 1), CBusInfo("E", 1)}, {})},
             "Main|In,In|Out,Out|B@0+1,C@1+1|Output@0+2"},
            {"more channels break a tie",
             {ByBuses({CBusInfo("B", 1), CBusInfo("C", 1)}, {}), ByBuses({CBusInfo("D", 2), CBusInfo("E", 2)}, {})},
             "Main|In,In|Out,Out|D@0+2,E@2+2|Output@0+2"},
            {"each side chosen on its own",
             {ByBuses({CBusInfo("A", 1)}, {CBusInfo("X", 1), CBusInfo("Y", 1)}),
              ByBuses({CBusInfo("B", 1), CBusInfo("C", 1)}, {CBusInfo("Z", 2)})},
             "Main|In,In|Out,Out|B@0+1,C@1+1|X@0+1,Y@1+1"},
            {"fewer buses than the main is still taken",
             {ByBuses({}, {CBusInfo("Solo", 1)})},
             "Main|In,In|Out,Out|Input@0+2|Solo@0+1"},
            {"no alternative changes nothing", {}, "Main|In,In|Out,Out|Input@0+2|Output@0+2"},
        };
        for (const CBusesCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Built anew for each case, because UpdateBuses changes the object in place. The inner
            // object serves only as the main configuration of 2 inputs and 2 outputs.
            CProcessInfo info(CProcessInfo(2, 2), static_cast<int>(c.alternatives.size()),
                              c.alternatives.empty() ? nullptr : c.alternatives.data(), -1);
            info.UpdateBuses();
            // The channel lists stay as they were.
            EXPECT_EQ(Describe(info), c.expected);
        }
    }

    TEST_F(ProcessInfoTest, UpdateBusesCopiesDescriptionAndMetadata)
    {
        const CTaggedMetadata metadata(5);
        CBusInfo bus("Key", 1);
        bus.SetDescription("side chain");
        bus.SetMetadata(&metadata);
        const CIOConfiguration alternative = ByBuses({CBusInfo("Main", 1), bus}, {});
        CProcessInfo info(CProcessInfo(), 1, &alternative, -1);
        // The main configuration starts with no channels. This call gives it the two inputs of the
        // alternative, and UpdateBuses then adds the buses that cover them.
        info.UpdateMaxChannels();
        info.UpdateBuses();
        EXPECT_EQ(Describe(info), "|In,In||Main@0+1,Key{5}(side chain)@1+1|");
    }

    TEST_F(ProcessInfoTest, SymmetricBuilderListsOneAlternativePerChannelCount)
    {
        // Counts of 0 and below give no alternatives and an empty main configuration that is still
        // named Main. From 1 upwards the main configuration has the full width, and the
        // alternatives, which have no name, run from 1 channel up to it.
        const struct
        {
            int channels;
            const char* expected;
        } cases[] = {
            {-1, "Main||||\ndefault -1"},
            {0, "Main||||\ndefault -1"},
            {1, "Main|In|Out|Input@0+1|Output@0+1\n|In|Out|Input@0+1|Output@0+1\ndefault -1"},
            {2, "Main|In,In|Out,Out|Input@0+2|Output@0+2\n"
                "|In|Out|Input@0+1|Output@0+1\n"
                "|In,In|Out,Out|Input@0+2|Output@0+2\ndefault -1"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.channels);
            EXPECT_EQ(DescribeAll(MakeSymmetricProcessInfo(c.channels)), c.expected);
        }
        const CProcessInfo eight = MakeSymmetricProcessInfo(8);
        ASSERT_EQ(eight.GetIOConfigurations().GetCount(), 8);
        for (int k = 1; k <= 8; ++k)
        {
            // Alternatives are listed by rising width, so the one with k channels per side is at
            // index k - 1.
            const IIOConfiguration& alternative = eight.GetIOConfigurations().GetItem(k - 1);
            EXPECT_EQ(alternative.GetInputsInfo().GetCount(), k);
            EXPECT_EQ(alternative.GetOutputsInfo().GetCount(), k);
        }
    }
} // namespace ProcessInfoTest
