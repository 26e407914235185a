/*
 * Checks that a connections record starts at fixed defaults, takes over every entry of another
 * source, and returns to the defaults when given null. A fake source answers each pointer getter
 * with an address of its own, so an entry copied into the wrong place shows up as a wrong address.
 * One helper lists the pointer entries of any source in a fixed order, which lets the fake and the
 * record be compared position by position. The host name and the options are no such pointers and
 * are checked separately, including the length limit of the name and how long the copied text
 * lives.
 */
#include <gtest/gtest.h>

#include "Pellam/Audio/Plugin/CGUIConnections.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace GUIConnectionsTest
{
    namespace Plugin = Pellam::Audio::Plugin;

    // A source whose every pointer entry is a distinct address that is never dereferenced.
    class CFakeConnections : public Plugin::IPluginGUIConnections
    {
    public:
        // The address of slot `index` serves as the pointer, whatever type T is. It may only be
        // compared, since no T lives there. The const_cast is needed because m_Slots is const
        // inside a const method, while most getters return pointers to non-const types. An index
        // must stay within 0 .. 34, the bounds of m_Slots.
        template <class T> T* Entry(int index) const
        {
            return reinterpret_cast<T*>(const_cast<char*>(&m_Slots[index]));
        }

        const Pellam::Audio::DSP::IConstFilterProductInfo* GetProductInfo() const override
        {
            return Entry<const Pellam::Audio::DSP::IConstFilterProductInfo>(0);
        }
        Pellam::DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override
        {
            return Entry<Pellam::DataModel::Objects::ICustomPropertyInitFactory>(1);
        }
        const Pellam::Audio::DSP::IProcessInfo* GetProcessInfo() const override
        {
            return Entry<const Pellam::Audio::DSP::IProcessInfo>(2);
        }
        // Entry 3 is real text instead of a slot address, because the record reads its characters.
        // The pointer is good only until m_HostName is changed or destroyed.
        const char* GetHostContextName() const override { return m_HostName.c_str(); }
        Pellam::Core::TIConstValue<int>* GetConnectedInputsCount() const override
        {
            return Entry<Pellam::Core::TIConstValue<int>>(4);
        }
        Pellam::Core::TIConstValue<int>* GetConnectedOutputsCount() const override
        {
            return Entry<Pellam::Core::TIConstValue<int>>(5);
        }
        Pellam::Core::TIConstValue<int>* GetInputBusesCount() const override
        {
            return Entry<Pellam::Core::TIConstValue<int>>(6);
        }
        Pellam::Core::TIConstValue<int>* GetOutputBusesCount() const override
        {
            return Entry<Pellam::Core::TIConstValue<int>>(7);
        }
        Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>* GetInputParams() const override
        {
            return Entry<Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>>(8);
        }
        CStringFactories* GetInputStrings() const override { return Entry<CStringFactories>(9); }
        CCurveFactories* GetInputCurves() const override { return Entry<CCurveFactories>(10); }
        CSurfaceFactories* GetInputSurfaces() const override { return Entry<CSurfaceFactories>(11); }
        CCustomPropertyFactories* GetInputCustomProperties() const override
        {
            return Entry<CCustomPropertyFactories>(12);
        }
        Pellam::Containers::IVector<Pellam::DataModel::IConstCaptureParam>* GetOutputParams() const override
        {
            return Entry<Pellam::Containers::IVector<Pellam::DataModel::IConstCaptureParam>>(13);
        }
        Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>* GetPrivateOutputParams() const override
        {
            return Entry<Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>>(14);
        }
        COutputStringFactories* GetOutputStrings() const override { return Entry<COutputStringFactories>(15); }
        COutputCurveFactories* GetOutputCurves() const override { return Entry<COutputCurveFactories>(16); }
        COutputSurfaceFactories* GetOutputSurfaces() const override { return Entry<COutputSurfaceFactories>(17); }
        COutputCustomPropertyFactories* GetOutputCustomProperties() const override
        {
            return Entry<COutputCustomPropertyFactories>(18);
        }
        Plugin::IAudioPluginModel* GetPluginModel() const override { return Entry<Plugin::IAudioPluginModel>(19); }
        Pellam::Serialization::ISerializable* GetPluginState() const override
        {
            return Entry<Pellam::Serialization::ISerializable>(20);
        }
        Pellam::Serialization::IHistoryManager* GetUndoHistory() const override
        {
            return Entry<Pellam::Serialization::IHistoryManager>(21);
        }
        Plugin::IMIDIController* GetMIDIController() const override { return Entry<Plugin::IMIDIController>(22); }
        Plugin::IAudioPluginDefaultSettings* GetDefaultSettings() const override
        {
            return Entry<Plugin::IAudioPluginDefaultSettings>(23);
        }
        Pellam::Core::TIValue<bool>* GetMIDIInputDefault() const override
        {
            return Entry<Pellam::Core::TIValue<bool>>(24);
        }
        Pellam::Core::TIValue<bool>* GetMIDIOutputDefault() const override
        {
            return Entry<Pellam::Core::TIValue<bool>>(25);
        }
        Pellam::Core::TIValue<int>* GetProgramChangeChannel() const override
        {
            return Entry<Pellam::Core::TIValue<int>>(26);
        }
        Plugin::IPresetsManager* GetPresetsManager() const override { return Entry<Plugin::IPresetsManager>(27); }
        const Plugin::IAudioPluginDataPath* GetFilePaths() const override
        {
            return Entry<const Plugin::IAudioPluginDataPath>(28);
        }
        Pellam::Core::TIConstValue<double>* GetSampleRate() const override
        {
            return Entry<Pellam::Core::TIConstValue<double>>(29);
        }
        Pellam::Core::TIConstValue<double>* GetMaxBlockSize() const override
        {
            return Entry<Pellam::Core::TIConstValue<double>>(30);
        }
        // Entry 31 is returned by reference and its fields are read, so it needs a real object;
        // slot 31 stays unused, like slot 3.
        const Plugin::PluginGUIOptions& GetOptions() const override { return m_Options; }
        Pellam::Core::ICommand* GetPeriodicCommand() const override { return Entry<Pellam::Core::ICommand>(32); }
        Pellam::AppEngine::CModelState* GetModelStateHolder() const override
        {
            return Entry<Pellam::AppEngine::CModelState>(33);
        }
        Plugin::ICustomPropertyFactory* GetDSPStateFactory() const override
        {
            return Entry<Plugin::ICustomPropertyFactory>(34);
        }

        // Public, so that a test can set the name and the options before it copies from the
        // source.
        std::string m_HostName = "Host";
        Plugin::PluginGUIOptions m_Options;

    private:
        // One byte for each entry number is enough, as neighbouring bytes already have different
        // addresses. A new entry needs a larger array as well as a new index.
        char m_Slots[35] = {};
    };

    // The pointer entries of a record, by number; 3 (text) and 31 (options) are compared on their own.
    std::vector<const void*> PointerEntries(const Plugin::IPluginGUIConnections& c)
    {
        // The order matches the indices passed to Entry above, and the two nullptr items hold
        // places 3 and 31. Without them every later entry would move up, and the number in a
        // failure message would no longer name the right entry.
        return {c.GetProductInfo(),
                c.GetCustomPropertyInitFactory(),
                c.GetProcessInfo(),
                nullptr,
                c.GetConnectedInputsCount(),
                c.GetConnectedOutputsCount(),
                c.GetInputBusesCount(),
                c.GetOutputBusesCount(),
                c.GetInputParams(),
                c.GetInputStrings(),
                c.GetInputCurves(),
                c.GetInputSurfaces(),
                c.GetInputCustomProperties(),
                c.GetOutputParams(),
                c.GetPrivateOutputParams(),
                c.GetOutputStrings(),
                c.GetOutputCurves(),
                c.GetOutputSurfaces(),
                c.GetOutputCustomProperties(),
                c.GetPluginModel(),
                c.GetPluginState(),
                c.GetUndoHistory(),
                c.GetMIDIController(),
                c.GetDefaultSettings(),
                c.GetMIDIInputDefault(),
                c.GetMIDIOutputDefault(),
                c.GetProgramChangeChannel(),
                c.GetPresetsManager(),
                c.GetFilePaths(),
                c.GetSampleRate(),
                c.GetMaxBlockSize(),
                nullptr,
                c.GetPeriodicCommand(),
                c.GetModelStateHolder(),
                c.GetDSPStateFactory()};
    }

    // Serves both for a fresh record and for one that was filled and then reset, so both must end
    // in exactly the same state.
    void ExpectDefaults(const Plugin::CGUIConnections& record)
    {
        for (const void* entry : PointerEntries(record))
            EXPECT_EQ(nullptr, entry);
        // The default name is an empty text, not a null pointer; EXPECT_STREQ tells the two apart.
        EXPECT_STREQ("", record.GetHostContextName());
        const Plugin::PluginGUIOptions& o = record.GetOptions();
        EXPECT_TRUE(o.saveStateEnabled);
        EXPECT_EQ(128, o.undoHistorySize);
        EXPECT_TRUE(o.skinOptionsShown);
        EXPECT_EQ(2, o.defaultPresetMode);
        EXPECT_FALSE(o.flag1);
        EXPECT_TRUE(o.flag2);
        EXPECT_FALSE(o.flag3);
        EXPECT_FALSE(o.flag4);
        EXPECT_FALSE(o.customPropertiesOnWorkCommand);
        EXPECT_FALSE(o.programChangeOnWorkCommand);
    }

    TEST(GUIConnectionsRecordTest, StartsAtTheDefaults)
    {
        ExpectDefaults(Plugin::CGUIConnections());
    }

    TEST(GUIConnectionsRecordTest, CopyFromTakesEveryEntryAndNullResets)
    {
        CFakeConnections source;
        // Both values differ from the defaults (128 and false), so finding them in the record
        // proves that the options were copied.
        source.m_Options.undoHistorySize = 7;
        source.m_Options.flag4 = true;
        Plugin::CGUIConnections record;
        record.CopyFrom(&source);

        const std::vector<const void*> copied = PointerEntries(record);
        const std::vector<const void*> expected = PointerEntries(source);
        // Fatal on a wrong size, because the loop below indexes both vectors and the numbering
        // relies on 35 places.
        ASSERT_EQ(35U, copied.size());
        std::set<const void*> distinct;
        for (std::size_t i = 0; i < copied.size(); ++i)
        {
            EXPECT_EQ(expected[i], copied[i]) << "entry " << i;
            // The placeholders at 3 and 31 are null in both vectors and are left out of the set.
            if (copied[i] != nullptr)
                distinct.insert(copied[i]);
        }
        // 35 places less the two placeholders gives 33 different addresses. If two getters of the
        // fake shared an index, a record that mixed up those two entries would still pass the
        // comparison above.
        EXPECT_EQ(33U, distinct.size());
        EXPECT_STREQ("Host", record.GetHostContextName());
        // This compares the addresses, not the characters: equal pointers would mean that the
        // record still refers to the source's string.
        EXPECT_NE(source.GetHostContextName(), record.GetHostContextName()) << "the text is held inline";
        EXPECT_EQ(7, record.GetOptions().undoHistorySize);
        EXPECT_TRUE(record.GetOptions().flag4);

        // The record is full at this point, so any entry that the reset forgets is caught by the
        // check for defaults.
        record.CopyFrom(nullptr);
        ExpectDefaults(record);
    }

    TEST(GUIConnectionsRecordTest, HostContextNameKeepsAtMost255Characters)
    {
        // Each case gives the length of the source's name and the length expected in the record.
        // 255 is the longest name kept whole, and 256 is the first to lose a character.
        struct Case
        {
            std::size_t length;
            std::size_t kept;
        };
        for (const Case& c : {Case{0, 0}, Case{255, 255}, Case{256, 255}, Case{300, 255}})
        {
            CFakeConnections source;
            source.m_HostName = std::string(c.length, 'x');
            Plugin::CGUIConnections record;
            record.CopyFrom(&source);
            // strlen also relies on the terminator: a name cut at 255 characters without one would
            // be read past its end.
            EXPECT_EQ(c.kept, std::strlen(record.GetHostContextName())) << c.length;
        }
    }

    TEST(GUIConnectionsRecordTest, ACopyOutlivesATemporarySource)
    {
        Plugin::CGUIConnections kept;
        {
            // The inner scope destroys the source before the copy is read, so a record that kept a
            // pointer to the source's text would refer to a dead object.
            Plugin::CGUIConnections temporary;
            temporary.SetHostContextName("App");
            // A made-up address that is only stored and compared. The copy takes the pointer
            // itself, and nothing may follow it.
            temporary.sampleRate = reinterpret_cast<Pellam::Core::TIConstValue<double>*>(std::uintptr_t{16});
            kept.CopyFrom(&temporary);
        }
        EXPECT_STREQ("App", kept.GetHostContextName());
        EXPECT_EQ(reinterpret_cast<Pellam::Core::TIConstValue<double>*>(std::uintptr_t{16}), kept.GetSampleRate());
        // Copying from itself makes source and target the same text buffer; clearing the target
        // before reading the source would lose "App".
        kept.CopyFrom(&kept);
        EXPECT_STREQ("App", kept.GetHostContextName());
    }
} // namespace GUIConnectionsTest
