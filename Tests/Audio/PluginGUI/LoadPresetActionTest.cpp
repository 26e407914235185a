// The skin action "LoadPresetFile" in a skin of the plug-in's GUI: what it loads, under which context, from which
// folder, and that it loads only later on the model's thread and inside the GUI's preset loading bracket.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/IPresetsManager.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginGUI/CLoadPresetAction.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LoadPresetActionTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    namespace DMO = Pellam::DataModel::Objects;

    // The plug-in's presets manager, recording each load as "path|context" and whether the GUI was inside its
    // preset loading bracket (the skin held) then.
    class CRecordingPresets : public Plugin::IPresetsManager
    {
    public:
        // Keeps both references without owning them, so the wrapped manager and the GUI must stay
        // alive for as long as calls can arrive here.
        CRecordingPresets(Plugin::IPresetsManager& inner, Plugin::CAudioPluginSkinGUI& gui) : m_Inner(inner), m_GUI(gui)
        {}
        Pellam::Containers::IVector<Plugin::IPreset>& GetFactoryPresets() override
        {
            return m_Inner.GetFactoryPresets();
        }
        Pellam::Containers::IFolder<int>& GetFactoryPresetsFolders() override
        {
            return m_Inner.GetFactoryPresetsFolders();
        }
        Pellam::Containers::IVector<Plugin::IPreset>& GetUserPresets() override { return m_Inner.GetUserPresets(); }
        Pellam::Containers::IFolder<int>& GetUserPresetsFolders() override { return m_Inner.GetUserPresetsFolders(); }
        void RefreshUserPresets() override { m_Inner.RefreshUserPresets(); }
        char* GetCurrentPresetName() const override { return m_Inner.GetCurrentPresetName(); }
        char* GetCurrentPresetPath() const override { return m_Inner.GetCurrentPresetPath(); }
        int GetCurrentPresetIndex() const override { return m_Inner.GetCurrentPresetIndex(); }
        bool LoadPreviousPreset() override { return m_Inner.LoadPreviousPreset(); }
        bool LoadNextPreset() override { return m_Inner.LoadNextPreset(); }
        Pellam::Core::IEventProvider& GetCurrentPresetChangedEvent() override
        {
            return m_Inner.GetCurrentPresetChangedEvent();
        }
        void SetCurrentPresetPath(const char* path) override { m_Inner.SetCurrentPresetPath(path); }
        bool SavePreset(const char* path, const char* context) override { return m_Inner.SavePreset(path, context); }
        // Records first and forwards afterwards, so the lists show the path, context and capture
        // state as they were when the call came in, before the wrapped manager could change
        // anything. The wrapped manager's result is returned unchanged, so a load that fails still
        // fails for the caller.
        bool LoadPreset(const char* path, const char* context) override
        {
            // A null context becomes "(null)", which keeps it apart from an empty one and avoids
            // appending a null pointer to a string. The path has no such guard and must not be
            // null.
            m_Loads.push_back(std::string(path) + "|" + (context != nullptr ? context : "(null)"));
            m_Held.push_back(m_GUI.GetSkinWidget().GetSkinData().IsCaptured());
            return m_Inner.LoadPreset(path, context);
        }
        bool SaveAsDefaultPreset() override { return m_Inner.SaveAsDefaultPreset(); }
        bool LoadDefaultPreset() override { return m_Inner.LoadDefaultPreset(); }
        bool ClearDefaultPreset() override { return m_Inner.ClearDefaultPreset(); }

        // Grows in step with m_Held, one entry per LoadPreset call, so equal indexes describe the
        // same load.
        std::vector<std::string> m_Loads;
        std::vector<bool> m_Held;

    private:
        Plugin::IPresetsManager& m_Inner;
        Plugin::CAudioPluginSkinGUI& m_GUI;
    };

    // What an action sees of a model while it connects: one object by identifier and the GUI's invoker.
    class CModel : public Pellam::AppEngine::IAppModelConnect
    {
    public:
        Pellam::Runtime::IDynamicObject* GetObject(const char* id) const override
        {
            // Compares the text of the identifier, not the pointer. A matching identifier with
            // m_Object left null gives the same answer as an unknown one, which is how the
            // "missing" case below is made.
            return id == m_Id ? m_Object : nullptr;
        }
        Pellam::System::IThreadInvoker* GetThreadInvoker() const override { return m_Invoker; }
        Pellam::System::ITimerProvider* GetTimerProvider() const override { return nullptr; }

        std::string m_Id;
        Pellam::Runtime::IDynamicObject* m_Object = nullptr;
        Pellam::System::IThreadInvoker* m_Invoker = nullptr;
    };

    using PluginGUITestSupport::CSkinPaths;
    using PluginGUITestSupport::CStaticSettings;

    // Holds one plug-in core, its GUI and the recorder placed between the GUI and the real presets
    // manager. A test calls Open once with its skin text, then runs actions and pumps events
    // before it looks at the recorder.
    class LoadPresetActionTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            // "/A" and "/B" serve as root folders for the skin's actions. The folders are made
            // before the static settings are built on the same base path.
            for (const char* folder : {"/Skins", "/Factory", "/User", "/A", "/B"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            m_Static = std::make_unique<CStaticSettings>(m_Folder.Path());
        }
        void TearDown() override
        {
            // The plug-in goes first because its GUI is connected to the recorder and its core was
            // built on the static settings by reference. Leaving this to the member destructors
            // would free m_Presets before m_Plugin, since members are destroyed in reverse order
            // of declaration.
            m_Plugin.reset();
            m_Presets.reset();
            m_Static.reset();
            CSkinWindowTest::TearDown();
        }

        // Plain concatenation, so the name has to bring its own leading slash, as in
        // "/B/x.preset".
        std::string Path(const char* name) const { return m_Folder.Path() + name; }

        // A real plug-in core whose GUI is connected again with the recording presets manager, then opened on the
        // skin.
        void Open(const std::string& skin)
        {
            // The skin has to be on disk before the GUI is opened further down.
            PellamTests::WriteFile(Path("/Skins/Default.xml"), skin.c_str());
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            Plugin::CPluginCoreConfig config = Support::MakeConfig(new PellamTest::CRampModule(), gui);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, *m_Static, "Builtin"));
            m_GUI = gui;
            // Starting from a copy of the GUI's present connections means that the second Connect
            // differs from the first in the presets manager alone.
            Plugin::CGUIConnections record;
            record.CopyFrom(&m_GUI->GetConnections());
            ASSERT_NE(record.presetsManager, nullptr);
            // The recorder must take the original manager before the record's pointer is replaced
            // on the next line. In the other order it would wrap itself, and each forwarded call
            // would recurse without end.
            m_Presets = std::make_unique<CRecordingPresets>(*record.presetsManager, *m_GUI);
            record.presetsManager = m_Presets.get();
            m_GUI->Connect(&record);
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
            ASSERT_TRUE(m_GUI->GetSkinWidget().IsLoaded());
        }
        template <class I> I* Get(const char* id)
        {
            return m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<I>(id, false);
        }
        // Returns before any preset is loaded. The caller has to process events to let the queued
        // load happen, and a check made before that sees the state without it.
        void Run(const char* id)
        {
            // The lookup can give null for an identifier that is missing or not an action, and the
            // assertion then leaves Run before Execute is reached.
            auto* action = Get<DMO::IConstAction>(id);
            ASSERT_NE(action, nullptr) << id;
            action->Execute();
        }

        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        std::unique_ptr<CRecordingPresets> m_Presets;
        // A plain view of the GUI handed to the plug-in's configuration. It is not cleared in
        // TearDown, so it must not be used once m_Plugin is reset.
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
    };

    TEST_F(LoadPresetActionTest, WhatEachActionLoadsAndUnderWhichContext)
    {
        // The file exists in "/B" and not in "/A", so finding it proves that the search goes on
        // past a root without the file.
        PellamTests::WriteFile(Path("/B/x.preset"), "<Preset/>");
        // The list has an empty part between the two semicolons and a trailing slash on its last
        // root. The expected "/B/x.preset" shows that the empty part is passed over and that the
        // slash is not doubled.
        const std::string roots = Path("/A") + ";;" + Path("/B") + "/";
        Open(R"(<SKIN width="40" height="30" background_color="#FF0000">
                  <REQUIRED_OBJECTS object_ids="plain;rooted;nowhere;bound;bound_empty"/>
                  <STRING id="chosen" default="x.preset"/>
                  <STRING id="empty"/>
                  <ACTION id="plain" type="LoadPresetFile" file_path="/somewhere//p.preset"/>
                  <ACTION id="rooted" type="LoadPresetFile" file_path="x.preset" load_context="Bank" root_path=")" +
             roots + R"("/>
                  <ACTION id="nowhere" type="LoadPresetFile" file_path="y.preset" root_path=")" +
             roots + R"("/>
                  <ACTION id="bound" type="LoadPresetFile" file_path="/ignored.preset" file_path_string_id="chosen"
                          root_path=")" +
             roots + R"("/>
                  <ACTION id="bound_empty" type="LoadPresetFile" file_path="/ignored.preset"
                          file_path_string_id="empty"/>
                </SKIN>)");

        struct CCase
        {
            const char* m_Id;
            std::string m_Load;
        };
        // "plain" has its double slash reduced to one and gets the default context "Preset".
        // "rooted" finds x.preset in the second real root and keeps its own context "Bank".
        // "nowhere" is in neither root, so its path stays relative. "bound" takes x.preset from
        // the string "chosen" instead of file_path. "bound_empty" loads an empty path, since a
        // bound string that is empty does not fall back to file_path.
        const CCase cases[] = {
            {"plain", "/somewhere/p.preset|Preset"},
            {"rooted", Path("/B/x.preset") + "|Bank"},
            {"nowhere", "y.preset|Preset"},
            {"bound", Path("/B/x.preset") + "|Preset"},
            {"bound_empty", "|Preset"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Id);
            // One recorder serves all the cases, so both lists are emptied to make the later
            // comparisons count this case's load alone.
            m_Presets->m_Loads.clear();
            m_Presets->m_Held.clear();
            // Marked as modified beforehand, so that the check for an unmodified preset below can
            // fail if the load does not reset the mark.
            m_GUI->SetPresetModified();
            Run(c.m_Id);
            EXPECT_TRUE(m_Presets->m_Loads.empty()) << "not before the model's thread runs";
            Testing::ProcessEvents();
            // Comparing the whole list checks the number of loads too: a second load would fail
            // here even with the same path and context.
            EXPECT_EQ(m_Presets->m_Loads, std::vector<std::string>{c.m_Load});
            EXPECT_EQ(m_Presets->m_Held, std::vector<bool>{true}) << "inside the preset loading bracket";
            // The capture seen during the load has to be given back afterwards, or the skin would
            // stay held for the next case.
            EXPECT_FALSE(m_GUI->GetSkinWidget().GetSkinData().IsCaptured());
            EXPECT_FALSE(m_GUI->IsPresetModified());
            EXPECT_TRUE(Testing::GetAlerts().empty()) << "a failed load shows nothing";
        }
    }

    TEST_F(LoadPresetActionTest, WithoutAnInvokerNothingLoadsAndAnUnknownStringLeavesTheFilePath)
    {
        // This skin has no preset action. It supplies a loaded GUI and the parameter "p", while
        // the action under test is made directly from the factory and connected by hand.
        Open(R"(<SKIN width="40" height="30" background_color="#FF0000">
                  <REQUIRED_OBJECTS object_ids="p"/><PARAM id="p"/></SKIN>)");
        CLoadPresetActionFactory factory(*m_GUI);
        Pellam::Containers::CNamedAttributes attributes;
        attributes.SetValue("file_path", "/p.preset");
        attributes.SetValue("file_path_string_id", "name");
        std::unique_ptr<CLoadPresetAction> action(factory.CreateAction(attributes));
        ASSERT_NE(action, nullptr);
        EXPECT_STREQ(action->GetLoadContext(), "Preset");
        // No model has been connected yet, so the action has no invoker to hand its load to.
        // Events are processed before the check to rule out a load that is merely late.
        action->Execute();
        Testing::ProcessEvents();
        EXPECT_TRUE(m_Presets->m_Loads.empty()) << "executed before Connect";

        struct CCase
        {
            const char* m_Name;
            bool m_Present;
            std::string m_Message;
        };
        // An object that exists but is not a string, for the case where the identifier is found
        // with the wrong type.
        Pellam::Runtime::IDynamicObject* param =
            m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject("p");
        ASSERT_NE(param, nullptr);
        const CCase cases[] = {
            {"missing", false, "name: Unknown identifier (object does not exist)."},
            {"of another kind", true, "name: Unknown object identifier (wrong object type)."},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Lives for one pass of the loop, which is why the action's log is set back to null at
            // the end of the pass.
            Pellam::CoreUtilities::CMemMessageLog log;
            action->SetMessageLog(&log);
            CModel model;
            model.m_Id = "name";
            model.m_Object = c.m_Present ? param : nullptr;
            model.m_Invoker = &m_GUI->GetSkinWidget().GetThreadInvoker();
            // Connect reports the bad string with false and one message, yet the action stays
            // usable: the Execute below still reaches the invoker and loads "/p.preset" from
            // file_path under the default context.
            EXPECT_FALSE(action->Connect(model));
            ASSERT_EQ(log.GetMessages().size(), 1u);
            EXPECT_EQ(log.GetMessages()[0].m_Type, 0);
            EXPECT_STREQ(log.GetMessages()[0].m_Text.GetCString(), c.m_Message.c_str());
            m_Presets->m_Loads.clear();
            action->Execute();
            Testing::ProcessEvents();
            EXPECT_EQ(m_Presets->m_Loads, std::vector<std::string>{"/p.preset|Preset"});
            // Has to come before the end of the pass, where the local model the action was
            // connected to is destroyed. It also leaves the action ready to be connected again in
            // the next case.
            action->Disconnect();
            action->SetMessageLog(nullptr);
        }
    }
} // namespace LoadPresetActionTest
