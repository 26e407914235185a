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
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/TSingletonInstance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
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
            PellamTests::MakeFolder(root + "/Model");
            m_DataPath = root.c_str();
            m_ModelFilePath = (root + "/Model/model.model").c_str();
            m_SharedModelFilePath = (root + "/Model/shared.model").c_str();
            m_GlobalModelFilePath = (root + "/Model/global.model").c_str();
            m_PreferencesPath = (root + "/Preferences/Deep").c_str();
        }
    };

    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    class AudioPluginModelFixture : public testing::Test
    {
    protected:
        void SetUp() override { m_Record.filePaths = &m_Paths; }

        void Write(const char* file, const std::string& body)
        {
            std::ofstream(m_Folder.Path() + "/Model/" + file) << "<MODEL>" << body << "</MODEL>";
        }

        static DM::ICaptureParam* Param(Pellam::AppEngine::ISkinModel* model, const char* id)
        {
            return model != nullptr ? model->GetObjects().GetObject<DM::ICaptureParam>(id, false) : nullptr;
        }

        // Reads or writes a model's parameter on the model thread.
        static double Read(Plugin::CAudioPluginModel& owner, Pellam::AppEngine::ISkinModel* model, const char* id)
        {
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
            owner.RunOnModelThread([&] {
                if (DM::ICaptureParam* param = Param(model, id))
                    param->SetValue(value);
            });
        }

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
        EXPECT_TRUE(model.SerializeTo(state));
        EXPECT_TRUE(model.DeSerializeFrom(state));
        EXPECT_EQ(nullptr, model.GetPreferencesObjects());
    }

    TEST_F(AudioPluginModelFixture, AFileWithAnErrorLeavesNoModel)
    {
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
        auto first = std::make_unique<Plugin::CAudioPluginModel>(nullptr);
        auto second = std::make_unique<Plugin::CAudioPluginModel>(nullptr);
        first->SetGUIConnections(&m_Record);
        second->SetGUIConnections(&m_Record);
        ASSERT_NE(nullptr, first->GetSharedModel());
        EXPECT_EQ(first->GetSharedModel(), second->GetSharedModel());
        EXPECT_NE(first->GetModel(), second->GetModel());
        Set(*first, first->GetSharedModel(), "count", 5.0);
        Set(*first, first->GetModel(), "own", 3.0);

        // Reconnecting reloads the instance model only.
        first->SetGUIConnections(&m_Record);
        EXPECT_EQ(0.0, Read(*first, first->GetModel(), "own"));
        EXPECT_EQ(5.0, Read(*first, first->GetSharedModel(), "count"));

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
            EXPECT_NE(nullptr, model.GetPreferencesObjects());
            EXPECT_FALSE(Pellam::System::FileExists(file.c_str()));
            Set(model, model.GetGlobalModel(), "volume", 7.0);
            ASSERT_TRUE(Pellam::System::FileExists(file.c_str()));
            std::stringstream text;
            text << std::ifstream(file).rdbuf();
            EXPECT_NE(std::string::npos, text.str().find("global.model")) << text.str();
        }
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
        for (const Case& c : {Case{"", "/prefs/global.model.xml"}, Case{"prefs", "/prefs/prefs.xml"},
                              Case{"a/b", "/prefs/global.model.xml"}, Case{"../escape", "/prefs/global.model.xml"}})
            EXPECT_STREQ(c.expected,
                         Plugin::GetGlobalModelStateFilePath("/prefs", c.name, "/data/Model/global.model").GetCString())
                << c.name;
    }

    TEST_F(AudioPluginModelFixture, TheStateTravelsUnderModelAndAMissingEntryResetsOnlyACompleteRead)
    {
        Write("model.model", "<PARAM id='own' max='10' persistent='true'/>");
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&m_Record);
        ASSERT_NE(nullptr, model.GetModel());
        Set(model, model.GetModel(), "own", 4.0);
        Pellam::Serialization::CXmlDataObject state("State", 0);
        ASSERT_TRUE(model.SerializeTo(state));
        char* text = nullptr;
        ASSERT_TRUE(state.SaveToString(text));
        const std::unique_ptr<char[]> owned(text);
        EXPECT_NE(nullptr, std::strstr(text, "<model")) << text;

        Set(model, model.GetModel(), "own", 9.0);
        EXPECT_TRUE(model.DeSerializeFrom(state));
        EXPECT_EQ(4.0, Read(model, model.GetModel(), "own"));

        struct Case
        {
            bool incremental;
            double expected;
        };
        for (const Case& c : {Case{true, 9.0}, Case{false, 0.0}})
        {
            Set(model, model.GetModel(), "own", 9.0);
            const Pellam::Serialization::CEmptyDataObject empty(c.incremental, nullptr);
            EXPECT_TRUE(model.DeSerializeFrom(empty));
            EXPECT_EQ(c.expected, Read(model, model.GetModel(), "own")) << c.incremental;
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
        std::thread([&] { model.RunOnModelThread([&] { second = std::this_thread::get_id(); }); }).join();
        EXPECT_EQ(first, second);
        EXPECT_NE(std::this_thread::get_id(), first);

        CCountingCommand enabled;
        model.GetEnabledChangedEvent().AddListener(enabled);
        model.BeginStateLoad();
        EXPECT_FALSE(model.IsEnabled());
        model.EndStateLoad();
        EXPECT_TRUE(model.IsEnabled());
        EXPECT_GE(enabled.m_Count, 2);
        model.GetEnabledChangedEvent().RemoveListener(enabled);
    }

    TEST_F(AudioPluginModelFixture, TheThreadLivesWhileAPluginModelUsesIt)
    {
        using Holder =
            Pellam::Core::TSingletonInstance<Pellam::System::CMessageLoopThread, Pellam::System::CCriticalSection>;
        Write("model.model", "<PARAM id='own'/>");
        const int before = Holder::GetReferenceCount();
        {
            Plugin::CAudioPluginModel first(nullptr);
            Plugin::CAudioPluginModel idle(nullptr);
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
            return const_cast<CPreferencesReader*>(this)->GetInterface(id);
        }
        void* GetInterface(const char* id) override
        {
            return std::strcmp(id, Pellam::Runtime::TTypeInfo<Plugin::IPreferencesConnect>::s_TypeID) == 0
                       ? static_cast<Plugin::IPreferencesConnect*>(this)
                       : nullptr;
        }
        void Connect(const Pellam::Runtime::INamedObjectsFactory& preferences) override
        {
            const char* id = Pellam::Runtime::TTypeInfo<DM::IConstCaptureParam>::s_TypeID;
            void* proxy = preferences.CreateObject("pref", id, nullptr);
            if (proxy == nullptr)
                return;
            m_Value = static_cast<DM::IConstCaptureParam*>(proxy)->GetValue();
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
        ASSERT_NE(nullptr, model.GetPreferencesObjects());
        CPreferencesReader reader;
        Plugin::ConnectObjectContext(reader, nullptr, model.GetPreferencesObjects(), model.GetPreferencesThread(),
                                     nullptr);
        EXPECT_EQ(6.0, reader.m_Value);
    }
} // namespace AudioPluginModelTest
