// The GUI's preset commands that go through the file panels and the clipboard: "Load...", "Save As...", "Copy" and
// "Paste", over scripted panels and alerts, with a real plug-in core over a test DSP core (its folders in a test
// folder) or a record of the test's own objects; and the "Revert" enable around a load.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Platform/AppKit/Testing/ControlsTesting.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/Serialization/IHistoryManager.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/CClipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PresetCommandsTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    namespace Serialization = Pellam::Serialization;

    // SetUp writes this as the default skin file, so that opening the GUI has a skin to load. The
    // cases here do not look at its colour or size.
    const char* const kSkin = R"(<SKIN width="40" height="30" background_color="#FF0000"/>)";
    // The clipboard context of a built plug-in ends in this name: "Preset_Maker_Pack_Zarvelo".
    const char* const kIdentifier = "Maker_Pack_Zarvelo";
    // A clipboard type that no preset uses. It stands for whatever the user had copied before.
    const char* const kOtherText = "text/plain";

    Pellam::System::IClipboard& Clipboard()
    {
        return Pellam::System::CClipboard::GetGeneralClipboard();
    }

    // The type names on the general clipboard.
    std::vector<std::string> ClipboardTypes()
    {
        std::vector<std::string> types;
        // The iterator belongs to the caller, hence the unique_ptr. The names are copied into
        // strings, so the result stays valid once the iterator is gone or the clipboard changes.
        const std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> it(
            Clipboard().CreateTypesIterator());
        for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
            types.emplace_back(it->GetValue());
        return types;
    }

    // The clipboard type of a preset copied under that context.
    std::string PresetType(const char* context)
    {
        // The name is built by the clipboard class itself, so the expectations depend on the
        // context alone and not on how a type name is spelled.
        Pellam::Core::CCharString type;
        Serialization::CObjectClipboard::MakeClipboardDataType(nullptr, context, type);
        return type.GetCString();
    }

    // The plug-in's folders in a test folder ("Factory", "User", "Skins"), under a plug-in identifier.
    class CPaths : public Support::CTestPaths
    {
    public:
        CPaths(const std::string& root, const char* identifier) : CTestPaths(root)
        {
            // These must match the layout SetUp creates: with the root "/tmp/t" the default skin
            // is "/tmp/t/Skins/Default.xml". The skins folder keeps its trailing slash.
            m_DefaultSkinFilePath = (root + "/Skins/Default.xml").c_str();
            m_FactorySkinsPath = (root + "/Skins/").c_str();
            // May be empty; the clipboard context case passes "" to see what is left of the
            // context without a name.
            m_PluginIdentifier = identifier;
        }
    };

    // Fixes the identifier to kIdentifier, so that the paste and copy cases on a built plug-in can
    // spell out the context they expect.
    class CStaticSettings : public PluginGUITestSupport::TStaticSettings<CPaths>
    {
    public:
        explicit CStaticSettings(const std::string& root) : TStaticSettings(root, kIdentifier) {}
    };

    // An undo history that counts its steps.
    class CCountingHistory : public Serialization::IHistoryManager
    {
    public:
        bool CanRedo() const override { return false; }
        bool CanUndo() const override { return false; }
        void Redo() override {}
        void Undo() override {}
        // Nothing is stored, the call is just counted. The cases read the count before a command
        // and compare it afterwards, so steps counted while building or by earlier cases do not
        // matter.
        void StoreState() override { ++m_Stored; }
        void UpdateCurrentState() override {}
        void Clear() override {}
        bool IsRestoring() const override { return false; }
        // One event serves all three getters. This class does not raise it, so listeners can be
        // attached but hear nothing from the history.
        Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
        Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
        Core::IEventProvider& GetStateStoredEvent() override { return m_Event; }

        int m_Stored = 0;
        Core::CEventProvider m_Event;
    };

    // A plug-in state of one number; writing can be made to fail.
    class CNumberState : public Serialization::ISerializable
    {
    public:
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            // With the switch off, the && stops before the stream is touched: nothing is written
            // and the failure is reported to the caller.
            return m_WriteSucceeds && stream.WriteInt32("number", m_Number);
        }
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            // The key must be the one SerializeTo writes, or a copied state could not be read
            // back.
            return stream.ReadInt32("number", m_Number);
        }

        std::int32_t m_Number = 0;
        // Cleared by the copy case to make the next copy fail, then set again to let the same
        // object succeed.
        bool m_WriteSucceeds = true;
    };

    // A case picks one of two setups: Build for a plug-in core that brings a presets manager and
    // parameters, or ConnectRecord for a bare GUI over a hand-filled record. Either way m_GUI
    // points at the GUI under test, and the helpers work through it.
    class PresetCommandsTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            // The base sets up the window whose content view the GUI is opened in, so it comes
            // first here and last in TearDown.
            CSkinWindowTest::SetUp();
            // The folders have to exist before the skin file and the presets are written into
            // them.
            for (const char* folder : {"/Skins", "/Factory", "/User"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            PellamTests::WriteFile(m_Folder.Path() + "/Skins/Default.xml", kSkin);
            m_Static = std::make_unique<CStaticSettings>(m_Folder.Path());
            // The general clipboard outlives a single test. A type left by an earlier one would
            // break the exact comparisons of ClipboardTypes().
            Clipboard().Clear();
        }
        void TearDown() override
        {
            // Disconnect while the GUI still exists: after Build it belongs to the plug-in, so the
            // reset below destroys it and leaves m_GUI dangling.
            if (m_GUI != nullptr)
                m_GUI->Connect(nullptr);
            // The plug-in was built on *m_Static, and the test's own GUI may have been given its
            // settings through a record. Both therefore go before m_Static does.
            m_Plugin.reset();
            m_OwnGUI.reset();
            m_Static.reset();
            Clipboard().Clear();
            CSkinWindowTest::TearDown();
        }

        // A real plug-in core that owns the GUI, whose connections the test then hands the GUI again with the
        // counting undo history in place of the core's.
        void Build()
        {
            // A plain pointer, because the GUI is handed to the core through the configuration and
            // is deleted with it. m_GUI just observes it.
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            Plugin::CPluginCoreConfig config = Support::MakeConfig(new PellamTest::CRampModule(), gui);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, *m_Static, "Builtin"));
            Pellam::Audio::DSP::CProcessingSettings settings;
            settings.maxBlockSize = 64;
            settings.maxVariationsCount = 2;
            m_Plugin->GetAudioProcessor()->Init(48000.0, settings);
            m_GUI = gui;
            // The copy has to come before the history is replaced, otherwise it would overwrite
            // the counting one. Connecting again is what makes the GUI use the changed record. The
            // record is a member because the GUI is given its address.
            m_Core.CopyFrom(&m_GUI->GetConnections());
            m_Core.undoHistory = &m_History;
            m_GUI->Connect(&m_Core);
            // A failed ASSERT leaves this helper only; the calling test carries on after Build().
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
        }

        // A GUI of the test's own over a record holding only what the case gives; with the global settings, it
        // finds the factory skin when opened.
        void ConnectRecord(Plugin::CGUIConnections& record, bool withSkin = false)
        {
            if (withSkin)
                record.defaultSettings = &m_Static->m_Settings;
            // The GUI is created on the first call and kept, so a case can connect one record
            // after another to the same object, as the loop over clipboard contexts does.
            if (m_OwnGUI == nullptr)
            {
                m_OwnGUI = std::make_unique<Plugin::CAudioPluginSkinGUI>();
                m_OwnGUI->GetSkinWidget().SetLoadingReportEnabled(false);
                m_GUI = m_OwnGUI.get();
            }
            m_GUI->Connect(&record);
        }

        // Dereferenced without a check, so this is for cases that called Build. The records filled
        // by hand here have no presets manager.
        Plugin::IPresetsManager& Presets() { return *m_GUI->GetConnections().GetPresetsManager(); }
        std::string Path(const std::string& relative) const { return m_Folder.Path() + "/" + relative; }

        // The last DSP parameter of the core, which the presets hold.
        Pellam::DataModel::ICaptureParam& Param()
        {
            // Takes the item at index count - 1, which needs at least one parameter: with five
            // parameters it is item 4.
            auto* params = m_GUI->GetConnections().GetInputParams();
            return params->GetItem(params->GetCount() - 1);
        }

        // Saves a preset file holding the value.
        void SavePresetWith(const std::string& path, double value)
        {
            // This changes the live parameter, which keeps the value after the save. Cases that go
            // on to test a value set the parameter again afterwards.
            Param().SetValue(value);
            ASSERT_TRUE(Presets().SavePreset(path.c_str(), nullptr));
        }

        // Runs the command with the answers queued; the panels and alerts it showed.
        struct CShown
        {
            std::vector<Testing::CPanelRecord> m_Panels;
            std::vector<Testing::CAlertRecord> m_Alerts;
        };
        CShown Run(const std::function<void()>& command, const std::vector<std::string>& answers)
        {
            // Panels and alerts are logged cumulatively, so the lengths before the command mark
            // where its own entries begin. With 2 panels logged before and 3 after, the result
            // holds the entry at index 2 alone.
            const std::size_t panels = Testing::GetPanelRuns().size();
            const std::size_t alerts = Testing::GetAlerts().size();
            // A panel or alert runs modally inside command() and takes its answer there, so the
            // answers must be queued beforehand, in the order in which they will be asked for.
            for (const std::string& answer : answers)
                Testing::QueueModalAnswer(answer);
            command();
            Testing::ProcessEvents();
            // An answer left over would be taken by the next modal run and falsify a later case.
            // It also shows that an expected panel or alert did not appear.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u) << "every answer was asked for";
            // Held in locals so that both iterators of a range come from the same list.
            const auto allPanels = Testing::GetPanelRuns();
            const auto allAlerts = Testing::GetAlerts();
            return {std::vector<Testing::CPanelRecord>(allPanels.begin() + static_cast<std::ptrdiff_t>(panels),
                                                       allPanels.end()),
                    std::vector<Testing::CAlertRecord>(allAlerts.begin() + static_cast<std::ptrdiff_t>(alerts),
                                                       allAlerts.end())};
        }

        static void ExpectAlert(const CShown& shown, const char* title, const char* text)
        {
            // The fatal check keeps the index below in range. It also rejects a second alert for
            // the same failure.
            ASSERT_EQ(shown.m_Alerts.size(), 1u);
            EXPECT_EQ(shown.m_Alerts[0].m_MessageText, title);
            EXPECT_EQ(shown.m_Alerts[0].m_InformativeText, text);
        }

        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        std::unique_ptr<Plugin::CAudioPluginSkinGUI> m_OwnGUI;
        // Does not own: it points into m_Plugin after Build, or at m_OwnGUI after ConnectRecord.
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
        Plugin::CGUIConnections m_Core;
        CCountingHistory m_History;
    };

    TEST_F(PresetCommandsTest, LoadProposesThePresetFileOrTheUserFolderAndLoadsTheChosenFileAsUnmodified)
    {
        Build();
        const std::string user = Path("User/Mine.preset");
        const std::string factory = Path("Factory/Warm.preset");
        const std::string broken = Path("User/Broken.preset");
        // Three distinct values tell the outcomes apart: 0.25 means the factory preset was loaded,
        // 0.75 the user preset, and 0.5 that the parameter was left alone.
        SavePresetWith(factory, 0.25);
        SavePresetWith(user, 0.75);
        PellamTests::WriteFile(broken, "not a preset");
        Param().SetValue(0.5);
        // Read back instead of repeating 0.5, so the cancel case compares with what the parameter
        // really holds.
        const double untouched = Param().GetValue();

        // One row is one run of "Load...": the preset that is current, the queued answers, what
        // the panel should propose and the parameter afterwards. A negative m_Value means the
        // parameter is not checked.
        struct CCase
        {
            const char* m_Name;
            std::string m_Current;
            std::vector<std::string> m_Answers;
            std::string m_ProposedFolder;
            std::string m_ProposedFile;
            double m_Value;
            bool m_Fails;
        };
        const CCase cases[] = {
            {"cancel, from a factory preset: the user folder",
             factory,
             {"cancel"},
             Path("User/"),
             "Preset File",
             untouched,
             false},
            {"a user preset proposes itself", user, {"choose " + factory}, Path("User/"), "Mine.preset", 0.25, false},
            {"an invalid file", user, {"choose " + broken, "button 1"}, Path("User/"), "Mine.preset", -1.0, true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Start again from 0.5, since the previous row may have loaded a preset: after the
            // second one the parameter stands at 0.25.
            Param().SetValue(0.5);
            Presets().SetCurrentPresetPath(c.m_Current.c_str());
            m_GUI->RefreshPresetInfo();
            // Raised right before the command, so that a cleared flag afterwards can be put down
            // to the load.
            m_GUI->SetPresetModified();
            const CShown shown = Run([&] { m_GUI->GetLoadAction().Execute(); }, c.m_Answers);
            ASSERT_EQ(shown.m_Panels.size(), 1u);
            const Testing::CPanelRecord& panel = shown.m_Panels[0];
            EXPECT_EQ(panel.m_Kind, "open");
            EXPECT_EQ(panel.m_Title, "Load Preset");
            EXPECT_EQ(panel.m_Directory, c.m_ProposedFolder);
            EXPECT_EQ(panel.m_File, c.m_ProposedFile);
            EXPECT_TRUE(panel.m_HasTypes);
            EXPECT_EQ(panel.m_Types, std::vector<std::string>{"preset"});
            // The first answer always goes to the panel; a second one, "button 1", dismisses the
            // error alert.
            const bool cancelled = c.m_Answers[0] == "cancel";
            EXPECT_EQ(m_GUI->IsPresetModified(), cancelled) << "a load, even a failed one, clears the flag";
            if (c.m_Fails)
            {
                ExpectAlert(shown, "Load Preset Error", "Could not load preset file. Invalid preset file.");
            }
            else
            {
                EXPECT_TRUE(shown.m_Alerts.empty());
            }
            // Skips the row with the broken file, whose value is -1.0.
            if (c.m_Value >= 0.0)
            {
                EXPECT_DOUBLE_EQ(Param().GetValue(), c.m_Value);
            }
        }
    }

    TEST_F(PresetCommandsTest, RevertIsDisabledByTheRefreshAfterALoadUntilThePresetIsModified)
    {
        Build();
        const std::string user = Path("User/Mine.preset");
        SavePresetWith(user, 0.75);
        // Connected again now that a preset file is current, because the first connection in Build
        // was made before any preset was saved.
        m_GUI->Connect(&m_Core);
        EXPECT_TRUE(m_GUI->GetRevertAction().IsEnabled()) << "a current preset file when connecting";
        ASSERT_TRUE(m_GUI->Open(Content()));
        Testing::ProcessEvents();

        Run([&] { m_GUI->GetLoadAction().Execute(); }, {"choose " + user});
        // The action's state is looked at after a refresh, as is done again below once the flag is
        // set. The same call thus gives disabled for a clean preset and enabled for a modified
        // one.
        m_GUI->RefreshPresetInfo();
        EXPECT_FALSE(m_GUI->IsPresetModified());
        EXPECT_FALSE(m_GUI->GetRevertAction().IsEnabled()) << "the freshly loaded preset is not modified";

        m_GUI->SetPresetModified();
        m_GUI->RefreshPresetInfo();
        EXPECT_TRUE(m_GUI->GetRevertAction().IsEnabled());
    }

    TEST_F(PresetCommandsTest, SaveAsProposesAFileAddsTheExtensionAndClearsTheFlagOnlyWhenSaved)
    {
        Build();
        const std::string factory = Path("Factory/Warm.preset");
        const std::string user = Path("User/Mine.preset");
        SavePresetWith(factory, 0.25);
        SavePresetWith(user, 0.75);
        // A folder where the file would go: the panel takes the name, the save cannot write it.
        PellamTests::MakeFolder(Path("User/Taken.preset"));

        // m_Written is the file expected afterwards, relative to the test folder, or null where
        // none is written. m_Fails adds the alert and its answer.
        struct CCase
        {
            const char* m_Name;
            std::string m_Current;
            std::string m_Answer;
            std::string m_ProposedFolder;
            std::string m_ProposedFile;
            const char* m_Written;
            bool m_Fails;
        };
        const CCase cases[] = {
            {"cancel, from a factory preset: the user folder and the preset's name", factory, "cancel", Path("User/"),
             "Warm", nullptr, false},
            {"a user preset proposes itself; a name without extension gets one", user, "choose " + Path("User/New"),
             Path("User/"), "Mine.preset", "User/New.preset", false},
            {"a name with its extension", user, "choose " + Path("User/Other.preset"), Path("User/"), "Mine.preset",
             "User/Other.preset", false},
            {"a file that cannot be written", user, "choose " + Path("User/Taken.preset"), Path("User/"), "Mine.preset",
             nullptr, true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // The plug-in names its preset after the file it saved last.
            ASSERT_TRUE(Presets().SavePreset(c.m_Current.c_str(), nullptr));
            m_GUI->RefreshPresetInfo();
            m_GUI->SetPresetModified();
            // Taken after the preparing save above, so the difference at the end of the loop
            // belongs to the command alone.
            const int steps = m_History.m_Stored;
            // The panel is answered first; a failing save then needs a second answer to close its
            // alert.
            std::vector<std::string> answers{c.m_Answer};
            if (c.m_Fails)
                answers.emplace_back("button 1");
            const CShown shown = Run([&] { m_GUI->GetSaveAsAction().Execute(); }, answers);
            ASSERT_EQ(shown.m_Panels.size(), 1u);
            const Testing::CPanelRecord& panel = shown.m_Panels[0];
            EXPECT_EQ(panel.m_Kind, "save");
            EXPECT_EQ(panel.m_Title, "Save Preset As");
            EXPECT_EQ(panel.m_Directory, c.m_ProposedFolder);
            EXPECT_EQ(panel.m_File, c.m_ProposedFile);
            EXPECT_EQ(panel.m_Types, std::vector<std::string>{"preset"});
            const bool cancelled = c.m_Answer == "cancel";
            EXPECT_EQ(m_GUI->IsPresetModified(), cancelled || c.m_Fails) << "cleared only once saved";
            if (c.m_Written != nullptr)
            {
                EXPECT_TRUE(std::filesystem::is_regular_file(Path(c.m_Written)));
                // The path is read after a refresh, which brings the GUI's preset information up
                // to date with the file just saved.
                m_GUI->RefreshPresetInfo();
                EXPECT_EQ(std::string(m_GUI->GetPresetFilePath()), Path(c.m_Written));
            }
            if (c.m_Fails)
                ExpectAlert(shown, "Save Preset Error", "Could not save preset file.");
            else
                EXPECT_TRUE(shown.m_Alerts.empty());
            // A failed save counts as well: the row with the unwritable file expects steps + 1,
            // and just the cancelled panel leaves the count as it was.
            EXPECT_EQ(m_History.m_Stored, steps + (cancelled ? 0 : 1)) << "one undo step after a save attempt";
        }
        // The typed name was "User/New" and the file became "User/New.preset"; no second file may
        // remain under the bare name.
        EXPECT_FALSE(std::filesystem::is_regular_file(Path("User/New")));
    }

    TEST_F(PresetCommandsTest, WithoutAPresetsManagerLoadAndSaveAsShowNoPanel)
    {
        // Apart from the global settings, which are needed to find a skin, the record stays empty.
        // The GUI therefore opens normally and what is missing is the presets manager.
        Plugin::CGUIConnections record;
        ConnectRecord(record, true);
        ASSERT_TRUE(m_GUI->Open(Content()));
        Testing::ProcessEvents();
        ASSERT_TRUE(m_GUI->GetSkinWidget().IsLoaded());
        // No answers are queued, since neither command should ask for one. Both run in one go, so
        // a panel from either would show up in the lists.
        const CShown shown = Run(
            [&] {
                m_GUI->GetLoadAction().Execute();
                m_GUI->GetSaveAsAction().Execute();
            },
            {});
        EXPECT_TRUE(shown.m_Panels.empty());
        EXPECT_TRUE(shown.m_Alerts.empty());
    }

    TEST_F(PresetCommandsTest, TheClipboardContextNamesThePlugInOrElseTheProduct)
    {
        CPaths paths(m_Folder.Path(), kIdentifier);
        CPaths unnamed(m_Folder.Path(), "");
        const Pellam::Audio::DSP::CFilterProductInfo product("Quill", "Zarvelo Mixer", "1.0", "", "", 3, "Zarv");
        CNumberState state;
        struct CCase
        {
            const char* m_Name;
            const Plugin::IAudioPluginDataPath* m_Paths;
            const Pellam::Audio::DSP::IConstFilterProductInfo* m_Product;
            std::string m_Context;
        };
        // Data paths take precedence over the product, even with an empty identifier: the second
        // row gives "Preset_" although a product is there. Without paths, "Quill" and "Zarv" make
        // "Preset_Quill_Zarv_"; the product's name "Zarvelo Mixer" does not appear.
        const CCase cases[] = {
            {"data paths", &paths, &product, std::string("Preset_") + kIdentifier},
            {"data paths without an identifier", &unnamed, &product, "Preset_"},
            {"the product without data paths", nullptr, &product, "Preset_Quill_Zarv_"},
            {"neither", nullptr, nullptr, "Preset_"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            Plugin::CGUIConnections record;
            // Copying needs a state to write; its content plays no part here, just the type it is
            // stored under.
            record.pluginState = &state;
            record.filePaths = c.m_Paths;
            record.productInfo = c.m_Product;
            ConnectRecord(record);
            EXPECT_EQ(std::string(m_GUI->GetPresetClipboardContext().GetCString()), c.m_Context);
            m_GUI->GetCopyAction().Execute();
            // Exactly one type, although the previous row copied under another context: a copy
            // replaces what was on the clipboard.
            EXPECT_EQ(ClipboardTypes(), std::vector<std::string>{PresetType(c.m_Context.c_str())});
            EXPECT_TRUE(m_GUI->GetPasteAction().IsEnabled());
        }
    }

    TEST_F(PresetCommandsTest, CopyReplacesTheClipboardOnlyOnceThePresetIsWritten)
    {
        CNumberState state;
        Plugin::CGUIConnections record;
        record.pluginState = &state;
        ConnectRecord(record, true);
        ASSERT_TRUE(m_GUI->Open(Content()));
        Testing::ProcessEvents();
        const char text[] = "kept";
        // Seeds the clipboard with foreign data. sizeof counts the terminating zero, so five bytes
        // go in for "kept".
        ASSERT_TRUE(Clipboard().SetData(text, sizeof text, kOtherText));

        state.m_WriteSucceeds = false;
        CShown shown = Run([&] { m_GUI->GetCopyAction().Execute(); }, {"button 1"});
        ExpectAlert(shown, "Copy Preset Error", "Failed to copy preset to clipboard.");
        EXPECT_EQ(ClipboardTypes(), std::vector<std::string>{kOtherText}) << "what the user had stays";
        // The clipboard still holds plain text alone, which is nothing the GUI can paste.
        EXPECT_FALSE(m_GUI->GetPasteAction().IsEnabled());

        state.m_WriteSucceeds = true;
        shown = Run([&] { m_GUI->GetCopyAction().Execute(); }, {});
        EXPECT_TRUE(shown.m_Alerts.empty());
        // The text is gone now: a successful copy clears the clipboard instead of adding its type
        // beside the others.
        EXPECT_EQ(ClipboardTypes(), std::vector<std::string>{PresetType("Preset_")}) << "the preset alone";
    }

    TEST_F(PresetCommandsTest, PasteRestoresTheCopiedPresetInOneUndoStep)
    {
        Build();
        Param().SetValue(0.25);
        m_GUI->GetCopyAction().Execute();
        EXPECT_EQ(ClipboardTypes(),
                  std::vector<std::string>{PresetType((std::string("Preset_") + kIdentifier).c_str())});
        EXPECT_TRUE(m_GUI->GetPasteAction().IsEnabled());
        // Moved away from the copied 0.25, so that finding 0.25 after the paste proves the value
        // came from the clipboard.
        Param().SetValue(0.75);
        const int steps = m_History.m_Stored;
        const CShown shown = Run([&] { m_GUI->GetPasteAction().Execute(); }, {});
        EXPECT_TRUE(shown.m_Alerts.empty());
        EXPECT_DOUBLE_EQ(Param().GetValue(), 0.25);
        EXPECT_EQ(m_History.m_Stored, steps + 1);
    }

    TEST_F(PresetCommandsTest, PasteIsDisabledForAnotherProductsPresetAndFailsWithItsMessage)
    {
        Build();
        CNumberState theirs;
        // Goes to the clipboard class directly, past the GUI, to store a preset under a context
        // that the GUI would not produce itself.
        Serialization::CObjectClipboard objects(Clipboard());
        ASSERT_TRUE(
            objects.Copy(static_cast<const Serialization::ISerialize&>(theirs), nullptr, "Preset_Other_Pack_Product"));
        EXPECT_FALSE(m_GUI->GetPasteAction().IsEnabled()) << "another product's clipboard context";
        Param().SetValue(0.75);
        const int steps = m_History.m_Stored;
        // Execute() runs the command although the action is disabled, which is how the error path
        // is reached here.
        const CShown shown = Run([&] { m_GUI->GetPasteAction().Execute(); }, {"button 1"});
        ExpectAlert(shown, "Paste Preset Error", "Could not paste preset from clipboard.");
        EXPECT_DOUBLE_EQ(Param().GetValue(), 0.75);
        EXPECT_EQ(m_History.m_Stored, steps + 1) << "the undo step follows a failed paste too";
    }

    TEST_F(PresetCommandsTest, WithoutAStateObjectCopyAndPasteDoNothing)
    {
        CNumberState state;
        Plugin::CGUIConnections record;
        record.pluginState = &state;
        ConnectRecord(record);
        // Leaves a fitting preset on the clipboard. When "Paste" is disabled below, the missing
        // state must be the reason and not the clipboard's content.
        m_GUI->GetCopyAction().Execute();
        ASSERT_TRUE(m_GUI->GetPasteAction().IsEnabled());
        record.pluginState = nullptr;
        // The record is the same object with its state taken out; connecting it again makes the
        // GUI look at it anew.
        ConnectRecord(record);
        EXPECT_FALSE(m_GUI->GetPasteAction().IsEnabled()) << "no state to paste into";
        const CShown shown = Run(
            [&] {
                m_GUI->GetPasteAction().Execute();
                m_GUI->GetCopyAction().Execute();
            },
            {});
        EXPECT_TRUE(shown.m_Alerts.empty());
        // The type from the first copy is still there, so the second copy, which had no state to
        // write, did not clear the clipboard.
        EXPECT_EQ(ClipboardTypes(), std::vector<std::string>{PresetType("Preset_")});
    }
} // namespace PresetCommandsTest
