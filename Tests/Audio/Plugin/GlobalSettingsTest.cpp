/*
 * Exercises the global settings of a plug-in: the skin, the controller assignments of inputs and
 * outputs, the refresh rate and the program change channel. Most tests build a settings object
 * over a temporary folder, change it with values derived from a salt, and compare snapshots of its
 * whole state before and after saving, loading or failing. Loading starts from the factory values,
 * so the tests set recognisable values first in order to tell a value that was read from one that
 * was reset or left alone. Further tests count the change events and let two threads use one
 * object.
 */
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"

#include "DataPathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace GlobalSettingsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::DataModel::Objects::IParamPositionMapper;
    using PellamTests::CTestFolder;
    using PellamTests::ReadFile;
    using PellamTests::Take;
    using PellamTests::WriteFile;
    using Plugin::CAudioPluginDefaultSettings;
    using Plugin::CMIDICCSetting;
    using Plugin::IMIDICCSetting;

    using CParamList = Pellam::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo,
                                                                 Pellam::Containers::IConstVector<IConstParamInfo>>;
    using CAssignments = CAudioPluginDefaultSettings::CCCSettingsCollection;

    // Paths that only name the settings file and the default skin; everything else is "".
    class CSettingsPaths : public Plugin::CAudioPluginFilePathsBase
    {
    public:
        CSettingsPaths(const std::string& settingsFile, const std::string& defaultSkin)
        {
            m_GlobalSettingsFilePath = settingsFile.c_str();
            m_DefaultSkinFilePath = defaultSkin.c_str();
        }
    };

    // A scale whose ends are not the description's range, to tell the mapper's ends from GetMin and GetMax.
    class CReversedMapper : public IParamPositionMapper
    {
    public:
        // The scale runs downwards: position 0 is the value 100 and position 1 is the value 10.
        // The two functions are inverses, for example 55 gives 45 / 90 = 0.5, and 100 - 90 * 0.5
        // gives 55 again.
        double ValueToPosition(double value) const override { return (100.0 - value) / 90.0; }
        double PositionToValue(double position) const override { return 100.0 - 90.0 * position; }
        // The mapper has no state, so a newly made one is as good as a copy.
        IParamPositionMapper* Clone() const override { return new CReversedMapper; }
    };

    // Listens to an event and counts how often it fires. The event gets it by reference, so the
    // tests read the count from the very object they registered.
    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Parameter i ranges over -i .. 10 + i.
    void FillParams(CParamList& list, int count)
    {
        list.m_Elements.SetCount(count, false);
        for (int i = 0; i < count; ++i)
        {
            // Every parameter gets a range of its own, so a range taken from the wrong parameter
            // is noticed: parameter 2 runs from -2 to 12.
            list.m_Elements[i].SetMin(-i);
            list.m_Elements[i].SetMax(10.0 + i);
        }
    }

    // A plain value holding everything an assignment exposes, so that two of them can be compared
    // and printed in a single expectation.
    struct Assignment
    {
        int channel;
        int number;
        bool midi;
        bool automation;
        double min;
        double max;
        Plugin::EMIDICCLearnType type;
        Pellam::DataModel::EResponseCurve curve;

        // Compares every field, the doubles exactly. A range that comes back from a file slightly
        // rounded therefore counts as different.
        bool operator==(const Assignment&) const = default;
    };

    // GoogleTest uses this operator to print values in failure messages. It finds it through the
    // namespace of Assignment, so the two have to stay in the same namespace.
    std::ostream& operator<<(std::ostream& out, const Assignment& a)
    {
        return out << "{ch " << a.channel << ", cc " << a.number << ", midi " << a.midi << ", auto " << a.automation
                   << ", " << a.min << ".." << a.max << ", type " << a.type << ", curve " << a.curve << "}";
    }

    // The values fill Assignment in the order of its fields. Swapping two of the same type, such
    // as min and max, would still compile.
    Assignment Read(const IMIDICCSetting& s)
    {
        return {s.GetChannel(), s.GetNumber(), s.IsMidiEnabled(), s.IsAutomationEnabled(),
                s.GetMin(),     s.GetMax(),    s.GetType(),       s.GetCurve()};
    }

    // Keeps the order of the list, so index i in the result is item i of the collection.
    std::vector<Assignment> ReadAll(const Pellam::Containers::IConstVector<IMIDICCSetting>& list)
    {
        std::vector<Assignment> result;
        for (int i = 0; i < list.GetCount(); ++i)
            result.push_back(Read(list.GetItem(i)));
        return result;
    }

    // Works on its own copy of the text. If `from` does not occur, the text comes back unchanged,
    // so a caller would go on with the document as it was saved.
    std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    // The text without the first attribute of that name.
    std::string RemoveAttribute(std::string text, const std::string& name)
    {
        // The leading space keeps the search from matching the tail of a longer attribute name,
        // and it is erased together with the attribute.
        const std::size_t at = text.find(" " + name + "=\"");
        if (at == std::string::npos)
            return text;
        // The space, the equals sign and the opening quote make three characters besides the name,
        // so the search starts at the first character of the value. For ` a="5"` at position 0 it
        // starts at 4 and finds the closing quote at 5, and the erase then removes 5 + 1 - 0 = 6
        // characters. An empty value works too, as the search then starts on the closing quote.
        const std::size_t end = text.find('"', at + name.size() + 3);
        return text.erase(at, end + 1 - at);
    }

    // Distinct, non-default assignments, with fractions that a comma locale would garble. The factory values
    // leave the message type and the curve as they are, so kinds = false keeps those.
    void Scramble(CAssignments& list, int salt, bool kinds = true)
    {
        for (int i = 0; i < list.GetCount(); ++i)
        {
            IMIDICCSetting& s = list.GetItem(i);
            if (kinds)
            {
                s.SetType(Plugin::eMIDICCLearnTypeNote);
                s.SetCurve(Pellam::DataModel::EResponseCurve(i % 3));
            }
            // The remainder keeps channels within 1 .. 16: i + salt = 15 gives 16, and 16 wraps
            // round to 1. The number below stays within 0 .. 127 in the same way.
            s.SetChannel(1 + (i + salt) % 16);
            s.SetMidiEnabled(true);
            s.SetAutomationEnabled(i % 2 == 1);
            s.SetNumber((40 + i + salt) % 128);
            // Quarters and eighths are exact in binary, so the exact comparison holds after a save
            // and a load. The maximum lies below the minimum, for example 5.25 .. -7.125 for item
            // 0 with salt 5, so the range also has to survive without being sorted.
            s.SetMin(0.25 + i + salt);
            s.SetMax(-7.125 - i);
        }
    }

    // The state that a settings file carries, as one comparable value. The default rate and the
    // default skin are not part of it, so tests that change those check them through the getters.
    struct Snapshot
    {
        std::string skin;
        std::vector<Assignment> inputs;
        std::vector<Assignment> outputs;
        double rate;
        int channel;

        bool operator==(const Snapshot&) const = default;
    };

    // Prints both lists in full, so that a failed comparison shows which item differs.
    std::ostream& operator<<(std::ostream& out, const Snapshot& s)
    {
        out << "{skin \"" << s.skin << "\", rate " << s.rate << ", channel " << s.channel << ", inputs";
        for (const Assignment& a : s.inputs)
            out << " " << a;
        out << ", outputs";
        for (const Assignment& a : s.outputs)
            out << " " << a;
        return out << "}";
    }

    class GlobalSettingsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so no test goes on
            // without a folder of its own.
            ASSERT_FALSE(m_Folder.Path().empty());
            // The two lists differ in length, so settings that confuse inputs with outputs cannot
            // pass unnoticed.
            FillParams(m_Inputs, 5);
            FillParams(m_Outputs, 3);
        }

        // The temporary folder starts out empty, so the first Save has to create the folders in
        // this path itself.
        std::string SettingsFile() const { return m_Folder / "Preferences/Maker/Mixer/global.pref"; }
        static std::string DataFolder() { return PellamTests::ExecutableDataFolder(); }
        static std::string DefaultSkin() { return DataFolder() + "/Skins/default.xml"; }

        // A settings object as the first plug-in instance sets it up, without reading the file yet.
        std::unique_ptr<CAudioPluginDefaultSettings> Make(const CSettingsPaths& paths)
        {
            auto settings = std::make_unique<CAudioPluginDefaultSettings>(&paths);
            // Changes only the default. The current rate stays at the constructor's 50 until
            // something sets or loads it, so 40 in a later check means that Load reset the rate.
            settings->SetDefaultOutputRefreshRate(40.0);
            settings->InitParams(m_Inputs, m_Outputs);
            return settings;
        }

        // Reads everything through the public getters. The collections are sized first because the
        // getters fill the items that exist and do not add any.
        Snapshot Capture(const CAudioPluginDefaultSettings& settings) const
        {
            char* skin = nullptr;
            settings.GetSkinFile(skin);
            CAssignments inputs(m_Inputs.GetCount());
            CAssignments outputs(m_Outputs.GetCount());
            settings.GetInputCCSettings(inputs);
            settings.GetOutputCCSettings(outputs);
            return {Take(skin), ReadAll(inputs), ReadAll(outputs), settings.GetOutputRefreshRate(),
                    settings.GetProgramChangeChannel()};
        }

        // Changes every value away from its default.
        void ChangeAll(CAudioPluginDefaultSettings& settings, int salt, bool kinds = true) const
        {
            settings.SetSkinFile(("/Users/someone/Skins/custom " + std::to_string(salt) + ".xml").c_str());
            CAssignments inputs(m_Inputs.GetCount());
            CAssignments outputs(m_Outputs.GetCount());
            Scramble(inputs, salt, kinds);
            // The shift by 3 gives outputs other channels, numbers and minimums than the inputs
            // with the same index.
            Scramble(outputs, salt + 3, kinds);
            settings.SetInputCCSettings(inputs);
            settings.SetOutputCCSettings(outputs);
            // Rate and channel follow from the salt, so tests can state them as numbers: salt 3
            // gives 36.25 and channel 4, and salt 16 would wrap round to channel 1.
            settings.SetOutputRefreshRate(33.25 + salt);
            settings.SetProgramChangeChannel(1 + salt % 16);
        }

        CTestFolder m_Folder;
        // Members are initialised in the order of their declaration, and SettingsFile() reads
        // m_Folder, so the folder has to be declared before the paths.
        CSettingsPaths m_Paths{SettingsFile(), DefaultSkin()};
        CParamList m_Inputs;
        CParamList m_Outputs;
    };

    // ---- Factory assignments ----

    TEST_F(GlobalSettingsTest, FactoryAssignmentsSpreadOverChannelsOnlyWhenControllersRunOut)
    {
        struct Case
        {
            bool input;
            int count;
            int index;
            int channel;
            int number;
        };
        // With n = index for inputs and n = index + 1 for outputs, the number is n % 128 and the
        // channel 1 + (n / 128) % 16. Input 2047 gives 127 on channel 16, and input 2048 starts
        // again at 0 on channel 1. Output 127 has n = 128 and so is number 0 on channel 2. Up to
        // 127 inputs the channel is 0 instead.
        const Case cases[] = {
            // Up to 127 inputs share "any channel".
            {true, 3, 0, 0, 0},
            {true, 3, 2, 0, 2},
            {true, 127, 126, 0, 126},
            // From 128 on every input has a channel of its own, starting at 1.
            {true, 128, 0, 1, 0},
            {true, 128, 127, 1, 127},
            {true, 129, 128, 2, 0},
            {true, 2049, 2047, 16, 127},
            {true, 2049, 2048, 1, 0},
            // Outputs always start at channel 1, controller 1.
            {false, 1, 0, 1, 1},
            {false, 129, 126, 1, 127},
            {false, 129, 127, 2, 0},
            {false, 129, 128, 2, 1},
            {false, 2048, 2046, 16, 127},
            {false, 2048, 2047, 1, 0},
        };
        for (const Case& c : cases)
        {
            CParamList params;
            FillParams(params, c.count);
            CParamList none;
            CAudioPluginDefaultSettings settings(&m_Paths);
            // Only the side under test gets parameters, the other one stays empty, so this also
            // covers settings with no inputs or no outputs.
            settings.InitParams(c.input ? params : none, c.input ? none : params);
            CAssignments read(c.count);
            if (c.input)
                settings.GetInputCCSettings(read);
            else
                settings.GetOutputCCSettings(read);
            // Factory assignments have MIDI switched off, and automation switched on for inputs
            // only. For index 0 the expected minimum is -0.0, which compares equal to 0.0.
            const Assignment expected{c.channel,
                                      c.number,
                                      false,
                                      c.input,
                                      -double(c.index),
                                      10.0 + c.index,
                                      Plugin::eMIDICCLearnTypeCC,
                                      Pellam::DataModel::eResponseCurveLinear};
            EXPECT_EQ(Read(read.GetItem(c.index)), expected)
                << (c.input ? "input " : "output ") << c.index << " of " << c.count;
        }
    }

    TEST_F(GlobalSettingsTest, FactoryRangeIsTheEndsOfThePositionScale)
    {
        CParamList params;
        params.m_Elements.SetCount(1, false);
        // The parameter's own maximum is 1 while the mapper ends at 10, so the check below shows
        // which of the two was used.
        params.m_Elements[0].SetMax(1.0);
        params.m_Elements[0].SetPositionMapper(new CReversedMapper, true);
        CAudioPluginDefaultSettings settings(&m_Paths);
        settings.InitParams(params, params);
        CAssignments input(1);
        CAssignments output(1);
        settings.GetInputCCSettings(input);
        settings.GetOutputCCSettings(output);
        for (const CAssignments* list : {&input, &output})
        {
            // Position 0 gives the minimum and position 1 the maximum. On this scale that makes
            // the minimum the larger number, and the settings must not swap them.
            EXPECT_EQ(100.0, list->GetItem(0).GetMin());
            EXPECT_EQ(10.0, list->GetItem(0).GetMax());
        }
    }

    // Only min(target count, parameter count) items are written; the rule for "any channel" counts those.
    TEST_F(GlobalSettingsTest, FactoryAssignmentsFillOnlyTheCommonCount)
    {
        CParamList many;
        FillParams(many, 200);
        CAudioPluginDefaultSettings settings(&m_Paths);
        settings.InitParams(many, m_Outputs);

        // There are 200 parameters but only 100 items to fill, and 100 is within the 127 that
        // share channel 0. Going by the 200 parameters would have put item 99 on channel 1.
        CAssignments fewer(100);
        Scramble(fewer, 0);
        settings.GetDefaultInputCCSettings(fewer);
        EXPECT_EQ(0, fewer.GetItem(99).GetChannel());
        EXPECT_EQ(99, fewer.GetItem(99).GetNumber());

        // Two items more than there are output parameters. They are scrambled first, because a
        // wrong write over default values might not be visible.
        CAssignments more(m_Outputs.GetCount() + 2);
        Scramble(more, 0);
        const Assignment untouched = Read(more.GetItem(m_Outputs.GetCount()));
        settings.GetDefaultOutputCCSettings(more);
        // Scrambling had set this number to 40, so 1 proves that the items within the common count
        // were written.
        EXPECT_EQ(1, more.GetItem(0).GetNumber());
        EXPECT_EQ(untouched, Read(more.GetItem(m_Outputs.GetCount())));
    }

    TEST_F(GlobalSettingsTest, StartsFromTheConstructorsValuesWithoutReadingTheFile)
    {
        // A readable file with channel 9 is already there. The -1 expected at the end shows that
        // constructing the object does not load it.
        WriteFile(SettingsFile(), "<GlobalSettings version=\"4\" programChangeChannel=\"9\"/>");
        CAudioPluginDefaultSettings settings(&m_Paths);
        char* skin = nullptr;
        settings.GetSkinFile(skin);
        EXPECT_EQ(DefaultSkin(), Take(skin));
        char* defaultSkin = nullptr;
        settings.GetDefaultSkinFile(defaultSkin);
        EXPECT_EQ(DefaultSkin(), Take(defaultSkin));
        EXPECT_EQ(50.0, settings.GetOutputRefreshRate());
        EXPECT_EQ(50.0, settings.GetDefaultOutputRefreshRate());
        EXPECT_EQ(-1, settings.GetProgramChangeChannel());
    }

    // ---- The settings file ----

    TEST_F(GlobalSettingsTest, SaveThenLoadGivesBackEveryValue)
    {
        auto saved = Make(m_Paths);
        ChangeAll(*saved, 5);
        const Snapshot before = Capture(*saved);
        ASSERT_TRUE(saved->Save());

        auto loaded = Make(m_Paths);
        // The new object must differ first; otherwise the equality after Load could hold even if
        // Load did nothing.
        ASSERT_NE(before, Capture(*loaded));
        EXPECT_TRUE(loaded->Load());
        EXPECT_EQ(before, Capture(*loaded));
    }

    TEST_F(GlobalSettingsTest, FileHoldsTheDocumentOfVersionFour)
    {
        auto settings = Make(m_Paths);
        // Salt 0 gives the values expected below: channel 1, rate 33.25 and the skin "custom
        // 0.xml".
        ChangeAll(*settings, 0);
        ASSERT_TRUE(settings->Save());
        EXPECT_TRUE(PellamTests::IsOwnerOnlyFolder(m_Folder / "Preferences/Maker/Mixer"));

        const std::string text = ReadFile(SettingsFile());
        EXPECT_NE(std::string::npos, text.find("<GlobalSettings ")) << text;
        // The name given here does not match the root element of the file, and the document still
        // loads: the root's name is not checked when reading.
        Pellam::Serialization::CXmlDataObject document("Other", 0);
        ASSERT_TRUE(document.LoadFromFile(SettingsFile().c_str()));
        std::int32_t version = 0;
        std::int32_t channel = 0;
        double rate = 0.0;
        char* skin = nullptr;
        EXPECT_TRUE(document.ReadInt32("version", version));
        EXPECT_TRUE(document.ReadInt32("programChangeChannel", channel));
        EXPECT_TRUE(document.ReadDouble("outputRefreshRate", rate));
        EXPECT_TRUE(document.ReadString("skinFile", skin));
        EXPECT_EQ(4, version);
        EXPECT_EQ(1, channel);
        EXPECT_EQ(33.25, rate);
        EXPECT_EQ("/Users/someone/Skins/custom 0.xml", Take(skin));

        struct ListCase
        {
            const char* name;
            int count;
        };
        for (const ListCase& list : {ListCase{"inputCCSettings", 5}, ListCase{"outputCCSettings", 3}})
        {
            // The list's count and items, read back through the items' own record.
            struct CCountReader : Pellam::Serialization::IDeSerialize
            {
                bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
                {
                    CMIDICCSetting item;
                    // The count has to be read first, since the item names are built from it. With
                    // a count of 5, item4 must exist and item5 must not, which shows that the
                    // count and the stored items agree.
                    return stream.ReadInt32("itemCount", m_Count) &&
                           stream.ReadObject(("item" + std::to_string(m_Count - 1)).c_str(), item) &&
                           !stream.ReadObject(("item" + std::to_string(m_Count)).c_str(), item);
                }
                // Starts at an impossible count, so a list that is never read cannot match the
                // expected one.
                std::int32_t m_Count = -1;
            } reader;
            EXPECT_TRUE(document.ReadObject(list.name, reader)) << list.name;
            EXPECT_EQ(list.count, reader.m_Count) << list.name;
        }
    }

    TEST_F(GlobalSettingsTest, SkinInsideTheDataFolderIsStoredRelativeToIt)
    {
        struct Case
        {
            std::string skin;
            std::string stored;
        };
        const std::string data = DataFolder();
        std::string upper = data;
        // toupper is undefined for negative values, and a plain char outside ASCII can be
        // negative, hence the cast to unsigned char.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const Case cases[] = {
            {data + "/Skins/dark.xml", "Skins/dark.xml"},
            {data + "/dark.xml", "dark.xml"},
            {"/elsewhere/Skins/dark.xml", "/elsewhere/Skins/dark.xml"},
            // Folders differing only in case are different folders here, so such a path stays absolute.
            {upper + "/Skins/dark.xml", upper + "/Skins/dark.xml"},
            // A folder merely starting with the data folder's name is not inside it.
            {data + "x/dark.xml", data + "x/dark.xml"},
            {"", ""},
        };
        for (const Case& c : cases)
        {
            auto settings = Make(m_Paths);
            settings->SetSkinFile(c.skin.c_str());
            ASSERT_TRUE(settings->Save());
            Pellam::Serialization::CXmlDataObject document("GlobalSettings", 0);
            ASSERT_TRUE(document.LoadFromFile(SettingsFile().c_str()));
            char* stored = nullptr;
            EXPECT_TRUE(document.ReadString("skinFile", stored));
            // An empty text may be delivered as a null pointer, so null is treated as "" before
            // the comparison.
            EXPECT_EQ(c.stored, stored != nullptr ? Take(stored) : std::string()) << c.skin;

            auto loaded = Make(m_Paths);
            // Reading has to undo the shortening: "Skins/dark.xml" must come back as the full path
            // inside the data folder, while absolute paths come back as they were stored.
            EXPECT_TRUE(loaded->Load()) << c.skin;
            char* read = nullptr;
            loaded->GetSkinFile(read);
            EXPECT_EQ(c.skin, Take(read));
        }
    }

    // Version 2 files have no refresh rate and version 3 files no program change channel: whatever they hold,
    // those values read as the default rate and -1.
    TEST_F(GlobalSettingsTest, OlderVersionsReadTheirOwnAttributesOnly)
    {
        struct Case
        {
            const char* name;
            const char* versionAttribute;
            bool keepRateAndChannel;
            double rate;
            int channel;
            bool complete;
        };
        // The last column is the result of Load. It is false when the version is absent or when a
        // value that this version should hold is absent, although everything else is still read.
        // An unknown higher version such as 9 is read like version 4.
        const Case cases[] = {
            {"no version", "", true, 40.0, -1, false},
            {"version 2", " version=\"2\"", true, 40.0, -1, true},
            {"version 3", " version=\"3\"", true, 12.5, -1, true},
            {"version 4", " version=\"4\"", true, 12.5, 11, true},
            {"version 9", " version=\"9\"", true, 12.5, 11, true},
            // A version 4 file without them leaves the rate reset by Load and the channel as it was.
            {"version 4, values missing", " version=\"4\"", false, 40.0, 7, false},
        };
        auto source = Make(m_Paths);
        ChangeAll(*source, 2);
        // 12.5 and 11 differ from the default rate 40, from -1 and from the 7 set before loading,
        // so each possible origin of a value can be told apart.
        source->SetOutputRefreshRate(12.5);
        source->SetProgramChangeChannel(11);
        ASSERT_TRUE(source->Save());
        const std::string saved = ReadFile(SettingsFile());
        const Snapshot written = Capture(*source);

        for (const Case& c : cases)
        {
            // Relies on the version being the first attribute of the saved root. Everything else
            // in the document stays as it was written.
            std::string text = ReplaceFirst(saved, "<GlobalSettings version=\"4\"",
                                            std::string("<GlobalSettings") + c.versionAttribute);
            if (!c.keepRateAndChannel)
                text = RemoveAttribute(RemoveAttribute(text, "outputRefreshRate"), "programChangeChannel");
            WriteFile(SettingsFile(), text);

            auto settings = Make(m_Paths);
            // Set before loading, so that 7 afterwards means the channel was left alone, -1 that
            // it was reset and 11 that it was read.
            settings->SetProgramChangeChannel(7);
            EXPECT_EQ(c.complete, settings->Load()) << c.name;
            // The skin and both lists are expected in every case, even without a version; only the
            // rate and the channel depend on it.
            Snapshot expected = written;
            expected.rate = c.rate;
            expected.channel = c.channel;
            EXPECT_EQ(expected, Capture(*settings)) << c.name;
        }
    }

    TEST_F(GlobalSettingsTest, StoredItemCountNeverResizesTheAssignments)
    {
        CParamList three;
        FillParams(three, 3);
        CParamList seven;
        FillParams(seven, 7);
        CSettingsPaths paths(SettingsFile(), DefaultSkin());

        // Written by a plug-in with 5 inputs, read by ones with 3 and 7.
        auto source = Make(paths);
        ChangeAll(*source, 4);
        ASSERT_TRUE(source->Save());
        const Snapshot written = Capture(*source);

        struct Case
        {
            const CParamList* inputs;
            bool complete;
        };
        // With 3 inputs, the stored items 3 and 4 are ignored and Load succeeds. With 7 inputs,
        // the file has nothing for items 5 and 6, so Load returns false but still keeps the five
        // it found.
        for (const Case& c : {Case{&three, true}, Case{&seven, false}})
        {
            CAudioPluginDefaultSettings settings(&paths);
            settings.SetDefaultOutputRefreshRate(40.0);
            settings.InitParams(*c.inputs, m_Outputs);
            CAssignments factory(c.inputs->GetCount());
            settings.GetDefaultInputCCSettings(factory);

            EXPECT_EQ(c.complete, settings.Load()) << c.inputs->GetCount();
            // One item more than there are inputs. Had the stored count enlarged the settings' own
            // list, this item would be overwritten as well.
            CAssignments read(c.inputs->GetCount() + 1);
            Scramble(read, 9);
            const Assignment beyond = Read(read.GetItem(c.inputs->GetCount()));
            settings.GetInputCCSettings(read);
            EXPECT_EQ(beyond, Read(read.GetItem(c.inputs->GetCount()))) << "the collection grew";
            // The file holds items 0 to 4; any later item must still have the factory value
            // captured before Load.
            for (int i = 0; i < c.inputs->GetCount(); ++i)
                EXPECT_EQ(i < 5 ? written.inputs[i] : Read(factory.GetItem(i)), Read(read.GetItem(i))) << i;
        }
    }

    // Files that cannot be read, or hold values that make no sense, leave the factory values and report failure;
    // none may crash.
    TEST_F(GlobalSettingsTest, MalformedFilesLeaveTheFactoryValues)
    {
        struct Case
        {
            const char* name;
            std::string content;
            int channel;     // kept (7) unless the document says otherwise or is too old to hold one (-1)
            bool holdsItem0; // an input item whose channel is 3
        };
        auto good = Make(m_Paths);
        ChangeAll(*good, 1);
        ASSERT_TRUE(good->Save());
        const std::string whole = ReadFile(SettingsFile());
        // Builds a list that announces `count` items but holds only item0, and of that only the
        // channel.
        const auto withItems = [](const std::string& count) {
            return "<GlobalSettings version=\"4\"><inputCCSettings itemCount=\"" + count +
                   "\"><item0 channel=\"3\"/></inputCCSettings></GlobalSettings>";
        };
        // 100000 opening tags that are never closed: a parser that calls itself once for each
        // level would need as many stack frames.
        std::string nested = "<GlobalSettings version=\"4\">";
        for (int i = 0; i < 100000; ++i)
            nested += "<inputCCSettings>";
        // The first text is given with its length because it contains zero bytes, at which a
        // constructor from a plain C string would stop. The channel -4294967296 is -2^32, whose
        // low 32 bits are all 0, so a reader that merely cut it down would store 0 instead of
        // keeping 7. For the last two cases the list is walked by the settings' own number of
        // items, so item0 is read however odd the stored count is.
        const Case cases[] = {
            {"garbage bytes", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xff\xfe", 18), 7, false},
            {"empty", "", 7, false},
            {"truncated", whole.substr(0, whole.size() / 2), 7, false},
            {"cut in a tag", whole.substr(0, whole.find("outputRefreshRate") + 5), 7, false},
            {"angle brackets", "<GlobalSettings>" + std::string(200000, '<') + std::string(200000, '>'), 7, false},
            {"deeply nested", nested, 7, false},
            // Any root name is read; this one holds none of the values, not even a version.
            {"wrong root", "<Preset gain=\"0.5\"><band/></Preset>", -1, false},
            // Texts that are no numbers read as 0, which is no refresh rate.
            {"values of the wrong type",
             "<GlobalSettings version=\"4\" outputRefreshRate=\"fast\" inputCCSettings=\"x\"/>", 7, false},
            {"version of the wrong type", "<GlobalSettings version=\"four\" outputRefreshRate=\"12\"/>", -1, false},
            {"negative rate, no such channel",
             "<GlobalSettings version=\"4\" outputRefreshRate=\"-50\" programChangeChannel=\"17\"/>", 7, false},
            {"out of range numbers",
             "<GlobalSettings version=\"99999999999999999999\" programChangeChannel=\"-4294967296\"/>", 7, false},
            {"negative item count", withItems("-5"), 7, true},
            {"huge item count", withItems("2147483647"), 7, true},
        };
        auto factory = Make(m_Paths);
        for (const Case& c : cases)
        {
            WriteFile(SettingsFile(), c.content);
            auto settings = Make(m_Paths);
            // The message type and the curve stay as they are here, because going back to the
            // factory values does not reset them and the comparison with an untouched object would
            // then fail.
            ChangeAll(*settings, 3, false);
            settings->SetProgramChangeChannel(7);
            EXPECT_FALSE(settings->Load()) << c.name;

            Snapshot expected = Capture(*factory);
            // The reference object never called Load and still has the constructor's rate of 50,
            // whereas a Load that finds no usable rate sets the default, 40.
            expected.rate = 40.0;
            expected.channel = c.channel;
            Snapshot actual = Capture(*settings);
            if (c.holdsItem0)
            {
                // Channel 3 can only come from the file: ChangeAll had stored 4 and the factory
                // value is 0. The item is then replaced by the expected one, so that the
                // comparison below covers the rest of the state.
                EXPECT_EQ(3, actual.inputs[0].channel) << c.name;
                actual.inputs[0] = expected.inputs[0];
            }
            EXPECT_EQ(expected, actual) << c.name;
        }
    }

    TEST_F(GlobalSettingsTest, UnreadableFileLeavesTheFactoryValues)
    {
        // A folder at the path of the file: something exists there, but it cannot be read as a
        // document.
        PellamTests::MakeFolder(SettingsFile());
        auto factory = Make(m_Paths);
        auto settings = Make(m_Paths);
        ChangeAll(*settings, 3, false);
        EXPECT_FALSE(settings->Load());
        Snapshot expected = Capture(*factory);
        expected.rate = 40.0;
        // ChangeAll with salt 3 had set 1 + 3 = 4. As no document could be read, the channel keeps
        // that value, while the skin, the lists and the rate are reset.
        expected.channel = 4;
        EXPECT_EQ(expected, Capture(*settings));
    }

    // A save that fails half-way leaves the previous file whole, and says so.
    TEST_F(GlobalSettingsTest, FailedWriteKeepsThePreviousFile)
    {
        // 40 inputs make the file several times larger than the 1024 bytes allowed later, so the
        // limit is certain to stop the write part of the way.
        CParamList many;
        FillParams(many, 40);
        auto settings = std::make_unique<CAudioPluginDefaultSettings>(&m_Paths);
        settings->InitParams(many, m_Outputs);
        ASSERT_TRUE(settings->Save());
        const std::string previous = ReadFile(SettingsFile());
        ASSERT_GT(previous.size(), 4096u);

        // A change after the first save, so that a file replaced by the second one could not have
        // the same content.
        settings->SetProgramChangeChannel(12);
        struct rlimit saved = {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Past the limit writes fail with EFBIG, as on a full disk, instead of raising the signal.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays where it was, which lets the
        // process raise the soft one again without special rights.
        limited.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = settings->Save();
        // The limit and the signal handler apply to the whole process, so both are restored before
        // anything is checked; otherwise later tests and their output would run under them too.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);

        EXPECT_FALSE(written);
        EXPECT_EQ(previous, ReadFile(SettingsFile()));
        // Nothing but the settings file may remain in the folder, so a partly written temporary
        // file has to be removed when the save fails.
        std::vector<std::string> entries;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(SettingsFile()).parent_path()))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{"global.pref"}, entries);
    }

    TEST_F(GlobalSettingsTest, SaveWithoutAFolderWritesNothing)
    {
        // A file where the preferences folder should be.
        WriteFile(m_Folder / "Preferences", "not a folder");
        auto settings = Make(m_Paths);
        EXPECT_FALSE(settings->Save());
        EXPECT_EQ("not a folder", ReadFile(m_Folder / "Preferences"));
    }

    // Without a path, Load returns before it resets anything. That differs from a path whose file
    // cannot be read, where the factory values are put in place.
    TEST_F(GlobalSettingsTest, NoSettingsPathKeepsEverythingAsItIs)
    {
        const CSettingsPaths noFile("", DefaultSkin());
        auto settings = Make(noFile);
        ChangeAll(*settings, 6);
        const Snapshot before = Capture(*settings);
        EXPECT_FALSE(settings->Save());
        EXPECT_FALSE(settings->Load());
        EXPECT_EQ(before, Capture(*settings));
        // A save without a path must not fall back to some other place in the folder.
        EXPECT_TRUE(std::filesystem::is_empty(m_Folder.Path()));
    }

    TEST_F(GlobalSettingsTest, IncrementalStreamsKeepWhatTheyLack)
    {
        auto settings = Make(m_Paths);
        ChangeAll(*settings, 2);
        Snapshot expected = Capture(*settings);

        // An incremental stream carries only what changed. An absent value therefore means
        // "unchanged", and reading it is a success.
        Pellam::Serialization::CIncrementalMemDataObject step(nullptr, true, nullptr);
        ASSERT_TRUE(step.WriteDouble("outputRefreshRate", 25.0));
        // No version, no skin, no lists: an undo step that only changed the rate.
        EXPECT_TRUE(settings->DeSerializeFrom(step));
        expected.rate = 25.0;
        EXPECT_EQ(expected, Capture(*settings));

        // The same single value in a complete stream counts as an incomplete document, so reading
        // returns false. The skin and the lists still keep their values: it is Load that puts the
        // factory values in place first, not DeSerializeFrom.
        Pellam::Serialization::CMemDataObject complete;
        ASSERT_TRUE(complete.WriteDouble("outputRefreshRate", 26.0));
        EXPECT_FALSE(settings->DeSerializeFrom(complete));
        // Without a version the rate is the default and the channel -1, whatever the stream holds.
        expected.rate = 40.0;
        expected.channel = -1;
        EXPECT_EQ(expected, Capture(*settings));
    }

    // Uses the real path class instead of the fixed test paths, with the standard folders
    // redirected to temporary ones by the base class.
    class GlobalSettingsDataPathsTest : public PellamTests::CTemporaryStandardFolders
    {};

    TEST_F(GlobalSettingsDataPathsTest, FileLiesInTheUsersPreferencesFolder)
    {
        const Plugin::CAudioPluginDllFilePaths paths(nullptr);
        const std::string file = paths.GetGlobalSettingsFilePath();
        // rfind with start position 0 can only match at the very beginning, which makes this a
        // test for the prefix.
        ASSERT_EQ(0u, file.rfind(Preferences() + "/", 0)) << file;
        CAudioPluginDefaultSettings settings(&paths);
        settings.SetProgramChangeChannel(3);
        EXPECT_TRUE(settings.Save());
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        // Neither object was given parameters, so this also shows that empty assignment lists are
        // saved and loaded as a complete document.
        CAudioPluginDefaultSettings loaded(&paths);
        EXPECT_TRUE(loaded.Load());
        EXPECT_EQ(3, loaded.GetProgramChangeChannel());
    }

    // ---- Events ----

    class GlobalSettingsEventsTest : public GlobalSettingsTest
    {
    protected:
        void SetUp() override
        {
            // The base has to run first: it fills the parameter lists that Make passes to the
            // settings.
            GlobalSettingsTest::SetUp();
            m_Settings = Make(m_Paths);
            m_Settings->GetInputCCSettingsChangedEvent().AddListener(m_Input);
            m_Settings->GetOutputCCSettingsChangedEvent().AddListener(m_Output);
            m_Settings->GetSettingsChangedEvent().AddListener(m_Any);
            m_Settings->GetOutputRefreshRateChangedEvent().AddListener(m_Rate);
        }

        // The order is input list, output list, general settings, refresh rate; the expected
        // vectors in the tests below depend on it.
        std::vector<int> Counts() const { return {m_Input.m_Count, m_Output.m_Count, m_Any.m_Count, m_Rate.m_Count}; }

        std::unique_ptr<CAudioPluginDefaultSettings> m_Settings;
        CCountingCommand m_Input;
        CCountingCommand m_Output;
        CCountingCommand m_Any;
        CCountingCommand m_Rate;
    };

    // Each list's event fires on every call, even one that changes nothing; its items' own events only where a
    // value changed; and a listener may read the list back from within.
    TEST_F(GlobalSettingsEventsTest, AssignmentListsNotifyOnEveryCall)
    {
        // Describes one of the two lists through pointers to its setter and getter, so the same
        // steps run for inputs and for outputs.
        struct Side
        {
            const char* name;
            void (CAudioPluginDefaultSettings::*set)(const Pellam::Containers::IConstVector<IMIDICCSetting>&);
            void (CAudioPluginDefaultSettings::*get)(Pellam::Containers::IVector<IMIDICCSetting>&) const;
            const CParamList* params;
            std::vector<int> countsAfterOneCall;
        };
        const Side sides[] = {
            {"input",
             &CAudioPluginDefaultSettings::SetInputCCSettings,
             &CAudioPluginDefaultSettings::GetInputCCSettings,
             &m_Inputs,
             {1, 0, 0, 0}},
            {"output",
             &CAudioPluginDefaultSettings::SetOutputCCSettings,
             &CAudioPluginDefaultSettings::GetOutputCCSettings,
             &m_Outputs,
             {0, 1, 0, 0}},
        };
        for (const Side& side : sides)
        {
            // The counters belong to the fixture and would otherwise carry the first side's events
            // into the second round.
            m_Input.m_Count = m_Output.m_Count = m_Any.m_Count = m_Rate.m_Count = 0;
            const int count = side.params->GetCount();
            // Only item 1 changes, and only in the first call; the longer source's extra item is ignored.
            CAssignments given(count + 1);
            (m_Settings.get()->*side.get)(given);
            // The factory numbers of item 1 are 1 for inputs and 2 for outputs, so 77 is a real
            // change on both sides.
            given.GetItem(1).SetNumber(77);
            given.GetItem(count).SetNumber(99);

            // Watch the stored items through a listener that reads them back while the list is locked.
            struct CReadBack : Pellam::Core::ICommand
            {
                // Runs inside the setter, on the same thread. If the getter needed a lock that
                // this thread could not take a second time, the test would hang here.
                void Execute() override
                {
                    CAssignments copy(m_Count);
                    (m_Owner->*m_Get)(copy);
                    m_Seen.push_back(copy.GetItem(1).GetNumber());
                }
                CAudioPluginDefaultSettings* m_Owner;
                void (CAudioPluginDefaultSettings::*m_Get)(Pellam::Containers::IVector<IMIDICCSetting>&) const;
                int m_Count;
                std::vector<int> m_Seen;
            } readBack;
            // The owner, the getter and the count have no initial values, so they must be set
            // before the listener is registered and can be called.
            readBack.m_Owner = m_Settings.get();
            readBack.m_Get = side.get;
            readBack.m_Count = count;
            Pellam::Core::IEventProvider& event = side.set == &CAudioPluginDefaultSettings::SetInputCCSettings
                                                      ? m_Settings->GetInputCCSettingsChangedEvent()
                                                      : m_Settings->GetOutputCCSettingsChangedEvent();
            event.AddListener(readBack);

            (m_Settings.get()->*side.set)(given);
            EXPECT_EQ(side.countsAfterOneCall, Counts()) << side.name;
            (m_Settings.get()->*side.set)(given);
            std::vector<int> twice = side.countsAfterOneCall;
            // The second call passes the same list again and changes nothing, yet the event has to
            // fire once more, which doubles each count.
            for (int& n : twice)
                n *= 2;
            EXPECT_EQ(twice, Counts()) << side.name;
            // Both calls saw 77, the first one included: the items are already stored when the
            // event fires.
            EXPECT_EQ((std::vector<int>{77, 77}), readBack.m_Seen) << side.name;
            // The listener is local to this round of the loop while the settings live on, so it
            // has to be removed before it is destroyed.
            event.RemoveListener(readBack);
        }
    }

    // Copies go through the items' setters, so only the items that really change notify.
    TEST_F(GlobalSettingsEventsTest, CopiesNotifyOnlyItemsThatChange)
    {
        CAssignments given(m_Inputs.GetCount());
        m_Settings->GetInputCCSettings(given);
        given.GetItem(2).SetMidiEnabled(true);

        CAssignments target(m_Inputs.GetCount());
        // The target takes the current values before any listener is attached. The changes made by
        // this first copy are therefore not counted.
        m_Settings->GetInputCCSettings(target);
        // Sized once and never grown afterwards, because the events hold references to its
        // elements.
        std::vector<CCountingCommand> itemEvents(target.GetCount());
        for (int i = 0; i < target.GetCount(); ++i)
            target.GetItem(i).GetChangedEvent().AddListener(itemEvents[i]);

        m_Settings->SetInputCCSettings(given);
        // The first copy switches item 2 on and notifies once. The second finds every value equal,
        // so the count of item 2 stays at 1 and the others at 0.
        m_Settings->GetInputCCSettings(target);
        m_Settings->GetInputCCSettings(target);
        for (int i = 0; i < target.GetCount(); ++i)
            EXPECT_EQ(i == 2 ? 1 : 0, itemEvents[i].m_Count) << i;
    }

    TEST_F(GlobalSettingsEventsTest, RefreshRateNotifiesOnlyWhenItChanges)
    {
        struct Case
        {
            double rate;
            int events;
            double stored;
        };
        // The event counts add up over the rows. 50 is already the current rate and raises
        // nothing; 60 raises the first event, and repeating it none. NaN is refused and leaves 60.
        // Going to -0.0 is the second event, and 0.0 compares equal to it, so no third one
        // follows.
        const Case cases[] = {
            {50.0, 0, 50.0}, {60.0, 1, 60.0}, {60.0, 1, 60.0}, {std::numeric_limits<double>::quiet_NaN(), 1, 60.0},
            {-0.0, 2, -0.0}, {0.0, 2, 0.0},
        };
        ASSERT_EQ(50.0, m_Settings->GetOutputRefreshRate());
        for (const Case& c : cases)
        {
            m_Settings->SetOutputRefreshRate(c.rate);
            EXPECT_EQ(c.events, m_Rate.m_Count) << c.rate;
            EXPECT_EQ(c.stored, m_Settings->GetOutputRefreshRate()) << c.rate;
        }
        EXPECT_EQ((std::vector<int>{0, 0, 0, 2}), Counts());
    }

    TEST_F(GlobalSettingsEventsTest, OtherChangesRaiseNothing)
    {
        ChangeAll(*m_Settings, 1);
        ASSERT_TRUE(m_Settings->Save());
        // The changes made so far do raise events, so the rest of the test compares with these
        // counts instead of with zero.
        const std::vector<int> afterChanges = Counts();

        m_Settings->SetSkinFile("/other.xml");
        m_Settings->SetProgramChangeChannel(16);
        m_Settings->SetDefaultOutputRefreshRate(90.0);
        // Resetting the lists to factory values, like the loading and saving after it, must not
        // notify, although the stored values really change.
        m_Settings->InitParams(m_Inputs, m_Outputs);
        EXPECT_TRUE(m_Settings->Load());
        EXPECT_TRUE(m_Settings->Save());
        EXPECT_EQ(afterChanges, Counts());
        EXPECT_EQ(0, m_Any.m_Count);
        // Load took the file's rate over the new default without a word.
        EXPECT_EQ(34.25, m_Settings->GetOutputRefreshRate());
    }

    // ---- Threads ----

    // One thread changes the settings while another reads them: every read is a whole value that one of the
    // writes stored.
    TEST_F(GlobalSettingsTest, ReadersAndWritersOnTwoThreads)
    {
        auto settings = Make(m_Paths);
        const std::string skins[] = {"/a/first.xml", "/b/second skin with a longer name.xml"};
        CAssignments uniform(m_Inputs.GetCount());
        // Makes all items alike before the threads start. The factory numbers run from 0 to 4, so
        // a read that came before the first write would otherwise look like a mixed one.
        settings->SetInputCCSettings(uniform);
        std::thread writer([&] {
            CAssignments list(m_Inputs.GetCount());
            for (int round = 0; round < 200; ++round)
            {
                // Every item gets the same number within one round, so a list with two different
                // numbers must have been read in the middle of a write.
                for (int i = 0; i < list.GetCount(); ++i)
                    list.GetItem(i).SetNumber(round % 100);
                settings->SetInputCCSettings(list);
                settings->SetSkinFile(skins[round % 2].c_str());
                // Gives 10 .. 16, as round % 7 is at most 6; the reader accepts just this range
                // and the initial 50. The channel below runs from 0 to 16.
                settings->SetOutputRefreshRate(10.0 + round % 7);
                settings->SetProgramChangeChannel(round % 17);
            }
        });
        // Only the reading thread touches this flag, so it needs no lock. It collects all rounds
        // into one result.
        bool consistent = true;
        CAssignments read(m_Inputs.GetCount());
        for (int round = 0; round < 200; ++round)
        {
            settings->GetInputCCSettings(read);
            for (int i = 1; i < read.GetCount(); ++i)
                consistent = consistent && read.GetItem(i).GetNumber() == read.GetItem(0).GetNumber();
            char* skin = nullptr;
            settings->GetSkinFile(skin);
            const std::string text = Take(skin);
            // The default skin is allowed because the reader may come before the first write. Any
            // other text would be a mixture of two values.
            consistent = consistent && (text == DefaultSkin() || text == skins[0] || text == skins[1]);
            const double rate = settings->GetOutputRefreshRate();
            consistent = consistent && (rate == 50.0 || (rate >= 10.0 && rate <= 16.0));
            // Only the upper end is checked, since the channel is still -1 until the writer first
            // sets it.
            consistent = consistent && settings->GetProgramChangeChannel() <= 16;
        }
        // The writer uses the settings and the skins by reference, so it has to finish before
        // these locals are destroyed.
        writer.join();
        EXPECT_TRUE(consistent);
    }
} // namespace GlobalSettingsTest
