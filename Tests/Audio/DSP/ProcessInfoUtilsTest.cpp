/*
 * Checks the helper functions that count the buses and channels of a configuration, choose among a
 * processor's alternatives, and store and read process information. Layout builds a single
 * configuration and Info joins a main one with alternatives and a default index. DescribeAll
 * flattens the result to text, so one string comparison covers a whole object. Storage is tested
 * in both directions: the exact attributes written, round trips through three kinds of document,
 * and documents put together attribute by attribute. Each test builds its own objects, so the
 * order of the tests does not matter.
 */
#include "AttributeLogTestSupport.h"
#include "IOConfigurationTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ProcessInfoUtilsTest
{
    using IOConfigurationTestSupport::Describe;
    using Pellam::Audio::DSP::CBusInfo;
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::DSP::CProcessInfo;
    using Pellam::Audio::DSP::CProcessingSettings;
    using Pellam::Audio::DSP::IIOConfiguration;
    using Pellam::Audio::DSP::IProcessInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    namespace Utils = Pellam::Audio::DSP::ProcessInfoUtils;

    // A configuration with exactly the buses given (channels counts, laid end to end), none when the list is
    // empty, whatever its channel counts.
    class CLayout : public CIOConfiguration
    {
    public:
        // The bus collections belong to the base class, so they are replaced in the body, once the
        // base is constructed. The channel counts given to the base are not checked against the
        // buses, which lets a test describe a side with channels and no buses.
        CLayout(const char* name, int inputs, int outputs, const std::vector<int>& inputBuses,
                const std::vector<int>& outputBuses)
            : CIOConfiguration(inputs, outputs, name)
        {
            SetBuses(m_InputBuses, inputBuses, "in");
            SetBuses(m_OutputBuses, outputBuses, "out");
        }

    private:
        // Names each bus by prefix and position, then hands the records over to be placed: {2, 1}
        // with "in" gives in0 on channels 0 and 1 and in1 on channel 2. The collection gets its
        // size before the records are laid into it.
        static void SetBuses(CBuses& buses, const std::vector<int>& channels, const std::string& prefix)
        {
            std::vector<CBusInfo> records;
            for (std::size_t i = 0; i < channels.size(); ++i)
                records.emplace_back((prefix + std::to_string(i)).c_str(), channels[i]);
            const int count = static_cast<int>(records.size());
            ResizeRecords(buses, count);
            LayBuses(buses, count, records.data());
        }
    };

    // Returns the base type by value, which slices the CLayout. Nothing is lost, because CLayout
    // adds no data members of its own; one added later would vanish here.
    CIOConfiguration Layout(int inputs, int outputs, const std::vector<int>& inputBuses = {},
                            const std::vector<int>& outputBuses = {}, const char* name = "")
    {
        return CLayout(name, inputs, outputs, inputBuses, outputBuses);
    }

    // An empty list is passed on as a null pointer with count 0. The default index goes through
    // unchecked, so a test can give one that lies outside the list; -1 stands for the main
    // configuration.
    CProcessInfo Info(const CIOConfiguration& main, const std::vector<CIOConfiguration>& alternatives,
                      int defaultIndex = -1)
    {
        return CProcessInfo(main, static_cast<int>(alternatives.size()),
                            alternatives.empty() ? nullptr : alternatives.data(), defaultIndex);
    }

    // One line for the main configuration, one per alternative in order, then the default index.
    // In each line "in1@3+1" is a bus named in1 that starts at channel 3 and has 1 channel.
    std::string DescribeAll(const IProcessInfo& info)
    {
        std::string text = Describe(info);
        const auto& configurations = info.GetIOConfigurations();
        for (int i = 0; i < configurations.GetCount(); ++i)
            text += "\n" + Describe(configurations.GetItem(i));
        return text + "\ndefault " + std::to_string(info.GetDefaultIOConfigurationIndex());
    }

    TEST(ProcessInfoUtilsTest, BusCountsFallBackToOneBusPerSideWithChannels)
    {
        // Channels without declared buses count as one bus with index 0 that spans the whole side,
        // hence 2 channels for index 0 and 0 for index 1.
        const CIOConfiguration stereoWithoutBuses = Layout(2, 2);
        EXPECT_EQ(Utils::GetInputBusesCount(stereoWithoutBuses), 1);
        EXPECT_EQ(Utils::GetOutputBusesCount(stereoWithoutBuses), 1);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(stereoWithoutBuses, 0), 2);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(stereoWithoutBuses, 1), 0);
        EXPECT_EQ(Utils::GetOutputBusChannelsCount(stereoWithoutBuses, 0), 2);
        EXPECT_EQ(Utils::GetInputBus(stereoWithoutBuses, 0), nullptr);

        // The fallback needs channels: a side with none has 0 buses rather than one empty bus.
        const CIOConfiguration empty = Layout(0, 0);
        EXPECT_EQ(Utils::GetInputBusesCount(empty), 0);
        EXPECT_EQ(Utils::GetOutputBusesCount(empty), 0);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(empty, 0), 0);

        // Main plus side chain in, one bus out.
        const CIOConfiguration sideChain = Layout(3, 2, {2, 1}, {2});
        EXPECT_EQ(Utils::GetInputBusesCount(sideChain), 2);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(sideChain, 0), 2);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(sideChain, 1), 1);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(sideChain, 2), 0);
        EXPECT_EQ(Utils::GetOutputBusChannelsCount(sideChain, 1), 0);
        ASSERT_NE(Utils::GetInputBus(sideChain, 1), nullptr);
        EXPECT_STREQ(Utils::GetInputBus(sideChain, 1)->GetName(), "in1");
        // in0 takes channels 0 and 1, so in1 starts at channel 2.
        EXPECT_EQ(Utils::GetInputBus(sideChain, 1)->GetFirstChannel(), 2);
        EXPECT_EQ(Utils::GetInputBus(sideChain, 2), nullptr);
        EXPECT_EQ(Utils::GetOutputBus(sideChain, 1), nullptr);

        // Indexes below 0 name no bus.
        EXPECT_EQ(Utils::GetInputBus(sideChain, -1), nullptr);
        EXPECT_EQ(Utils::GetInputBusChannelsCount(stereoWithoutBuses, -1), 0);
    }

    TEST(ProcessInfoUtilsTest, MaximaRunOverTheMainConfigurationAndEveryAlternative)
    {
        // The main configuration declares no buses, and each maximum may come from a different
        // alternative: the second has the most input buses, the third the most output buses.
        const CProcessInfo info =
            Info(Layout(2, 2), {Layout(1, 1, {1}, {1}), Layout(6, 2, {4, 2}, {2}), Layout(2, 8, {2}, {2, 2, 2, 2})});
        EXPECT_EQ(Utils::GetMaxInputBusesCount(info), 2);
        EXPECT_EQ(Utils::GetMaxOutputBusesCount(info), 4);
        // Input bus 0 has 2 channels in the main configuration by the fallback and 1, 4 and 2 in
        // the alternatives, which gives 4.
        EXPECT_EQ(Utils::GetMaxInputBusChannelsCount(info, 0), 4);
        // The second alternative is the sole one with an input bus 1, so its 2 channels are the
        // maximum. The others contribute 0.
        EXPECT_EQ(Utils::GetMaxInputBusChannelsCount(info, 1), 2);
        EXPECT_EQ(Utils::GetMaxOutputBusChannelsCount(info, 0), 2);
        EXPECT_EQ(Utils::GetMaxOutputBusChannelsCount(info, 3), 2);
        EXPECT_EQ(Utils::GetMaxOutputBusChannelsCount(info, 4), 0);

        // Only declared buses count for the bus maxima; the channel maxima fall back on the whole side.
        const CProcessInfo bare = Info(Layout(5, 3), {});
        EXPECT_EQ(Utils::GetMaxInputBusesCount(bare), 0);
        EXPECT_EQ(Utils::GetMaxInputBusChannelsCount(bare, 0), 5);
    }

    TEST(ProcessInfoUtilsTest, ConfigurationsAreNumberedFromZeroWithTheMainOneStandingInForNone)
    {
        // With no alternatives there is still one configuration to number: number 0 is the process
        // information itself, and its stored index is -1. Addresses are compared to prove that a
        // reference to the object comes back and not an equal copy.
        const CProcessInfo single = Info(Layout(2, 2, {}, {}, "Main"), {});
        EXPECT_EQ(Utils::GetConfigurationsCount(single), 1);
        EXPECT_EQ(&Utils::GetConfiguration(single, 0), static_cast<const IIOConfiguration*>(&single));
        EXPECT_EQ(Utils::GetConfigurationIndex(single, 0), -1);
        EXPECT_EQ(&Utils::GetDefaultConfiguration(single), static_cast<const IIOConfiguration*>(&single));

        // The second alternative has the same channel counts as the main configuration, so only
        // its address tells which of the two was returned.
        const CProcessInfo several = Info(Layout(2, 2), {Layout(1, 1), Layout(2, 2)}, 1);
        const auto& alternatives = several.GetIOConfigurations();
        const IIOConfiguration* main = &several;
        EXPECT_EQ(Utils::GetConfigurationsCount(several), 2);
        EXPECT_EQ(&Utils::GetConfiguration(several, 1), &alternatives.GetItem(1));
        EXPECT_EQ(Utils::GetConfigurationIndex(several, 0), 0);
        EXPECT_EQ(Utils::GetConfigurationIndex(several, 1), 1);
        EXPECT_EQ(&Utils::GetDefaultConfiguration(several), &alternatives.GetItem(1));
        EXPECT_EQ(&Utils::GetConfigurationOrMain(several, 0), &alternatives.GetItem(0));
        EXPECT_EQ(&Utils::GetConfigurationOrMain(several, -1), main);
        EXPECT_EQ(&Utils::GetConfigurationOrMain(several, 2), main);
        // A number past the list must not reach past it.
        EXPECT_EQ(&Utils::GetConfiguration(several, 7), main);
        EXPECT_EQ(&Utils::GetConfiguration(several, -3), main);

        // Index 4 with a single alternative is treated like no default at all and yields the main
        // configuration.
        const CProcessInfo strayDefault = Info(Layout(2, 2), {Layout(1, 1)}, 4);
        EXPECT_EQ(&Utils::GetDefaultConfiguration(strayDefault), static_cast<const IIOConfiguration*>(&strayDefault));
    }

    // One search request with its expected answer. In the wanted channel counts -1 means no
    // preference, and a wanted bus count of 0 states no wish. The expected value is an index into
    // the alternatives, with -1 for the main configuration.
    struct CFindCase
    {
        const char* what;
        // A function instead of a value, so that the table stays short and each case builds a
        // fresh object when it runs.
        std::function<CProcessInfo()> info;
        int inputs;
        int outputs;
        int inputBuses;
        int outputBuses;
        int expected;
    };

    TEST(ProcessInfoUtilsTest, FindsTheAlternativeWithTheFewestExtraChannels)
    {
        // The request for 3 by 3 shows why the cut to the main configuration matters. Cut to 2 by
        // 2 it matches index 1 exactly; uncut, only the 4 by 4 at index 2 would have enough
        // channels.
        const auto twoByTwo = [] { return Info(Layout(2, 2), {Layout(1, 1), Layout(2, 2), Layout(4, 4)}); };
        // For 2 by 2 the first alternative is too small and the second has channels to spare, so
        // index 1 wins. For 2 by 8 neither has 8 outputs, and the main configuration is left.
        const auto eightByEight = [] { return Info(Layout(8, 8), {Layout(1, 1), Layout(4, 4)}); };
        const CFindCase cases[] = {
            {"an exact match returns at once", twoByTwo, 2, 2, 0, 0, 1},
            {"a request beyond the main configuration is cut to it", twoByTwo, 3, 3, 0, 0, 1},
            {"no preference asks for the main configuration's channels", twoByTwo, -1, -1, 0, 0, 1},
            {"the smallest alternative with enough channels", eightByEight, 2, 2, 0, 0, 1},
            {"no alternative with enough outputs", eightByEight, 2, 8, 0, 0, -1},
            {"without alternatives the main configuration", [] { return Info(Layout(2, 2), {}); }, 1, 1, 0, 0, -1},
            {"a closer bus count breaks a tie",
             [] {
                 // Both alternatives have one spare channel per side. The request wants 1 input
                 // bus, the first offers 2 and the second exactly 1, so the second wins.
                 return Info(Layout(2, 2), {Layout(2, 2, {1, 1}), Layout(2, 2, {2})});
             },
             1, 1, 1, 0, 1},
            {"the first one wins a tie without bus wishes",
             [] {
                 // The same pair with no bus wish: nothing separates the two, and the lower index
                 // is kept.
                 return Info(Layout(2, 2), {Layout(2, 2, {1, 1}), Layout(2, 2, {2})});
             },
             1, 1, 0, 0, 0},
            {"an alternative too large to beat the main configuration",
             [] { return Info(Layout(2, 2), {Layout(8, 8)}); }, 2, 2, 0, 0, -1},
            {"no channels at all",
             [] {
                 // The main configuration fits 0 by 0 just as well, yet the answer is 0 and not
                 // -1: an alternative that matches exactly is preferred to it.
                 return Info(Layout(0, 0), {Layout(0, 0), Layout(0, 2)});
             },
             0, 0, 0, 0, 0},
            {"more outputs than inputs",
             [] {
                 // Both sides must suffice. The first alternative has the input but one output too
                 // few, so the exact 1 by 2 at index 1 is chosen.
                 return Info(Layout(1, 2), {Layout(1, 1), Layout(1, 2)});
             },
             1, 2, 0, 0, 1},
        };
        for (const CFindCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            const CProcessInfo info = c.info();
            EXPECT_EQ(Utils::FindIOConfiguration(info, c.inputs, c.outputs, c.inputBuses, c.outputBuses), c.expected);
        }
    }

    TEST(ProcessInfoUtilsTest, SelectCutsTheCountsToTheChosenConfiguration)
    {
        // The alternatives offer at most 2 inputs and the request has 6. The index starts at 5,
        // which is not in the list, so the -1 below has to come from the search.
        const CProcessInfo info = Info(Layout(8, 8), {Layout(1, 1), Layout(2, 2)});
        CProcessingSettings settings;
        settings.inputsCount = 6;
        settings.outputsCount = 1;
        settings.ioConfigurationIndex = 5;
        // No alternative has 6 inputs: the main configuration serves, and the counts fit it.
        Utils::SelectIOConfiguration(info, settings);
        EXPECT_EQ(settings.ioConfigurationIndex, -1);
        EXPECT_EQ(settings.inputsCount, 6);
        EXPECT_EQ(settings.outputsCount, 1);

        // Here the main configuration has 2 inputs itself. The 6 is cut to 2, alternative 1
        // matches, and the cut count is written back to the settings for whoever uses them next.
        const CProcessInfo stereo = Info(Layout(2, 2), {Layout(1, 1), Layout(2, 2)});
        settings = CProcessingSettings();
        settings.inputsCount = 6;
        settings.outputsCount = 2;
        Utils::SelectIOConfiguration(stereo, settings);
        EXPECT_EQ(settings.ioConfigurationIndex, 1);
        EXPECT_EQ(settings.inputsCount, 2);
        EXPECT_EQ(settings.outputsCount, 2);

        // "Every channel" stays so.
        settings = CProcessingSettings();
        // With -1 on both sides the search still aims at the main configuration's 2 by 2 and finds
        // index 1. The counts are not replaced by the numbers that were used in the search.
        Utils::SelectIOConfiguration(stereo, settings);
        EXPECT_EQ(settings.ioConfigurationIndex, 1);
        EXPECT_EQ(settings.inputsCount, -1);
        EXPECT_EQ(settings.outputsCount, -1);
    }

    TEST(ProcessInfoUtilsTest, WritesOneConfigurationDirectlyAndSeveralAsAList)
    {
        AttributeLogTest::CAttributeLog single;
        // The log records each attribute as name=type:value in the order written, with braces
        // around nested objects, so these strings fix the order and spelling of the keys too. The
        // two-number constructor supplies the name Main and one bus per side.
        EXPECT_TRUE(Utils::WriteProcessInfo(single, "pi", CProcessInfo(2, 1)));
        EXPECT_EQ(single.m_Text, "pi={name=s:Main;inputs=i:2;outputs=i:1;"
                                 "input_busses={count=i:1;bus0={name=s:Input;channels=i:2;};};"
                                 "output_busses={count=i:1;bus0={name=s:Output;channels=i:1;};};};");

        // In the list form the main configuration's own name and channels do not appear, just the
        // alternatives and the default index. A side without buses still writes its list, with
        // count 0.
        AttributeLogTest::CAttributeLog several;
        EXPECT_TRUE(Utils::WriteProcessInfo(
            several, "pi", Info(Layout(2, 2), {Layout(0, 1, {}, {1}, "A"), Layout(2, 0, {1, 1}, {}, "B")}, 1)));
        EXPECT_EQ(several.m_Text,
                  "pi={configs={count=i:2;"
                  "config0={name=s:A;inputs=i:0;outputs=i:1;input_busses={count=i:0;};"
                  "output_busses={count=i:1;bus0={name=s:out0;channels=i:1;};};};"
                  "config1={name=s:B;inputs=i:2;outputs=i:0;"
                  "input_busses={count=i:2;bus0={name=s:in0;channels=i:1;};bus1={name=s:in1;channels=i:1;};};"
                  "output_busses={count=i:0;};};};"
                  "default_config=i:1;};");
    }

    // Writes into the kind of document, reads back from it into a process information with other content.
    using RoundTrip = std::function<bool(const IProcessInfo&, CProcessInfo&)>;

    // The && matters: reading is attempted only after writing succeeded, so a false result can
    // come from either half.
    bool ThroughMemory(const IProcessInfo& info, CProcessInfo& out)
    {
        CMemDataObject document;
        return Utils::WriteProcessInfo(document, "processInfo", info) &&
               Utils::ReadProcessInfo(document, "processInfo", out);
    }

    // The text is loaded into a second document object, so whatever arrives in the target has
    // travelled through the string alone.
    bool ThroughXml(const IProcessInfo& info, CProcessInfo& out)
    {
        CXmlDataObject written("Root", 0);
        char* text = nullptr;
        if (!Utils::WriteProcessInfo(written, "processInfo", info) || !written.SaveToString(text))
            return false;
        // The saved text is a char array that the caller has to release. Taking it over right
        // after the success check frees it on each later return, and owned lives until loading and
        // reading are done.
        const std::unique_ptr<char[]> owned(text);
        CXmlDataObject read("Root", 0);
        return read.LoadFromString(text, -1) && Utils::ReadProcessInfo(read, "processInfo", out);
    }

    // Reads through a view that reports itself as incremental, where an absent attribute means
    // unchanged and not missing. The document is declared before the view and so outlives it.
    bool ThroughIncrementalView(const IProcessInfo& info, CProcessInfo& out)
    {
        CMemDataObject document;
        if (!Utils::WriteProcessInfo(document, "processInfo", info))
            return false;
        const MemDataTest::CIncrementalView view(document);
        return Utils::ReadProcessInfo(view, "processInfo", out);
    }

    TEST(ProcessInfoUtilsTest, EveryStoredFormReadsBackAsWritten)
    {
        // The three ways through a document are crossed with the five process informations below,
        // 15 round trips in all.
        const struct
        {
            const char* what;
            RoundTrip roundTrip;
        } documents[] = {{"memory", ThroughMemory}, {"XML", ThroughXml}, {"incremental", ThroughIncrementalView}};
        const struct
        {
            const char* what;
            std::function<CProcessInfo()> info;
        } infos[] = {
            {"one configuration with default buses", [] { return CProcessInfo(2, 2); }},
            {"one configuration with channels and no buses", [] { return Info(Layout(3, 1, {}, {}, "Bare"), {}); }},
            {"no channels", [] { return Info(Layout(0, 0, {}, {}, "Nothing"), {}); }},
            {"alternatives with a default",
             [] { return Pellam::Audio::DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(3); }},
            {"alternatives with side chains",
             [] {
                 // Reading a list derives the main configuration from the alternatives. The source
                 // has to be brought to the same state by these two updates, or its 0 by 0 main
                 // configuration would not compare equal to the 3 by 2 that is read back.
                 CProcessInfo info =
                     Info(Layout(0, 0), {Layout(3, 2, {2, 1}, {2}, "SC"), Layout(1, 2, {1}, {1, 1}, "Split")}, 0);
                 info.UpdateMaxChannels();
                 info.UpdateBuses();
                 return info;
             }},
        };
        for (const auto& document : documents)
            for (const auto& source : infos)
            {
                SCOPED_TRACE(std::string(document.what) + ": " + source.what);
                // The target below starts with other channels, other buses, two alternatives and
                // default 1. Anything that reading fails to replace therefore shows up in the
                // comparison.
                const CProcessInfo info = source.info();
                // The list form does not store the main configuration's name: the target brings the same one.
                CProcessInfo read = Info(Layout(7, 7, {7}, {3, 4}, info.GetName()), {Layout(5, 5), Layout(6, 6)}, 1);
                EXPECT_TRUE(document.roundTrip(info, read));
                EXPECT_EQ(DescribeAll(read), DescribeAll(info));
            }
    }

    TEST(ProcessInfoUtilsTest, ReadingAListRecomputesTheMainConfigurationFromIt)
    {
        CMemDataObject document;
        ASSERT_TRUE(Utils::WriteProcessInfo(
            document, "pi", Info(Layout(1, 1, {}, {}, "Main"), {Layout(4, 2, {3, 1}, {2}), Layout(2, 6, {2}, {6})})));
        // The target is given no alternatives and other channel counts than the result. Its name
        // is kept, because the list form carries none for the main configuration.
        CProcessInfo read = CProcessInfo(1, 1);
        ASSERT_TRUE(Utils::ReadProcessInfo(document, "pi", read));
        // Channels from the widest alternatives, buses from the one with the most buses per side; the stored
        // default is the main configuration.
        EXPECT_EQ(DescribeAll(read), "Main|In,In,In,In|Out,Out,Out,Out,Out,Out|in0@0+3,in1@3+1|out0@0+6\n"
                                     "|In,In,In,In|Out,Out|in0@0+3,in1@3+1|out0@0+2\n"
                                     "|In,In|Out,Out,Out,Out,Out,Out|in0@0+2|out0@0+6\n"
                                     "default -1");
    }

    // Stored documents written by hand, as a damaged or foreign file would hold them.
    template <class Write> CMemDataObject Document(Write write)
    {
        // Fills the object "pi" with whatever the callback writes. Success is reported here on its
        // behalf, so the lambdas in the tests need no return value.
        CMemDataObject document;
        document.WriteObject("pi", MemDataTest::Writer([&](IWriteDataStream& stream) {
                                 write(stream);
                                 return true;
                             }));
        return document;
    }

    // The same adapter for an object inside another. The inner lambda holds write by reference, so
    // it must not be kept beyond this call.
    template <class Write> void WriteNested(IWriteDataStream& stream, const char* name, Write write)
    {
        stream.WriteObject(name, MemDataTest::Writer([&](IWriteDataStream& nested) {
                               write(nested);
                               return true;
                           }));
    }

    // The count is written as given and not taken from the list, which lets a document claim more
    // buses than it holds, or a negative number. The keys bus0, bus1 and so on follow the real
    // list.
    void WriteBuses(IWriteDataStream& stream, const char* name, const std::vector<int>& channels, int count)
    {
        WriteNested(stream, name, [&](IWriteDataStream& list) {
            list.WriteInt32("count", count);
            for (std::size_t i = 0; i < channels.size(); ++i)
                WriteNested(list, ("bus" + std::to_string(i)).c_str(), [&](IWriteDataStream& bus) {
                    bus.WriteString("name", "b");
                    bus.WriteInt32("channels", channels[i]);
                });
        });
    }

    // Stores the single form with the attribute names the reader expects, including the spelling
    // "input_busses". The output side gets an empty bus list, so cases differ in their input buses
    // alone.
    void WriteConfiguration(IWriteDataStream& stream, int inputs, int outputs, const std::vector<int>& inputBuses,
                            int inputBusesCount)
    {
        stream.WriteString("name", "Stored");
        stream.WriteInt32("inputs", inputs);
        stream.WriteInt32("outputs", outputs);
        WriteBuses(stream, "input_busses", inputBuses, inputBusesCount);
        WriteBuses(stream, "output_busses", {}, 0);
    }

    TEST(ProcessInfoUtilsTest, DamagedDocumentsFailWithoutReachingPastWhatTheyHold)
    {
        const struct
        {
            const char* what;
            // Each case breaks one thing, and the remaining attributes are well formed, so that a
            // failure can be put down to the value named in the case.
            std::function<void(IWriteDataStream&)> write;
        } cases[] = {
            {"no attribute at all", [](IWriteDataStream&) {}},
            {"a channel count no processor has",
             [](IWriteDataStream& s) { WriteConfiguration(s, 2000000000, 2, {2}, 1); }},
            {"a negative channel count", [](IWriteDataStream& s) { WriteConfiguration(s, -4, 2, {2}, 1); }},
            {"a negative bus channel count", [](IWriteDataStream& s) { WriteConfiguration(s, 2, 2, {-2}, 1); }},
            {"buses that overflow when laid end to end",
             [](IWriteDataStream& s) {
                 // Each count fits an int by itself, but the second bus would end at channel
                 // 4000000000, beyond the 2147483647 a 32-bit int can hold. Adding the counts up
                 // before checking them would overflow.
                 WriteConfiguration(s, 2, 2, {2000000000, 2000000000}, 2);
             }},
            {"more buses counted than stored",
             [](IWriteDataStream& s) { WriteConfiguration(s, 2, 2, {2}, 1000000000); }},
            {"a negative bus count", [](IWriteDataStream& s) { WriteConfiguration(s, 2, 2, {}, -1); }},
            {"more configurations counted than stored",
             [](IWriteDataStream& s) {
                 // config0 is complete and valid, so the count is what must make the read fail.
                 // Reserving room for the number claimed before looking at the entries would ask
                 // for a billion configurations.
                 WriteNested(s, "configs", [](IWriteDataStream& list) {
                     list.WriteInt32("count", 1000000000);
                     WriteNested(list, "config0", [](IWriteDataStream& c) { WriteConfiguration(c, 1, 1, {1}, 1); });
                 });
                 s.WriteInt32("default_config", 0);
             }},
            {"a negative configurations count",
             [](IWriteDataStream& s) {
                 WriteNested(s, "configs", [](IWriteDataStream& list) { list.WriteInt32("count", -3); });
             }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            const CMemDataObject document = Document(c.write);
            CProcessInfo info = Info(Layout(2, 2, {}, {}, "Kept"), {Layout(1, 1), Layout(2, 2)}, 0);
            // The target has a name, two alternatives and a default, and its text is taken before
            // the read. Comparing it afterwards demands that reading is all or nothing: values go
            // into the target after the whole document has proved readable.
            const std::string before = DescribeAll(info);
            EXPECT_FALSE(Utils::ReadProcessInfo(document, "pi", info));
            EXPECT_EQ(DescribeAll(info), before);
        }
    }

    TEST(ProcessInfoUtilsTest, AnIncrementalStreamKeepsWhatItLacks)
    {
        // A list on an incremental stream stays a list: the single form's missing attributes do not count as
        // its presence.
        CMemDataObject list;
        const CProcessInfo symmetric = Utils::MakeSymmetricProcessInfo(2);
        ASSERT_TRUE(Utils::WriteProcessInfo(list, "pi", symmetric));
        const MemDataTest::CIncrementalView listView(list);
        // The 5 by 5 start values must give way completely. The names have to agree beforehand,
        // since a list does not bring one for the main configuration.
        CProcessInfo read(5, 5);
        EXPECT_TRUE(Utils::ReadProcessInfo(listView, "pi", read));
        EXPECT_EQ(DescribeAll(read), DescribeAll(symmetric));

        // Only the name changed: the rest of the main configuration stays; the alternatives go, and the default
        // with them.
        const CMemDataObject renamed = Document([](IWriteDataStream& s) { s.WriteString("name", "Renamed"); });
        const MemDataTest::CIncrementalView renamedView(renamed);
        // The renamed document holds one attribute, so the 3 input channels and their 2 + 1 buses
        // in the result can only be those set here.
        CProcessInfo info = Info(Layout(3, 1, {2, 1}, {1}, "Old"), {Layout(1, 1)}, 0);
        EXPECT_TRUE(Utils::ReadProcessInfo(renamedView, "pi", info));
        EXPECT_EQ(DescribeAll(info), "Renamed|In,In,In|Out|in0@0+2,in1@2+1|out0@0+1\ndefault -1");

        // Without the default index a complete stream falls back on the main configuration.
        const CMemDataObject noDefault = Document([](IWriteDataStream& s) {
            WriteNested(s, "configs", [](IWriteDataStream& l) {
                l.WriteInt32("count", 1);
                WriteNested(l, "config0", [](IWriteDataStream& c) { WriteConfiguration(c, 1, 1, {1}, 1); });
            });
        });
        // The default starts at 1 in both targets. The complete stream turns the absent index into
        // -1, while the incremental one leaves the 1 alone, although both bring the same list of
        // one alternative.
        CProcessInfo withDefault = Info(Layout(2, 2), {Layout(1, 1), Layout(2, 2)}, 1);
        EXPECT_TRUE(Utils::ReadProcessInfo(noDefault, "pi", withDefault));
        EXPECT_EQ(withDefault.GetDefaultIOConfigurationIndex(), -1);
        EXPECT_EQ(withDefault.GetIOConfigurations().GetCount(), 1);
        CProcessInfo keepsDefault = Info(Layout(2, 2), {Layout(1, 1), Layout(2, 2)}, 1);
        const MemDataTest::CIncrementalView noDefaultView(noDefault);
        EXPECT_TRUE(Utils::ReadProcessInfo(noDefaultView, "pi", keepsDefault));
        EXPECT_EQ(keepsDefault.GetDefaultIOConfigurationIndex(), 1);
    }

    TEST(ProcessInfoUtilsTest, StoredBusesAreLaidEndToEnd)
    {
        const CMemDataObject document = Document([](IWriteDataStream& s) {
            WriteConfiguration(s, 6, 0, {2, 3, 1}, 3);
        });
        CProcessInfo info;
        EXPECT_TRUE(Utils::ReadProcessInfo(document, "pi", info));
        // The document stores a name and a channel count per bus and no position. The first
        // channels are running sums: buses of 2, 3 and 1 channels start at 0, 2 and 5. The empty
        // fields are the output side, which has no channels and no buses.
        EXPECT_EQ(DescribeAll(info), "Stored|In,In,In,In,In,In||b@0+2,b@2+3,b@5+1|\ndefault -1");
    }
} // namespace ProcessInfoUtilsTest
