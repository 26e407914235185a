// Popup menus and file-select menus: POPUP_MENU, MENU_ITEM, MENU_SEPARATOR and FILE_SELECT_MENU (menus built after
// the document, their actions and check marks, the folders a file menu lists, and bad folder trees).

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/OSX/CMenuBase.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace SkinMenuTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::Objects::IConstAction;
    namespace fs = std::filesystem;

    class CFunctionCommand final : public Core::ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> function) : m_Function(std::move(function)) {}
        void Execute() override { m_Function(); }

    private:
        std::function<void()> m_Function;
    };

    // TEST_ACTIONS: while the skin is built, adds the actions "a1", "a2" and the disabled "off" to its model; each
    // logs its name when it runs.
    class CTestActionsFactory : public AE::ICustomWidgetFactory
    {
    public:
        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes&) const override
        {
            // The model pass makes the widget too: the actions are added once.
            if (m_Skin != nullptr && m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject("a1") == nullptr)
                for (const char* name : {"a1", "a2", "off"})
                {
                    auto* action = new Pellam::DataModel::Objects::CAction(
                        new CFunctionCommand([this, name] { m_Log->emplace_back(name); }), 1);
                    action->GetWritableInfo().SetName(name);
                    action->SetEnabled(std::string(name) != "off");
                    m_Skin->GetSkinData().GetSkinModel().AddAction(
                        name, static_cast<Pellam::DataModel::Objects::IConstActionWrapper*>(action), nullptr, 1);
                }
            return new CColorBox(0, 0, 0);
        }

        AE::CGUISkinWidget* m_Skin = nullptr;
        Texts* m_Log = nullptr;
    };

    // The items of a native menu, one line each: titles, "-" for separators, "[x] " before checked items, " >" after
    // sub-menus' titles with their items indented below.
    std::string DumpMenu(const AppKit::NSMenu* menu, int depth = 0)
    {
        std::string text;
        for (long index = 0; menu != nullptr && index < menu->numberOfItems(); ++index)
        {
            const AppKit::NSMenuItem* item = menu->itemAtIndex(index);
            text += std::string(static_cast<std::size_t>(depth) * 2, ' ');
            if (item->isSeparatorItem())
            {
                text += "-\n";
                continue;
            }
            if (item->state() == 1)
                text += "[x] ";
            text += item->title() != nullptr ? item->title()->UTF8String() : "";
            text += item->submenu() != nullptr ? " >\n" + DumpMenu(item->submenu(), depth + 1) : "\n";
        }
        return text;
    }

    // MENU_PROBE, inside a POPUP_MENU: once the bindings ran (before a load with errors closes the skin), dumps
    // the menu it stands in.
    class CMenuProbeFactory : public AE::ICustomWidgetFactory
    {
    public:
        class CCommand : public Core::TIReturnCommand<bool>
        {
        public:
            CCommand(const CMenuProbeFactory& probe, Pellam::GUI::CMenuBase* menu) : m_Probe(probe), m_Menu(menu) {}
            bool Execute() override
            {
                m_Probe.m_Dump = DumpMenu(AppKit::NSObjectCast<AppKit::NSMenu>(m_Menu->GetNativeHandle()));
                return true;
            }

        private:
            const CMenuProbeFactory& m_Probe;
            Pellam::GUI::CMenuBase* m_Menu;
        };

        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes&) const override
        {
            // Only the building pass has menus.
            AE::CSkinUIElementsHandler* handler = m_Skin != nullptr ? &m_Skin->GetFactory().GetHandler() : nullptr;
            if (handler != nullptr && handler->GetCurrentPopupMenu() != nullptr)
                handler->AddPostOpenCommand(new CCommand(*this, handler->GetCurrentPopupMenu()));
            return new CColorBox(0, 0, 0);
        }

        AE::CGUISkinWidget* m_Skin = nullptr;
        mutable std::string m_Dump;
    };

    class SkinMenuTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skinmenutestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            m_Actions.m_Log = &m_Ran;
            NewSkin();
        }
        void TearDown() override
        {
            m_Skin.reset();
            fs::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        void NewSkin()
        {
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("TEST_ACTIONS", &m_Actions, false);
            m_Skin->RegisterCustomWidgetFactory("MENU_PROBE", &m_Probe, false);
            m_Actions.m_Skin = m_Skin.get();
            m_Probe.m_Skin = m_Skin.get();
        }
        // The body in a skin with the listed ids required, written to the test's folder, loaded and opened; whether
        // the load reported no error.
        bool Load(const std::string& body, std::initializer_list<const char*> ids = {}, bool open = true)
        {
            std::string skin = R"(<SKIN width="300" height="200"><TEST_ACTIONS/>)";
            for (const char* id : ids)
                skin += std::string("<REQUIRED_OBJECTS object_ids=\"") + id + "\"/>";
            skin += body + "</SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            std::ofstream(path) << skin;
            const bool loaded = m_Skin->Load(path.c_str(), 1.0);
            if (open)
            {
                EXPECT_TRUE(m_Skin->CreateInNativeView(Content()));
                Testing::ProcessEvents();
            }
            return loaded;
        }
        AE::IAppObjectsDictionary& Objects() { return m_Skin->GetSkinData().GetSkinModel().GetObjects(); }
        // Runs the action with the answer queued for its menu; the menu as it showed, "(none)" when none showed.
        std::string Run(const char* action, const char* answer = "dismiss")
        {
            IConstAction* object = Objects().GetObject<IConstAction>(action, false);
            EXPECT_NE(object, nullptr) << action;
            if (object == nullptr)
                return "(no action)";
            const std::size_t before = Testing::GetShownMenus().size();
            Testing::QueueModalAnswer(answer);
            object->Execute();
            const std::vector<Testing::CMenuRecord> shown = Testing::GetShownMenus();
            if (shown.size() == before)
            {
                // Nothing took the answer.
                EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1U);
                Testing::Reset();
                return "(none)";
            }
            return shown.back().m_Text;
        }
        void MakeFiles(std::initializer_list<const char*> names, const std::string& base)
        {
            for (const char* name : names)
            {
                const fs::path path = base + "/" + name;
                fs::create_directories(path.parent_path());
                std::fclose(std::fopen(path.c_str(), "w"));
            }
        }
        std::string StringValue(const char* id)
        {
            ICaptureString* object = Objects().GetObject<ICaptureString>(id, false);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr && object->GetValue() != nullptr ? object->GetValue() : "(null)";
        }
        ICaptureParam* Param(const char* id) { return Objects().GetObject<ICaptureParam>(id, false); }

        std::string m_Folder;
        Texts m_Ran;
        CTestActionsFactory m_Actions;
        CMenuProbeFactory m_Probe;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinMenuTest, EntriesOutsideAMenuAndNestedPopupMenusAreRefused)
    {
        struct CCase
        {
            const char* m_Body;
            std::vector<std::string> m_Errors;
        };
        const CCase cases[] = {
            {R"(<MENU_ITEM name="x"/>)", {"Cannot instantiate a menu item outside of a menu"}},
            {R"(<MENU_SEPARATOR/>)", {"Cannot instantiate a menu item outside of a menu"}},
            {R"(<MENU_ITEM name="x"><MENU_ITEM name="y"/></MENU_ITEM>)",
             {"Cannot instantiate a menu item outside of a menu", "Cannot instantiate a menu item outside of a menu"}},
            // The inner end tag closes the outer menu: what follows it is outside of any menu.
            {R"(<POPUP_MENU><POPUP_MENU/><MENU_ITEM name="x"/></POPUP_MENU>)",
             {"Cannot instantiate a popup menu within another", "Cannot instantiate a menu item outside of a menu"}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            NewSkin();
            EXPECT_FALSE(Load(c.m_Body, {}, false));
            Texts errors = MessagesOf(*m_Skin, 0);
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.back(), "Fatal error: skin loading failed");
            errors.pop_back();
            EXPECT_EQ(errors, c.m_Errors);
        }
    }

    // The menu as it shows: nesting, a separator making a sub-menu, actions with their enabled state, an unknown
    // action, and check marks that follow their parameter.
    TEST_F(SkinMenuTest, EntriesAreBuiltInDocumentOrderAfterTheDocument)
    {
        const char* const body = R"(<PARAM id="half" max="1" default="0.5"/><PARAM id="zero" max="1" default="0"/>
<POPUP_MENU id="m" name="Context">
  <MENU_ITEM name="First" action_id="a1"/>
  <MENU_SEPARATOR/>
  <MENU_ITEM name="Sub" action_id="a1">
    <MENU_ITEM name="Inner" action_id="a2"/>
    <MENU_ITEM name="Plain" checked_param_id="half"/>
  </MENU_ITEM>
  <MENU_ITEM name="Holder"><MENU_SEPARATOR/></MENU_ITEM>
  <MENU_ITEM name="Off" action_id="off"/>
  <MENU_ITEM name="Zero" checked_param_id="zero"/>
  <MENU_ITEM name="Title only"/>
</POPUP_MENU>)";
        ASSERT_TRUE(Load(body, {"m.Popup", "m.item_selected"})) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const std::string expected = "a1\n-\nSub >\n  a2\n  [x] Plain\nHolder >\n  -\noff (disabled)\nZero\nTitle only\n";
        EXPECT_EQ(Run("m.Popup"), expected);
        EXPECT_STREQ(Objects().GetObject<IConstAction>("m.Popup", false)->GetInfo().GetName(), "Context");
        EXPECT_NE(Objects().GetObject<Core::IEventProvider>("m.item_selected", false), nullptr);

        // The check marks follow their parameters.
        Param("zero")->SetValue(1.0);
        Param("half")->SetValue(0.0);
        EXPECT_EQ(Run("m.Popup"), "a1\n-\nSub >\n  a2\n  Plain\nHolder >\n  -\noff (disabled)\n[x] Zero\nTitle only\n");

        // The scripted choice runs the item's own action.
        EXPECT_EQ(Run("m.Popup", "item 1"), Run("m.Popup"));
        EXPECT_EQ(m_Ran, Texts{"a1"});
        Run("m.Popup", "item 1 of submenu 3");
        EXPECT_EQ(m_Ran, (Texts{"a1", "a2"}));
        EXPECT_FALSE(m_Skin->GetSkinData().IsCaptured()) << "the gesture of the menu ended";
    }

    TEST_F(SkinMenuTest, AnUnknownActionOrCheckedParameterIsReportedAfterTheDocument)
    {
        EXPECT_FALSE(Load(R"(<PARAM id="p"/><STRING id="s"/>
<POPUP_MENU id="m">
  <MENU_ITEM name="Param" action_id="p"/>
  <MENU_ITEM name="Missing" action_id="nothing"/>
  <MENU_ITEM name="Checked by a string" action_id="a1" checked_param_id="s"/>
</POPUP_MENU>)",
                          {"m.Popup", "s"}));
        Texts errors = MessagesOf(*m_Skin, 0);
        EXPECT_EQ(errors, (Texts{"p: Unknown action identifier (wrong object type).",
                                 "nothing: Unknown identifier (object does not exist).",
                                 "s: Unknown read only parameter identifier (wrong object type).",
                                 "Fatal error: skin loading failed"}));
        // The failed load closed the skin: the menu built meanwhile is gone with it.
        EXPECT_EQ(Objects().GetObject<IConstAction>("m.Popup", false), nullptr);
    }

    // A load with errors closes its skin: the menu is read as the bindings left it, before that.
    TEST_F(SkinMenuTest, AnUnknownActionLeavesAnItemThatSaysSo)
    {
        EXPECT_FALSE(Load(R"(<POPUP_MENU id="m"><MENU_ITEM name="Missing" action_id="nothing"/>
<MENU_ITEM name="Fine" action_id="a1"/><MENU_PROBE/></POPUP_MENU>)",
                          {"m.Popup"}, false));
        EXPECT_EQ(m_Probe.m_Dump, "Action Not Found\na1\n");
    }

    TEST_F(SkinMenuTest, APopupMenuWithoutIdExposesNothingAndAClosedSkinShowsNoMenu)
    {
        ASSERT_TRUE(Load(R"(<POPUP_MENU><MENU_ITEM name="x" action_id="a1"/></POPUP_MENU>
<POPUP_MENU id="m"><MENU_ITEM name="y" action_id="a1"/></POPUP_MENU>)",
                         {".Popup", ".item_selected", "m.Popup"}, false));
        EXPECT_EQ(Objects().GetObject<IConstAction>(".Popup", false), nullptr);
        EXPECT_EQ(Objects().GetObject<Core::IEventProvider>(".item_selected", false), nullptr);
        // Not opened in a view yet: nothing to show the menu in, and the gesture is over at once.
        EXPECT_EQ(Run("m.Popup"), "(none)");
        EXPECT_FALSE(m_Skin->GetSkinData().IsCaptured());
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        EXPECT_EQ(Run("m.Popup"), "a1\n");
    }

    // A file menu lists sub-folders first, then the files whose extension is one of the patterns as written, sorted;
    // a file with an empty name is left out; "Selection" runs up to the last file.
    TEST_F(SkinMenuTest, AFileMenuListsFoldersFirstThenTheFilesOfItsPatterns)
    {
        const std::string files = m_Folder + "/files";
        MakeFiles({"A/x.wav", "b.wav", "a.wav", "a.aif", ".wav", "readme", "Take.WAV"}, files);
        fs::create_directories(files + "/B");
        struct CCase
        {
            const char* m_Types;
            const char* m_Shown;
            double m_Max;
        };
        const CCase cases[] = {
            {"*.wav;*.aif", "A >\n  x\nB >\na\na\nb\n", 3},
            {"*.*", "A >\n  x\nB >\nTake\na\na\nb\nreadme\n", 5},
            {"*.aif;*.*", "A >\n  x\nB >\nTake\na\na\nb\nreadme\n", 5},
            {nullptr, "A >\n  x\nB >\nTake\na\na\nb\nreadme\n", 5},
            {"*.WAV", "A >\nB >\nTake\n", 0},
            {"*.mp3", "A >\nB >\n", -1},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Types != nullptr ? c.m_Types : "(none)");
            NewSkin();
            std::string element = R"(<FILE_SELECT_MENU id="f" directories="files")";
            if (c.m_Types != nullptr)
                element += std::string(" file_types=\"") + c.m_Types + "\"";
            ASSERT_TRUE(Load(element + "/>", {"f.Popup", "f.selected_file_index", "f.item_selected"}))
                << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            EXPECT_EQ(Run("f.Popup"), c.m_Shown);
            const ICaptureParam* selection = Param("f.selected_file_index");
            ASSERT_NE(selection, nullptr);
            EXPECT_STREQ(selection->GetInfo().GetName(), "Selection");
            EXPECT_EQ(selection->GetInfo().GetType(), 1);
            EXPECT_EQ(selection->GetInfo().GetMin(), -1.0);
            EXPECT_EQ(selection->GetInfo().GetMax(), c.m_Max);
            EXPECT_EQ(selection->GetValue(), -1.0);
            EXPECT_NE(Objects().GetObject<Core::IEventProvider>("f.item_selected", false), nullptr);
        }
    }

    // Relative folders and roots lie in the skin's folder whatever the working folder; a choice writes the path
    // relative to its root, the name, the root index and the index; a path set from outside selects its file,
    // under the root the root index names when two roots hold it.
    TEST_F(SkinMenuTest, ChoicesWriteTheBoundValuesAndAPathSelectsItsFile)
    {
        MakeFiles({"R1/same.wav", "R2/same.wav", "R2/other.wav"}, m_Folder);
        // Another working folder with folders of the same names.
        const std::string elsewhere = m_Folder + "/elsewhere";
        MakeFiles({"R1/wrong.wav", "R2/wrong.wav"}, elsewhere);
        const fs::path saved = fs::current_path();
        fs::current_path(elsewhere);
        const bool loaded = Load(R"(<STRING id="path"/><STRING id="name"/><PARAM id="root" min="-1" max="5" default="-1"/>
<FILE_SELECT_MENU id="f" directories="R1;R2" root_path="R1;R2" file_types="*.wav" file_path_string_id="path"
                  file_name_string_id="name" root_path_index_param_id="root"/>)",
                                 {"f.Popup", "f.selected_file_index", "root"});
        fs::current_path(saved);
        ASSERT_TRUE(loaded) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        EXPECT_EQ(Run("f.Popup"), "same\nother\nsame\n");

        EXPECT_EQ(Run("f.Popup", "item 3"), "same\nother\nsame\n");
        EXPECT_EQ(StringValue("path"), "same.wav");
        EXPECT_EQ(StringValue("name"), "same");
        EXPECT_EQ(Param("root")->GetValue(), 1.0);
        EXPECT_EQ(Param("f.selected_file_index")->GetValue(), 2.0);
        EXPECT_EQ(Run("f.Popup"), "same\nother\n[x] same\n");

        ICaptureString* path = Objects().GetObject<ICaptureString>("path", false);
        Param("root")->SetValue(0.0);
        path->SetValue("other.wav");
        EXPECT_EQ(Param("f.selected_file_index")->GetValue(), 1.0) << "any root holding the path";
        EXPECT_EQ(Param("root")->GetValue(), 1.0) << "the selection writes its root";
        Param("root")->SetValue(0.0);
        path->SetValue("same.wav");
        EXPECT_EQ(Param("f.selected_file_index")->GetValue(), 0.0) << "the root named by the index first";
        EXPECT_EQ(Run("f.Popup"), "[x] same\nother\nsame\n");

        // The index set from outside selects its file.
        Param("f.selected_file_index")->SetValue(1.0);
        EXPECT_EQ(StringValue("path"), "other.wav");
        EXPECT_EQ(StringValue("name"), "other");
    }

    // A skin read from a text has no folder of its own: a relative folder is left out rather than read from the
    // working folder.
    TEST_F(SkinMenuTest, ASkinReadFromATextListsNoRelativeFolder)
    {
        MakeFiles({"files/a.wav", "absolute/b.wav"}, m_Folder);
        const fs::path saved = fs::current_path();
        fs::current_path(m_Folder);
        const std::string skin = R"(<SKIN><REQUIRED_OBJECTS object_ids="f.Popup"/><FILE_SELECT_MENU id="f" directories="files;)" +
                                 m_Folder + R"(/absolute"/></SKIN>)";
        const bool loaded = m_Skin->LoadFromString(skin.c_str(), 1.0);
        fs::current_path(saved);
        ASSERT_TRUE(loaded) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        EXPECT_EQ(Run("f.Popup"), "b\n");
    }

    TEST_F(SkinMenuTest, WithoutTheScanOnLoadTheMenuStaysEmptyUntilRefreshed)
    {
        MakeFiles({"a.wav"}, m_Folder + "/files");
        for (const char* value : {"false", "0"})
        {
            SCOPED_TRACE(value);
            NewSkin();
            ASSERT_TRUE(Load(std::string(R"(<FILE_SELECT_MENU id="f" directories="files" scan_on_load=")") + value + "\"/>",
                             {"f.Popup", "f.Refresh", "f.selected_file_index"}));
            EXPECT_EQ(Run("f.Popup"), "");
            EXPECT_EQ(Param("f.selected_file_index")->GetInfo().GetMax(), -1.0);
            EXPECT_STREQ(Objects().GetObject<IConstAction>("f.Refresh", false)->GetInfo().GetName(), "Refresh");
            Run("f.Refresh");
            EXPECT_EQ(Run("f.Popup"), "a\n");
            EXPECT_EQ(Param("f.selected_file_index")->GetInfo().GetMax(), 0.0);
        }
    }

    // Inside a menu a file menu is a sub-menu titled by its name, with its own check mark, event and refresh, but
    // no popup of its own.
    TEST_F(SkinMenuTest, AFileMenuInsideAMenuIsASubMenu)
    {
        const std::string files = m_Folder + "/files";
        MakeFiles({"a.wav", "b.wav"}, files);
        ASSERT_TRUE(Load(R"(<PARAM id="on" max="1" default="1"/>
<POPUP_MENU id="m">
  <MENU_ITEM name="First" action_id="a1"/>
  <FILE_SELECT_MENU id="f" name="Files" directories="files" checked_param_id="on"/>
  <MENU_ITEM name="Nested">
    <FILE_SELECT_MENU id="g" name="More" directories="files"/>
  </MENU_ITEM>
</POPUP_MENU>)",
                         {"m.Popup", "f.Popup", "f.Refresh", "f.item_selected", "g.Popup", "on"}))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        EXPECT_EQ(Objects().GetObject<IConstAction>("f.Popup", false), nullptr);
        EXPECT_EQ(Objects().GetObject<IConstAction>("g.Popup", false), nullptr);
        EXPECT_NE(Objects().GetObject<Core::IEventProvider>("f.item_selected", false), nullptr);
        EXPECT_EQ(Run("m.Popup"), "a1\n[x] Files >\n  a\n  b\nNested >\n  More >\n    a\n    b\n");
        MakeFiles({"c.wav"}, files);
        Run("f.Refresh");
        EXPECT_EQ(Run("m.Popup"), "a1\n[x] Files >\n  a\n  b\n  c\nNested >\n  More >\n    a\n    b\n");
        Run("m.Popup", "item 2 of submenu 2");
        EXPECT_EQ(Run("m.Popup"), "a1\n[x] Files >\n  a\n  [x] b\n  c\nNested >\n  More >\n    a\n    b\n");
    }

    // Trees a menu must not follow: links are not entered, depth and size stop the scan.
    TEST_F(SkinMenuTest, LinksDeepTreesAndHugeFoldersStopTheScan)
    {
        const std::string loop = m_Folder + "/loop";
        MakeFiles({"a.wav"}, loop);
        fs::create_directory_symlink(".", loop + "/self");
        fs::create_directory_symlink("..", loop + "/up");
        const std::string top = m_Folder + "/top";
        MakeFiles({"b.wav"}, top);
        fs::create_directory_symlink("/", top + "/root");
        std::string deep = m_Folder + "/deep";
        MakeFiles({"top.wav"}, deep);
        for (int level = 0; level < 64; ++level)
            deep += "/d";
        MakeFiles({"bottom.wav"}, deep);
        const std::string many = m_Folder + "/many";
        fs::create_directory(many);
        for (int index = 0; index < 20000; ++index)
            std::fclose(std::fopen((many + "/" + std::to_string(index) + ".wav").c_str(), "w"));
        struct CCase
        {
            const char* m_Folder;
            double m_Max;
        };
        const CCase cases[] = {{"loop", 0}, {"top", 0}, {"deep", 0}, {"many", 9999}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Folder);
            NewSkin();
            ASSERT_TRUE(Load(std::string(R"(<FILE_SELECT_MENU id="f" file_types="*.wav" directories=")") + c.m_Folder +
                                 "\"/>",
                             {"f.Popup", "f.selected_file_index"}));
            EXPECT_EQ(Param("f.selected_file_index")->GetInfo().GetMax(), c.m_Max);
        }
        // The deep tree is listed 16 folders down, with no file below the top.
        NewSkin();
        ASSERT_TRUE(Load(R"(<FILE_SELECT_MENU id="f" file_types="*.wav" directories="deep"/>)", {"f.Popup"}));
        const std::string shown = Run("f.Popup");
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '>'), 16);
        EXPECT_NE(shown.find("top"), std::string::npos);
        EXPECT_EQ(shown.find("bottom"), std::string::npos);
    }

    // A document that fails after a file menu inside a popup menu drops that entry unrun: the sub-menu the file
    // menu fills goes with the skin, neither leaked nor deleted twice.
    TEST_F(SkinMenuTest, ADocumentFailingAfterAFileMenuInAPopupMenuClosesCleanly)
    {
        MakeFiles({"a.wav"}, m_Folder + "/files");
        const char* const bodies[] = {
            R"(<POPUP_MENU id="m"><FILE_SELECT_MENU id="f" name="Files" directories="files"/></POPUP_MENU><TEXT>)",
            R"(<POPUP_MENU id="m"><MENU_ITEM name="x"><FILE_SELECT_MENU id="f" name="Files" directories="files"/></MENU_ITEM></POPUP_MENU><ROW></COLUMN>)",
            R"(<POPUP_MENU id="m"><FILE_SELECT_MENU id="f" name="Files" directories="files"/><MENU_ITEM action_id="nothing"/></POPUP_MENU>)",
        };
        for (const char* body : bodies)
        {
            SCOPED_TRACE(body);
            NewSkin();
            EXPECT_FALSE(Load(body, {"m.Popup", "f.Refresh"}));
            EXPECT_EQ(Objects().GetObject<IConstAction>("f.Refresh", false), nullptr);
            m_Skin->Unload();
            m_Skin.reset();
        }
        NewSkin();
    }
} // namespace SkinMenuTest
