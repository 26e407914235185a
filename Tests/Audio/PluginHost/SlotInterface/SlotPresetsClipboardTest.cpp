/*
 * Covers what a slot's action does with preset files and the clipboard: open and save panels,
 * copy, cut and paste, with or without parameter assignments. The fixture wires slot 2, four
 * controls, a mapping table and a custom name to one action, and empties the clipboard around each
 * test. Copying writes up to three entries, the plug-in value, its name and the list of assigned
 * parameters, which the helpers read or write on their own so that each can be checked or replaced
 * alone. Panels and alerts are answered from a queue, so an answer must be queued before the
 * command that opens one.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Audio/PluginHost/SlotInterface/SlotTestModules.h"
#include "GUI/Fixtures/WidgetFixture.h"
#include "Pellam/Audio/Plugin/IPresetFile.h"
#include "Pellam/Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginActionFactory.h"
#include "Pellam/Core/IConstBuffer.h"
#include "Pellam/DataModel/IFileLoader.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/Serialization/TStdContainerDeSerializer.h"
#include "Pellam/Serialization/TStdContainerSerializer.h"
#include "Pellam/System/CClipboard.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace SlotPresetsClipboardTest
{
    namespace DM = Pellam::DataModel;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace fs = std::filesystem;
    using Pellam::Audio::PluginHost::CBuiltInPluginPropertyValue;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CLoadAudioPluginActionFactory;
    using Pellam::Audio::PluginHost::CParamsMappingTable;
    using Pellam::Runtime::TTypeInfo;
    using SlotInterfaceTestSupport::CModel;
    using SlotInterfaceTestSupport::CPlugin;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using SlotInterfaceTestSupport::CValue;
    using Entries = std::vector<std::pair<int, int>>;

    // The clipboard is shared by the whole process, so what one test leaves there is visible to
    // the next; the fixture clears it both before and after a test.
    Pellam::System::IClipboard& Clipboard()
    {
        return Pellam::System::CClipboard::GetGeneralClipboard();
    }

    // Builds the type name with the same function as the object clipboard, from the type id of
    // char* and the name "PluginName". Tests can then read or overwrite the name entry without
    // spelling out its type.
    std::string NameType()
    {
        Pellam::Core::CCharString type;
        Pellam::Serialization::CObjectClipboard::MakeClipboardDataType(TTypeInfo<char*>::s_TypeID, "PluginName", type);
        return type.GetCString();
    }

    // The bytes of the custom-name entry; "<none>" without one.
    std::string NameEntry()
    {
        const std::unique_ptr<Pellam::Core::IConstBuffer> buffer(Clipboard().GetData(NameType().c_str()));
        if (!buffer)
            return "<none>";
        // The string is built from pointer and size because the entry normally ends in a zero
        // byte; building it from the pointer alone would drop that byte and hide whether it was
        // written.
        return std::string(static_cast<const char*>(buffer->GetData()), static_cast<std::size_t>(buffer->GetSize()));
    }

    // The parameter list of the clipboard; empty without one.
    std::vector<int> ParamsEntry()
    {
        // The reader fills this list by reference and the result of Paste is ignored, so a missing
        // entry and an empty list look the same here. Tests that need the difference ask
        // HasClipboardParamsMap.
        std::vector<int> list;
        Pellam::Serialization::TStdContainerDeSerializer<int, std::vector<int>> reader(list, "item");
        const Pellam::Serialization::CObjectClipboard objects(Clipboard());
        objects.Paste(reader, nullptr, "PluginParamsMap");
        return list;
    }

    std::string WithoutTrailingSlash(std::string path)
    {
        // A lone "/" is kept, since stripping it would turn the root into an empty path. For
        // example "/tmp/a//" becomes "/tmp/a".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    CParamsMappingTable MakeTable(const Entries& entries)
    {
        CParamsMappingTable table(static_cast<int>(entries.size()));
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            table.GetEntry(i) = CParamsMappingTable::PluginParamIndex(entries[i].first, entries[i].second);
        return table;
    }

    Entries EntriesOf(const DM::Objects::CCaptureCustomProperty& property)
    {
        Entries entries;
        // A property that holds no mapping table gives an empty list, the same as a table without
        // entries.
        const auto* table = Pellam::Runtime::GetInterfaceOf<CParamsMappingTable>(property.GetValue());
        if (table != nullptr)
            for (int i = 0; i < table->GetCount(); ++i)
                entries.emplace_back(table->GetEntry(i).m_PluginPropIndex, table->GetEntry(i).m_ParamIndex);
        return entries;
    }

    // A plug-in with preset files of its own: records what it loads and saves.
    class CPresetFiles : public Plugin::IPresetLoader, public Plugin::IPresetSaver
    {
    public:
        const char* GetFileTypes() const override { return m_Types; }
        const char* GetDefaultFolder() const override { return m_Folder.c_str(); }
        bool Load(const char* path) override
        {
            m_Loaded.emplace_back(path);
            return true;
        }
        bool Save(const char* path) override
        {
            m_Saved.emplace_back(path);
            return true;
        }

        // Two patterns, so that tests can see both reach the open panel and the first one supply
        // the extension when saving.
        const char* m_Types = "*.fxp;*.fxb";
        std::string m_Folder;
        std::vector<std::string> m_Loaded;
        std::vector<std::string> m_Saved;
    };

    // Hands out one object as both loader and saver, so loads and saves land in the same record.
    // The pointer is not owned: the plug-in never deletes it, and several plug-ins can share one
    // CPresetFiles.
    class CPresetPlugin : public CPlugin
    {
    public:
        explicit CPresetPlugin(CPresetFiles* files) : m_Files(files) {}
        Plugin::IPresetLoader* GetPresetLoader() override { return m_Files; }
        Plugin::IPresetSaver* GetPresetSaver() override { return m_Files; }

    private:
        CPresetFiles* m_Files;
    };

    // Slot 2 of a skin widget with four mapping controls, the product's mapping table and the custom name; the
    // clipboard empty.
    class SlotPresetsClipboard : public WidgetFixture::CWidgetTest
    {
    protected:
        static void SetUpTestSuite() { SlotTestModules::RegisterModules(); }
        void SetUp() override
        {
            CWidgetTest::SetUp();
            Make(m_Widget, Pellam::Core::C2DRectangle(0, 0, 100, 50));
            model.AddWidget(m_Widget);
            Clipboard().Clear();
            // A writable array because mkdtemp replaces the X characters in place with the name of
            // the folder it creates.
            char pattern[] = "/tmp/SlotPresetsClipboardXXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            for (const char* id : {"c1", "c2", "c3", "c4", "show"})
                model.AddParam(id);
            // Starts with an empty table instead of no value, so the action finds a table it can
            // extend.
            mapping.SetValue(CParamsMappingTable());
            model.AddObject("map", TTypeInfo<DM::ICaptureCustomProperty>::s_TypeID,
                            static_cast<DM::ICaptureCustomProperty*>(&mapping));
            model.custom.SetValue("");
            auto& config = action.GetConfig();
            config.pluginPropertyId = "dsp.input_property2";
            config.pluginCustomNameStringId = "custom";
            config.paramMappingPropertyId = "map";
            config.showEditorParamId = "show";
            config.mappingParamIds = {"c1", "c2", "c3", "c4"};
            // Comes last, after the objects and ids it needs are in place.
            action.Connect(model);
        }
        void TearDown() override
        {
            // The action is disconnected first, while the widget, the mapping property and the
            // rest of the model it is connected to still exist.
            action.Disconnect();
            Clipboard().Clear();
            fs::remove_all(m_Folder);
            CWidgetTest::TearDown();
        }

        // A new module in the slot; the module itself.
        SlotTestModules::CModule& LoadModule(const char* classID = SlotTestModules::kPlainModuleID)
        {
            CBuiltInPluginPropertyValue value;
            EXPECT_TRUE(value.LoadModule(classID));
            model.slot.SetValue(value);
            // The reference points at the module held by the slot. Once another value is put in
            // the slot it must not be used again unless something else keeps the module alive.
            return SlotModule();
        }
        SlotTestModules::CModule& SlotModule()
        {
            // The slot gives out a const value, while tests change the module's fields. The cast
            // drops the const so that the writable plug-in interface can be requested.
            auto& value = const_cast<DM::Objects::IDynamicPropertyValue&>(model.slot.GetValue());
            return *static_cast<SlotTestModules::CModule*>(
                Pellam::Runtime::GetInterfaceOf<Plugin::IAudioPlugin>(value));
        }
        void LoadPresetPlugin() { model.slot.SetValue(CValue(new CPresetPlugin(&files))); }
        std::string File(const char* name) const { return m_Folder + "/" + name; }

        WidgetFixture::CTestWidget m_Widget;
        std::string m_Folder;
        CModel model;
        DM::Objects::CCaptureCustomProperty mapping;
        CStateCapture capture;
        CStateChanged changed{capture};
        CLoadAudioPluginAction action{capture, &changed};
        CPresetFiles files;
    };

    TEST_F(SlotPresetsClipboard, CopyWritesTheValueTheNameWithItsZeroAndOnlyThisSlotsAssignments)
    {
        struct CCase
        {
            const char* name;
            const char* customName;
            Entries table;
            std::string nameEntry;
            std::vector<int> params;
        };
        // The name entry is written even when the name is empty, as a single zero byte. The
        // parameter list keeps table order: {2, 3}, {5, 0}, {-1, -1}, {2, 1} gives {3, 1}, without
        // slot 5 and the cleared entry.
        const std::vector<CCase> cases = {
            {"empty name, no assignments", "", {}, std::string(1, '\0'), {}},
            {"another slot's assignments only", "", {{5, 1}, {-1, -1}}, std::string(1, '\0'), {}},
            {"name and assignments in table order",
             "Lead",
             {{2, 3}, {5, 0}, {-1, -1}, {2, 1}},
             std::string("Lead") + '\0',
             {3, 1}},
        };
        LoadModule();
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            model.custom.SetValue(test.customName);
            mapping.SetValue(MakeTable(test.table));
            // Whatever was there before goes.
            Clipboard().SetData("x", 1, "stale");
            action.CopyPlugin();
            EXPECT_FALSE(Clipboard().HasType("stale"));
            EXPECT_TRUE(action.HasClipboardPlugin());
            EXPECT_EQ(NameEntry(), test.nameEntry);
            // With no assignments for this slot the list is left out altogether, not written
            // empty, so the "paste with map" offer can depend on the entry being there.
            EXPECT_EQ(action.HasClipboardParamsMap(), !test.params.empty());
            EXPECT_EQ(ParamsEntry(), test.params);
        }
    }

    TEST_F(SlotPresetsClipboard, AnEmptySlotCopiesNothingAndAnEmptyClipboardOffersNothing)
    {
        Clipboard().SetData("x", 1, "stale");
        action.CopyPlugin();
        // The old content survives, so the action must see that the slot is empty before it clears
        // the clipboard.
        EXPECT_TRUE(Clipboard().HasType("stale"));
        EXPECT_FALSE(action.HasClipboardPlugin());
        EXPECT_FALSE(action.HasClipboardParamsMap());
    }

    TEST_F(SlotPresetsClipboard, LoadPresetOpensThePanelInTheDefaultFolderThenProposesTheLastFile)
    {
        files.m_Folder = m_Folder;
        LoadPresetPlugin();
        // The file really has to exist: the next panel proposes the last file only while it is on
        // disk.
        std::ofstream(File("a.fxp")).put('x');
        // The record of panels grows over the whole run, so a test compares with the count taken
        // before its own commands.
        const std::size_t runs = Testing::GetPanelRuns().size();

        Testing::QueueModalAnswer("choose " + File("a.fxp"));
        action.OpenPresetFile();
        auto panels = Testing::GetPanelRuns();
        ASSERT_EQ(panels.size(), runs + 1);
        EXPECT_EQ(panels.back().m_Kind, "open");
        EXPECT_EQ(panels.back().m_Title, "Open Preset File");
        EXPECT_EQ(panels.back().m_Directory, m_Folder);
        EXPECT_EQ(panels.back().m_File, "");
        EXPECT_TRUE(panels.back().m_HasTypes);
        // The patterns "*.fxp;*.fxb" are split at the semicolon and stripped to bare extensions,
        // in the same order.
        EXPECT_EQ(panels.back().m_Types, (std::vector<std::string>{"fxp", "fxb"}));
        EXPECT_TRUE(panels.back().m_TreatsFilePackagesAsDirectories);
        EXPECT_EQ(files.m_Loaded, std::vector<std::string>{File("a.fxp")});
        EXPECT_STREQ(action.GetLastPresetPath().GetCString(), File("a.fxp").c_str());

        // The last file is proposed while it exists; a cancel changes nothing.
        Testing::QueueModalAnswer("cancel");
        action.OpenPresetFile();
        // The list is a copy, so it has to be fetched again to include the panel that has just
        // been shown.
        panels = Testing::GetPanelRuns();
        // A trailing slash is ignored here, because this directory is derived from the last file's
        // path and not taken from the default folder as it stands.
        EXPECT_EQ(WithoutTrailingSlash(panels.back().m_Directory), m_Folder);
        EXPECT_EQ(panels.back().m_File, "a.fxp");
        EXPECT_EQ(files.m_Loaded.size(), 1u);

        fs::remove(File("a.fxp"));
        Testing::QueueModalAnswer("cancel");
        action.OpenPresetFile();
        EXPECT_EQ(Testing::GetPanelRuns().back().m_File, "");

        // Another plug-in forgets the last file.
        LoadPresetPlugin();
        // The new plug-in uses the same CPresetFiles, so it is the change of the slot's value that
        // clears the path, not a change of folder or types.
        EXPECT_EQ(action.GetLastPresetPath().GetLength(), 0);
    }

    TEST_F(SlotPresetsClipboard, SavePresetProposesTheFirstPatternsExtension)
    {
        files.m_Folder = m_Folder;
        LoadPresetPlugin();
        Testing::QueueModalAnswer("choose " + File("mine"));
        action.SavePresetFileAs();
        const auto panel = Testing::GetPanelRuns().back();
        EXPECT_EQ(panel.m_Kind, "save");
        EXPECT_EQ(panel.m_Title, "Save Preset File");
        EXPECT_EQ(panel.m_Directory, m_Folder);
        EXPECT_FALSE(panel.m_TreatsFilePackagesAsDirectories);
        // The chosen name has no extension, so the first of the two patterns supplies it: "mine"
        // becomes "mine.fxp". That full path is what the plug-in saves to and what is remembered
        // as the last preset.
        EXPECT_EQ(files.m_Saved, std::vector<std::string>{File("mine.fxp")});
        EXPECT_STREQ(action.GetLastPresetPath().GetCString(), File("mine.fxp").c_str());
    }

    TEST_F(SlotPresetsClipboard, WithoutPresetFilesThePresetCommandsDoNothing)
    {
        // The plain module offers neither a loader nor a saver. No answer is queued, since a panel
        // must not open at all.
        LoadModule();
        const std::size_t runs = Testing::GetPanelRuns().size();
        action.OpenPresetFile();
        action.SavePresetFileAs();
        EXPECT_EQ(Testing::GetPanelRuns().size(), runs);
    }

    // The slot's own object takes preset files of the whole slot.
    class CSlotFileLoader : public DM::IFileLoader
    {
    public:
        bool Load(const char* path) override
        {
            m_Loaded.emplace_back(path);
            return true;
        }
        std::vector<std::string> m_Loaded;
    };

    TEST_F(SlotPresetsClipboard, AFileChosenInTheSharedMenuLoadsIntoTheSlotDropsItsAssignmentsAndShowsTheEditor)
    {
        CSlotFileLoader slotFiles;
        // Registered under the id the slot's property already has, but with another type, so one
        // id leads to the value or to the file loader depending on the type asked for.
        model.AddObject("dsp.input_property2", TTypeInfo<DM::IFileLoader>::s_TypeID,
                        static_cast<DM::IFileLoader*>(&slotFiles));
        Pellam::Containers::CNamedAttributes attributes;
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, std::string>>{{"plugin_property_id", "dsp.input_property2"},
                                                              {"param_mapping_property_id", "map"},
                                                              {"mapping_parameters_ids", "c1;c2;c3;c4"},
                                                              {"plugin_show_editor_param_id", "show"},
                                                              {"load_save_object_id", "dsp.input_property2"},
                                                              {"load_save_directories", m_Folder},
                                                              {"load_save_file_types", "preset"}})
            attributes.SetValue(name, value.c_str());
        CLoadAudioPluginActionFactory factory(capture, &changed);
        // A second action, built from attributes as the factory reads them; the fixture's own
        // action has no load and save settings. Both are connected to the same model.
        const std::unique_ptr<CLoadAudioPluginAction> slotAction(
            dynamic_cast<CLoadAudioPluginAction*>(factory.CreateAction(attributes)));
        ASSERT_NE(slotAction, nullptr);
        slotAction->Connect(model);
        LoadModule();
        mapping.SetValue(MakeTable({{2, 0}, {5, 1}, {2, 1}}));

        // Imitates the menu in two steps: the shared string receives the path, then the
        // notification makes the action load it. The file does not need to exist, as the loader
        // only records its path.
        slotAction->GetSelectedPresetFileString().SetValue(File("Warm.preset").c_str());
        slotAction->OnPresetsMenuItemChosen();
        EXPECT_EQ(slotFiles.m_Loaded, std::vector<std::string>{File("Warm.preset")});
        // Both entries of slot 2 are cleared in place and slot 5 keeps its control, because the
        // old assignments may mean nothing for the newly loaded plug-in.
        EXPECT_EQ(EntriesOf(mapping), (Entries{{-1, -1}, {5, 1}, {-1, -1}}));
        EXPECT_EQ(model.Param("show").GetValue(), 1.0);
        // The loader and the factory are local, so the action is disconnected before they go.
        slotAction->Disconnect();
    }

    void PutParamsOnClipboard(const std::vector<int>& params)
    {
        // Adds the list beside what is already on the clipboard and does not clear it, so a
        // plug-in copied earlier can still be pasted. The two names must match those in
        // ParamsEntry.
        Pellam::Serialization::CObjectClipboard objects(Clipboard());
        const Pellam::Serialization::TStdContainerSerializer<std::vector<int>> list(params, "item");
        objects.Copy(static_cast<const Pellam::Serialization::ISerialize&>(list), nullptr, "PluginParamsMap");
    }

    TEST_F(SlotPresetsClipboard, PasteMakesANewInstanceWithTheCopiedStateTheNameAndTheEditorButNoAssignments)
    {
        LoadModule().m_Gain = 0.25;
        model.custom.SetValue("");
        action.CopyPlugin();

        // Another class goes into the slot before pasting, so the copied gain and the name "Plain
        // Module" can only come from the clipboard.
        LoadModule(SlotTestModules::kPresetModuleID);
        model.custom.SetValue("Other");
        mapping.SetValue(MakeTable({{2, 0}, {5, 1}}));
        const int brackets = capture.m_Brackets;
        EXPECT_TRUE(action.PastePlugin());
        SlotTestModules::CModule& pasted = SlotModule();
        EXPECT_DOUBLE_EQ(pasted.m_Gain, 0.25);
        EXPECT_STREQ(pasted.GetProductInfo()->GetName(), "Plain Module");
        // The empty name entry empties the custom name.
        EXPECT_STREQ(model.custom.GetValue(), "");
        // The entry of slot 2 is cleared although the copy carried no assignments; slot 5 is not
        // touched.
        EXPECT_EQ(EntriesOf(mapping), (Entries{{-1, -1}, {5, 1}}));
        EXPECT_EQ(model.Param("show").GetValue(), 1.0);
        EXPECT_NE(action.GetEditorWindow(), nullptr);
        // The menu's bracket is the only one: paste itself captures nothing.
        EXPECT_EQ(capture.m_Brackets, brackets);
    }

    TEST_F(SlotPresetsClipboard, WithoutASlotValueOnTheClipboardPasteChangesNothing)
    {
        SlotTestModules::CModule& module = LoadModule();
        model.custom.SetValue("Lead");
        mapping.SetValue(MakeTable({{2, 0}}));
        Clipboard().SetData("x", 1, "other");
        EXPECT_FALSE(action.PastePlugin());
        // The same address shows that the module was kept, not replaced by an equal one.
        EXPECT_EQ(&SlotModule(), &module);
        EXPECT_STREQ(model.custom.GetValue(), "Lead");
        EXPECT_EQ(EntriesOf(mapping), (Entries{{2, 0}}));
    }

    TEST_F(SlotPresetsClipboard, ANameWrittenWithoutItsZeroIsReadToTheEntrysEnd)
    {
        LoadModule();
        model.custom.SetValue("Lead");
        action.CopyPlugin();
        // Replaces the name entry alone, three bytes with no zero after them, and leaves the
        // copied plug-in in place. Reading must stop at the entry's size; looking for a terminator
        // would run past the buffer.
        Clipboard().SetData("Abc", 3, NameType().c_str());
        EXPECT_TRUE(action.PastePlugin());
        EXPECT_STREQ(model.custom.GetValue(), "Abc");

        // Without a name entry the custom name is emptied.
        Pellam::Serialization::CObjectClipboard objects(Clipboard());
        // The clipboard is rebuilt with the plug-in value alone, stored under the type id that
        // paste looks for, so the name entry is really absent and not merely empty.
        objects.Clear();
        CBuiltInPluginPropertyValue value;
        ASSERT_TRUE(value.LoadModule(SlotTestModules::kPlainModuleID));
        objects.Copy(static_cast<const Pellam::Serialization::ITypeSerializable&>(value),
                     TTypeInfo<Pellam::Audio::PluginHost::IAudioPluginPropertyValue>::s_TypeID, nullptr);
        EXPECT_TRUE(action.PastePlugin());
        EXPECT_STREQ(model.custom.GetValue(), "");
    }

    TEST_F(SlotPresetsClipboard, CutCopiesThenEmptiesTheSlot)
    {
        LoadModule();
        model.custom.SetValue("Lead");
        mapping.SetValue(MakeTable({{2, 1}}));
        action.CutPlugin();
        EXPECT_EQ(Pellam::Runtime::GetInterfaceOf<Plugin::IAudioPlugin>(model.slot.GetValue()), nullptr);
        EXPECT_STREQ(model.custom.GetValue(), "");
        // The table is already cleared here, yet the clipboard below still holds parameter 1 and
        // the name "Lead". The copy therefore has to be finished before the slot, the name and the
        // assignments are emptied.
        EXPECT_EQ(EntriesOf(mapping), (Entries{{-1, -1}}));
        EXPECT_TRUE(action.HasClipboardPlugin());
        EXPECT_EQ(NameEntry(), std::string("Lead") + '\0');
        EXPECT_EQ(ParamsEntry(), std::vector<int>{1});
    }

    TEST_F(SlotPresetsClipboard, PasteWithMapAssignsTheCopiedParametersWhileControlsAreFree)
    {
        struct CCase
        {
            const char* name;
            Entries before;
            std::vector<int> clipboard;
            Entries after;
            bool alert;
        };
        // Pasting first clears slot 2's entries, then assigns the list in order, reusing freed
        // entries before growing. In the second case {2, 3} is freed, 3 takes that place and 0 is
        // appended. In the first, slot 5 holds two of four controls, so 0 and 1 fit and 2 raises
        // the alert. Skipped indexes raise none: 3 is accepted and 4 is not, and -1 must never
        // reach the assignment, where it would clear the slot.
        const std::vector<CCase> cases = {
            {"three onto two free controls", {{5, 0}, {5, 1}}, {0, 1, 2}, {{5, 0}, {5, 1}, {2, 0}, {2, 1}}, true},
            {"every one fits", {{5, 0}, {2, 3}}, {3, 0}, {{5, 0}, {2, 3}, {2, 0}}, false},
            {"indexes outside the plug-in's parameters are skipped",
             {{5, 0}, {2, 2}},
             {-1, 4, 99, 1, -7},
             {{5, 0}, {2, 1}},
             false},
            {"nothing left to assign", {{5, 0}}, {-1, 4}, {{5, 0}}, false},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            LoadModule();
            Clipboard().Clear();
            action.CopyPlugin();
            // Written after the copy, so that it replaces any list the copy took from the table of
            // the previous case. The new table is set after both for the same reason.
            PutParamsOnClipboard(test.clipboard);
            mapping.SetValue(MakeTable(test.before));
            const std::size_t alerts = Testing::GetAlerts().size();
            // An answer is queued only where an alert is due, so that none is left over for a
            // later case.
            if (test.alert)
                Testing::QueueModalAnswer("button 1");
            action.PastePluginWithMap();
            EXPECT_EQ(EntriesOf(mapping), test.after);
            const auto shown = Testing::GetAlerts();
            // Stops the test when the count is wrong, so the checks below do not read the last
            // element of an empty list or an alert from an earlier case.
            ASSERT_EQ(shown.size(), alerts + (test.alert ? 1 : 0));
            if (test.alert)
            {
                EXPECT_EQ(shown.back().m_MessageText, "Incomplete Parameter Mapping");
                EXPECT_EQ(shown.back().m_InformativeText,
                          "Could not map all parameters: all controls are already assigned.");
            }
        }
    }

    TEST_F(SlotPresetsClipboard, WithoutCopiedAssignmentsPasteWithMapOnlyPastes)
    {
        LoadModule().m_Gain = 0.5;
        action.CopyPlugin();
        // Confirms the starting point: the table was empty when the plug-in was copied, so there
        // is no list on the clipboard.
        ASSERT_FALSE(action.HasClipboardParamsMap());
        LoadModule();
        mapping.SetValue(MakeTable({{5, 0}, {2, 1}}));
        action.PastePluginWithMap();
        EXPECT_DOUBLE_EQ(SlotModule().m_Gain, 0.5);
        // The command still acts as a normal paste: the state arrives and slot 2's old entry is
        // cleared, but nothing is assigned in its place and no alert is answered or expected.
        EXPECT_EQ(EntriesOf(mapping), (Entries{{5, 0}, {-1, -1}}));
    }
} // namespace SlotPresetsClipboardTest
