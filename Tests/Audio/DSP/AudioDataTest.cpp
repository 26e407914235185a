/*
 * Checks how CAudioData is copied, written as named attributes by WriteAudioData and rebuilt by
 * ReadAudioData. The audio comes from MakeInterleaved, whose channels view one common block, or
 * from MakeSeparate, whose channels have a buffer each, because the stored form differs between
 * these two layouts. Tests write the data to a document, change or remove attributes, and read it
 * back either as a complete form or through a CIncrementalView over a current value that supplies
 * what the document lacks. A refused read shows as a null result and a failed write as false.
 * Later tests feed damaged forms to the reader, which must refuse them or return channels that
 * stay inside their buffers. Each test builds its own audio data, so the tests need no particular
 * order.
 */
#include "AttributeLogTestSupport.h"
#include "AudioDataTestSupport.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace AudioDataTest
{
    using namespace AudioDataTestSupport;
    using Pellam::Audio::DSP::ReadAudioData;
    using Pellam::Audio::DSP::WriteAudioData;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    // Takes ownership of the raw pointer that ReadAudioData returns, so a test can compare the
    // result with null and never has to delete it. A null current leaves the reader nothing to
    // fall back on, so the document must then be complete.
    std::unique_ptr<CAudioData> Read(const IReadDataStream& stream, const IAudioData* current)
    {
        return std::unique_ptr<CAudioData>(ReadAudioData(stream, current));
    }

    // std::to_string prints six decimals, so 44100.0 becomes "sampleRate=d:44100.000000;". The
    // expected texts match only while the log formats doubles in the same way.
    std::string Rate(double rate)
    {
        return "sampleRate=d:" + std::to_string(rate) + ";";
    }

    TEST(AudioDataTest, DefaultDataIsEmpty)
    {
        const CAudioData data;
        EXPECT_EQ(data.GetSampleRate(), 0.0);
        EXPECT_EQ(data.GetSamplesCount(), 0);
        EXPECT_EQ(data.GetChannels().GetCount(), 0);
    }

    TEST(AudioDataTest, ChannelsFollowTheArrayCount)
    {
        CAudioData data;
        data.SetChannelsCount(3);
        EXPECT_EQ(data.GetChannels().GetCount(), 3);
        // Comparing addresses shows that the interface hands out the stored channel itself and not
        // a copy of it.
        EXPECT_EQ(&data.GetChannels().GetItem(2), &data.m_channels[2]);
        // This reference is used only before the count drops to 1, since element 1 is then no
        // longer part of the array.
        const CAudioStream& fresh = data.m_channels[1];
        EXPECT_EQ(fresh.m_buffer, nullptr);
        EXPECT_EQ(fresh.m_stride, 1);
        EXPECT_FALSE(fresh.m_ownsBuffer);
        data.SetChannelsCount(1);
        EXPECT_EQ(data.GetChannels().GetCount(), 1);
    }

    TEST(AudioDataTest, CopyIsDeepAndSeparateWhateverTheSourceLayout)
    {
        const std::unique_ptr<CAudioData> sources[] = {MakeInterleaved(3, 17, 44100.0), MakeSeparate(2, 9, 48000.0, 3),
                                                       MakeSeparate(2, 0, 8000.0)};
        for (const auto& source : sources)
        {
            // The cast selects the constructor that takes the interface. Without it, overload
            // resolution would choose the copy constructor of the class, which is checked
            // separately at the end of this test.
            const CAudioData copy(static_cast<const IAudioData&>(*source));
            ExpectSameAudio(*source, copy);
            ExpectSeparate(copy);
            for (int c = 0; c < copy.m_channels.GetCount(); ++c)
            {
                // The copy is always packed: the source with stride 3 also comes out with stride
                // 1, so callers must not carry a source's stride over to its copy.
                EXPECT_EQ(copy.m_channels[c].m_stride, 1);
                // Channels without samples may hold null on both sides, and two null pointers
                // would fail the check for different buffers.
                if (copy.m_samplesCount > 0)
                {
                    EXPECT_NE(copy.m_channels[c].GetData(), source->GetChannels().GetItem(c).GetData());
                }
            }
        }
        // The copy constructor of the class itself makes the same deep copy.
        const auto interleaved = MakeInterleaved(2, 5, 22050.0);
        const CAudioData copy(*interleaved);
        ExpectSameAudio(*interleaved, copy);
        ExpectSeparate(copy);
    }

    // Silence belongs to a single channel: channel 1 must read as 0.0 at each index of the copy,
    // while channel 0 keeps its values.
    TEST(AudioDataTest, CopyOfASilentChannelIsZero)
    {
        auto source = MakeSeparate(2, 8, 44100.0);
        source->m_channels[1].SetSilent(true);
        const CAudioData copy(static_cast<const IAudioData&>(*source));
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(SampleOf(copy.m_channels[0], i), SampleValue(0, i));
            EXPECT_EQ(SampleOf(copy.m_channels[1], i), 0.0f);
        }
    }

    // One row of the table in the next test. The data is built by a function when its row runs,
    // and the expected text is the whole log, so an additional, missing or reordered attribute
    // fails the row.
    struct StoredFormCase
    {
        const char* what;
        std::function<std::unique_ptr<CAudioData>()> make;
        std::string expected;
    };

    TEST(AudioDataTest, StoredFormListsItsAttributesInOrder)
    {
        // Byte attributes appear by their length: mono stores 10 floats as x:40, the stereo block
        // 2 × 10 × 4 = 80 bytes, and a separate channel with 4 samples and stride 3 takes 4 × 3 ×
        // 4 = 48, gaps included. One channel with stride 1 already counts as a block, so mono is
        // written with interleaved=b:1 and an offset. Data without channels or without samples is
        // written with interleaved=b:0, and an empty channel still stores its increment and a byte
        // attribute of length zero.
        const StoredFormCase cases[] = {
            {"no channels", [] { return MakeSeparate(0, 5, 44100.0); },
             "channelsCount=i:0;samplesCount=l:5;" + Rate(44100.0) + "interleaved=b:0;"},
            {"two empty channels", [] { return MakeSeparate(2, 0, 44100.0); },
             "channelsCount=i:2;samplesCount=l:0;" + Rate(44100.0) +
                 "interleaved=b:0;audioChannel0Increment=i:1;audioChannel0Samples=x:0;"
                 "audioChannel1Increment=i:1;audioChannel1Samples=x:0;"},
            {"mono", [] { return MakeSeparate(1, 10, 48000.0); },
             "channelsCount=i:1;samplesCount=l:10;" + Rate(48000.0) +
                 "interleaved=b:1;samples=x:40;audioChannel0Increment=i:1;audioChannel0Offset=i:0;"},
            {"stereo block", [] { return MakeInterleaved(2, 10, 48000.0); },
             "channelsCount=i:2;samplesCount=l:10;" + Rate(48000.0) +
                 "interleaved=b:1;samples=x:80;audioChannel0Increment=i:2;audioChannel0Offset=i:0;"
                 "audioChannel1Increment=i:2;audioChannel1Offset=i:1;"},
            {"separate stereo", [] { return MakeSeparate(2, 10, 48000.0); },
             "channelsCount=i:2;samplesCount=l:10;" + Rate(48000.0) +
                 "interleaved=b:0;audioChannel0Increment=i:1;audioChannel0Samples=x:40;"
                 "audioChannel1Increment=i:1;audioChannel1Samples=x:40;"},
            {"separate with stride", [] { return MakeSeparate(2, 4, 8000.0, 3); },
             "channelsCount=i:2;samplesCount=l:4;" + Rate(8000.0) +
                 "interleaved=b:0;audioChannel0Increment=i:3;audioChannel0Samples=x:48;"
                 "audioChannel1Increment=i:3;audioChannel1Samples=x:48;"},
        };
        for (const StoredFormCase& c : cases)
        {
            AttributeLogTest::CAttributeLog log;
            // The temporary made by c.make() lives until the end of the full expression, so the
            // audio outlasts the write that reads it.
            EXPECT_TRUE(WriteAudioData(log, *c.make())) << c.what;
            EXPECT_EQ(log.m_Text, c.expected) << c.what;
        }
    }

    TEST(AudioDataTest, ChannelNamesCarryTheWholeIndex)
    {
        // Thirteen channels give indices up to 12, so a name built from only one digit would be
        // noticed. The absence of index 13 further down shows that numbering starts at zero.
        const auto separate = MakeSeparate(13, 2, 44100.0);
        const auto interleaved = MakeInterleaved(13, 2, 44100.0);
        CMemDataObject document;
        ASSERT_TRUE(WriteAudioData(document, *separate));
        std::int32_t stride = 0;
        EXPECT_TRUE(document.ReadInt32("audioChannel12Increment", stride));
        EXPECT_TRUE(document.HasAttribute("audioChannel12Samples"));
        EXPECT_FALSE(document.HasAttribute("audioChannel13Increment"));
        // This writes over the separate form in the same document. Only the block form stores
        // offsets, so the offset read next must come from this second write, and for channel 12 it
        // equals the channel index.
        ASSERT_TRUE(WriteAudioData(document, *interleaved));
        std::int32_t offset = 0;
        EXPECT_TRUE(document.ReadInt32("audioChannel12Offset", offset));
        EXPECT_EQ(offset, 12);
    }

    TEST(AudioDataTest, SamplesAreStoredAsRawLittleEndianFloats)
    {
        const auto data = MakeInterleaved(2, 3, 44100.0);
        CMemDataObject document;
        ASSERT_TRUE(WriteAudioData(document, *data));
        void* bytes = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(document.ReadBytes("samples", bytes, size));
        // ReadBytes hands the caller a new array. Owning it from here on frees it even if one of
        // the following assertions leaves the test early.
        const std::unique_ptr<char[]> owned(static_cast<char*>(bytes));
        // Two channels of 3 samples at 4 bytes each make 24 bytes. The later accesses reach up to
        // byte 7, so a wrong size has to stop the test here.
        ASSERT_EQ(size, 24u);
        const auto* raw = static_cast<const unsigned char*>(bytes);
        // 0.25f is 0x3E800000; 1000.25f (channel 1, sample 0) follows it.
        EXPECT_EQ(raw[0], 0x00);
        // The highest byte of 0x3E800000 comes last, which fixes the order as little endian.
        EXPECT_EQ(raw[3], 0x3E);
        float second = 0.0f;
        // In a block the samples of one frame lie side by side, so channel 1 starts 4 bytes in.
        // Copying the bytes avoids reading a float through a pointer to unsigned char.
        std::memcpy(&second, raw + 4, sizeof(second));
        EXPECT_EQ(second, SampleValue(1, 0));
    }

    TEST(AudioDataTest, EveryLayoutReadsBackThroughEveryDocument)
    {
        const std::function<std::unique_ptr<CAudioData>()> makers[] = {
            [] { return MakeSeparate(0, 0, 0.0); },          [] { return MakeSeparate(0, 7, 44100.0); },
            [] { return MakeSeparate(2, 0, 44100.0); },      [] { return MakeSeparate(1, 300, 96000.0); },
            [] { return MakeInterleaved(2, 257, 44100.0); }, [] { return MakeInterleaved(5, 31, 22050.0); },
            [] { return MakeSeparate(2, 129, 48000.0); },    [] { return MakeSeparate(3, 40, 32000.0, 2); },
        };
        // Its 11 samples and its rate of 1000.0 match none of the makers, so a value wrongly kept
        // from it would differ from what was written.
        const auto unrelated = MakeInterleaved(3, 11, 1000.0);
        for (const Document& document : kDocuments)
            for (const auto& make : makers)
            {
                const auto data = make();
                std::unique_ptr<CAudioData> read;
                // The result is captured by reference so that it outlives the reading callback and
                // can be compared after the pass has ended.
                const bool ok = document.pass([&](IWriteDataStream& s) { return WriteAudioData(s, *data); },
                                              [&](const IReadDataStream& s) {
                                                  // A complete stored form replaces whatever the value held.
                                                  read = Read(s, unrelated.get());
                                                  return read != nullptr;
                                              });
                ASSERT_TRUE(ok) << document.name;
                ExpectSameAudio(*data, *read);
                // Blocks come back as blocks, separate channels as separate channels.
                const bool block =
                    data->m_channels.GetCount() > 0 && data->m_samplesCount > 0 &&
                    (data->m_channels.GetCount() == 1 || data->m_channels[1].m_buffer == data->m_channels[0].m_buffer);
                // Sharing is required only where the stride equals the channel count, as with 5
                // interleaved channels of stride 5. The samples count is part of the block
                // condition because empty channels may all hold null and would then look as if
                // they shared a buffer.
                if (block && data->m_channels[0].m_stride == data->m_channels.GetCount())
                    ExpectSharedBlock(*read);
                else if (!block)
                    ExpectSeparate(*read);
            }
    }

    TEST(AudioDataTest, CompleteReadNeedsTheHeaderAttributes)
    {
        const auto data = MakeInterleaved(2, 8, 44100.0);
        for (const char* name : {"channelsCount", "samplesCount", "sampleRate", "interleaved", "samples",
                                 "audioChannel0Increment", "audioChannel1Offset"})
        {
            // The document is written anew for each name, so exactly one attribute is missing at a
            // time and a refusal can be traced to it.
            CMemDataObject document;
            ASSERT_TRUE(WriteAudioData(document, *data));
            document.RemoveAttribute(name);
            EXPECT_EQ(Read(document, nullptr), nullptr) << name;
            // Without current data an incremental stream is read as a complete one.
            const MemDataTest::CIncrementalView view(document);
            EXPECT_EQ(Read(view, nullptr), nullptr) << name;
        }
    }

    TEST(AudioDataTest, CompleteReadWithoutChannelsOrSamplesStopsAfterTheHeader)
    {
        // The interleaved flag and the sample bytes are left out on purpose. With a samples count
        // of zero the read succeeds without them, whereas the block of 8 samples in the previous
        // test is refused as soon as either is missing.
        CMemDataObject document;
        document.WriteInt32("channelsCount", 2);
        document.WriteInt64("samplesCount", 0);
        document.WriteDouble("sampleRate", 44100.0);
        document.WriteInt32("audioChannel0Increment", 1);
        document.WriteInt32("audioChannel1Increment", 1);
        const auto read = Read(document, nullptr);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetChannels().GetCount(), 2);
        EXPECT_EQ(read->GetSamplesCount(), 0);
        EXPECT_EQ(read->GetChannels().GetItem(1).GetData(), nullptr);
    }

    TEST(AudioDataTest, ABlockTooShortForOneFloatGivesSeparateChannels)
    {
        const auto data = MakeSeparate(2, 6, 44100.0);
        CMemDataObject document;
        ASSERT_TRUE(WriteAudioData(document, *data));
        // The document still holds the samples of each separate channel from the first write.
        // Three bytes are less than one float, so the reader ignores the block despite this flag
        // and takes those channels instead.
        document.WriteBool("interleaved", true);
        const char three[3] = {1, 2, 3};
        document.WriteBytes("samples", three, 3);
        auto read = Read(document, nullptr);
        ASSERT_NE(read, nullptr);
        ExpectSameAudio(*data, *read);
        ExpectSeparate(*read);

        // With no usable block and no current value, each separate channel needs its own samples,
        // so losing one of them makes the whole read fail.
        document.RemoveAttribute("audioChannel1Samples");
        EXPECT_EQ(Read(document, nullptr), nullptr);
    }

    TEST(AudioDataTest, IncrementalReadOfNothingCopiesCurrentWithItsLayout)
    {
        const std::unique_ptr<CAudioData> currents[] = {MakeInterleaved(2, 50, 44100.0), MakeSeparate(3, 20, 48000.0),
                                                        MakeSeparate(1, 9, 8000.0)};
        for (const auto& current : currents)
        {
            // Nothing at all is stored, so the counts, the rate, the layout and the samples must
            // come from current.
            const CMemDataObject empty;
            const MemDataTest::CIncrementalView view(empty);
            const auto read = Read(view, current.get());
            ASSERT_NE(read, nullptr);
            ExpectSameAudio(*current, *read);
            // The interleaved current has to come back as one block and the three separate
            // channels as three buffers. The mono current skips both checks, because a single
            // buffer cannot tell the two layouts apart.
            if (current->m_channels.GetCount() > 1 &&
                current->m_channels[1].m_buffer == current->m_channels[0].m_buffer)
                ExpectSharedBlock(*read);
            else if (current->m_channels.GetCount() > 1)
                ExpectSeparate(*read);
            // Nothing is shared with current.
            for (int c = 0; c < read->m_channels.GetCount(); ++c)
                EXPECT_NE(read->m_channels[c].m_buffer, current->m_channels[c].m_buffer);
        }
    }

    TEST(AudioDataTest, IncrementalReadReplacesOnlyWhatIsStored)
    {
        const auto current = MakeSeparate(2, 6, 44100.0);
        const auto replacement = MakeSeparate(2, 6, 44100.0);
        for (int i = 0; i < 6; ++i)
            replacement->m_channels[1].m_buffer[i] = -static_cast<float>(i);
        CMemDataObject document;
        // The 24 bytes have to fit 6 samples with stride 1. The document stores neither number, so
        // both are taken from current.
        document.WriteBytes("audioChannel1Samples", replacement->m_channels[1].m_buffer, 6 * 4);
        const MemDataTest::CIncrementalView view(document);
        const auto read = Read(view, current.get());
        ASSERT_NE(read, nullptr);
        ExpectSeparate(*read);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(SampleOf(read->m_channels[0], i), SampleValue(0, i));
            EXPECT_EQ(SampleOf(read->m_channels[1], i), -static_cast<float>(i));
        }
        // Current is never changed.
        EXPECT_EQ(SampleOf(current->m_channels[1], 3), SampleValue(1, 3));
    }

    TEST(AudioDataTest, IncrementalReadTakesOnlyTheSamplesThatCurrentHas)
    {
        // Separate channels stored over a block: every channel of current is a view, the last of which ends the
        // block, so only its own samples may be copied.
        const auto current = MakeInterleaved(2, 5, 44100.0);
        CMemDataObject document;
        document.WriteBool("interleaved", false);
        document.WriteInt64("samplesCount", 4);
        const MemDataTest::CIncrementalView view(document);
        const auto read = Read(view, current.get());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetSamplesCount(), 4);
        ExpectSeparate(*read);
        for (int c = 0; c < 2; ++c)
        {
            // No increment is stored, so the stride of the block is kept even though each channel
            // now has its own buffer. Channel 1 starts at float 1 of the block of 10, so its
            // samples 0 to 3 come from floats 1, 3, 5 and 7.
            EXPECT_EQ(read->m_channels[c].m_stride, 2);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(SampleOf(read->m_channels[c], i), SampleValue(c, i)) << c << ", " << i;
        }
    }

    // Channels whose samples are not stored come from current, which must fill them, as stored samples must in a
    // complete read: nothing is allocated for samples that nobody holds.
    TEST(AudioDataTest, IncrementalReadAllocatesNothingThatCurrentCannotFill)
    {
        const auto current = MakeInterleaved(2, 5, 44100.0);
        const struct
        {
            const char* what;
            std::int64_t samplesCount;
            // Zero means that no increment is written, so the stride comes from current.
            std::int32_t stride;
        } cases[] = {
            {"one sample more", 6, 0},
            {"the most a channel can count", 0x7fffffff, 0},
            {"a stride wider than current's", 5, 1 << 20},
        };
        // Each channel of current has 5 samples with stride 2. A count of 6 therefore already asks
        // for one sample that nobody holds, and the stride of 1 << 20 would need 5 × 1048576
        // floats, or 20 MiB, for a single channel.
        for (const auto& c : cases)
        {
            CMemDataObject document;
            document.WriteBool("interleaved", false);
            document.WriteInt64("samplesCount", c.samplesCount);
            if (c.stride > 0)
                document.WriteInt32("audioChannel0Increment", c.stride);
            const MemDataTest::CIncrementalView view(document);
            EXPECT_EQ(Read(view, current.get()), nullptr) << c.what;
        }
    }

    TEST(AudioDataTest, IncrementalReadRefusesWhatCurrentCannotSupply)
    {
        const auto separate = MakeSeparate(2, 6, 44100.0);
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> fill;
        };
        const Case cases[] = {
            // A third channel has neither stored attributes nor a current channel to follow.
            {"new channel", [](CMemDataObject& d) { d.WriteInt32("channelsCount", 3); }},
            // A block needs offsets, and separate current channels have none.
            {"offsets",
             [](CMemDataObject& d) {
                 d.WriteBool("interleaved", true);
                 // Twelve floats are exactly 2 channels of 6 samples, so the size of the block is
                 // right and the missing offsets are what makes the read fail.
                 const float block[12] = {};
                 d.WriteBytes("samples", block, sizeof(block));
             }},
        };
        for (const Case& c : cases)
        {
            CMemDataObject document;
            c.fill(document);
            const MemDataTest::CIncrementalView view(document);
            EXPECT_EQ(Read(view, separate.get()), nullptr) << c.what;
        }
    }

    // The stored forms that the mutations start from, each complete and valid.
    std::vector<std::unique_ptr<CAudioData>> MutationSources()
    {
        std::vector<std::unique_ptr<CAudioData>> sources;
        // All four sources have 16 samples. The first stores a block of 32 floats, the third a
        // block of 16, the second 64 bytes per channel and the last 128 bytes per channel, and the
        // mutated values are chosen around these sizes.
        sources.push_back(MakeInterleaved(2, 16, 44100.0));
        sources.push_back(MakeSeparate(2, 16, 44100.0));
        sources.push_back(MakeSeparate(1, 16, 44100.0));
        sources.push_back(MakeSeparate(2, 16, 44100.0, 2));
        return sources;
    }

    // Lists offsets for separate sources too, although their stored form has none. Writing such a
    // name adds an unexpected attribute instead of changing one, and removing it leaves the
    // document as it was.
    std::vector<std::string> IntegerFields(int channels)
    {
        std::vector<std::string> names = {"channelsCount"};
        for (int c = 0; c < channels; ++c)
        {
            names.push_back("audioChannel" + std::to_string(c) + "Increment");
            names.push_back("audioChannel" + std::to_string(c) + "Offset");
        }
        return names;
    }

    // Every read, complete or incremental over the source itself, either fails or gives data whose every
    // channel lies inside its buffer (AddressSanitizer checks the reads of TouchEverySample).
    void ExpectSafeRead(const CMemDataObject& document, const IAudioData& source, const std::string& what)
    {
        const MemDataTest::CIncrementalView view(document);
        const IAudioData* currents[] = {nullptr, &source};
        for (const IAudioData* current : currents)
        {
            SCOPED_TRACE(what + (current != nullptr ? " (incremental)" : " (complete)"));
            // The document and the view are different classes, so the cast gives both branches of
            // the conditional the common type IReadDataStream.
            const auto read = Read(current != nullptr ? static_cast<const IReadDataStream&>(view) : document, current);
            // Refusal is a valid outcome for any mutation. Only data that is returned has to prove
            // that its samples can be read.
            if (read == nullptr)
                continue;
            TouchEverySample(*read);
        }
    }

    TEST(AudioDataTest, MutatedStoredFormsAreRefusedOrStayInRange)
    {
        // 15 and 17 lie on either side of the true count of 16. The value (1 << 32) + 16 has 16 in
        // its low 32 bits, so it would pass for the right count if it were narrowed before being
        // checked.
        const std::int64_t big64[] = {std::numeric_limits<std::int64_t>::min(),
                                      -1,
                                      0,
                                      1,
                                      15,
                                      17,
                                      32,
                                      1000,
                                      (std::int64_t{1} << 29),
                                      std::numeric_limits<std::int32_t>::max(),
                                      (std::int64_t{1} << 32) + 16,
                                      std::numeric_limits<std::int64_t>::max()};
        const std::int32_t values32[] = {
            std::numeric_limits<std::int32_t>::min(), -2, -1, 0, 1, 2, 3, 4, 31, 32, 33, 65536,
            std::numeric_limits<std::int32_t>::max()};
        for (const auto& source : MutationSources())
        {
            CMemDataObject valid;
            ASSERT_TRUE(WriteAudioData(valid, *source));
            {
                // The unchanged form has to read back first, as otherwise a refusal below would
                // say nothing about the mutation.
                const auto read = Read(valid, nullptr);
                ASSERT_NE(read, nullptr);
                ExpectSameAudio(*source, *read);
            }
            const int channels = source->m_channels.GetCount();
            for (const std::string& name : IntegerFields(channels))
                for (const std::int32_t value : values32)
                {
                    // Each mutation starts from a new copy of the valid form, so changes never add
                    // up.
                    CMemDataObject document(valid);
                    document.WriteInt32(name.c_str(), value);
                    ExpectSafeRead(document, *source, name + "=" + std::to_string(value));
                }
            for (const std::int64_t value : big64)
            {
                CMemDataObject document(valid);
                document.WriteInt64("samplesCount", value);
                ExpectSafeRead(document, *source, "samplesCount=" + std::to_string(value));
            }

            // Byte attributes cut short, grown, emptied.
            std::vector<std::string> bytesFields = {"samples"};
            for (int c = 0; c < channels; ++c)
                bytesFields.push_back("audioChannel" + std::to_string(c) + "Samples");
            // 1024 floats are 4096 bytes, the largest size written below, so WriteBytes never
            // reads past the end of this vector. Raising the largest size means raising this count
            // as well.
            const std::vector<float> plenty(1024, 1.0f);
            // The sizes surround 64 bytes, which is 16 floats, and 128 bytes, which is 32 floats.
            // Those such as 63 and 127 are not whole numbers of floats. Names that the source's
            // layout does not use are added to its document.
            for (const std::string& name : bytesFields)
                for (const int size : {0, 1, 3, 4, 60, 63, 64, 124, 127, 128, 132, 256, 4096})
                {
                    CMemDataObject document(valid);
                    document.WriteBytes(name.c_str(), plenty.data(), size);
                    ExpectSafeRead(document, *source, name + " of " + std::to_string(size) + " bytes");
                }

            // Every attribute missing in turn, and each of another type.
            for (const std::string& name : IntegerFields(channels))
            {
                CMemDataObject removed(valid);
                removed.RemoveAttribute(name.c_str());
                ExpectSafeRead(removed, *source, name + " removed");
                CMemDataObject retyped(valid);
                retyped.WriteDouble(name.c_str(), 1.0);
                ExpectSafeRead(retyped, *source, name + " as double");
            }
            for (const char* name : {"samplesCount", "interleaved", "samples", "audioChannel0Samples"})
            {
                CMemDataObject removed(valid);
                removed.RemoveAttribute(name);
                ExpectSafeRead(removed, *source, std::string(name) + " removed");
            }
            // One of the two values is the one already stored. The other announces a layout whose
            // sample attributes are absent from the document, so only current could supply them.
            for (const bool interleaved : {false, true})
            {
                CMemDataObject document(valid);
                document.WriteBool("interleaved", interleaved);
                ExpectSafeRead(document, *source, "interleaved flipped");
            }
        }
    }

    // A block whose channels do not follow the interleaved pattern is written back channel by channel,
    // samplesCount × stride floats from each channel's first sample: a block that holds every sample but not that
    // span is refused, one that holds the span reads and writes back.
    TEST(AudioDataTest, BlockViewsTheWriterWouldReadPastAreRefused)
    {
        float block[14];
        for (int i = 0; i < 14; ++i)
            block[i] = static_cast<float>(i);
        // With offset 3 the last sample of channel 1 lies at 3 + 5 × 2 = 13, inside the 14 floats,
        // but its span of 6 × 2 = 12 floats would end at 15, so the form is refused. With offset 2
        // the span ends at exactly 14 and the form is accepted.
        for (const int offset : {3, 2})
        {
            CMemDataObject document;
            document.WriteInt32("channelsCount", 2);
            document.WriteInt64("samplesCount", 6);
            document.WriteDouble("sampleRate", 48000.0);
            document.WriteBool("interleaved", true);
            document.WriteBytes("samples", block, sizeof(block));
            document.WriteInt32("audioChannel0Increment", 1);
            document.WriteInt32("audioChannel0Offset", 0);
            document.WriteInt32("audioChannel1Increment", 2);
            document.WriteInt32("audioChannel1Offset", offset);
            const auto read = Read(document, nullptr);
            if (offset == 3)
            {
                EXPECT_EQ(read, nullptr);
                continue;
            }
            ASSERT_NE(read, nullptr);
            CMemDataObject written;
            ASSERT_TRUE(WriteAudioData(written, *read));
            const auto again = Read(written, nullptr);
            ASSERT_NE(again, nullptr);
            ExpectSameAudio(*read, *again);
        }
    }

    TEST(AudioDataTest, InconsistentStoredFormsAreRefused)
    {
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> change;
        };
        // Each change is applied to a valid block of 2 × 16 = 32 floats. A count of 17 would need
        // 34 floats. Stride 3 puts the last sample of channel 0 at 15 × 3 = 45, and offset 2 puts
        // that of channel 1 at 2 + 15 × 2 = 32, one past the last index. With only 31 floats,
        // channel 1 loses its last sample at index 31.
        const Case cases[] = {
            {"negative channel count", [](CMemDataObject& d) { d.WriteInt32("channelsCount", -1); }},
            {"negative samples count", [](CMemDataObject& d) { d.WriteInt64("samplesCount", -1); }},
            {"more channels than stored", [](CMemDataObject& d) { d.WriteInt32("channelsCount", 1 << 30); }},
            {"samples beyond 32 bits", [](CMemDataObject& d) { d.WriteInt64("samplesCount", (1LL << 32) + 16); }},
            {"longer than the block", [](CMemDataObject& d) { d.WriteInt64("samplesCount", 17); }},
            {"zero stride", [](CMemDataObject& d) { d.WriteInt32("audioChannel1Increment", 0); }},
            {"negative stride", [](CMemDataObject& d) { d.WriteInt32("audioChannel1Increment", -2); }},
            {"stride past the block", [](CMemDataObject& d) { d.WriteInt32("audioChannel0Increment", 3); }},
            {"negative offset", [](CMemDataObject& d) { d.WriteInt32("audioChannel0Offset", -1); }},
            {"offset past the block", [](CMemDataObject& d) { d.WriteInt32("audioChannel1Offset", 2); }},
            {"block one float short",
             [](CMemDataObject& d) {
                 const float block[31] = {};
                 d.WriteBytes("samples", block, sizeof(block));
             }},
        };
        const auto data = MakeInterleaved(2, 16, 44100.0);
        for (const Case& c : cases)
        {
            CMemDataObject document;
            ASSERT_TRUE(WriteAudioData(document, *data));
            c.change(document);
            EXPECT_EQ(Read(document, nullptr), nullptr) << c.what;
            const MemDataTest::CIncrementalView view(document);
            // A stored value that is wrong must not be replaced by the one from current, even
            // though current holds a consistent set.
            EXPECT_EQ(Read(view, data.get()), nullptr) << c.what << " (incremental)";
        }

        // Separate channels must be stored whole: a short or long "Samples" attribute is refused.
        const auto separate = MakeSeparate(2, 16, 44100.0);
        // A whole channel takes 16 × 4 = 64 bytes, so these sizes are one float short and one
        // float long. The vector of 17 floats covers the longer one.
        for (const int size : {60, 68})
        {
            CMemDataObject document;
            ASSERT_TRUE(WriteAudioData(document, *separate));
            const std::vector<float> samples(17, 1.0f);
            document.WriteBytes("audioChannel1Samples", samples.data(), size);
            EXPECT_EQ(Read(document, nullptr), nullptr) << size;
        }
    }

    TEST(AudioDataTest, WriteReportsFailuresButWritesTheRest)
    {
        // A separate channel without data cannot store its samples.
        auto data = MakeSeparate(2, 4, 44100.0);
        delete[] data->m_channels[0].m_buffer;
        // The buffer has just been freed, so the pointer has to be cleared before the writer or
        // the cleanup of data can use it.
        data->m_channels[0].m_buffer = nullptr;
        AttributeLogTest::CAttributeLog log;
        EXPECT_FALSE(WriteAudioData(log, *data));
        // Channel 1 follows the channel that failed, yet its 4 samples are stored as 16 bytes. A
        // caller that gets false may therefore be left with a partly filled document.
        EXPECT_NE(log.m_Text.find("audioChannel1Samples=x:16;"), std::string::npos) << log.m_Text;
    }

    TEST(AudioDataTest, WritingLeavesTheSilentFlagsAlone)
    {
        // Stored data may be read by other threads while it is written out.
        auto data = MakeInterleaved(2, 4, 44100.0);
        // Only channel 1 is marked, and directly through its field. The write has to fetch samples
        // from this channel and still leave the flag set.
        data->m_channels[1].m_silent = true;
        CMemDataObject document;
        ASSERT_TRUE(WriteAudioData(document, *data));
        EXPECT_TRUE(data->m_channels[1].IsSilent());
    }
} // namespace AudioDataTest
