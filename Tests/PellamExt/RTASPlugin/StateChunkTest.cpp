/*
 * Checks how a plug-in instance saves its state as an RTAS chunk, a header followed by XML text
 * and one NUL, and how it takes the chunk back. Where the tests call the library's table directly,
 * a size request comes before the get request, because its answer is the room the host must
 * provide; leaving it out is a case of its own. Records built by hand play the damaged chunks, and
 * a second instance shows that a saved record alone is enough to rebuild the state.
 */
#include "RTASPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace StateChunkTest
{
    namespace RTAS = Pellam::Platform::RTAS;
    using RTASPluginTestSupport::CHostInstance;
    using RTASPluginTestSupport::Code;
    using RTASPluginTestSupport::kStateChunk;
    using RTASPluginTestSupport::MakeSetup;
    using RTASPluginTestSupport::Table;

    std::int32_t SizeOf(const std::vector<unsigned char>& record)
    {
        std::int32_t size = 0;
        std::memcpy(&size, record.data(), sizeof size);
        return size;
    }

    // The text runs from the end of the header to the first NUL, so the record must carry a NUL
    // within its bytes. Only saved records are passed here, not those made without one.
    std::string TextOf(const std::vector<unsigned char>& record)
    {
        return std::string(reinterpret_cast<const char*>(record.data()) + RTAS::kChunkHeaderSize);
    }

    // A record of the state chunk around a text, with its NUL unless told otherwise.
    std::vector<unsigned char> MakeRecord(const std::string& text, bool withNul = true)
    {
        // With a 56-byte header, the text "ab" gives 56 + 2 + 1 = 59 bytes with the NUL and 58
        // without. The vector starts zeroed, so the NUL is already in place and header bytes not
        // written below stay 0.
        std::vector<unsigned char> record(RTAS::kChunkHeaderSize + text.size() + (withNul ? 1 : 0), 0);
        const auto size = static_cast<std::int32_t>(record.size());
        std::memcpy(record.data(), &size, sizeof size);
        const std::uint32_t id = kStateChunk;
        std::memcpy(record.data() + RTAS_CHUNK_ID_OFFSET, &id, sizeof id);
        std::memcpy(record.data() + RTAS::kChunkHeaderSize, text.data(), text.size());
        return record;
    }

    using RTASPluginTestSupport::ControlFromPosition;

    class StateChunk : public RTASPluginTestSupport::CRecipeTest
    {
    protected:
        void SetUp() override
        {
            CRecipeTest::SetUp();
            m_Host = std::make_unique<CHostInstance>(MakeSetup(2, 2));
            ASSERT_EQ(m_Host->Prepare(), RTAS_OK);
        }
        void TearDown() override
        {
            m_Host.reset();
            CRecipeTest::TearDown();
        }

        CHostInstance& Host() { return *m_Host; }
        void SetGain(double position)
        {
            EXPECT_EQ(Table().SetControlValue(Host().Get(), 2, ControlFromPosition(position)), RTAS_OK);
        }

        std::unique_ptr<CHostInstance> m_Host;
    };

    TEST_F(StateChunk, TheRecordIsTheHeaderTheTextAndItsNul)
    {
        const std::vector<unsigned char> record = Host().SaveState();
        ASSERT_GT(record.size(), 57u);
        const std::string text = TextOf(record);
        EXPECT_EQ(SizeOf(record), static_cast<std::int32_t>(text.size() + 57));
        EXPECT_EQ(record.back(), '\0');
        EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
        EXPECT_NE(text.find("<Preset"), std::string::npos) << text;
    }

    // The size request fixes the record: it is taken with the gain at 0.25, the gain then moves to
    // 0.75, and the get request still answers the 0.25 record. Otherwise a state that changed
    // between the two calls could need more room than the host has allocated.
    TEST_F(StateChunk, TheRecordHoldsTheStateOfTheSizeRequest)
    {
        SetGain(0.25);
        const std::vector<unsigned char> before = Host().SaveState();

        int size = 0;
        ASSERT_EQ(Table().GetChunkSize(Host().Get(), kStateChunk, &size), RTAS_OK);
        SetGain(0.75);
        std::vector<unsigned char> record(static_cast<std::size_t>(size));
        ASSERT_EQ(Table().GetChunk(Host().Get(), kStateChunk, record.data(), size), RTAS_OK);
        EXPECT_EQ(record, before);
        EXPECT_NE(Host().SaveState(), before);
    }

    TEST_F(StateChunk, GetRequestsWriteNoMoreThanTheSizeAnswered)
    {
        // Without any size request: nothing is written.
        std::vector<unsigned char> untouched(4096, 0xA5);
        // The fill value 0xA5 makes a written byte show up in the comparison, even a written zero,
        // which a cleared buffer would hide.
        EXPECT_EQ(Table().GetChunk(Host().Get(), kStateChunk, untouched.data(), 4096), RTAS_FAILED);
        EXPECT_EQ(untouched, std::vector<unsigned char>(4096, 0xA5));

        int size = 0;
        ASSERT_EQ(Table().GetChunkSize(Host().Get(), kStateChunk, &size), RTAS_OK);
        std::vector<unsigned char> first(static_cast<std::size_t>(size), 0xA5);
        std::vector<unsigned char> second(static_cast<std::size_t>(size), 0xA5);
        ASSERT_EQ(Table().GetChunk(Host().Get(), kStateChunk, first.data(), size), RTAS_OK);
        // Again without a size request, the state unchanged: the same record, serialised anew.
        ASSERT_EQ(Table().GetChunk(Host().Get(), kStateChunk, second.data(), size), RTAS_OK);
        EXPECT_EQ(first, second);

        // A state whose text grew does not fit the size answered: nothing is written.
        SetGain(0.123456789);
        std::vector<unsigned char> grown(static_cast<std::size_t>(size), 0xA5);
        // The record held since the size request went out with the first get request, so the state
        // is serialised here, and a gain with nine decimals makes the text longer than the one
        // measured. This answers RTAS_FAILED, unlike the too small buffer tried next.
        EXPECT_EQ(Table().GetChunk(Host().Get(), kStateChunk, grown.data(), size), RTAS_FAILED);
        EXPECT_EQ(grown, std::vector<unsigned char>(static_cast<std::size_t>(size), 0xA5));
        // A host that gives less room than answered is refused before anything is serialised.
        EXPECT_EQ(Table().GetChunk(Host().Get(), kStateChunk, grown.data(), size - 1), RTAS_BAD_ARGUMENT);
    }

    TEST_F(StateChunk, AChunkLoadedIntoANewInstanceRestoresEveryControl)
    {
        const int values[] = {ControlFromPosition(1.0), ControlFromPosition(0.3), ControlFromPosition(0.75),
                              ControlFromPosition(1.0), ControlFromPosition(0.0)};
        for (int control = 1; control <= 5; ++control)
            ASSERT_EQ(Table().SetControlValue(Host().Get(), control, values[control - 1]), RTAS_OK);
        const std::vector<unsigned char> record = Host().SaveState();

        CHostInstance other(MakeSetup(2, 2));
        ASSERT_EQ(other.Prepare(), RTAS_OK);
        ASSERT_EQ(other.LoadState(record), RTAS_OK);
        for (int control = 1; control <= 5; ++control)
            EXPECT_EQ(other.ControlValue(control), Host().ControlValue(control)) << "control " << control;
        EXPECT_EQ(other.Process().IsBypassed(), Host().Process().IsBypassed());
        EXPECT_TRUE(other.Process().IsBypassed());
        EXPECT_EQ(other.SaveState(), record);

        // Compared right after loading, the chunk is equal: saving reproduces the text exactly.
        int equal = 0;
        EXPECT_EQ(Table().CompareChunk(other.Get(), record.data(), static_cast<int>(record.size()), &equal), RTAS_OK);
        EXPECT_EQ(equal, 1);
        // Same length, but the final NUL becomes a space. The call itself still succeeds and
        // answers the difference through its last argument, which keeps a failed comparison and an
        // unequal one apart.
        std::vector<unsigned char> noNul = record;
        noNul.back() = ' ';
        EXPECT_EQ(Table().CompareChunk(other.Get(), noNul.data(), static_cast<int>(noNul.size()), &equal), RTAS_OK);
        EXPECT_EQ(equal, 0);
        SetGain(0.5);
        EXPECT_EQ(Table().CompareChunk(Host().Get(), record.data(), static_cast<int>(record.size()), &equal), RTAS_OK);
        EXPECT_EQ(equal, 0);
    }

    // A chunk that is not applied is answered as a failure; the instance keeps its state.
    TEST_F(StateChunk, DamagedChunksChangeNothingAreReportedAndTheNextRoundTripWorks)
    {
        SetGain(0.3);
        const std::vector<unsigned char> good = Host().SaveState();
        const std::string text = TextOf(good);

        std::vector<std::vector<unsigned char>> damaged;
        // These go wrong in different places: the whole text with no NUL, half the text with one,
        // no text, XML with another root, a tag left open, and bytes that are not UTF-8. Their
        // size fields match their lengths, so the text itself has to be judged.
        damaged.push_back(MakeRecord(text, false));
        damaged.push_back(MakeRecord(text.substr(0, text.size() / 2)));
        damaged.push_back(MakeRecord(""));
        damaged.push_back(MakeRecord("<Other><inputParams/></Other>"));
        damaged.push_back(MakeRecord("<?xml version=\"1.0\"?><Preset"));
        damaged.push_back(MakeRecord("\xff\xfe garbage"));
        std::vector<unsigned char> header(good.begin(), good.begin() + RTAS::kChunkHeaderSize);
        const std::int32_t headerSize = RTAS::kChunkHeaderSize;
        std::memcpy(header.data(), &headerSize, sizeof headerSize);
        damaged.push_back(header);
        // The fixed seed gives the same noise on each run. Lengths go from 0 to 299, and records
        // with an even i end in a NUL.
        std::mt19937 random(27);
        for (int i = 0; i < 20; ++i)
        {
            std::string noise(static_cast<std::size_t>(random() % 300), '\0');
            for (char& c : noise)
                c = static_cast<char>(random() % 256);
            damaged.push_back(MakeRecord(noise, i % 2 == 0));
        }
        // A size field that cuts the text: the record holds all of it, its size says half.
        std::vector<unsigned char> cut = good;
        const std::int32_t half = RTAS::kChunkHeaderSize + static_cast<std::int32_t>(text.size() / 2);
        std::memcpy(cut.data(), &half, sizeof half);
        damaged.push_back(cut);
        // 100,000 elements that are opened and not closed, 8 characters each, make about 800 kB of
        // text. A parser that descends one call per level without a bound would run out of stack.
        std::string deep = "<?xml version=\"1.0\"?>";
        for (int i = 0; i < 100000; ++i)
            deep += "<Preset>";
        damaged.push_back(MakeRecord(deep));
        // The state is saved again after each record, so a record applied in part shows up at once
        // and not behind a later one.
        for (const std::vector<unsigned char>& record : damaged)
        {
            EXPECT_EQ(Host().LoadState(record), RTAS_FAILED);
            EXPECT_EQ(Host().SaveState(), good);
        }

        // Records the library cannot even read are refused before the plug-in sees them.
        std::vector<unsigned char> claimsMore = good;
        // The size field promises 100 bytes that are not there. The cut record above errs the
        // other way, with a size below its length, and is answered RTAS_FAILED.
        const std::int32_t more = SizeOf(good) + 100;
        std::memcpy(claimsMore.data(), &more, sizeof more);
        EXPECT_EQ(Host().LoadState(claimsMore), RTAS_BAD_ARGUMENT);
        const std::vector<unsigned char> tooShort(good.begin(), good.begin() + 20);
        EXPECT_EQ(Host().LoadState(tooShort), RTAS_BAD_ARGUMENT);
        EXPECT_EQ(Host().SaveState(), good);

        CHostInstance other(MakeSetup(2, 2));
        ASSERT_EQ(other.Prepare(), RTAS_OK);
        ASSERT_EQ(other.LoadState(good), RTAS_OK);
        EXPECT_EQ(other.SaveState(), good);
    }

    TEST_F(StateChunk, OtherChunksAreTheLibrarys)
    {
        int count = Table().GetChunkCount(Host().Get());
        ASSERT_EQ(count, 3);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            RTASCode id = 0;
            char name[64];
            ASSERT_EQ(Table().GetChunkInfo(Host().Get(), i, &id, name, sizeof name), RTAS_OK);
            names.push_back(name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"MIDI Connection Data", "Complete Controls State",
                                                   "Quenmar Audio Plugin State"}));

        // The controls chunk keeps the four input controls and the bypass, not the two outputs.
        int size = 0;
        ASSERT_EQ(Table().GetChunkSize(Host().Get(), Code("elck"), &size), RTAS_OK);
        EXPECT_EQ(size, RTAS::kChunkHeaderSize + 4 + 5 * 8);
        // The gain changes after the size request, yet the chunk carries 0.9: its size does not
        // depend on the values, and unlike the state chunk it is filled at the get request.
        SetGain(0.9);
        std::vector<unsigned char> controls(static_cast<std::size_t>(size));
        ASSERT_EQ(Table().GetChunk(Host().Get(), Code("elck"), controls.data(), size), RTAS_OK);
        CHostInstance other(MakeSetup(2, 2));
        ASSERT_EQ(other.Prepare(), RTAS_OK);
        ASSERT_EQ(Table().SetChunk(other.Get(), Code("elck"), controls.data(), size), RTAS_OK);
        EXPECT_EQ(other.ControlValue(2), Host().ControlValue(2));
        // Control 2 is input adapter 1, counted from 0, and position 0.9 comes out as 1.8. The
        // position passes through an integer control value, so the match is only near.
        EXPECT_NEAR(other.Process().GetInputAdapters().GetItem(1).GetValue(), 1.8, 1e-6);

        ASSERT_EQ(Table().GetChunkSize(Host().Get(), Code("midi"), &size), RTAS_OK);
        EXPECT_EQ(size, RTAS::kChunkHeaderSize + 12);
        // An unknown id also resets the size, which held 56 + 12 = 68 from the request before.
        EXPECT_EQ(Table().GetChunkSize(Host().Get(), Code("zzzz"), &size), RTAS_FAILED);
        EXPECT_EQ(size, 0);
        const std::vector<unsigned char> unknown = MakeRecord("x");
        EXPECT_EQ(Table().SetChunk(Host().Get(), Code("zzzz"), unknown.data(), static_cast<int>(unknown.size())),
                  RTAS_FAILED);
    }
} // namespace StateChunkTest
