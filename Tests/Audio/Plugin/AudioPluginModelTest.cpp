/*
 * Checks the models a plug-in loads from up to three files: one per instance, one shared between
 * instances and one global whose state is kept in a preferences folder. Tests write XML into a
 * temporary folder, pass its paths in a connections record to SetGUIConnections, which loads the
 * models, and then read or change parameters through RunOnModelThread. The files therefore have to
 * exist before the connections are set, and the file a test leaves out is a model that stays null.
 * Further tests cover the saved state, file naming, scripts, the lifetime of the model thread and
 * access to global parameters by proxy.
 */
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Pellam/Audio/Plugin/CAudioPluginModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/CGlobalModelAutoLoadSaveUtility.h"
#include "Pellam/Audio/Plugin/ConnectObjectContext.h"
#include "Pellam/Audio/Plugin/IPreferencesConnect.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/Serialization/CEmptyDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/TSingletonInstance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace AudioPluginModelTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DM = Pellam::DataModel;

    // The data folder's "Model" files and a preferences folder inside a test folder.
    class CModelPaths : public Plugin::CAudioPluginFilePathsBase
    {
    public:
        explicit CModelPaths(const std::string& root)
        {
            // Just the Model folder is made. The two levels of Preferences/Deep are left out on
            // purpose of the setup here, so a model that saves its global state has to create
            // them.
            PellamTests::MakeFolder(root + "/Model");
            m_DataPath = root.c_str();
            // The three paths are set whether or not the files exist; each test picks its models
            // by the files it writes.
            m_ModelFilePath = (root + "/Model/model.model").c_str();
            m_SharedModelFilePath = (root + "/Model/shared.model").c_str();
            m_GlobalModelFilePath = (root + "/Model/global.model").c_str();
            m_PreferencesPath = (root + "/Preferences/Deep").c_str();
        }
    };

    // modelAttributes go into the MODEL element (" id='name'").
    void WriteModel(const std::string& root, const char* file, const std::string& body,
                    const std::string& modelAttributes)
    {
        // Opening the stream truncates the file, so a second write under the same name replaces
        // the first. The attributes follow the element name directly and need their leading space.
        // The temporary stream closes with the statement, before a model can read the file.
        std::ofstream(root + "/Model/" + file) << "<MODEL" << modelAttributes << ">" << body << "</MODEL>";
    }

    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    class AudioPluginModelFixture : public testing::Test
    {
    protected:
        // The record holds a plain pointer to m_Paths. Both are fixture members and outlive the
        // models, which are locals of the test bodies.
        void SetUp() override { m_Record.filePaths = &m_Paths; }

        void Write(const char* file, const std::string& body, const std::string& modelAttributes = "")
        {
            WriteModel(m_Folder.Path(), file, body, modelAttributes);
        }

        static DM::ICaptureParam* Param(Pellam::AppEngine::ISkinModel* model, const char* id)
        {
            // A null model gives null instead of a crash, so a model that failed to load shows up
            // as a wrong value in Read.
            return model != nullptr ? model->GetObjects().GetObject<DM::ICaptureParam>(id, false) : nullptr;
        }

        // Reads or writes a model's parameter on the model thread.
        static double Read(Plugin::CAudioPluginModel& owner, Pellam::AppEngine::ISkinModel* model, const char* id)
        {
            // Stays at -1 when the model or the parameter is missing, so an expected 0.0 cannot be
            // met by a parameter that does not exist.
            double value = -1.0;
            owner.RunOnModelThread([&] {
                if (DM::ICaptureParam* param = Param(model, id))
                    value = param->GetValue();
            });
            return value;
        }

        static void Set(Plugin::CAudioPluginModel& owner, Pellam::AppEngine::ISkinModel* model, const char* id,
                        double value)
        {
            // A missing parameter is skipped silently here; the Read that follows reveals it.
            owner.RunOnModelThread([&] {
                if (DM::ICaptureParam* param = Param(model, id))
                    param->SetValue(value);
            });
        }

        // The order of these members matters: m_Paths is built from the folder's path, so the
        // folder has to be constructed first.
        PellamTests::CTestFolder m_Folder;
        CModelPaths m_Paths{m_Folder.Path()};
        Plugin::CGUIConnections m_Record;
    };

    TEST_F(AudioPluginModelFixture, WithoutModelFilesNothingIsLoadedAndAllIsSuccess)
    {
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        EXPECT_EQ(nullptr, model.GetModel());
        EXPECT_TRUE(model.IsEnabled());
        Pellam::Serialization::CXmlDataObject state("State", 0);
        // With no model there is nothing to write or read, and both directions still report
        // success, so a plug-in without model files does not fail its host's save or load.
        EXPECT_TRUE(model.SerializeTo(state));
        EXPECT_TRUE(model.DeSerializeFrom(state));
        EXPECT_EQ(nullptr, model.GetGlobalModel());
    }

    TEST_F(AudioPluginModelFixture, AFileWithAnErrorLeavesNoModel)
    {
        // WriteModel appends the closing MODEL tag right after this text, so the PARAM tag is
        // never closed and the file is not well-formed XML.
        Write("model.model", "<PARAM id='a'");
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        EXPECT_EQ(nullptr, model.GetModel());
        EXPECT_TRUE(model.IsEnabled());
    }

    TEST_F(AudioPluginModelFixture, InstancesShareTheSharedModelUntilTheLastGoes)
    {
        Write("shared.model", "<PARAM id='count' max='10' exposed='true'/>");
        Write("model.model", "<PARAM id='own' max='10'/>");
        // Held by pointer so that the test decides when each instance goes.
        auto first = std::make_unique<Plugin::CAudioPluginModel>(nullptr);
        auto second = std::make_unique<Plugin::CAudioPluginModel>(nullptr);
        first->SetGUIConnections(&m_Record);
        second->SetGUIConnections(&m_Record);
        ASSERT_NE(nullptr, first->GetSharedModel());
        EXPECT_EQ(first->GetSharedModel(), second->GetSharedModel());
        EXPECT_NE(first->GetModel(), second->GetModel());
        // Both values differ from the 0.0 a fresh load gives, which lets the checks below tell a
        // kept model from a reloaded one.
        Set(*first, first->GetSharedModel(), "count", 5.0);
        Set(*first, first->GetModel(), "own", 3.0);

        // Reconnecting reloads the instance model only.
        first->SetGUIConnections(&m_Record);
        EXPECT_EQ(0.0, Read(*first, first->GetModel(), "own"));
        EXPECT_EQ(5.0, Read(*first, first->GetSharedModel(), "count"));

        // Null connections drop the first instance's own model; the shared one has to survive
        // through the second instance.
        first->SetGUIConnections(nullptr);
        EXPECT_EQ(nullptr, first->GetModel());
        EXPECT_EQ(5.0, Read(*second, second->GetSharedModel(), "count")) << "the second still holds it";
        first.reset();
        second.reset();

        // Both gone: the next instance reads the file again.
        Plugin::CAudioPluginModel third(nullptr);
        third.SetGUIConnections(&m_Record);
        EXPECT_EQ(0.0, Read(third, third.GetSharedModel(), "count"));
    }

    TEST_F(AudioPluginModelFixture, AnUnnamedGlobalModelIsSavedAfterEachChangeAndReadBack)
    {
        Write("global.model", "<PARAM id='volume' max='10' persistent='true'/>");
        const std::string file = m_Folder.Path() + "/Preferences/Deep/global.model.xml";
        {
            Plugin::CAudioPluginModel model(nullptr);
            model.SetGUIConnections(&m_Record);
            ASSERT_NE(nullptr, model.GetGlobalModel());
            // Loading alone writes nothing; the file appears with the first change.
            EXPECT_FALSE(Pellam::System::FileExists(file.c_str()));
            Set(model, model.GetGlobalModel(), "volume", 7.0);
            // Looked for right after Set with no waiting, so the save has to be finished by the
            // time Set returns.
            ASSERT_TRUE(Pellam::System::FileExists(file.c_str()));
            std::stringstream text;
            text << std::ifstream(file).rdbuf();
            EXPECT_NE(std::string::npos, text.str().find("global.model")) << text.str();
        }
        // The first model ended with the block above. Were it still alive, the 7.0 could come from
        // the loaded global model instead of the file.
        Plugin::CAudioPluginModel again(nullptr);
        again.SetGUIConnections(&m_Record);
        EXPECT_EQ(7.0, Read(again, again.GetGlobalModel(), "volume"));
    }

    TEST(GlobalModelStateFileTest, TheNameChoosesTheFileUnlessItWouldLeaveTheFolder)
    {
        struct Case
        {
            const char* name;
            const char* expected;
        };
        // An empty name, a slash, a space or a leading digit falls back to the model file's own
        // name with .xml added. So "prefs" gives /prefs/prefs.xml, while "2nd" gives
        // /prefs/global.model.xml.
        for (const Case& c : {Case{"", "/prefs/global.model.xml"}, Case{"prefs", "/prefs/prefs.xml"},
                              Case{"a/b", "/prefs/global.model.xml"}, Case{"../escape", "/prefs/global.model.xml"},
                              Case{"my prefs", "/prefs/global.model.xml"}, Case{"2nd", "/prefs/global.model.xml"}})
            EXPECT_STREQ(c.expected,
                         Plugin::GetGlobalModelStateFilePath("/prefs", c.name, "/data/Model/global.model").GetCString())
                << c.name;
    }

    // Answers whether a stream holds the object it is read from.
    class CPresenceProbe : public Pellam::Serialization::IDeSerialize
    {
    public:
        // Reads nothing and always succeeds, so the result of ReadObject depends on the entry
        // being there and not on its content.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
    };

    TEST_F(AudioPluginModelFixture, TheStateTravelsUnderTheModelsNameAndAMissingEntryResetsOnlyACompleteRead)
    {
        struct Named
        {
            const char* modelAttributes;
            const char* entry;
            const char* absentEntry;
        };
        // Without an id the state sits under "model", with one under that id. The other name is
        // checked too, so a state written under both would fail.
        for (const Named& n : {Named{"", "model", "inst"}, Named{" id='inst'", "inst", "model"}})
        {
            SCOPED_TRACE(n.entry);
            // Replaces the file of the pass before; both passes use the fixture's one folder.
            Write("model.model", "<PARAM id='own' max='10' persistent='true'/>", n.modelAttributes);
            Plugin::CAudioPluginModel model(nullptr);
            model.SetGUIConnections(&m_Record);
            ASSERT_NE(nullptr, model.GetModel());
            Set(model, model.GetModel(), "own", 4.0);
            Pellam::Serialization::CXmlDataObject state("State", 0);
            ASSERT_TRUE(model.SerializeTo(state));
            CPresenceProbe probe;
            EXPECT_TRUE(state.ReadObject(n.entry, probe));
            EXPECT_FALSE(state.ReadObject(n.absentEntry, probe));

            // Moves the value away from the saved 4.0, so finding 4.0 again proves that the state
            // was read.
            Set(model, model.GetModel(), "own", 9.0);
            EXPECT_TRUE(model.DeSerializeFrom(state));
            EXPECT_EQ(4.0, Read(model, model.GetModel(), "own"));

            struct Case
            {
                bool incremental;
                double expected;
            };
            // An incremental read without the entry leaves the 9.0 alone; a complete one takes its
            // absence as a reset, to 0.0.
            for (const Case& c : {Case{true, 9.0}, Case{false, 0.0}})
            {
                // Set again for each case, so that neither result depends on the case before it.
                Set(model, model.GetModel(), "own", 9.0);
                const Pellam::Serialization::CEmptyDataObject empty(c.incremental, nullptr);
                EXPECT_TRUE(model.DeSerializeFrom(empty));
                EXPECT_EQ(c.expected, Read(model, model.GetModel(), "own")) << c.incremental;
            }
        }
    }

    // The MODEL's id names the global model's preferences file and the object inside it, unless it would name a
    // file elsewhere or an object the file cannot hold.
    TEST_F(AudioPluginModelFixture, ANamedGlobalModelIsKeptUnderItsNameInsideThePreferencesFolder)
    {
        struct Case
        {
            const char* name;
            const char* file;
            const char* object;
        };
        for (const Case& c :
             {Case{"prefs", "prefs.xml", "prefs"}, Case{"a/b", "global.model.xml", "global.model"},
              Case{"../x", "global.model.xml", "global.model"}, Case{"my prefs", "global.model.xml", "global.model"}})
        {
            SCOPED_TRACE(c.name);
            // Every case gets its own folder, paths and record, because the listing below would
            // also find files left by an earlier case.
            PellamTests::CTestFolder folder;
            CModelPaths paths(folder.Path());
            Plugin::CGUIConnections record;
            record.filePaths = &paths;
            WriteModel(folder.Path(), "global.model", "<PARAM id='volume' max='10' persistent='true'/>",
                       std::string(" id='") + c.name + "'");
            {
                Plugin::CAudioPluginModel model(nullptr);
                model.SetGUIConnections(&record);
                ASSERT_NE(nullptr, model.GetGlobalModel());
                // The id stays as the model's name even where it is refused as a file name.
                EXPECT_STREQ(c.name, model.GetGlobalModel()->GetName()) << "the model keeps its name";
                Set(model, model.GetGlobalModel(), "volume", 7.0);
            }

            // One file, inside the preferences folder, holding the model under the object name.
            std::set<std::string> written;
            // The walk starts at Preferences, one level above the state folder, and lists folders
            // as well as files. With "../x" a file that left the folder would appear as
            // Preferences/x.xml, and with "a/b" an extra folder would appear; either breaks the
            // comparison.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path() + "/Preferences"))
                written.insert(std::filesystem::relative(entry.path(), folder.Path()).string());
            EXPECT_EQ(written, (std::set<std::string>{"Preferences/Deep", std::string("Preferences/Deep/") + c.file}));
            Pellam::Serialization::CXmlDataObject document("Global", 0);
            ASSERT_TRUE(document.LoadFromFile((folder.Path() + "/Preferences/Deep/" + c.file).c_str()));
            CPresenceProbe probe;
            // Checks the name inside the file separately, since a right file name does not show
            // under which name the model was stored.
            EXPECT_TRUE(document.ReadObject(c.object, probe));

            // Read back at the next first load.
            Plugin::CAudioPluginModel again(nullptr);
            again.SetGUIConnections(&record);
            EXPECT_EQ(7.0, Read(again, again.GetGlobalModel(), "volume"));
        }
    }

    // Scripts of plug-in model files run on the process's script engine: here on a change of a model parameter,
    // on the model thread.
    TEST_F(AudioPluginModelFixture, ScriptsOfTheInstanceAndTheSharedModelRun)
    {
        // Setting source raises value_changed, which calls Twice and stores source * 2 in doubled:
        // 3 becomes 6.
        const std::string body = "<PARAM id='source' max='100' exposed='true'/>"
                                 "<PARAM id='doubled' max='100' exposed='true'/>"
                                 "<SCRIPT script='void Twice() { doubled = source * 2; }'/>"
                                 "<ACTION_TRIGGER event_id='source.value_changed' script='Twice();'/>";
        Write("model.model", body);
        // Both files use the same parameter ids, so each script has to reach the parameters of its
        // own model.
        Write("shared.model", body, " id='shared'");
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        ASSERT_NE(nullptr, model.GetModel());
        ASSERT_NE(nullptr, model.GetSharedModel());
        for (Pellam::AppEngine::ISkinModel* skin : {model.GetModel(), model.GetSharedModel()})
        {
            SCOPED_TRACE(skin->GetName());
            // The script has to run before the block of the next Read does; nothing else waits for
            // it.
            Set(model, skin, "source", 3.0);
            EXPECT_EQ(6.0, Read(model, skin, "doubled"));
        }
    }

    TEST_F(AudioPluginModelFixture, ModelWorkRunsOnOneThreadAndDisablingFollowsTheModel)
    {
        Write("model.model", "<PARAM id='own' max='10'/>");
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        std::thread::id first;
        std::thread::id second;
        model.RunOnModelThread([&] { first = std::this_thread::get_id(); });
        // Called from a second thread to show that the caller does not matter. The join makes sure
        // that the id is written before it is compared.
        std::thread([&] { model.RunOnModelThread([&] { second = std::this_thread::get_id(); }); }).join();
        EXPECT_EQ(first, second);
        EXPECT_NE(std::this_thread::get_id(), first);

        CCountingCommand enabled;
        model.GetEnabledChangedEvent().AddListener(enabled);
        model.SetEnabled(false);
        EXPECT_FALSE(model.IsEnabled());
        model.SetEnabled(true);
        EXPECT_TRUE(model.IsEnabled());
        // One notification for switching off and one for switching on; more are accepted.
        EXPECT_GE(enabled.m_Count, 2);
        // The command is declared after the model and destroyed before it, so it has to be taken
        // off the event first.
        model.GetEnabledChangedEvent().RemoveListener(enabled);
    }

    TEST_F(AudioPluginModelFixture, TheThreadLivesWhileAPluginModelUsesIt)
    {
        using Holder =
            Pellam::Core::TSingletonInstance<Pellam::System::CMessageLoopThread, Pellam::System::CCriticalSection>;
        Write("model.model", "<PARAM id='own'/>");
        // Compared relative to this count, because the thread is shared by the process and may
        // already have other users.
        const int before = Holder::GetReferenceCount();
        {
            Plugin::CAudioPluginModel first(nullptr);
            Plugin::CAudioPluginModel idle(nullptr);
            // Null connections load nothing, so this model takes no reference. Of the two models
            // just the first adds one below, and the end of the block gives it back.
            idle.SetGUIConnections(nullptr);
            EXPECT_EQ(before, Holder::GetReferenceCount()) << "no model work, no thread";
            first.SetGUIConnections(&m_Record);
            EXPECT_EQ(before + 1, Holder::GetReferenceCount());
        }
        EXPECT_EQ(before, Holder::GetReferenceCount());
    }

    // Takes a proxy of the preferences object "pref" and reads it once.
    class CPreferencesReader : public virtual Pellam::Runtime::IDynamicObject, public Plugin::IPreferencesConnect
    {
    public:
        const void* GetInterface(const char* id) const override
        {
            // Shares the lookup below by casting the constness away; the lookup itself changes
            // nothing.
            return const_cast<CPreferencesReader*>(this)->GetInterface(id);
        }
        void* GetInterface(const char* id) override
        {
            // The ids are compared by text. The cast has to come before the conversion to void*,
            // as the class has two bases and the interface's part may lie at another address than
            // the object. Other ids give null.
            return std::strcmp(id, Pellam::Runtime::TTypeInfo<Plugin::IPreferencesConnect>::s_TypeID) == 0
                       ? static_cast<Plugin::IPreferencesConnect*>(this)
                       : nullptr;
        }
        void Connect(const Pellam::Runtime::INamedObjectsFactory& preferences) override
        {
            const char* id = Pellam::Runtime::TTypeInfo<DM::IConstCaptureParam>::s_TypeID;
            // The proxy comes back as void*, so the id passed here and the type of the cast below
            // must name the same interface. Without a proxy m_Value stays at -1 and the test
            // fails.
            void* proxy = preferences.CreateObject("pref", id, nullptr);
            if (proxy == nullptr)
                return;
            m_Value = static_cast<DM::IConstCaptureParam*>(proxy)->GetValue();
            // Goes back to the factory that made it, under the same id. Nothing is kept past
            // Connect, which is why Disconnect has nothing to do.
            preferences.DeleteObject(proxy, id);
        }
        void Disconnect() override {}
        double m_Value = -1.0;
    };

    TEST_F(AudioPluginModelFixture, ObjectsReachTheGlobalModelThroughThreadSafeProxies)
    {
        Write("global.model", "<PARAM id='pref' max='10' default='6' exposed='true'/>");
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        const Plugin::IAudioPluginModel& plugin = model;
        ASSERT_NE(nullptr, plugin.GetGlobalModel());
        CPreferencesReader reader;
        // The value is checked right after this call, so the reader has to be found through
        // GetInterface and connected before it returns. The 6.0 is the default from the file, as
        // the test never sets the parameter.
        Plugin::ConnectObjectContext(reader, nullptr, plugin.GetGlobalModel(), nullptr);
        EXPECT_EQ(6.0, reader.m_Value);
    }
} // namespace AudioPluginModelTest
