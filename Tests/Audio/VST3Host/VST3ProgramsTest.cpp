/*
 * Tests how a VST3 adapter lists a plug-in's programs, loads one of them, and saves and restores
 * preset files. A test changes the gain bundle's settings through Next(), creates an adapter with
 * Load(), and compares what the adapter says with the records of the plug-in's component and
 * controller. Settings have to be changed before Load() to count for the new instance. Preset
 * files go to a temporary folder made for each test, and the adapters must be gone before
 * TearDown, where the base fixture expects no live objects.
 */
#include "Audio/VST3Host/VST3TestBundles.h"

#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Audio/Plugin/IPresetFile.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace VST3ProgramsTest
{
    using namespace VST3TestBundles;

    // A file that can't be opened gives an empty vector, the same as an empty file.
    std::vector<char> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Truncates first, so a shorter content written over a longer one leaves no old tail behind.
    void WriteFile(const std::string& path, const std::vector<char>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    class VST3ProgramsTest : public CBundleFixture
    {
    protected:
        void SetUp() override
        {
            CBundleFixture::SetUp();
            // mkdtemp replaces the X's in place, so this has to be a writable array and not a
            // pointer to a literal.
            char folder[] = "/tmp/VST3ProgramsTestXXXXXX";
            ASSERT_NE(::mkdtemp(folder), nullptr);
            m_folder = folder;
        }

        void TearDown() override
        {
            // rmdir removes only an empty folder, so a test that writes a file under a new name
            // must add it to this list. Removing a name that isn't there just fails and is
            // ignored.
            for (const char* name : {"a.vstpreset", "b.vstpreset", "cut.vstpreset", "a.vstpreset.tmp"})
                std::remove((m_folder + "/" + name).c_str());
            ::rmdir(m_folder.c_str());
            CBundleFixture::TearDown();
        }

        std::string m_folder;
    };

    // Program p of n is expected at p / (n - 1): of five, index 3 is at 3 / 4 = 0.75. A single
    // program is at 0, where that formula would divide by zero, and counts of zero or less give an
    // empty list. The values are exact in binary, so they are compared without a tolerance.
    TEST_F(VST3ProgramsTest, TheRootListsProgramsSpreadOverTheNormalisedRange)
    {
        const struct
        {
            int count;
            std::vector<double> values;
        } cases[] = {{5, {0.0, 0.25, 0.5, 0.75, 1.0}}, {1, {0.0}}, {2, {0.0, 1.0}}, {0, {}}, {-1, {}}};
        for (const auto& c : cases)
        {
            Next().programCount = c.count;
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            const auto& presets = *adapter->GetPresets();
            ASSERT_EQ(presets.GetCount(), static_cast<int>(c.values.size())) << c.count;
            for (int p = 0; p < presets.GetCount(); ++p)
            {
                // The cast is unchecked and relies on the adapter's list holding CVST3Preset
                // items.
                const auto& preset = static_cast<const Pellam::Audio::VST3Host::CVST3Preset&>(presets.GetItem(p));
                EXPECT_EQ(preset.m_value, c.values[static_cast<std::size_t>(p)]) << c.count << " " << p;
                EXPECT_EQ(preset.m_paramID, static_cast<int>(P::kProgramID));
                EXPECT_EQ(std::string(preset.GetName()), "Program " + std::to_string(p + 1));
            }
        }
    }

    TEST_F(VST3ProgramsTest, ACountBeyondWhatTheHostListsIsCut)
    {
        // The largest signed 32-bit count: the adapter must cut it to kMaxPrograms instead of
        // building a list that long.
        Next().programCount = 0x7FFFFFFF;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetPresets()->GetCount(), CVST3PluginAdapter::kMaxPrograms);
    }

    TEST_F(VST3ProgramsTest, NoProgramsOutsideTheRootUnitWithoutARootListOrWithoutController)
    {
        const struct
        {
            const char* what;
            void (*set)(P::CSettings&);
        } cases[] = {
            {"parameter in a sub-unit", [](P::CSettings& s) { s.programParamInRoot = false; }},
            {"root unit without list", [](P::CSettings& s) { s.rootProgramList = V3::kNoProgramListId; }},
            {"root list not found", [](P::CSettings& s) { s.rootProgramList = 77; }},
            {"no controller", [](P::CSettings& s) { s.controller = P::kNoController; }},
        };
        for (const auto& c : cases)
        {
            // Back to the defaults in each round, so that a case differs from them by its own
            // change alone.
            Next() = P::CSettings();
            c.set(Next());
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr) << c.what;
            EXPECT_EQ(adapter->GetPresets()->GetCount(), 0) << c.what;
        }
    }

    TEST_F(VST3ProgramsTest, LoadingAProgramSetsTheControllerAndReachesTheProcessingSide)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        P::CRecord& controller = RecordOf(adapter->GetController());
        // Creating the adapter may already have set parameters, so the test counts from here and
        // expects exactly one more call.
        const int before = controller.setParamNormalizedCalls;
        // The list hands out const items while Load is not const. Index 3 is the program at 0.75
        // in a list of five.
        EXPECT_TRUE(const_cast<Pellam::Audio::Plugin::IPreset&>(adapter->GetPresets()->GetItem(3)).Load());
        EXPECT_EQ(controller.values[2], 0.75);
        EXPECT_EQ(controller.setParamNormalizedCalls, before + 1);
        // The component handler's performEdit stores it for the next block.
        EXPECT_EQ(adapter->GetProcessor().GetParamsAdapter().GetNormalizedValue(2), 0.75);
    }

    TEST_F(VST3ProgramsTest, APresetFileRestoresComponentAndController)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        EXPECT_STREQ(adapter->GetPresetLoader()->GetFileTypes(), "*.vstpreset");
        EXPECT_STREQ(adapter->GetPresetSaver()->GetFileTypes(), "*.vstpreset");
        P::CRecord& component = RecordOf(adapter->GetComponent());
        P::CRecord& controller = RecordOf(adapter->GetController());
        component.values[0] = 0.9;
        controller.controllerValue = 0.4;
        const std::string path = m_folder + "/a.vstpreset";
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        // Everything saved is overwritten first, so a load that does nothing can't pass.
        component.values[0] = 0.1;
        controller.values[0] = 0.1;
        controller.controllerValue = 0.0;
        ASSERT_TRUE(adapter->GetPresetLoader()->Load(path.c_str()));
        EXPECT_EQ(component.values[0], 0.9);
        // The 0.9 was set on the component only, so the controller can have it only from the
        // component's saved state.
        EXPECT_EQ(controller.values[0], 0.9);
        EXPECT_EQ(controller.controllerValue, 0.4);
    }

    TEST_F(VST3ProgramsTest, APresetOfAnotherClassIsRefusedAndChangesNothing)
    {
        // The file is saved by an instance of the second class, while the Load() further down
        // creates the default class, so the two class IDs differ.
        Next().shell = true;
        auto other = Load(P::kSecondAudioClass);
        ASSERT_NE(other, nullptr);
        const std::string path = m_folder + "/b.vstpreset";
        ASSERT_TRUE(other->GetPresetSaver()->Save(path.c_str()));
        other.reset();

        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        P::CRecord& component = RecordOf(adapter->GetComponent());
        EXPECT_FALSE(adapter->GetPresetLoader()->Load(path.c_str()));
        // Refused before the component was given any state, not after a failed attempt.
        EXPECT_EQ(component.setStateCalls, 0);
        EXPECT_FALSE(adapter->GetPresetLoader()->Load((m_folder + "/missing.vstpreset").c_str()));
    }

    TEST_F(VST3ProgramsTest, APresetFileCutAtEveryLengthOrRandomIsRefusedBeforeThePlugInSeesIt)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const std::string path = m_folder + "/a.vstpreset";
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        const std::vector<char> whole = ReadFile(path);
        // The loop below changes bytes at positions 0 to 27, so the file has to be longer than
        // that.
        ASSERT_GT(whole.size(), 28u);
        P::CRecord& component = RecordOf(adapter->GetComponent());
        const std::string cut = m_folder + "/cut.vstpreset";
        // Runs from the empty file to one byte short; the full length is left out because that
        // file is valid.
        for (std::size_t length = 0; length < whole.size(); ++length)
        {
            WriteFile(cut, std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            ASSERT_FALSE(adapter->GetPresetLoader()->Load(cut.c_str())) << length;
        }
        // A fixed seed gives the same 200 files in each run, so a failure can be repeated.
        std::mt19937 random(3);
        for (int round = 0; round < 200; ++round)
        {
            std::vector<char> bytes = whole;
            for (int flips = 0; flips < 3; ++flips)
                bytes[random() % 28] = static_cast<char>(random());
            WriteFile(cut, bytes);
            // A random write can put back the byte that was there, so a successful load is
            // accepted only for content equal to the original.
            if (adapter->GetPresetLoader()->Load(cut.c_str()))
            {
                ASSERT_EQ(bytes, whole);
            }
        }
        EXPECT_EQ(component.setStateCalls, 0);
    }

    TEST_F(VST3ProgramsTest, ASaveThatFailsKeepsTheFileThatWasThere)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const std::string path = m_folder + "/a.vstpreset";
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        const std::vector<char> saved = ReadFile(path);
        // The setting counts for instances made after it, so the first adapter goes and a new one
        // is loaded with a component whose getState fails.
        adapter.reset();
        Next().componentGetStateFails = true;
        adapter = Load();
        ASSERT_NE(adapter, nullptr);
        EXPECT_FALSE(adapter->GetPresetSaver()->Save(path.c_str()));
        // Compared byte for byte: the failed save must neither truncate nor replace the earlier
        // file.
        EXPECT_EQ(ReadFile(path), saved);
        EXPECT_FALSE(adapter->GetPresetSaver()->Save((m_folder + "/no/such/folder.vstpreset").c_str()));
    }
} // namespace VST3ProgramsTest
