// What the plug-in's GUI publishes to a skin: only what the skin names, its actions with their enables, the
// current preset's values and the zoom; a skin's writes of the preset path stay inside the presets folders.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/IMIDIController.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ExportsTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;

    using PluginGUITestSupport::CSkinPaths;
    using PluginGUITestSupport::CStaticSettings;

    // Each test calls Open with a skin text, then looks at what the loaded skin's model holds by
    // id. m_Plugin owns the core and, through it, the GUI; m_GUI is a borrowed pointer into it and
    // ends with it.
    class ExportsTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            // The names begin with a slash because they are simply appended to the test folder's
            // path. The folders exist before the settings that point into them are made.
            for (const char* folder : {"/Skins", "/Factory", "/User", "/A", "/B"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            m_Static = std::make_unique<CStaticSettings>(m_Folder.Path());
        }
        void TearDown() override
        {
            // The core was built with a reference to m_Static, so it goes first. The window goes
            // last because the GUI was opened in its content view.
            m_Plugin.reset();
            m_Static.reset();
            CSkinWindowTest::TearDown();
        }

        // The name needs its leading slash: Path("/User/Mine.preset") is the folder's path with
        // that text put behind it.
        std::string Path(const char* name) const { return m_Folder.Path() + name; }

        // A real plug-in core whose GUI shows the skin; with a record of its own when one is given.
        void Open(const std::string& skin, Plugin::CGUIConnections* record = nullptr)
        {
            // The skin is written before the core is built, so the file is there when the GUI
            // loads its default skin.
            PellamTests::WriteFile(Path("/Skins/Default.xml"), skin.c_str());
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            Plugin::CPluginCoreConfig config = Support::MakeConfig(new PellamTest::CRampModule(), gui);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, *m_Static, "Builtin"));
            m_GUI = gui;
            if (record != nullptr)
            {
                // The record starts as a copy of what the core connected and then loses its
                // presets manager. Connecting it leaves a GUI that has everything but presets.
                record->CopyFrom(&m_GUI->GetConnections());
                record->presetsManager = nullptr;
                m_GUI->Connect(record);
            }
            // ASSERT_TRUE returns from the function it stands in, so Open has to return void. The
            // queue runs before IsLoaded is asked.
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
            ASSERT_TRUE(m_GUI->GetSkinWidget().IsLoaded());
        }
        // Looks in the model of the skin loaded at the moment. A reload builds new objects, so ask
        // again after one instead of keeping the pointer.
        template <class I> I* Get(const char* id)
        {
            return m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<I>(id, false);
        }
        // The lookup without a type. The tests take null as "not published", whatever kind of
        // object the id would stand for.
        Pellam::Runtime::IDynamicObject* Object(const char* id)
        {
            return m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject(id);
        }

        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
    };

    // The ids are separated by ";" as in the skin's object_ids attribute, so the same string can
    // be put into a skin and be taken apart by Split.
    const char* const kAllIds = "OpenMenu;OpenPresetsMenu;DisplayAbout;OpenManual;OpenWebsite;Undo;Redo;LoadPreset;"
                                "SavePreset;SaveCurrentPreset;RevertCurrentPreset;SaveAsDefaultPreset;NextPreset;"
                                "PreviousPreset;ResetPresetMIDISettings;current_preset.name;"
                                "current_preset.absolute_path;current_preset.path;current_preset.modified;gui.zoom";

    std::vector<std::string> Split(const std::string& text)
    {
        std::vector<std::string> parts;
        // For "a;b" the first pass takes "a" and moves start to 2. The second finds no separator,
        // so min turns npos into the size 3, "b" is taken and start becomes 4, which ends the
        // loop. Since start may equal the size, an empty text gives one empty part.
        for (std::size_t start = 0; start <= text.size();)
        {
            const std::size_t end = std::min(text.find(';', start), text.size());
            parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    std::string Skin(const std::string& ids)
    {
        // With no ids the REQUIRED_OBJECTS element is left out altogether, so the skin asks for
        // nothing. The size of 40 by 30 is what the zoom test scales.
        return R"(<SKIN width="40" height="30" background_color="#FF0000">)" +
               (ids.empty() ? std::string() : R"(<REQUIRED_OBJECTS object_ids=")" + ids + R"("/>)") + "</SKIN>";
    }

    TEST_F(ExportsTest, OnlyWhatTheSkinNamesIsPublished)
    {
        Open(Skin(""));
        for (const std::string& id : Split(kAllIds))
            EXPECT_EQ(Object(id.c_str()), nullptr) << id;
        // The first core has to go before the second is built. Otherwise make_unique would finish
        // the new one while the old one still showed its view in the same window.
        m_Plugin.reset();

        Open(Skin(std::string(kAllIds) + ";OpenManual.enabled"));
        for (const std::string& id : Split(kAllIds))
            EXPECT_NE(Object(id.c_str()), nullptr) << id;
        EXPECT_NE(Object("OpenManual.enabled"), nullptr);
        // An action and its enabled value are asked for separately: OpenMenu itself is in the
        // list, yet that does not bring its ".enabled" along.
        EXPECT_EQ(Object("OpenMenu.enabled"), nullptr) << "not named";
    }

    TEST_F(ExportsTest, WithoutPresetsManagerNoPresetCommandIsPublished)
    {
        Plugin::CGUIConnections record;
        Open(Skin(kAllIds), &record);
        for (const char* id : {"LoadPreset", "SavePreset", "SaveCurrentPreset", "RevertCurrentPreset",
                               "SaveAsDefaultPreset", "NextPreset", "PreviousPreset"})
            EXPECT_EQ(Object(id), nullptr) << id;
        // These do not depend on the presets manager. Their presence shows that the nulls above
        // come from the missing manager and not from a skin or record that failed as a whole.
        for (const char* id : {"OpenMenu", "Undo", "ResetPresetMIDISettings"})
            EXPECT_NE(Object(id), nullptr) << id;
    }

    TEST_F(ExportsTest, TheZoomValueReloadsTheSkinOnceAndStaysInRange)
    {
        Open(Skin("gui.zoom"));
        auto* zoom = Get<DM::ICaptureParam>("gui.zoom");
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->GetValue(), 100.0);
        // The value is a percentage while GetZoom and the scale factor are fractions. The value
        // and the pending flag change at once; the skin is loaded again only when the events run.
        zoom->SetValue(150.0);
        EXPECT_EQ(zoom->GetValue(), 150.0);
        EXPECT_TRUE(m_GUI->IsReloadPending());
        Testing::ProcessEvents();
        EXPECT_EQ(m_GUI->GetSkinWidget().GetLoadedScaleFactor(), 1.5);
        // 40 by 30 at 1.5 is 60 by 45.
        EXPECT_EQ(m_GUI->GetSize(), C2DSize(60, 45));

        // The reload made a new value; out-of-range writes clamp, NaN changes nothing.
        zoom = Get<DM::ICaptureParam>("gui.zoom");
        ASSERT_NE(zoom, nullptr);
        // The writes from here on run no events, so no reload replaces the value in between. The
        // limits seen are 2.0 at the top and 0.7 at the bottom.
        zoom->SetValue(1e9);
        EXPECT_EQ(m_GUI->GetZoom(), 2.0);
        zoom->SetValue(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(m_GUI->GetZoom(), 2.0);
        zoom->SetValue(0.0);
        EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 0.7);
    }

    // A drag of the zoom's value goes through several steps: the skin under the pointer stays while the gesture
    // lasts (the value follows every step) and loads once, at the last step, when the button goes up.
    TEST_F(ExportsTest, TheZoomDraggedThroughItsStepsReloadsOnceTheGestureEnds)
    {
        // The zoom goes from 0.7 to 2.0, which is 14 positions at steps of 0.1. The 130 pixels
        // cover the 13 steps between them, so 10 pixels of drag are one step.
        Open(R"(<SKIN width="40" height="100"><PARAM_TEXT_CONTROL param_id="gui.zoom" width="40" height="100")"
             R"( positions_count="14" pixel_range="130"/></SKIN>)");
        Testing::MouseDown(m_Window, At(20, 90));
        Testing::ProcessEvents();
        for (int step = 1; step <= 5; ++step)
        {
            SCOPED_TRACE(step);
            // Moving up raises the value: step 3 has the pointer at y 60 and expects a zoom of
            // 1.3.
            Testing::MouseMove(m_Window, At(20, 90 - 10 * step));
            Testing::ProcessEvents();
            EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.0 + 0.1 * step);
            EXPECT_EQ(m_GUI->GetSkinWidget().GetLoadedScaleFactor(), 1.0);
            EXPECT_TRUE(m_GUI->IsReloadPending());
        }
        // The button goes up where the last step left the pointer, 90 - 50 = 40, so the release
        // itself adds no further step.
        Testing::MouseUp(m_Window, At(20, 40));
        Testing::ProcessEvents();
        EXPECT_FALSE(m_GUI->IsReloadPending());
        EXPECT_EQ(m_GUI->GetSkinWidget().GetLoadedScaleFactor(), 1.5);
        EXPECT_EQ(m_GUI->GetSize(), C2DSize(60, 150));
    }

    TEST_F(ExportsTest, EnabledValuesFollowTheirActions)
    {
        Open(Skin("OpenManual;OpenManual.enabled"));
        auto* enabled = Get<DM::IConstCaptureParam>("OpenManual.enabled");
        ASSERT_NE(enabled, nullptr);
        EXPECT_EQ(enabled->GetValue(), 0.0) << "no manual in the test folder";
        int changes = 0;
        struct CCount : Pellam::Core::ICommand
        {
            // Keeps a reference to the test's counter, so the count is read from the plain
            // variable.
            explicit CCount(int& count) : m_Count(count) {}
            void Execute() override { ++m_Count; }
            int& m_Count;
        } counter(changes);
        // The listener is a local object that the event refers to, so it is removed again before
        // the test ends.
        enabled->GetValueChangedEvent().AddListener(counter);
        m_GUI->GetUserManualAction().SetEnabled(true);
        EXPECT_EQ(enabled->GetValue(), 1.0);
        // At least one notification is asked for, not an exact number.
        EXPECT_GE(changes, 1);
        m_GUI->GetUserManualAction().SetEnabled(false);
        EXPECT_EQ(enabled->GetValue(), 0.0);
        enabled->GetValueChangedEvent().RemoveListener(counter);
    }

    TEST_F(ExportsTest, PresetPathWritesStayInsideThePresetsFolders)
    {
        PellamTests::WriteFile(Path("/User/Mine.preset"), "<Preset/>");
        // The folder outside exists, so the refusals below are due to where the path leads and not
        // to a missing folder.
        PellamTests::MakeFolder(Path("/Elsewhere"));
        Open(Skin("current_preset.absolute_path;current_preset.path"));
        auto* absolute = Get<DM::ICaptureString>("current_preset.absolute_path");
        auto* relative = Get<DM::ICaptureString>("current_preset.path");
        ASSERT_NE(absolute, nullptr);
        ASSERT_NE(relative, nullptr);

        struct CCase
        {
            const char* m_Name;
            DM::ICaptureString* m_Value;
            std::string m_Written;
            std::string m_Current; // the current preset path afterwards
        };
        // The cases run in order on one GUI and build on each other: a refused write expects the
        // path that the last accepted one left. "/User/../Elsewhere/y.preset" begins with the user
        // folder's path, so comparing the beginning alone would let it through. New.preset and
        // Fresh.preset are never created, as a preset path need not exist.
        const CCase cases[] = {
            {"a user preset", absolute, Path("/User/Mine.preset"), Path("/User/Mine.preset")},
            {"outside", absolute, Path("/Elsewhere/x.preset"), Path("/User/Mine.preset")},
            {"climbing out", absolute, Path("/User/../Elsewhere/y.preset"), Path("/User/Mine.preset")},
            {"a factory preset, new", absolute, Path("/Factory/New.preset"), Path("/Factory/New.preset")},
            {"a name found in the user folder", relative, "Mine.preset", Path("/User/Mine.preset")},
            {"an unknown name goes to the user folder", relative, "Fresh.preset", Path("/User/Fresh.preset")},
            {"a name climbing out", relative, "../Elsewhere/z.preset", Path("/User/Fresh.preset")},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            m_GUI->ClearPresetModified();
            c.m_Value->SetValue(c.m_Written.c_str());
            EXPECT_EQ(std::string(m_GUI->GetPresetAbsolutePath()), c.m_Current);
            // The GUI and the presets manager have to agree on the path. The manager returns an
            // array that the caller deletes, and null is read as an empty path.
            char* current = m_GUI->GetConnections().GetPresetsManager()->GetCurrentPresetPath();
            EXPECT_EQ(std::string(current != nullptr ? current : ""), c.m_Current);
            delete[] current;
        }
    }
} // namespace ExportsTest

namespace ExportsTest
{
    TEST_F(ExportsTest, OnlyTheSetUpActionsTheSkinNamesAreBuilt)
    {
        Open(Skin("Show_dsp.input2_ControlSetup"));
        auto* midi = m_GUI->GetConnections().GetMIDIController();
        ASSERT_NE(midi, nullptr);
        // The number in the action's id counts from zero, so "input2" is the third input and
        // belongs to GetItem(2) below.
        ASSERT_GT(midi->GetInputCCSettings().GetCount(), 2) << "the test core has three inputs";
        EXPECT_EQ(m_GUI->GetSetupActions().size(), 1u);
        EXPECT_NE(Get<DMO::IConstAction>("Show_dsp.input2_ControlSetup"), nullptr);
        EXPECT_EQ(Object("Show_dsp.input1_ControlSetup"), nullptr);

        // Editing the assignment counts as a change of the skin.
        const int before = m_GUI->GetSkinWidget().GetChangeCount();
        midi->GetInputCCSettings().GetItem(2).SetChannel(5);
        EXPECT_GT(m_GUI->GetSkinWidget().GetChangeCount(), before);

        // Connecting no record takes away the actions that were built from the connections.
        m_GUI->Connect(nullptr);
        EXPECT_TRUE(m_GUI->GetSetupActions().empty());
    }
} // namespace ExportsTest
