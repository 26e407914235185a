// The GUI's own part of the plug-in state: what presets and projects carry, the stored skin paths, the "modified"
// flag of older states, states read on another thread and carried to the GUI thread, and the about box. The GUI
// belongs to a real plug-in core over a test DSP core (its folders in a test folder) or to a record of the test's
// own objects.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSWindow.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/IPresetsManager.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginGUI/MakerSiteURL.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IHistoryManager.h"
#include "Pellam/System/ITimerProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GUIStateTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    using Pellam::Serialization::CMemDataObject;

    // Skins with one persistent value, "gain".
    const char* const kRed = R"(<SKIN width="40" height="30" background_color="#FF0000" name="Red" author="Ann" )"
                             R"(comment="Warm"><PARAM id="gain" max="10" persistent="true"/></SKIN>)";
    // Differs from the red skin in colour and size, so one pixel or GetSize tells which of them is
    // loaded. It has the same "gain", so a stored value finds its place in either.
    const char* const kBlue =
        R"(<SKIN width="50" height="20" background_color="#0000FF"><PARAM id="gain" max="10" persistent="true"/></SKIN>)";
    // The about skin: its background is the current skin's name, its one button closes it.
    const char* const kAbout = R"(<SKIN width="120" height="60" background_color="$SKIN_NAME$">)"
                               R"(<SYSTEM_ACTION_BUTTON action_id="CloseWindow" width="40" height="20"/></SKIN>)";

    // The data folder with the factory skins in "Skins", the user's in "UserSkins" and the about box in "About".
    class CSkinPaths : public Support::CTestPaths
    {
    public:
        // The root is the test's data folder. The factory skin lies inside the factory skins
        // folder, so its path falls under that folder's placeholder too.
        explicit CSkinPaths(const std::string& root) : CTestPaths(root)
        {
            m_DefaultSkinFilePath = (root + "/Skins/Default.xml").c_str();
            m_FactorySkinsPath = (root + "/Skins/").c_str();
            m_UserSkinsPath = (root + "/UserSkins/").c_str();
            m_AboutFilePath = (root + "/About/about.xml").c_str();
        }
    };

    using CStaticSettings = PluginGUITestSupport::TStaticSettings<CSkinPaths>;

    // What a GUI state holds, read back through the stream interface.
    class CStateProbe : public Pellam::Serialization::IDeSerialize
    {
    public:
        // The results of the reads are kept beside the values, so a test can tell a field that is
        // missing from one stored as false or zero.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            m_HasVersion = stream.ReadInt32("version", m_Version);
            m_HasZoom = stream.ReadDouble("skinZoom", m_Zoom);
            m_HasModified = stream.ReadBool("changedSincePresetLoaded", m_Modified);
            stream.ReadBool("useDefault", m_UseDefault);
            // ReadString hands out an array that the reader deletes. A null becomes an empty text.
            char* file = nullptr;
            m_HasSkinFile = stream.ReadString("skinFile", file);
            m_SkinFile = file != nullptr ? file : "";
            delete[] file;
            return true;
        }

        bool m_HasVersion = false;
        // Starts at a number that no test writes as a version.
        std::int32_t m_Version = -1;
        bool m_HasZoom = false;
        double m_Zoom = 0.0;
        bool m_HasModified = false;
        bool m_Modified = false;
        bool m_UseDefault = false;
        bool m_HasSkinFile = false;
        std::string m_SkinFile;
    };

    // A memory stream that says it is an undo step.
    class CIncrementalStream : public CMemDataObject
    {
    public:
        // The GUI reads such a stream as a partial state: fields it would skip in an ordinary
        // state without version or useDefault are taken from it.
        bool IsIncremental() const override { return true; }
    };

    // Used as a listener, so the count is the number of notifications.
    struct CCount : Core::ICommand
    {
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Lets a lambda be handed over wherever a command is expected: to a timer or to the view's
    // queue. What the lambda captures by reference has to live until its last run.
    struct CRun : Core::ICommand
    {
        explicit CRun(std::function<void()> run) : m_Run(std::move(run)) {}
        void Execute() override { m_Run(); }
        std::function<void()> m_Run;
    };

    // The folder from which relative skin paths start when a state is read. The function fills in
    // an array that the caller deletes; null gives an empty text.
    std::string DataFolder()
    {
        char* folder = nullptr;
        Plugin::GetPluginDataFolder(&folder);
        const std::string result = folder != nullptr ? folder : "";
        delete[] folder;
        return result;
    }

    // A test picks one of two set-ups. Build makes a whole plug-in core that owns the GUI, with
    // presets and undo; ConnectRecord makes a GUI owned by the test, with only what m_Record
    // names. In both cases m_GUI points to the GUI, and OpenInContent may then show it.
    class GUIStateTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Data = m_Folder.Path() + "/data";
            // Parents come before their subfolders in the list, and the folders before the files
            // written into them.
            for (const char* folder : {"/data", "/data/Skins", "/data/UserSkins", "/data/About", "/data/Factory",
                                       "/data/User", "/elsewhere"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            // The red skin is the default one, so a red pixel in these tests means that the global
            // skin is shown.
            PellamTests::WriteFile(Factory(), kRed);
            PellamTests::WriteFile(Skin("Blue.xml"), kBlue);
            m_Static = std::make_unique<CStaticSettings>(m_Data);
        }
        void TearDown() override
        {
            // Both possible GUIs use the paths and settings of m_Static, so they go before it. The
            // window, in which their views were opened, goes last.
            m_Plugin.reset();
            m_OwnGUI.reset();
            m_Static.reset();
            CSkinWindowTest::TearDown();
        }

        std::string Factory() const { return m_Data + "/Skins/Default.xml"; }
        // The name may hold a subfolder, as in "Sub/y.xml".
        std::string Skin(const char* name) const { return m_Data + "/Skins/" + name; }
        std::string UserSkin(const char* name) const { return m_Data + "/UserSkins/" + name; }

        // The plug-in core owns the GUI and connects it.
        void Build()
        {
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            Plugin::CPluginCoreConfig config = Support::MakeConfig(new PellamTest::CRampModule(), gui);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, *m_Static, "Builtin"));
            // Only borrowed: the pointer is good as long as m_Plugin holds the core.
            m_GUI = gui;
        }
        // A GUI of the test's own, connected to a record.
        void ConnectRecord()
        {
            m_OwnGUI = std::make_unique<Plugin::CAudioPluginSkinGUI>();
            m_OwnGUI->GetSkinWidget().SetLoadingReportEnabled(false);
            m_GUI = m_OwnGUI.get();
            // No core does this here, so the settings are loaded by hand before the GUI sees them.
            m_Static->m_Settings.Load();
            // Only these two fields are filled in. Others that a test needs, such as undoHistory
            // or productInfo, have to be set before ConnectRecord is called, and they stay as set.
            m_Record.defaultSettings = &m_Static->m_Settings;
            m_Record.filePaths = &m_Static->m_Paths;
            m_GUI->Connect(&m_Record);
        }
        void OpenInContent()
        {
            // The assertions return from this function alone, which is why it returns void.
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
            ASSERT_TRUE(m_GUI->GetSkinWidget().IsLoaded());
        }
        // Looks the value up in the skin loaded at the moment. Each load makes a new object, so
        // callers ask again after a reload and check for null where a skin might not be there.
        Pellam::DataModel::ICaptureParam* Gain()
        {
            return m_GUI->GetSkinWidget()
                .GetSkinData()
                .GetSkinModel()
                .GetObjects()
                .GetObject<Pellam::DataModel::ICaptureParam>("gain", false);
        }
        std::uint32_t Pixel(int x, int y)
        {
            // Running the events first brings posted reloads and pending states to the screen. To
            // see the picture without letting that happen, a test calls PixelAt directly.
            Testing::ProcessEvents();
            return PixelAt(x, y);
        }
        // The GUI's state as a project holds it.
        std::unique_ptr<CMemDataObject> SaveGUIState()
        {
            // The stream has no context, and that is what makes it a project's state and not a
            // preset's. EXPECT_TRUE is used because an ASSERT cannot return from a function with a
            // result.
            auto state = std::make_unique<CMemDataObject>();
            EXPECT_TRUE(m_GUI->SerializeTo(*state));
            return state;
        }

        PellamTests::CTestFolder m_Folder;
        std::string m_Data;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        std::unique_ptr<Plugin::CAudioPluginSkinGUI> m_OwnGUI;
        // Holds plain pointers to objects of the fixture and of the tests. TearDown ends the GUI
        // connected to it while the record still exists.
        Plugin::CGUIConnections m_Record;
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
    };

    TEST_F(GUIStateTest, APresetCarriesNoZoomAndNoModifiedFlagTheProjectStateCarriesBoth)
    {
        Build();
        OpenInContent();
        m_GUI->SetZoomPercent(150);
        m_GUI->SelectSkinFile(Skin("Blue.xml").c_str());
        // Choosing a skin counts as a change of the preset, so the flag is set without an explicit
        // call.
        ASSERT_TRUE(m_GUI->IsPresetModified());

        // The project: the whole plug-in state without context.
        CMemDataObject project;
        ASSERT_TRUE(m_GUI->GetConnections().GetPluginState()->SerializeTo(project));
        CStateProbe inProject;
        // The plug-in state holds the GUI's part as an object named "GUI". A state written by the
        // GUI itself has the same fields directly at its top.
        ASSERT_TRUE(project.ReadObject("GUI", inProject));
        EXPECT_EQ(inProject.m_Version, 1);
        EXPECT_TRUE(inProject.m_HasZoom);
        // The zoom is set in percent and stored as a factor: 150 becomes 1.5.
        EXPECT_DOUBLE_EQ(inProject.m_Zoom, 1.5);
        EXPECT_TRUE(inProject.m_Modified);
        EXPECT_FALSE(inProject.m_UseDefault);
        EXPECT_EQ(inProject.m_SkinFile, "%FACTORY_SKINS_PATH%/Blue.xml");

        // A preset file, saved while modified: loaded again, it is what the file holds.
        const std::string presetPath = m_Data + "/User/Mine.preset";
        Plugin::IPresetsManager* presets = m_GUI->GetConnections().GetPresetsManager();
        ASSERT_NE(presets, nullptr);
        // The flag is still set at this point, which makes the cleared flag in the file a decision
        // of the writer and not a copy of the GUI's value.
        ASSERT_TRUE(presets->SavePreset(presetPath.c_str(), nullptr));
        Pellam::Serialization::CXmlDataObject file("Preset", 0);
        ASSERT_TRUE(file.LoadFromFile(presetPath.c_str()));
        CStateProbe inPreset;
        ASSERT_TRUE(file.ReadObject("GUI", inPreset));
        EXPECT_EQ(inPreset.m_Version, 1);
        EXPECT_FALSE(inPreset.m_HasZoom);
        // Presence and value are checked apart, since a missing flag would also read as false in
        // the probe.
        EXPECT_TRUE(inPreset.m_HasModified);
        EXPECT_FALSE(inPreset.m_Modified);
        EXPECT_EQ(inPreset.m_SkinFile, "%FACTORY_SKINS_PATH%/Blue.xml");

        // A preset's zoom, even if a file has one, is not taken.
        m_GUI->SetZoomPercent(100);
        // Lets the change back to 100 % finish, so 1.0 is the settled zoom before the state is
        // read.
        Testing::ProcessEvents();
        Pellam::Containers::CNamedAttributes presetContext;
        // This attribute of the context marks the stream as a preset. The context is declared
        // before the stream that points to it, so it outlives it.
        presetContext.SetValue("ApplicativeContext", "Preset");
        CMemDataObject withZoom(&presetContext);
        withZoom.WriteInt32("version", 1);
        // 1.8 lies within the range from 0.7 to 2.0, so if it is not taken, that is not the work
        // of the limits.
        withZoom.WriteDouble("skinZoom", 1.8);
        m_GUI->ReadStateValues(withZoom);
        EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.0);
    }

    TEST_F(GUIStateTest, StoredSkinPathsUsePlaceholdersOnlyAtTheStart)
    {
        ConnectRecord();
        const std::string data = DataFolder();
        struct CCase
        {
            const char* m_Name;
            std::string m_Stored;
            std::string m_Read;
        };
        // A placeholder is replaced only when the text begins with it. Back slashes are turned
        // into slashes, and "." and ".." are resolved: "/./a/../x.xml" ends as "/x.xml". A
        // relative path starts from the data folder, an absolute one stays.
        const CCase cases[] = {
            {"user skins placeholder", "%USER_SKINS_PATH%/x.xml", UserSkin("x.xml")},
            {"factory skins placeholder", "%FACTORY_SKINS_PATH%/Sub/y.xml", Skin("Sub/y.xml")},
            {"back slashes", "%USER_SKINS_PATH%\\Sub\\x.xml", UserSkin("Sub/x.xml")},
            {"a placeholder further on is a name", "a/%USER_SKINS_PATH%/x.xml", data + "/a/%USER_SKINS_PATH%/x.xml"},
            {"relative to the data folder", "Skins/z.xml", data + "/Skins/z.xml"},
            {"an absolute path elsewhere", m_Folder.Path() + "/elsewhere/w.xml", m_Folder.Path() + "/elsewhere/w.xml"},
            {"normalised", "%USER_SKINS_PATH%/./a/../x.xml", UserSkin("x.xml")},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CMemDataObject state;
            state.WriteInt32("version", 1);
            // Needed for the file to be read at all: an ordinary state without useDefault has its
            // skinFile ignored.
            state.WriteBool("useDefault", false);
            state.WriteString("skinFile", c.m_Stored.c_str());
            m_GUI->ReadStateValues(state);
            EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
            EXPECT_EQ(std::string(m_GUI->GetSkinFile()), c.m_Read);
        }

        // Written: a skins folder as its placeholder, only at the start; anything else as it is.
        struct CWritten
        {
            std::string m_Path;
            std::string m_Stored;
        };
        // Without a trailing slash, so it can be set in the middle of a longer path below.
        const std::string factory = m_Data + "/Skins";
        // The last two look like the factory folder without being in it. One has the folder's
        // whole path further on in its text, the other is "Skins2", which merely begins with the
        // same letters. Both have to be stored as they are.
        const CWritten written[] = {
            {Skin("a.xml"), "%FACTORY_SKINS_PATH%/a.xml"},
            {UserSkin("b.xml"), "%USER_SKINS_PATH%/b.xml"},
            {m_Folder.Path() + "/elsewhere/w.xml", m_Folder.Path() + "/elsewhere/w.xml"},
            {m_Folder.Path() + "/elsewhere" + factory + "/c.xml", m_Folder.Path() + "/elsewhere" + factory + "/c.xml"},
            {m_Data + "/Skins2/d.xml", m_Data + "/Skins2/d.xml"},
        };
        for (const CWritten& w : written)
        {
            SCOPED_TRACE(w.m_Path);
            m_GUI->SetSkinFile(w.m_Path.c_str());
            CStateProbe probe;
            const std::unique_ptr<CMemDataObject> state = SaveGUIState();
            // The probe reads the state directly, because SerializeTo writes the fields without a
            // "GUI" object around them.
            probe.DeSerializeFrom(*state);
            EXPECT_EQ(probe.m_SkinFile, w.m_Stored);
            // And read back unchanged.
            m_GUI->UseGlobalSkin();
            // The GUI was following the global skin just before, so the path found afterwards can
            // only have come from the state.
            m_GUI->ReadStateValues(*state);
            EXPECT_EQ(std::string(m_GUI->GetSkinFile()), w.m_Path);
        }
    }

    TEST_F(GUIStateTest, WithoutDataPathsASkinInsideTheDataFolderIsStoredRelativeToIt)
    {
        // Never connected, so it knows no skins folders and has no placeholder to use. Only the
        // plug-in's data folder is left to shorten a path with.
        Plugin::CAudioPluginSkinGUI gui;
        const std::string data = DataFolder();
        ASSERT_FALSE(data.empty());
        struct CCase
        {
            std::string m_Path;
            std::string m_Stored;
        };
        const CCase cases[] = {
            {data + "/Skins/a.xml", "Skins/a.xml"},
            {data + "2/Skins/a.xml", data + "2/Skins/a.xml"}, // a sibling whose name begins the same
            {"/elsewhere/a.xml", "/elsewhere/a.xml"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Path);
            gui.SetSkinFile(c.m_Path.c_str());
            CMemDataObject state;
            ASSERT_TRUE(gui.SerializeTo(state));
            CStateProbe probe;
            probe.DeSerializeFrom(state);
            EXPECT_EQ(probe.m_SkinFile, c.m_Stored);
            // A second GUI has no skin file of its own, so what it reports was read from the
            // state. The relative path "Skins/a.xml" has to become the full one again.
            Plugin::CAudioPluginSkinGUI other;
            other.DeSerializeFrom(state);
            EXPECT_EQ(std::string(other.GetSkinFile()), c.m_Path);
            EXPECT_FALSE(other.IsUsingDefaultSkin());
        }
    }

    TEST_F(GUIStateTest, TheModifiedFlagIsReadFromVersion1StatesAndUndoSteps)
    {
        ConnectRecord();
        struct CCase
        {
            const char* m_Name;
            bool m_WithVersion;
            bool m_Incremental;
            bool m_Stored;
            bool m_Before;
            bool m_After;
            // How often the event is raised. It reports changes only, so a state that repeats the
            // current flag expects 0.
            int m_Notified;
        };
        // The stored flag counts when the state has a version or is an undo step. In the two
        // version 0 cases the stored value is the opposite of the current one, so taking it by
        // mistake would show.
        const CCase cases[] = {
            {"version 0 keeps a set flag", false, false, false, true, true, 0},
            {"version 0 keeps a clear flag", false, false, true, false, false, 0},
            {"version 1 sets it", true, false, true, false, true, 1},
            {"version 1 clears it", true, false, false, true, false, 1},
            {"version 1, unchanged", true, false, true, true, true, 0},
            {"an undo step without version", false, true, true, false, true, 1},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            if (c.m_Before)
                m_GUI->SetPresetModified();
            else
                m_GUI->ClearPresetModified();
            CCount notified;
            // Added after the flag was put into its starting position, so that step is not
            // counted. It is removed at the end of each pass because the listener lives only that
            // long.
            m_GUI->GetModifiedChangedEvent().AddListener(notified);
            std::unique_ptr<CMemDataObject> state =
                c.m_Incremental ? std::make_unique<CIncrementalStream>() : std::make_unique<CMemDataObject>();
            // Version 0 is a state that has no version field, not one that stores a zero.
            if (c.m_WithVersion)
                state->WriteInt32("version", 1);
            state->WriteBool("changedSincePresetLoaded", c.m_Stored);
            EXPECT_TRUE(m_GUI->DeSerializeFrom(*state));
            EXPECT_EQ(m_GUI->IsPresetModified(), c.m_After);
            EXPECT_EQ(notified.m_Count, c.m_Notified);
            m_GUI->GetModifiedChangedEvent().RemoveListener(notified);
        }
    }

    TEST_F(GUIStateTest, AStateWithTheSameSkinChoiceReloadsNothing)
    {
        Build();
        OpenInContent();
        m_GUI->SelectSkinFile(Skin("Blue.xml").c_str());
        const std::unique_ptr<CMemDataObject> same = SaveGUIState();
        // The result tells whether the values read call for a reload. The choice is the one the
        // GUI already has, so it is false.
        EXPECT_FALSE(m_GUI->ReadStateValues(*same));
        // The file is gone: a reload would fall back to the factory skin.
        ASSERT_EQ(std::remove(Skin("Blue.xml").c_str()), 0);
        EXPECT_TRUE(m_GUI->DeSerializeFrom(*same));
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
        EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
        EXPECT_TRUE(Testing::GetAlerts().empty());

        // Another choice, or another zoom, reloads.
        PellamTests::WriteFile(Skin("Blue.xml"), kBlue);
        m_GUI->UseGlobalSkin();
        EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
        // Now the choice differs from the GUI's, so the same state gives true. The call takes over
        // the values but leaves the loading to others; the next read with DeSerializeFrom shows
        // the blue skin.
        EXPECT_TRUE(m_GUI->ReadStateValues(*same));
        CMemDataObject zoomed;
        // Only the zoom is stored, so the skin chosen just before stays: 50 by 20 at 1.5 is 75 by
        // 30.
        zoomed.WriteDouble("skinZoom", 1.5);
        EXPECT_TRUE(m_GUI->DeSerializeFrom(zoomed));
        EXPECT_EQ(m_GUI->GetSize(), C2DSize(75, 30)) << "the blue skin at 150 %";
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);

        // A project's zoom stays in the user's range; NaN is no zoom.
        const struct
        {
            // The entries run in order on one GUI. NaN expects 0.7 because that is what the entry
            // before it left, not because it is a limit.
            double m_Stored;
            double m_Zoom;
        } zooms[] = {{1e9, 2.0}, {0.0, 0.7}, {-3.0, 0.7}, {std::numeric_limits<double>::quiet_NaN(), 0.7}};
        for (const auto& z : zooms)
        {
            CMemDataObject state;
            state.WriteDouble("skinZoom", z.m_Stored);
            m_GUI->DeSerializeFrom(state);
            EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), z.m_Zoom) << z.m_Stored;
        }
    }

    TEST_F(GUIStateTest, AMissingUseDefaultReadsNoSkinFileUnlessTheStateIsAnUndoStep)
    {
        ConnectRecord();
        for (const bool incremental : {false, true})
        {
            SCOPED_TRACE(incremental);
            // Naming a file also ends the following of the global skin, so both passes start with
            // the blue skin as the GUI's own choice.
            m_GUI->SetSkinFile(Skin("Blue.xml").c_str());
            std::unique_ptr<CMemDataObject> state =
                incremental ? std::make_unique<CIncrementalStream>() : std::make_unique<CMemDataObject>();
            // The state has no useDefault. An undo step holds only what changed, so the file is
            // believed without it; an ordinary state with that gap keeps the blue skin.
            state->WriteString("skinFile", "%USER_SKINS_PATH%/x.xml");
            m_GUI->DeSerializeFrom(*state);
            EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
            EXPECT_EQ(std::string(m_GUI->GetSkinFile()), incremental ? UserSkin("x.xml") : Skin("Blue.xml"));
        }
        // Following the global skin, the file is the global one whatever the state names.
        CMemDataObject global;
        global.WriteBool("useDefault", true);
        global.WriteString("skinFile", "%USER_SKINS_PATH%/x.xml");
        m_GUI->DeSerializeFrom(global);
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        // The file that the state names is left aside, since useDefault decides first.
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), Factory());
    }

    TEST_F(GUIStateTest, AProjectNamingASkinOutsideTheSkinAndDataFoldersShowsTheGlobalSkin)
    {
        const std::string outside = m_Folder.Path() + "/elsewhere/Outside.xml";
        // The file exists and holds a good skin, so only its place can be the reason for not
        // showing it.
        PellamTests::WriteFile(outside, kBlue);
        Build();
        OpenInContent();
        CMemDataObject project;
        project.WriteInt32("version", 1);
        project.WriteBool("useDefault", false);
        project.WriteString("skinFile", outside.c_str());
        // The read as a whole succeeds even though the skin is not taken, and the user gets no
        // alert about it.
        EXPECT_TRUE(m_GUI->DeSerializeFrom(project));
        EXPECT_EQ(Pixel(5, 5), 0xFF0000u) << "read as a missing file";
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        EXPECT_TRUE(Testing::GetAlerts().empty());
    }

    TEST_F(GUIStateTest, UndoAndRedoOfASkinChoiceGoThroughTheState)
    {
        Build();
        OpenInContent();
        m_GUI->SelectSkinFile(Skin("Blue.xml").c_str());
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
        // Build connects the core's undo history, and the action on it comes with it. A GUI
        // connected to the bare record has no such history.
        ASSERT_NE(m_GUI->GetUndoAction(), nullptr);
        m_GUI->GetUndoAction()->Execute();
        Testing::ProcessEvents();
        // The step back restores the choice to follow the global skin, not just the picture; Redo
        // brings back the file's path as well.
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
        m_GUI->GetRedoAction()->Execute();
        Testing::ProcessEvents();
        EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), Skin("Blue.xml"));
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
    }

    // A state saved with the blue skin, gain 7, zoom 150 % and the flag set, while the GUI shows the red skin.
    class GUIStateThreadTest : public GUIStateTest
    {
    protected:
        // Sets every value in the saved state to something the running GUI does not have: blue
        // against red, gain 7 against 2, zoom 1.5 against 1.0, flag set against clear. So
        // ExpectUntouched and ExpectApplied cannot both hold, and a half-applied state fails both.
        void SetUp() override
        {
            GUIStateTest::SetUp();
            Build();
            OpenInContent();
            m_GUI->SelectSkinFile(Skin("Blue.xml").c_str());
            Testing::ProcessEvents();
            ASSERT_NE(Gain(), nullptr);
            Gain()->SetValue(7.0);
            m_GUI->SetPresetModified();
            m_GUI->SetZoomPercent(150);
            // The reload for the new zoom has to be done before the state is saved, so the state
            // describes a settled GUI with gain 7.
            Testing::ProcessEvents();
            m_Saved = SaveGUIState();
            m_GUI->UseGlobalSkin();
            m_GUI->SetZoomPercent(100);
            m_GUI->ClearPresetModified();
            Testing::ProcessEvents();
            // Set after the events, because the reload of the red skin makes a new "gain" and a
            // value written to the old one would not count.
            Gain()->SetValue(2.0);
            ASSERT_EQ(Pixel(5, 5), 0xFF0000u);
        }
        void ReadOnAWorker()
        {
            // The worker is joined at once and the GUI thread runs no events meanwhile. On return
            // the state has been read but is still waiting to be applied.
            std::thread worker([this] { EXPECT_TRUE(m_GUI->DeSerializeFrom(*m_Saved)); });
            worker.join();
        }
        // Everything of the GUI and of the skin as it was before the read.
        void ExpectUntouched()
        {
            EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
            EXPECT_EQ(std::string(m_GUI->GetSkinFile()), Factory());
            EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.0);
            EXPECT_FALSE(m_GUI->IsPresetModified());
            EXPECT_DOUBLE_EQ(Gain()->GetValue(), 2.0);
        }
        // The gain is left to the callers: after Connect no skin is loaded, and there is no "gain"
        // to ask until the next Open.
        void ExpectApplied()
        {
            EXPECT_FALSE(m_GUI->HasPendingState());
            EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
            EXPECT_EQ(std::string(m_GUI->GetSkinFile()), Skin("Blue.xml"));
            EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.5);
            EXPECT_TRUE(m_GUI->IsPresetModified());
        }

        std::unique_ptr<CMemDataObject> m_Saved;
    };

    TEST_F(GUIStateThreadTest, AStateReadOnAWorkerChangesNothingUntilTheGUIThreadAppliesIt)
    {
        CCount notified;
        m_GUI->GetModifiedChangedEvent().AddListener(notified);
        ReadOnAWorker();
        EXPECT_TRUE(m_GUI->HasPendingState());
        ExpectUntouched();
        EXPECT_EQ(notified.m_Count, 0) << "nothing notified off the GUI thread";
        // PixelAt and not Pixel, which would run the events and thereby apply the state too early.
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
        // Taken before the state is applied, to show that restoring the gain from 2 to 7 does not
        // add to the count.
        const int changes = m_GUI->GetSkinWidget().GetChangeCount();

        Testing::ProcessEvents();
        ExpectApplied();
        // The flag goes from clear to set once, on the GUI thread.
        EXPECT_EQ(notified.m_Count, 1);
        EXPECT_EQ(m_GUI->GetSize(), C2DSize(75, 30));
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
        EXPECT_EQ(m_GUI->GetSkinWidget().GetChangeCount(), changes) << "restoring is no user change";
        m_GUI->GetModifiedChangedEvent().RemoveListener(notified);
    }

    TEST_F(GUIStateThreadTest, TwoStatesReadOnAWorkerApplyInTheirOrder)
    {
        CMemDataObject second;
        // Holds nothing but the zoom. Applied in order, the skin and the gain come from the first
        // state and 1.2 from the second; the other way round the zoom would end at 1.5.
        second.WriteDouble("skinZoom", 1.2);
        std::thread worker([&] {
            m_GUI->DeSerializeFrom(*m_Saved);
            m_GUI->DeSerializeFrom(second);
        });
        worker.join();
        Testing::ProcessEvents();
        EXPECT_FALSE(m_GUI->HasPendingState());
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), Skin("Blue.xml"));
        EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.2);
        EXPECT_EQ(m_GUI->GetSkinWidget().GetLoadedScaleFactor(), 1.2);
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
    }

    TEST_F(GUIStateThreadTest, CloseAppliesAPendingStateFirst)
    {
        ReadOnAWorker();
        m_GUI->Close();
        ExpectApplied();
        // Close leaves the skin loaded, so its values can still be read without a view.
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
        Testing::ProcessEvents();
        ASSERT_TRUE(m_GUI->Open(Content()));
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
        EXPECT_EQ(m_GUI->GetSize(), C2DSize(75, 30));
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
    }

    TEST_F(GUIStateThreadTest, ConnectAppliesAPendingStateFirst)
    {
        ReadOnAWorker();
        Plugin::CGUIConnections same;
        // A second record with the same contents, so what changes is due to the reconnection and
        // not to different objects.
        same.CopyFrom(&m_GUI->GetConnections());
        m_GUI->Connect(&same);
        // Checked one by one, before any events run: the GUI's own values are there as soon as
        // Connect returns, while the skin's gain needs a loaded skin.
        EXPECT_FALSE(m_GUI->HasPendingState());
        EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
        EXPECT_DOUBLE_EQ(m_GUI->GetZoom(), 1.5);
        EXPECT_TRUE(m_GUI->IsPresetModified());
        // The skin's values went with the skin the view showed, and come back with the next load.
        ASSERT_TRUE(m_GUI->Open(Content()));
        Testing::ProcessEvents();
        ASSERT_NE(Gain(), nullptr);
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
    }

    TEST_F(GUIStateThreadTest, AStateWhosePostRunsInsideASkinLoadIsAppliedByTheRetry)
    {
        // A reload posted first replaces the view and runs the view's queued work inside the load.
        m_GUI->SetZoomPercent(120);
        ReadOnAWorker();
        Testing::ProcessEvents();
        // The retry hangs on the test's clock, which moves only when it is advanced. Up to four
        // rounds of 50 are allowed, so a state that is never applied fails the test and does not
        // hang it.
        for (int i = 0; i < 4 && m_GUI->HasPendingState(); ++i)
        {
            m_Clock.Advance(50);
            Testing::ProcessEvents();
        }
        ExpectApplied();
        EXPECT_EQ(m_GUI->GetSkinWidget().GetLoadedScaleFactor(), 1.5);
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
    }

    TEST_F(GUIStateThreadTest, StateCallsFromAWorkerWhileTheGUIThreadRuns)
    {
        CMemDataObject zoomOnly;
        // Differs from the saved zoom of 1.5, so each read really changes something.
        zoomOnly.WriteDouble("skinZoom", 1.2);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            for (int i = 0; i < 20; ++i)
            {
                CMemDataObject written;
                EXPECT_TRUE(m_GUI->SerializeTo(written));
                // Even rounds read the zoom alone, odd ones the saved state. The last round is 19,
                // an odd one, so the saved state is the final word and ExpectApplied can look for
                // 1.5.
                EXPECT_TRUE(m_GUI->DeSerializeFrom(i % 2 == 0 ? zoomOnly : *m_Saved));
            }
            // Set after the last read, so the GUI thread keeps running events during all of the
            // worker's calls.
            done = true;
        });
        while (!done)
        {
            // Advancing the clock lets timed retries run as well as posted work.
            m_Clock.Advance(10);
            Testing::ProcessEvents();
            std::this_thread::yield();
        }
        worker.join();
        // The last state may have been posted after the loop's final round of events, so they run
        // once more.
        Testing::ProcessEvents();
        ExpectApplied();
        EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
    }

    // Ends the program when the GUI thread and a worker wait for each other, instead of blocking the suite.
    class CWatchdog
    {
    public:
        CWatchdog()
            : m_Thread([this] {
                  std::unique_lock<std::mutex> lock(m_Lock);
                  // The condition is checked before waiting, so a Finish that comes first is not
                  // missed, and a wake-up without cause does not end the wait. False means that 30
                  // seconds passed without Finish.
                  if (!m_Changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_Finished; }))
                  {
                      std::fputs("the GUI thread and the worker wait for each other\n", stderr);
                      // Ends the process without running destructors: they would join threads that
                      // are blocked for good.
                      std::_Exit(1);
                  }
              })
        {}
        // Finish may already have been called by the test; a second call only sets the same flag
        // again. The thread has to be joined, as destroying a joinable std::thread ends the
        // program.
        ~CWatchdog()
        {
            Finish();
            m_Thread.join();
        }
        CWatchdog(const CWatchdog&) = delete;
        CWatchdog& operator=(const CWatchdog&) = delete;

        void Finish()
        {
            {
                // The flag changes under the lock, so the change cannot fall between the thread's
                // check and its wait. The lock is given back before the notification, so the woken
                // thread can take it.
                const std::lock_guard<std::mutex> lock(m_Lock);
                m_Finished = true;
            }
            m_Changed.notify_one();
        }

    private:
        std::mutex m_Lock;
        std::condition_variable m_Changed;
        bool m_Finished = false;
        // Declared last because the thread starts in the constructor and uses the three members
        // above, which have to exist by then.
        std::thread m_Thread;
    };

    // An undo history whose refresh of the current step waits as the plug-in core's state write does.
    class CWaitingHistory : public Pellam::Serialization::IHistoryManager
    {
    public:
        // Only UpdateCurrentState does something. The rest is an empty history with nothing to
        // undo or redo, enough for the GUI to connect to.
        explicit CWaitingHistory(std::function<void()> onUpdate) : m_OnUpdate(std::move(onUpdate)) {}
        bool CanRedo() const override { return false; }
        bool CanUndo() const override { return false; }
        void Redo() override {}
        void Undo() override {}
        void StoreState() override {}
        void UpdateCurrentState() override { m_OnUpdate(); }
        void Clear() override {}
        bool IsRestoring() const override { return false; }
        // The GUI gets a reference, so the three events are real members that live as long as the
        // history.
        Core::IEventProvider& GetCanRedoChangedEvent() override { return m_CanRedoChanged; }
        Core::IEventProvider& GetCanUndoChangedEvent() override { return m_CanUndoChanged; }
        Core::IEventProvider& GetStateStoredEvent() override { return m_StateStored; }

    private:
        std::function<void()> m_OnUpdate;
        Core::CEventProvider m_CanRedoChanged;
        Core::CEventProvider m_CanUndoChanged;
        Core::CEventProvider m_StateStored;
    };

    // Open refreshes the undo history's current step, which writes the plug-in core's state under the core's lock,
    // while a worker holding that lock writes the GUI's state.
    TEST_F(GUIStateTest, AWorkerHoldingALockOfItsOwnGoesOnWhileOpenRefreshesTheHistoryUnderThatLock)
    {
        std::mutex coreLock;
        // The two promises fix the order. The worker takes the lock and reports "holding"; only
        // then does Open start, and its refresh reports "updating" and waits for the lock. Only
        // then does the worker call SerializeTo, while the GUI thread stands still.
        std::promise<void> holding;
        std::promise<void> updating;
        std::shared_future<void> updatingFuture = updating.get_future().share();
        CWatchdog watchdog;
        int updates = 0;
        CWaitingHistory history([&] {
            // A promise can be set only once and throws on the second call, so only the first
            // refresh reports. The counter shows afterwards that there was just one.
            if (updates++ == 0)
                updating.set_value();
            // Taken and given back at once: what matters is the waiting for the worker, not any
            // work under the lock.
            const std::lock_guard<std::mutex> wait(coreLock);
        });
        // Set before ConnectRecord, which hands the record to the GUI.
        m_Record.undoHistory = &history;
        ConnectRecord();
        CMemDataObject written;
        bool called = false;
        std::thread worker([&] {
            const std::lock_guard<std::mutex> held(coreLock);
            holding.set_value();
            updatingFuture.wait();
            // Has to return without help from the GUI thread, which goes on only when this thread
            // lets go of the lock.
            called = m_GUI->SerializeTo(written);
        });
        holding.get_future().wait();
        EXPECT_TRUE(m_GUI->Open(Content()));
        // Open has returned, so the wait for each other did not happen and the time limit is no
        // longer needed.
        watchdog.Finish();
        worker.join();
        EXPECT_EQ(updates, 1);
        // Both results are written by the worker and read after the join, so they need no lock.
        EXPECT_TRUE(called);
        bool useDefault = false;
        EXPECT_TRUE(written.ReadBool("useDefault", useDefault));
        EXPECT_TRUE(useDefault);
        // The GUI's actions on the history go before the history does.
        m_OwnGUI.reset();
    }

    // A worker holding a lock of its own (the plug-in core's, around a host's state call) reaches the GUI while the
    // GUI thread's view goes, and the work queued for the view, which runs then, waits for that lock (an undo step
    // writes the core's state). Neither may wait for the other.
    struct CCrossingCase
    {
        const char* name;
        // Connect with the same record instead of Close.
        bool connect;
        // The worker reads the saved state instead of writing one.
        bool read;
    };

    // Joins the prepared GUI of the thread tests with a parameter. WithParamInterface is what lets
    // a class that is already a fixture be used with TEST_P.
    class GUIStateCrossingTest : public GUIStateThreadTest, public ::testing::WithParamInterface<CCrossingCase>
    {
    protected:
        // In both ways the view goes, and the work queued for it runs during the call. Connect
        // also unloads the skin, which Close does not, and the test's checks differ accordingly.
        void CloseOrConnect()
        {
            if (!GetParam().connect)
            {
                m_GUI->Close();
                return;
            }
            Plugin::CGUIConnections same;
            same.CopyFrom(&m_GUI->GetConnections());
            m_GUI->Connect(&same);
        }
    };

    TEST_P(GUIStateCrossingTest, AWorkerHoldingALockOfItsOwnGoesOnWhileTheViewsWorkWaitsForThatLock)
    {
        std::mutex coreLock;
        std::promise<void> holding;
        std::promise<void> flushing;
        std::shared_future<void> flushingFuture = flushing.get_future().share();
        CWatchdog watchdog;
        bool ran = false;
        // Queued and not run yet, as no events are processed before the view goes. It therefore
        // runs inside Close or Connect, reports that, and waits there for the worker's lock.
        m_GUI->GetSkinWidget().GetThreadInvoker().AsyncInvoke(new CRun([&] {
                                                                  flushing.set_value();
                                                                  const std::lock_guard<std::mutex> wait(coreLock);
                                                                  ran = true;
                                                              }),
                                                              1);
        CMemDataObject written;
        bool called = false;
        std::thread worker([&] {
            const std::lock_guard<std::mutex> held(coreLock);
            holding.set_value();
            // The worker calls into the GUI only once the queued work is running, so the GUI
            // thread is surely in the middle of taking the view away.
            flushingFuture.wait();
            called = GetParam().read ? m_GUI->DeSerializeFrom(*m_Saved) : m_GUI->SerializeTo(written);
        });
        // The lock has to be in the worker's hands before the view goes. Otherwise the queued work
        // could take it without waiting and the two would not cross.
        holding.get_future().wait();
        CloseOrConnect();
        watchdog.Finish();
        worker.join();
        EXPECT_TRUE(ran) << "the view's work ran while the view went";
        EXPECT_TRUE(called);
        if (GetParam().read)
        {
            // Read while the view went, applied once it had gone, and kept for the next view (Connect unloaded the
            // skin with the view).
            ExpectApplied();
            if (!GetParam().connect)
            {
                // Only after Close, where the skin is still loaded. After Connect the gain is
                // checked once the view is open again.
                EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
            }
            ASSERT_TRUE(m_GUI->Open(Content()));
            EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
            ASSERT_NE(Gain(), nullptr);
            EXPECT_DOUBLE_EQ(Gain()->GetValue(), 7.0);
            return;
        }
        // Written as the GUI and its skin were when the view began to go.
        bool useDefault = false;
        double zoom = 0.0;
        EXPECT_TRUE(written.ReadBool("useDefault", useDefault));
        // The set-up left the GUI on the global skin at 100 %, and the worker's state has to say
        // just that although the view was going.
        EXPECT_TRUE(useDefault);
        EXPECT_TRUE(written.ReadDouble("skinZoom", zoom));
        EXPECT_DOUBLE_EQ(zoom, 1.0);
        // The saved state first moves the GUI to the blue skin, gain 7, zoom 1.5 and a set flag.
        // Only a complete written state can then bring everything back to what ExpectUntouched
        // looks for.
        ASSERT_TRUE(m_GUI->DeSerializeFrom(*m_Saved));
        ASSERT_TRUE(m_GUI->DeSerializeFrom(written));
        ASSERT_TRUE(m_GUI->Open(Content()));
        EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
        ASSERT_NE(Gain(), nullptr);
        ExpectUntouched();
    }

    // The names become part of the tests' names, so each has to be unique and made of letters and
    // digits. The four rows are the combinations of the two flags.
    const CCrossingCase kCrossingCases[] = {
        {"CloseWhileTheWorkerWrites", false, false},
        {"CloseWhileTheWorkerReads", false, true},
        {"ConnectWhileTheWorkerWrites", true, false},
        {"ConnectWhileTheWorkerReads", true, true},
    };
    INSTANTIATE_TEST_SUITE_P(Crossings, GUIStateCrossingTest, ::testing::ValuesIn(kCrossingCases),
                             [](const ::testing::TestParamInfo<CCrossingCase>& info) { return info.param.name; });

    // The about box: the skin of the data folder's "About/about.xml", or the box's texts.
    class GUIAboutTest : public GUIStateTest
    {
    protected:
        // The record's fields are filled before ConnectRecord passes it on. A null product stands
        // for a plug-in without product facts.
        void ConnectWithProduct(const Pellam::Audio::DSP::CFilterProductInfo* product, bool skinOptions = true)
        {
            m_Record.productInfo = product;
            m_Record.options.skinOptionsShown = skinOptions;
            ConnectRecord();
            OpenInContent();
        }
    };

    TEST_F(GUIAboutTest, TheAboutSkinRunsModallyCentredWithTheProductsAndTheSkinsFacts)
    {
        // The current skin's name is the about skin's background colour.
        PellamTests::WriteFile(Factory(),
                               R"(<SKIN width="40" height="30" background_color="#FF0000" name="#00FF00"/>)");
        // The about skin takes its background from the current skin's name. That name is a colour
        // here, so a green pixel proves that the name was put in.
        PellamTests::WriteFile(m_Data + "/About/about.xml", kAbout);
        const Pellam::Audio::DSP::CFilterProductInfo product("Maker", "Zarvelo", "3.1", "(c)", "", 1, "");
        ConnectWithProduct(&product);
        m_GUI->SetZoomPercent(150);
        Testing::ProcessEvents();

        std::string title;
        std::uint32_t background = 0;
        AppKit::NSRect frame{};
        AppKit::NSRect content{};
        int ticks = 0;
        // Runs from the timer while DisplayAbout is still in its modal loop, which is the only
        // time the window can be looked at. It takes its facts once: it leaves as long as there is
        // no modal window, and again when a title has been noted.
        CRun probe([&] {
            ++ticks;
            AppKit::NSWindow* window = AppKit::NSApplication::sharedApplication()->modalWindow();
            if (window == nullptr || !title.empty())
                return;
            title = window->title() != nullptr ? window->title()->UTF8String() : "";
            frame = window->frame();
            content = window->contentRectForFrameRect(frame);
            cairo_surface_t* picture = Testing::ComposeWindow(window);
            ASSERT_NE(picture, nullptr);
            // Cairo may hold back drawing, so the surface is flushed before its memory is read
            // directly.
            cairo_surface_flush(picture);
            // Ten pixels in from the right and bottom edges, to meet plain background.
            const int x = cairo_image_surface_get_width(picture) - 10;
            const int y = cairo_image_surface_get_height(picture) - 10;
            // The stride counts bytes, so the row is found with a byte pointer and only then read
            // as 32-bit pixels. The mask drops the top byte and leaves the colour.
            const unsigned char* row =
                cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
            background = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
            cairo_surface_destroy(picture);
        });
        m_GUI->GetSkinWidget().GetTimerProvider().StartTimer(10, &probe);
        // DisplayAbout returns only when the window has closed, so the timer and the answers are
        // set up before it. The wait is longer than the timer's interval, so the probe runs before
        // the button closes the window.
        Testing::QueueModalAnswer("wait 20");
        Testing::QueueModalAnswer("button 1");
        m_GUI->DisplayAbout();
        // The probe is a local object, so the timer has to let go of it before the test ends.
        m_GUI->GetSkinWidget().GetTimerProvider().StopTimer(&probe, false);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        EXPECT_TRUE(Testing::GetAlerts().empty());
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(title, "About Zarvelo");
        EXPECT_EQ(background, 0x00FF00u);
        // The about skin is 120 by 60, so at 150 % it is 180 by 90.
        EXPECT_DOUBLE_EQ(content.size.width, 180.0) << "at the zoom";
        EXPECT_DOUBLE_EQ(content.size.height, 90.0);
        EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, 720.0) << "centred on the screen";
    }

    TEST_F(GUIAboutTest, WithoutAnAboutSkinTheBoxShowsTheTexts)
    {
        PellamTests::WriteFile(Factory(),
                               R"(<SKIN width="40" height="30" name="Night" author="Ann Li" comment="Dark"/>)");
        const std::string credit = "\n\nMade with the Pellam framework";
        std::string engine;
        struct CCase
        {
            const char* m_Name;
            bool m_WithProduct;
            const char* m_Version;
            const char* m_Maker;
            bool m_SkinOptions;
            const char* m_AboutFile; // written broken, or not at all (null)
            const char* m_Site;      // the maker's site setting
            std::string m_Title;
            std::string m_Text; // before the engine version line and the credit
        };
        // Each row leaves out one thing and expects its part of the text to go with it: without a
        // version the brackets vanish, without a maker the "by", without skin options the three
        // skin lines. Without a product a general name stands in for the product's.
        const CCase cases[] = {
            {"the whole product", true, "3.1", "Maker", true, nullptr, "https://example.org", "About Zarvelo",
             "Zarvelo (v3.1), by Maker\nSkin: Night\nSkin design: Ann Li\nSkin comment: Dark"},
            {"no version", true, "", "Maker", true, nullptr, "", "About Zarvelo",
             "Zarvelo, by Maker\nSkin: Night\nSkin design: Ann Li\nSkin comment: Dark"},
            {"no maker, no skin lines", true, "3.1", "", false, nullptr, "", "About Zarvelo", "Zarvelo (v3.1)"},
            {"no product", false, "", "", true, nullptr, "https://example.org", "About This Plug-in",
             "This Plug-in\nSkin: Night\nSkin design: Ann Li\nSkin comment: Dark"},
            {"an about skin that does not load", true, "3.1", "Maker", false, "<SKIN><", "", "About Zarvelo",
             "Zarvelo (v3.1), by Maker"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Each case starts with a new window, settings and GUI, and the framework's own
            // TearDown matches the last SetUp. The test folder itself is not emptied, so an about
            // file would still be there for later cases; the one case that writes it is therefore
            // the last.
            TearDown();
            SetUp();
            // SetUp has just written the red skin to this file, so the skin with the texts has to
            // be written again in every pass.
            PellamTests::WriteFile(Factory(),
                                   R"(<SKIN width="40" height="30" name="Night" author="Ann Li" comment="Dark"/>)");
            if (c.m_AboutFile != nullptr)
                PellamTests::WriteFile(m_Data + "/About/about.xml", c.m_AboutFile);
            const Pellam::Audio::DSP::CFilterProductInfo product("", "Zarvelo", c.m_Version, "", "", 1, "");
            Pellam::Audio::DSP::CFilterProductInfo withMaker(product);
            withMaker.SetManufacturer(c.m_Maker);
            ConnectWithProduct(c.m_WithProduct ? &withMaker : nullptr, c.m_SkinOptions);
            Plugin::SetMakerSiteURL(c.m_Site);
            // With a broken about skin two alerts appear, the report of the failed load and then
            // the box, and each needs its answer queued in advance.
            if (c.m_AboutFile != nullptr)
                Testing::QueueModalAnswer("button 1");
            Testing::QueueModalAnswer("button 1");
            m_GUI->DisplayAbout();
            const auto alerts = Testing::GetAlerts();
            ASSERT_EQ(alerts.size(), c.m_AboutFile != nullptr ? 2u : 1u) << "a broken about skin reports its load";
            // The box is the last alert shown, whether or not a load report came before it.
            const auto& alert = alerts.back();
            EXPECT_EQ(alert.m_MessageText, c.m_Title);
            // The engine's version belongs to the skin lines and goes away with them. The whole
            // text is the case's own part, then this line, the credit and the maker's site.
            engine = c.m_SkinOptions
                         ? "\nPLML engine version: " + std::string(m_GUI->GetSkinWidget().GetEngineLanguageVersion())
                         : "";
            // An empty setting adds no line at all, not even the line break.
            const std::string site = c.m_Site[0] != '\0' ? "\n" + std::string(c.m_Site) : "";
            EXPECT_EQ(alert.m_InformativeText, c.m_Text + engine + credit + site);
            EXPECT_EQ(alert.m_Buttons.size(), 1u);
        }
        // The setting is not part of the fixture and would outlast it, so it is cleared for the
        // tests that follow.
        Plugin::SetMakerSiteURL(nullptr);
    }
} // namespace GUIStateTest
