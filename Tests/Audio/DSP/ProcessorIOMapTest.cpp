/*
 * Checks the map that connects a processor's channels to the external channels of a host block:
 * how it is set up, compared, stored and used to route audio. The set-up rules run over both
 * directions through a table of member function pointers. For routing, CHostBlock supplies samples
 * that name their channel and CFakeProcessor adds a number that names its output, so each
 * resulting value tells which way it came. A map has to be set up before a block is processed, and
 * the scratch streams are lent by the caller.
 */
#include "AttributeLogTestSupport.h"
#include "Serialization/MemDataTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ProcessorIOMapTest
{
    using Pellam::Audio::DSP::CAudioStreams;
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::DSP::CProcessContext;
    using Pellam::Audio::DSP::CProcessorIOMap;
    using Pellam::Audio::DSP::IAudioStream;
    using Pellam::Audio::DSP::IIOConfiguration;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    // The two directions of a map, so that each set-up rule is checked on both.
    struct CDirection
    {
        const char* what;
        void (CProcessorIOMap::*setCount)(int);
        int (CProcessorIOMap::*getCount)() const;
        void (CProcessorIOMap::*setMapping)(int, int);
        int (CProcessorIOMap::*getMapping)(int) const;
        // Answers the opposite question to getMapping: which processor channel belongs to an
        // external channel, or -1 for none.
        int (CProcessorIOMap::*getReverse)(int) const;
    };

    // The entries are filled by position, and getMapping and getReverse have the same type.
    // Swapping the two would still compile, so keep the order of the fields.
    const CDirection kDirections[] = {
        {"inputs", &CProcessorIOMap::SetInputsCount, &CProcessorIOMap::GetInputsCount,
         &CProcessorIOMap::SetInputMapping, &CProcessorIOMap::GetInputMapping,
         &CProcessorIOMap::GetReverseInputMapping},
        {"outputs", &CProcessorIOMap::SetOutputsCount, &CProcessorIOMap::GetOutputsCount,
         &CProcessorIOMap::SetOutputMapping, &CProcessorIOMap::GetOutputMapping,
         &CProcessorIOMap::GetReverseOutputMapping},
    };

    // Entries 0 .. count - 1 of a map or of a reverse map, read through the getters.
    std::string Entries(const CProcessorIOMap& map, int (CProcessorIOMap::*get)(int) const, int count)
    {
        // The count may exceed the map's own, since the getters answer -1 past the end. The tests
        // use that to show that nothing lies beyond the last entry.
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + std::to_string((map.*get)(i));
        return text + "]";
    }

    TEST(ProcessorIOMapTest, ANewMapIsAutomaticBothWays)
    {
        // A count of -1 means automatic, which is different from a count of 0. In that state there
        // are no entries, so every index asked for here yields -1.
        const CProcessorIOMap map;
        EXPECT_FALSE(map.IsSet());
        EXPECT_EQ(map.GetInputsCount(), -1);
        EXPECT_EQ(map.GetOutputsCount(), -1);
        EXPECT_EQ(map.GetInputMapping(0), -1);
        EXPECT_EQ(map.GetOutputMapping(0), -1);
        EXPECT_EQ(map.GetReverseInputMapping(0), -1);
        EXPECT_FALSE(map.GetMuteUnusedChannels());
    }

    TEST(ProcessorIOMapTest, CountsAndMappingsKeepTheReverseMapsInverse)
    {
        for (const CDirection& d : kDirections)
        {
            SCOPED_TRACE(d.what);
            CProcessorIOMap map;
            // Automatic: nothing to map.
            (map.*d.setMapping)(0, 3);
            EXPECT_EQ((map.*d.getMapping)(0), -1);

            (map.*d.setCount)(2);
            EXPECT_TRUE(map.IsSet());
            // Going from automatic to an explicit count starts with the identity, so channel i is
            // mapped to external channel i.
            EXPECT_EQ(Entries(map, d.getMapping, 2), "[0,1]");
            EXPECT_EQ(Entries(map, d.getReverse, 3), "[0,1,-1]");
            (map.*d.setCount)(3);
            // Growing a map that is already explicit does not continue the identity: the added
            // entry 2 is unmapped, and index 3 is past the end.
            EXPECT_EQ(Entries(map, d.getMapping, 4), "[0,1,-1,-1]");

            (map.*d.setMapping)(1, 5);
            // External channel 1 lost its processor channel when that moved to 5, and the reverse
            // map had to grow to reach index 5.
            EXPECT_EQ(Entries(map, d.getReverse, 7), "[0,-1,-1,-1,-1,1,-1]");

            // Two processor channels on one external channel: the higher index wins.
            (map.*d.setMapping)(1, 0);
            // Both processor channels now lead to external channel 0, but the reverse map holds
            // one value per external channel. Channel 1 takes the place of channel 0 there.
            EXPECT_EQ(Entries(map, d.getMapping, 3), "[0,0,-1]");
            EXPECT_EQ((map.*d.getReverse)(0), 1);

            // Indexes outside the map are ignored, and so is a channel no block can have.
            (map.*d.setMapping)(-1, 4);
            (map.*d.setMapping)(3, 4);
            EXPECT_EQ((map.*d.getMapping)(-1), -1);
            EXPECT_EQ((map.*d.getMapping)(3), -1);
            EXPECT_EQ((map.*d.getReverse)(-1), -1);
            EXPECT_EQ((map.*d.getReverse)(4), -1);
            (map.*d.setMapping)(2, INT_MAX);
            // The entry itself keeps the value as given. It is the reverse map that leaves it out,
            // as a table indexed by external channel would otherwise need about two billion
            // entries.
            EXPECT_EQ((map.*d.getMapping)(2), INT_MAX);
            EXPECT_EQ((map.*d.getReverse)(INT_MAX), -1);

            // Shrinking keeps the entries below the count; the reverse map forgets the others.
            (map.*d.setCount)(1);
            EXPECT_EQ(Entries(map, d.getMapping, 2), "[0,-1]");
            // Before the shrink this was 1, by the higher index. With entry 1 gone, external
            // channel 0 falls back to processor channel 0, so the reverse map must be worked out
            // again from the remaining entries.
            EXPECT_EQ((map.*d.getReverse)(0), 0);

            // Automatic again, then explicit again: the identity.
            (map.*d.setCount)(-1);
            EXPECT_EQ((map.*d.getMapping)(0), -1);
            EXPECT_EQ((map.*d.getReverse)(0), -1);
            (map.*d.setCount)(2);
            // The entries from before the automatic phase are not remembered.
            EXPECT_EQ(Entries(map, d.getMapping, 2), "[0,1]");
            EXPECT_EQ(Entries(map, d.getReverse, 2), "[0,1]");

            // No channels at all is explicit too.
            CProcessorIOMap none;
            (none.*d.setCount)(0);
            // An explicit map with no entries counts as set, which is why the test for automatic
            // cannot simply be an empty map.
            EXPECT_TRUE(none.IsSet());
            EXPECT_EQ((none.*d.getCount)(), 0);
            EXPECT_EQ((none.*d.getMapping)(0), -1);
        }
    }

    // The count has to be set before the entries, because a mapping for an index outside the count
    // is ignored. The identity that the count brings is then overwritten entry by entry. Empty
    // lists give an explicit count of 0 and not an automatic direction.
    CProcessorIOMap Explicit(const std::vector<int>& inputs, const std::vector<int>& outputs, bool mute)
    {
        CProcessorIOMap map;
        map.SetInputsCount(static_cast<int>(inputs.size()));
        for (std::size_t i = 0; i < inputs.size(); ++i)
            map.SetInputMapping(static_cast<int>(i), inputs[i]);
        map.SetOutputsCount(static_cast<int>(outputs.size()));
        for (std::size_t i = 0; i < outputs.size(); ++i)
            map.SetOutputMapping(static_cast<int>(i), outputs[i]);
        map.SetMuteUnusedChannels(mute);
        return map;
    }

    TEST(ProcessorIOMapTest, MapsCompareByCountsEntriesAndTheMuteFlag)
    {
        // Input 0 goes to external channel 1, so the reverse lookup of 1 gives 0. The copy must
        // bring its reverse map along for the same answer.
        const CProcessorIOMap map = Explicit({1, 0}, {0, -1}, false);
        CProcessorIOMap copy(map);
        EXPECT_TRUE(copy == map);
        EXPECT_FALSE(copy != map);
        EXPECT_EQ(copy.GetReverseInputMapping(1), 0);

        // One difference at a time: first the flag alone, then, after the copy is reset, a single
        // entry.
        copy.SetMuteUnusedChannels(true);
        EXPECT_TRUE(copy != map);
        copy = map;
        copy.SetInputMapping(0, 0);
        EXPECT_TRUE(copy != map);
        // The copy is its own.
        EXPECT_EQ(map.GetInputMapping(0), 1);

        // The target starts larger than the source, with external channel 3 in its reverse map.
        // Leftovers from the longer map would show in the two lookups below.
        CProcessorIOMap other = Explicit({0, 1, 2, 3}, {}, true);
        other = map;
        EXPECT_TRUE(other == map);
        EXPECT_EQ(other.GetInputMapping(2), -1);
        EXPECT_EQ(other.GetReverseInputMapping(3), -1);
        // No channels on either side is a different map from automatic on both sides, even though
        // neither has an entry.
        EXPECT_TRUE(Explicit({}, {}, false) != CProcessorIOMap());
    }

    TEST(ProcessorIOMapTest, WritesCountsThenTheMapsItUsesThenTheFlag)
    {
        // An automatic direction writes its count and no map object, so a reader can tell from the
        // count whether a map should follow.
        AttributeLogTest::CAttributeLog automatic;
        EXPECT_TRUE(CProcessorIOMap().SerializeTo(automatic));
        EXPECT_EQ(automatic.m_Text, "inputsCount=i:-1;outputsCount=i:-1;muteUnusedChannels=b:0;");

        AttributeLogTest::CAttributeLog mapped;
        // The unmapped output is stored as a plain -1. Each map also repeats its size in a count
        // of its own, which a reader can compare with what is really there.
        EXPECT_TRUE(Explicit({1, 0}, {0, -1, 1}, true).SerializeTo(mapped));
        EXPECT_EQ(mapped.m_Text, "inputsCount=i:2;outputsCount=i:3;inputsMap={inCount=i:2;in0=i:1;in1=i:0;};"
                                 "outputsMap={outCount=i:3;out0=i:0;out1=i:-1;out2=i:1;};muteUnusedChannels=b:1;");

        // The directions are independent: just the explicit one gets a map object.
        CProcessorIOMap outputsOnly;
        outputsOnly.SetOutputsCount(1);
        AttributeLogTest::CAttributeLog half;
        EXPECT_TRUE(outputsOnly.SerializeTo(half));
        EXPECT_EQ(half.m_Text, "inputsCount=i:-1;outputsCount=i:1;outputsMap={outCount=i:1;out0=i:0;};"
                               "muteUnusedChannels=b:0;");
    }

    bool ThroughMemory(const CProcessorIOMap& map, CProcessorIOMap& out)
    {
        CMemDataObject document;
        return document.WriteObject("ioMap", map) && document.ReadObject("ioMap", out);
    }

    // A second document loads the saved text, so the comparison covers what the text alone
    // carries.
    bool ThroughXml(const CProcessorIOMap& map, CProcessorIOMap& out)
    {
        CXmlDataObject written("Root", 0);
        char* text = nullptr;
        if (!written.WriteObject("ioMap", map) || !written.SaveToString(text))
            return false;
        // Takes over the char array returned by saving, so that it is freed on either outcome of
        // the load. Loading and reading both happen while it is still alive.
        const std::unique_ptr<char[]> owned(text);
        CXmlDataObject read("Root", 0);
        return read.LoadFromString(text, -1) && read.ReadObject("ioMap", out);
    }

    // Nothing is absent from the document here, so the view must lead to the same result as a
    // direct read.
    bool ThroughIncrementalView(const CProcessorIOMap& map, CProcessorIOMap& out)
    {
        CMemDataObject document;
        if (!document.WriteObject("ioMap", map))
            return false;
        const MemDataTest::CIncrementalView view(document);
        return view.ReadObject("ioMap", out);
    }

    TEST(ProcessorIOMapTest, EveryStoredFormReadsBackAsWritten)
    {
        const std::function<bool(const CProcessorIOMap&, CProcessorIOMap&)> documents[] = {ThroughMemory, ThroughXml,
                                                                                           ThroughIncrementalView};
        CProcessorIOMap inputsOnly;
        // Gives the inputs [0,1,7] and leaves the outputs automatic. External channel 2 is then
        // without a processor channel.
        inputsOnly.SetInputsCount(3);
        inputsOnly.SetInputMapping(2, 7);
        const CProcessorIOMap maps[] = {CProcessorIOMap(), Explicit({1, 0}, {0, -1, 1}, true),
                                        Explicit({0, 0, -1}, {}, false), inputsOnly};
        for (const auto& document : documents)
            for (const CProcessorIOMap& map : maps)
            {
                // The target has explicit maps on both sides and the opposite flag. An automatic
                // direction or a flag that was not really read would therefore leave a visible
                // difference.
                CProcessorIOMap read = Explicit({3}, {2, 2}, !map.GetMuteUnusedChannels());
                EXPECT_TRUE(document(map, read));
                EXPECT_TRUE(read == map);
                // The reverse maps are rebuilt from what was read.
                for (int c = -1; c < 9; ++c)
                {
                    // The range reaches from -1 to 8, one past each end of the channels in use,
                    // the highest being 7. Equality of the maps alone might not reveal a stale
                    // reverse map.
                    EXPECT_EQ(read.GetReverseInputMapping(c), map.GetReverseInputMapping(c)) << c;
                    EXPECT_EQ(read.GetReverseOutputMapping(c), map.GetReverseOutputMapping(c)) << c;
                }
            }
    }

    template <class Write> CMemDataObject Document(Write write)
    {
        // Stores the callback's attributes under the name that Read looks for. The result is fixed
        // to true so that callers write attributes and nothing else.
        CMemDataObject document;
        document.WriteObject("ioMap", MemDataTest::Writer([&](IWriteDataStream& stream) {
                                 write(stream);
                                 return true;
                             }));
        return document;
    }

    // Builds the keys from the item name: "in" gives inCount, in0, in1 and so on. The stored count
    // is independent of the entries, so that it can disagree with them.
    void WriteMap(IWriteDataStream& stream, const char* name, const char* item, int storedCount,
                  const std::vector<int>& entries)
    {
        stream.WriteObject(name, MemDataTest::Writer([&](IWriteDataStream& nested) {
                               nested.WriteInt32((std::string(item) + "Count").c_str(), storedCount);
                               for (std::size_t i = 0; i < entries.size(); ++i)
                                   nested.WriteInt32((item + std::to_string(i)).c_str(), entries[i]);
                               return true;
                           }));
    }

    // Reads the same document either as a complete one or through a view in which absent
    // attributes leave the target's values in place.
    bool Read(const CMemDataObject& document, bool incremental, CProcessorIOMap& map)
    {
        if (!incremental)
            return document.ReadObject("ioMap", map);
        const MemDataTest::CIncrementalView view(document);
        return view.ReadObject("ioMap", map);
    }

    TEST(ProcessorIOMapTest, OlderAndPartialDocumentsRead)
    {
        // Written before the flag existed.
        const CMemDataObject withoutFlag = Document([](IWriteDataStream& s) {
            s.WriteInt32("inputsCount", 1);
            s.WriteInt32("outputsCount", -1);
            WriteMap(s, "inputsMap", "in", 1, {1});
        });
        // The flag starts out true, so the false below must have been set by the read. The
        // incremental read of the same document leaves it true.
        CProcessorIOMap complete = Explicit({}, {}, true);
        EXPECT_TRUE(Read(withoutFlag, false, complete));
        EXPECT_FALSE(complete.GetMuteUnusedChannels());
        EXPECT_EQ(complete.GetInputMapping(0), 1);
        EXPECT_EQ(complete.GetReverseInputMapping(1), 0);
        CProcessorIOMap incremental = Explicit({}, {}, true);
        EXPECT_TRUE(Read(withoutFlag, true, incremental));
        EXPECT_TRUE(incremental.GetMuteUnusedChannels());

        // Counts missing: a complete document fails, an incremental one keeps them.
        const CMemDataObject flagOnly = Document([](IWriteDataStream& s) { s.WriteBool("muteUnusedChannels", true); });
        CProcessorIOMap kept = Explicit({1}, {0}, false);
        EXPECT_FALSE(Read(flagOnly, false, kept));
        // Set up afresh, so that the second read does not depend on what the failed one left
        // behind.
        kept = Explicit({1}, {0}, false);
        EXPECT_TRUE(Read(flagOnly, true, kept));
        EXPECT_EQ(kept.GetInputMapping(0), 1);
        EXPECT_TRUE(kept.GetMuteUnusedChannels());

        // A map whose size differs from its count keeps the size read.
        const CMemDataObject shortMap = Document([](IWriteDataStream& s) {
            s.WriteInt32("inputsCount", 3);
            s.WriteInt32("outputsCount", -1);
            WriteMap(s, "inputsMap", "in", 2, {1, 0});
            s.WriteBool("muteUnusedChannels", false);
        });
        CProcessorIOMap sized;
        EXPECT_TRUE(Read(shortMap, false, sized));
        // The count of 3 and the map size of 2 exist side by side, and entry 2 reads as unmapped.
        // Comparison still tells this map from one that really stores [1,0,-1].
        EXPECT_EQ(sized.GetInputsCount(), 3);
        EXPECT_EQ(Entries(sized, &CProcessorIOMap::GetInputMapping, 3), "[1,0,-1]");
        EXPECT_TRUE(sized != Explicit({1, 0, -1}, {}, false));
    }

    TEST(ProcessorIOMapTest, DamagedDocumentsFailWithoutWildAllocations)
    {
        const struct
        {
            const char* what;
            // Writes the attributes of one damaged map. The cases are read as complete documents,
            // since an incremental read accepts absent attributes.
            std::function<void(IWriteDataStream&)> write;
        } cases[] = {
            {"a count below automatic",
             [](IWriteDataStream& s) {
                 // -1 is the lowest meaningful count, so -7 is refused and not taken for
                 // automatic.
                 s.WriteInt32("inputsCount", -7);
                 s.WriteInt32("outputsCount", -1);
             }},
            {"a count no block has",
             [](IWriteDataStream& s) {
                 s.WriteInt32("inputsCount", -1);
                 s.WriteInt32("outputsCount", 2000000000);
             }},
            {"a channel no block has",
             [](IWriteDataStream& s) {
                 s.WriteInt32("inputsCount", 2);
                 s.WriteInt32("outputsCount", -1);
                 WriteMap(s, "inputsMap", "in", 2, {0, 2000000000});
             }},
            {"a channel below none",
             [](IWriteDataStream& s) {
                 s.WriteInt32("inputsCount", 1);
                 s.WriteInt32("outputsCount", -1);
                 WriteMap(s, "inputsMap", "in", 1, {-9});
             }},
            {"more entries counted than stored",
             [](IWriteDataStream& s) {
                 // Two entries match the output count and are both valid, so the size claimed
                 // inside the map is what has to be refused, before any room is made for a billion
                 // entries.
                 s.WriteInt32("inputsCount", -1);
                 s.WriteInt32("outputsCount", 2);
                 WriteMap(s, "outputsMap", "out", 1000000000, {1, 0});
             }},
            {"a map that is due but absent",
             [](IWriteDataStream& s) {
                 // An explicit count in a complete document obliges it to bring the map. The
                 // identity is not assumed in its place.
                 s.WriteInt32("inputsCount", 2);
                 s.WriteInt32("outputsCount", -1);
             }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            CProcessorIOMap map;
            // The document is a temporary that lives until the end of this statement, long enough
            // for the read.
            EXPECT_FALSE(Read(Document(c.write), false, map));
            // Whatever was kept, the map still answers in range.
            for (int i = -1; i < 4; ++i)
            {
                // A failed read is not required to restore the map, just to leave one whose
                // lookups are still usable, also for indexes outside it.
                EXPECT_GE(map.GetInputMapping(i), -1);
                EXPECT_GE(map.GetReverseOutputMapping(i), -1);
            }
        }
    }

    // A hosted processor as the map sees it: works channel by channel, each output from the same-numbered input
    // (1000 × (output + 1) plus the input sample), as plug-ins that run in place do. It notes what it was
    // given without allocating.
    class CFakeProcessor
    {
    public:
        CFakeProcessor(int inputs, int outputs) : m_Configuration(inputs, outputs) {}

        // Tells the map the processor's own channel counts, which bound the automatic directions:
        // a mono processor on a stereo block is given 1 input and 1 output.
        const IIOConfiguration& GetCurrentIOConfiguration() const { return m_Configuration; }

        void Process(const CProcessContext& context)
        {
            ++m_Calls;
            // A missing vector is noted as -1, apart from 0 for an empty one and from -2 for a
            // processor that was not called. The loops below then do nothing for it.
            m_Inputs = context.inputs != nullptr ? context.inputs->GetCount() : -1;
            m_Outputs = context.outputs != nullptr ? context.outputs->GetCount() : -1;
            // The inputs are noted before the first output is written. With shared memory a later
            // look would find the processor's own results instead of what it was given.
            for (int i = 0; i < m_Inputs && i < kNoted; ++i)
            {
                const IAudioStream& input = context.inputs->GetItem(i);
                m_FirstSamples[i] = input.GetData()[0];
                m_InputsSilent[i] = input.IsSilent();
            }
            for (int j = 0; j < m_Outputs; ++j)
            {
                IAudioStream& output = context.outputs->GetItem(j);
                if (j < kNoted)
                {
                    // Taken before the samples are written, so it is the state in which the map
                    // handed the stream over.
                    m_OutputsSilent[j] = output.IsSilent();
                    m_OutputsLength[j] = output.GetSamplesCount();
                }
                // An output without an input of the same number gets the bare marker: the second
                // output of a one-input processor holds 2000.
                const IAudioStream* input = j < m_Inputs ? &context.inputs->GetItem(j) : nullptr;
                for (int s = 0; s < context.samplesCount; ++s)
                {
                    // Each sample is read before the one at the same place is written, so an
                    // output may share memory with its own input. Input j + 1, however, is read
                    // after output j is complete, which the in-place tests rely on.
                    const float in = input != nullptr ? input->GetData()[s * input->GetStride()] : 0.0f;
                    output.GetWritableData()[s * output.GetStride()] = 1000.0f * static_cast<float>(j + 1) + in;
                }
            }
        }

        // "in 2 out 2 reads 10,20": the counts and the first sample of each input.
        std::string Seen() const
        {
            // Fractions are cut off by the conversion to int, which loses nothing here because the
            // samples are whole numbers.
            std::string text = "in " + std::to_string(m_Inputs) + " out " + std::to_string(m_Outputs) + " reads ";
            for (int i = 0; i < m_Inputs && i < kNoted; ++i)
                text += (i > 0 ? "," : "") + std::to_string(static_cast<int>(m_FirstSamples[i]));
            return text;
        }

        // Size of the fixed arrays below. Channels beyond it are still processed but not noted, so
        // a block never needs memory for the notes.
        static constexpr int kNoted = 8;
        CIOConfiguration m_Configuration;
        int m_Calls = 0;
        int m_Inputs = -2;
        int m_Outputs = -2;
        float m_FirstSamples[kNoted] = {};
        bool m_InputsSilent[kNoted] = {};
        bool m_OutputsSilent[kNoted] = {};
        int m_OutputsLength[kNoted] = {};
    };

    // A host block of two samples: input channel c holds 10 × (c + 1) + sample. In place, the outputs view the
    // inputs' buffers as far as there are inputs.
    class CHostBlock
    {
    public:
        static constexpr int kSamples = 2;

        // The block's own output buffers start at -1, a value no route produces. An external
        // output that the map forgot to settle would show up as "-1,-1".
        CHostBlock(int inputs, int outputs, bool inPlace)
            : m_InputBuffers(static_cast<std::size_t>(inputs), std::vector<float>(kSamples)),
              m_OutputBuffers(static_cast<std::size_t>(outputs), std::vector<float>(kSamples, -1.0f)), m_Inputs(inputs),
              m_Outputs(outputs)
        {
            std::vector<float*> in;
            for (int c = 0; c < inputs; ++c)
            {
                // Channel 0 holds 10,11 and channel 1 holds 20,21, so the tens name the host
                // channel and the ones the sample.
                for (int s = 0; s < kSamples; ++s)
                    m_InputBuffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
                        static_cast<float>(10 * (c + 1) + s);
                in.push_back(m_InputBuffers[static_cast<std::size_t>(c)].data());
            }
            std::vector<float*> out;
            // Sharing stops where the inputs end: with 1 input and 2 outputs in place, output 1
            // keeps a buffer of its own.
            for (int c = 0; c < outputs; ++c)
                out.push_back(inPlace && c < inputs ? in[static_cast<std::size_t>(c)]
                                                    : m_OutputBuffers[static_cast<std::size_t>(c)].data());
            m_Inputs.SetBuffers(in.data(), kSamples);
            m_Outputs.SetBuffers(out.data(), kSamples);
            // Starts the outputs as not silent, so that "silent" in a result is something the map
            // decided.
            for (int c = 0; c < outputs; ++c)
                m_Outputs.GetItem(c).SetSilent(false);
        }

        // The context points at the streams inside this block, so the block must outlive it.
        CProcessContext Context()
        {
            CProcessContext context;
            context.inputs = &m_Inputs;
            context.outputs = &m_Outputs;
            context.samplesCount = kSamples;
            return context;
        }

        // Each output channel as "a,b", or "silent"; channels separated by " | ".
        std::string Outputs() const { return Describe(m_Outputs); }

        // Static, so that the tests can show the scratch streams in the same form. Each stream
        // that is not silent must hold at least kSamples samples.
        static std::string Describe(const Pellam::Containers::IConstVector<IAudioStream>& streams)
        {
            std::string text;
            for (int c = 0; c < streams.GetCount(); ++c)
            {
                const IAudioStream& stream = streams.GetItem(c);
                text += c > 0 ? " | " : "";
                if (stream.IsSilent())
                {
                    text += "silent";
                    continue;
                }
                for (int s = 0; s < kSamples; ++s)
                    text += (s > 0 ? "," : "") + std::to_string(static_cast<int>(stream.GetData()[s]));
            }
            return text;
        }

    private:
        // The streams view these samples, so the inner vectors must not be resized once the
        // constructor has set the buffers.
        std::vector<std::vector<float>> m_InputBuffers;
        std::vector<std::vector<float>> m_OutputBuffers;
        CAudioStreams m_Inputs;
        CAudioStreams m_Outputs;
    };

    // One block with its expected outcome. The two maxima are the limits given to the map, with -1
    // for no limit; seen is what the processor was given, and outputs is what the host gets back.
    struct CProcessCase
    {
        const char* what;
        int hostInputs;
        int hostOutputs;
        int processorInputs;
        int processorOutputs;
        std::function<void(CProcessorIOMap&)> setUp;
        int maxInputs;
        int maxOutputs;
        const char* seen;
        const char* outputs;
    };

    // Sets just the input side, in the required order of count first and entries second, and
    // leaves the outputs as they were.
    void InputsMap(CProcessorIOMap& map, const std::vector<int>& entries)
    {
        map.SetInputsCount(static_cast<int>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            map.SetInputMapping(static_cast<int>(i), entries[i]);
    }

    // The entries run from processor output to external channel: {1} sends processor output 0 to
    // the second external channel.
    void OutputsMap(CProcessorIOMap& map, const std::vector<int>& entries)
    {
        map.SetOutputsCount(static_cast<int>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            map.SetOutputMapping(static_cast<int>(i), entries[i]);
    }

    TEST(ProcessorIOMapTest, RoutesEachBlockAndSettlesEveryExternalOutput)
    {
        // In the expected outputs, 1020 is processor output 0 that read host channel 1, while a
        // bare 20,21 is a host input passed on to an external output that no processor output
        // serves.
        const auto automatic = [](CProcessorIOMap&) {};
        const auto mute = [](CProcessorIOMap& m) { m.SetMuteUnusedChannels(true); };
        const CProcessCase cases[] = {
            {"automatic stereo", 2, 2, 2, 2, automatic, -1, -1, "in 2 out 2 reads 10,20", "1010,1011 | 2020,2021"},
            {"limits narrow the automatic directions", 2, 2, 2, 2, automatic, 1, 1, "in 1 out 1 reads 10",
             "1010,1011 | 20,21"},
            {"unused channels muted", 2, 2, 2, 2, mute, 1, 1, "in 1 out 1 reads 10", "1010,1011 | silent"},
            {"a mono processor on a stereo block", 2, 2, 1, 1, automatic, -1, -1, "in 1 out 1 reads 10",
             "1010,1011 | 20,21"},
            {"a processor output on the second channel", 2, 2, 2, 2, [](CProcessorIOMap& m) { OutputsMap(m, {1}); }, -1,
             -1, "in 2 out 1 reads 10,20", "10,11 | 1010,1011"},
            {"the same with unused channels muted", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // Processor output 0 lands on external channel 1 as 1010,1011. External channel 0
                 // has no source, and with muting on it becomes silent where it would otherwise
                 // carry the host's 10,11.
                 OutputsMap(m, {1});
                 m.SetMuteUnusedChannels(true);
             },
             -1, -1, "in 2 out 1 reads 10,20", "silent | 1010,1011"},
            {"a discarded output", 2, 2, 2, 2, [](CProcessorIOMap& m) { OutputsMap(m, {-1}); }, -1, -1,
             "in 2 out 1 reads 10,20", "10,11 | 20,21"},
            {"swapped inputs", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // Processor input 0 reads external channel 1, so output 0 is 1000 + 20 and output
                 // 1 is 2000 + 10.
                 InputsMap(m, {1, 0});
             },
             -1, -1, "in 2 out 2 reads 20,10", "1020,1021 | 2010,2011"},
            {"inputs mapped to nothing the block has", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // Neither -1 nor channel 5 exists in a block of two, but the processor still gets
                 // both its inputs, filled with zeros, and the outputs show the bare markers.
                 InputsMap(m, {-1, 5});
             },
             -1, -1, "in 2 out 2 reads 0,0", "1000,1000 | 2000,2000"},
            {"more processor inputs than the block has", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // The map's count decides how many inputs are handed over, even above the
                 // processor's own 2. The third has no host channel and reads as zero.
                 InputsMap(m, {0, 1, 2});
             },
             -1, -1, "in 3 out 2 reads 10,20,0", "1010,1011 | 2020,2021"},
            {"mono to stereo, automatic", 1, 2, 1, 2, automatic, -1, -1, "in 1 out 2 reads 10",
             "1010,1011 | 2000,2000"},
            {"mono to stereo, mapped", 1, 2, 1, 2,
             [](CProcessorIOMap& m) {
                 InputsMap(m, {0});
                 OutputsMap(m, {0, 1});
             },
             -1, -1, "in 1 out 2 reads 10", "1010,1011 | 2000,2000"},
            {"more processor outputs than the block has", 2, 2, 2, 3,
             [](CProcessorIOMap& m) {
                 // The third output has to be given a place to write, since the processor fills
                 // all it is handed. Its 3000 does not reach the host.
                 OutputsMap(m, {0, 1, 2});
             },
             -1, -1, "in 2 out 3 reads 10,20", "1010,1011 | 2020,2021"},
            {"two processor outputs on one channel: the later wins", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // The same rule as in the reverse map: processor output 1 replaces output 0 on
                 // external channel 0. External channel 1 is left unserved and gets the host
                 // input.
                 OutputsMap(m, {0, 0});
             },
             -1, -1, "in 2 out 2 reads 10,20", "2020,2021 | 20,21"},
            {"no channels, automatic", 0, 0, 0, 0, automatic, -1, -1, "in 0 out 0 reads ", ""},
            {"no channels, mapped", 2, 2, 2, 2,
             [](CProcessorIOMap& m) {
                 // Explicit empty maps still lead to one call, with no channels, and both external
                 // outputs receive the host inputs.
                 InputsMap(m, {});
                 OutputsMap(m, {});
             },
             -1, -1, "in 0 out 0 reads ", "10,11 | 20,21"},
        };
        for (const CProcessCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            CProcessorIOMap map;
            c.setUp(map);
            CFakeProcessor processor(c.processorInputs, c.processorOutputs);
            // Separate buffers, so no output can overwrite an input here. Sharing is tested
            // further down.
            CHostBlock block(c.hostInputs, c.hostOutputs, false);
            CAudioStreams scratch(2, CHostBlock::kSamples);
            map.Process(processor, block.Context(), scratch, c.maxInputs, c.maxOutputs);
            // The call must happen exactly once even without channels, as the processor may have
            // to keep time with the blocks.
            EXPECT_EQ(processor.m_Calls, 1);
            EXPECT_EQ(processor.Seen(), c.seen);
            EXPECT_EQ(block.Outputs(), c.outputs);
        }
    }

    TEST(ProcessorIOMapTest, DiscardedOutputsGoToSilentSinksOfTheBlockLength)
    {
        CProcessorIOMap map;
        // Processor output 0 goes nowhere and output 1 to external channel 0, which therefore
        // holds 2020,2021. External channel 1 is unserved and passes on 20,21.
        OutputsMap(map, {-1, 0});
        CFakeProcessor processor(2, 2);
        // Map and processor are kept over both blocks. The first block leaves 1010,1011 in the
        // sink, so the second shows whether it is reset before it is handed out again.
        for (int block = 0; block < 2; ++block)
        {
            CHostBlock host(2, 2, false);
            // Scratch without channels, so the sink for a discarded output cannot be taken from
            // there.
            CAudioStreams scratch(0);
            map.Process(processor, host.Context(), scratch, -1, -1);
            // Written last block, silent again at the start of this one.
            EXPECT_TRUE(processor.m_OutputsSilent[0]);
            EXPECT_EQ(processor.m_OutputsLength[0], CHostBlock::kSamples);
            EXPECT_EQ(host.Outputs(), "2020,2021 | 20,21");
        }
    }

    TEST(ProcessorIOMapTest, AMissingStreamVectorStaysMissing)
    {
        // Both ways of routing are covered, because an explicit map builds its own list of streams
        // and must not turn a null vector into an empty one.
        for (const bool mapped : {false, true})
        {
            SCOPED_TRACE(mapped);
            CProcessorIOMap map;
            if (mapped)
            {
                InputsMap(map, {1, 0});
                OutputsMap(map, {1, 0});
            }
            CFakeProcessor processor(2, 2);
            CHostBlock block(2, 2, false);
            CAudioStreams scratch(0);

            // The context is copied and one pointer cleared, so the other side has to go on
            // working with its 2 channels.
            CProcessContext withoutInputs = block.Context();
            withoutInputs.inputs = nullptr;
            map.Process(processor, withoutInputs, scratch, -1, -1);
            EXPECT_EQ(processor.m_Inputs, -1);
            EXPECT_EQ(processor.m_Outputs, 2);

            CProcessContext withoutOutputs = block.Context();
            withoutOutputs.outputs = nullptr;
            map.Process(processor, withoutOutputs, scratch, -1, -1);
            EXPECT_EQ(processor.m_Inputs, 2);
            EXPECT_EQ(processor.m_Outputs, -1);
            EXPECT_EQ(processor.m_Calls, 2);
        }
    }

    TEST(ProcessorIOMapTest, InPlaceHostsGetOutputsThatWouldOverwriteUnreadInputsThroughScratch)
    {
        // Input 0 and output 0 share memory, as do input 1 and output 1. Processor input 1 reads external
        // channel 0, which processor output 0 writes first.
        const auto setUp = [](CProcessorIOMap& map) {
            // The crossed inputs create the conflict: host channel 0 is read by processor input 1
            // after output 0 has been written to the same memory.
            InputsMap(map, {1, 0});
            OutputsMap(map, {0, 1});
        };
        {
            CProcessorIOMap map;
            setUp(map);
            CFakeProcessor processor(2, 2);
            CHostBlock block(2, 2, true);
            CAudioStreams scratch(2, CHostBlock::kSamples);
            map.Process(processor, block.Context(), scratch, -1, -1);
            // Output 0 went through scratch 0, so processor input 1 still read the host's input 0. Output 1 went
            // through scratch too: another processor input reads its external channel, and the map does not
            // assume the order in which a processor works through its channels.
            EXPECT_EQ(block.Outputs(), "1020,1021 | 2010,2011");
            EXPECT_EQ(CHostBlock::Describe(scratch), "1020,1021 | 2010,2011");
        }
        {
            // Without scratch room the processor writes in place, and its input 1 reads its own output 0.
            CProcessorIOMap map;
            setUp(map);
            CFakeProcessor processor(2, 2);
            CHostBlock block(2, 2, true);
            CAudioStreams scratch(0);
            map.Process(processor, block.Context(), scratch, -1, -1);
            // Output 0 first puts 1000 + 20 = 1020 into host channel 0. Input 1 then reads that
            // instead of 10, and output 1 becomes 2000 + 1020 = 3020. The block is still
            // completed, without failing for lack of scratch.
            EXPECT_EQ(block.Outputs(), "1020,1021 | 3020,3021");
        }
        {
            // Each processor channel on its own external channel works in place without scratch.
            CProcessorIOMap map;
            InputsMap(map, {0, 1});
            OutputsMap(map, {0, 1});
            CFakeProcessor processor(2, 2);
            CHostBlock block(2, 2, true);
            CAudioStreams scratch(2, CHostBlock::kSamples);
            map.Process(processor, block.Context(), scratch, -1, -1);
            EXPECT_EQ(block.Outputs(), "1010,1011 | 2020,2021");
            // Scratch was available but still holds its zeros, so the outputs did not take a
            // detour that costs a copy.
            EXPECT_EQ(CHostBlock::Describe(scratch), "0,0 | 0,0");
        }
    }

    TEST(ProcessorIOMapTest, BlocksAllocateNothing)
    {
        CProcessorIOMap automatic;
        CProcessorIOMap mapped;
        // The entries take in each special route at once: crossed inputs, an input without a
        // source, a discarded output, and more entries than the block has channels.
        InputsMap(mapped, {1, 0, -1});
        OutputsMap(mapped, {1, -1, 0});
        CFakeProcessor processor(2, 2);
        CHostBlock block(2, 2, true);
        CAudioStreams scratch(2, CHostBlock::kSamples);
        const CProcessContext context = block.Context();
        // The counter starts after all set-up, so allocations made while building the maps, the
        // block and the scratch do not count. The first block is included, so nothing may be put
        // off until then.
        PellamTest::CAllocationCounter counter;
        for (int i = 0; i < 4; ++i)
        {
            automatic.Process(processor, context, scratch, -1, -1);
            // The limits of 1 keep the map from using all its entries, which must not make it
            // build a new list.
            mapped.Process(processor, context, scratch, 1, 1);
        }
        EXPECT_EQ(counter.GetCount(), 0);
        // Four rounds with two maps each make 8 calls, proof that the zero above was not reached
        // by skipping the processor.
        EXPECT_EQ(processor.m_Calls, 8);
    }
} // namespace ProcessorIOMapTest
