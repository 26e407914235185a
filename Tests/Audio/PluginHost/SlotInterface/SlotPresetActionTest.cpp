/*
 * Exercises the action that loads a preset file into the module of a slot and, when syncing, keeps
 * a path string equal to the module's current preset. Tests put a module in the model's slot,
 * connect an action made by the factory, then change the module, the slot or the string. Changes
 * reported by a module reach the string through commands posted to the model's thread invoker,
 * which here is a queue the tests drain by hand, so the state before and after a post can be
 * checked separately. Connect reads the module's path directly, without a post.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Audio/PluginHost/SlotInterface/SlotTestModules.h"
#include "Pellam/Audio/AUHost/CAUPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadPluginPresetAction.h"
#include "Pellam/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/VST3/FUnknown.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SlotPresetActionTest
{
    namespace DM = Pellam::DataModel;
    using Pellam::Audio::PluginHost::CBuiltInPluginPropertyValue;
    using Pellam::Audio::PluginHost::CLoadPluginPresetAction;
    using Pellam::Audio::PluginHost::CLoadPluginPresetActionFactory;
    using Pellam::CoreUtilities::CMemMessageLog;
    using SlotInterfaceTestSupport::CModel;
    using SlotTestModules::CModule;

    // Posted commands wait in a queue until the test runs them.
    class CQueueInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        // Commands that were never run still have to be freed. Ownership 1 means the invoker
        // deletes the command; with another value it stays with the caller.
        ~CQueueInvoker() override
        {
            for (const auto& [command, ownership] : m_Queue)
                if (ownership == 1)
                    delete command;
        }
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            command->Execute();
            if (ownership == 1)
                delete command;
            return true;
        }
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            m_Queue.emplace_back(command, ownership);
            return true;
        }
        // The answer is true on any thread, yet preset changes still arrive as posts in these
        // tests, so the action does not take a shortcut when it is already on the invoker's
        // thread.
        bool IsInvokerThread() override { return true; }
        void RunPosted()
        {
            // The queue is moved out before the loop, so a command that posts another while it
            // runs adds to the fresh m_Queue and does not invalidate the iteration. The new
            // command then waits for the next RunPosted. The clear gives the moved-from vector a
            // definite empty state.
            auto queue = std::move(m_Queue);
            m_Queue.clear();
            for (const auto& [command, ownership] : queue)
            {
                command->Execute();
                if (ownership == 1)
                    delete command;
            }
        }
        int Pending() const { return static_cast<int>(m_Queue.size()); }

    private:
        std::vector<std::pair<Pellam::Core::ICommand*, int>> m_Queue;
    };

    class CPresetModel : public CModel
    {
    public:
        CPresetModel() { AddString("preset"); }
        Pellam::System::IThreadInvoker* GetThreadInvoker() const override { return &queue; }
        // Mutable because GetThreadInvoker is const but must hand out a pointer through which
        // commands are added.
        mutable CQueueInvoker queue;
    };

    // Goes through the factory with named attributes, as a description of the action would, and
    // passes ownership to the caller. The log is handed over as a plain pointer and is used later
    // by Connect, so a caller that supplies one must keep it alive longer than the action.
    std::unique_ptr<CLoadPluginPresetAction>
    MakeAction(const std::vector<std::pair<const char*, const char*>>& attributes,
               Pellam::Core::IMessageLog* log = nullptr)
    {
        Pellam::Containers::CNamedAttributes element;
        for (const auto& [name, value] : attributes)
            element.SetValue(name, value);
        CLoadPluginPresetActionFactory factory;
        factory.SetMessageLog(log);
        auto* action = dynamic_cast<CLoadPluginPresetAction*>(factory.CreateAction(element));
        EXPECT_NE(action, nullptr);
        return std::unique_ptr<CLoadPluginPresetAction>(action);
    }

    std::unique_ptr<CLoadPluginPresetAction> MakeSlotAction(bool sync)
    {
        std::vector<std::pair<const char*, const char*>> attributes = {{"plugin_property_id", "dsp.input_property2"},
                                                                       {"preset_path_string_id", "preset"}};
        // Without sync the attribute is left out altogether, not written as "false", so these
        // tests also rely on the factory's default.
        if (sync)
            attributes.emplace_back("sync_path", "true");
        return MakeAction(attributes);
    }

    class SlotPresetAction : public ::testing::Test
    {
    protected:
        // Load finds modules by class id, so the test classes have to be registered before the
        // first test runs.
        static void SetUpTestSuite() { SlotTestModules::RegisterModules(); }

        // Puts a new module of that class in the slot; the returned value shares it.
        CBuiltInPluginPropertyValue Load(const char* classID)
        {
            CBuiltInPluginPropertyValue value;
            EXPECT_TRUE(value.LoadModule(classID));
            model.slot.SetValue(value);
            return value;
        }
        static CModule& ModuleOf(CBuiltInPluginPropertyValue& value)
        {
            // The downcast is unchecked. It holds because values passed here were filled by Load
            // with a class from SlotTestModules; a value holding another kind of plug-in must not
            // be passed.
            return *static_cast<CModule*>(Pellam::Runtime::GetInterfaceOf<Pellam::Audio::Plugin::IAudioPlugin>(value));
        }
        const char* Preset() { return model.String("preset").GetValue(); }

        CPresetModel model;
    };

    TEST_F(SlotPresetAction, TheFactoryReadsItsThreeAttributes)
    {
        struct CCase
        {
            const char* sync;
            bool expected;
        };
        // The comparison is exact and case-sensitive: "true" and "1" switch syncing on, while
        // "TRUE", "yes" and an empty text leave it off. A null entry stands for the attribute
        // being absent.
        const std::vector<CCase> cases = {{nullptr, false}, {"true", true}, {"1", true}, {"yes", false},
                                          {"TRUE", false},  {"0", false},   {"", false}};
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.sync != nullptr ? test.sync : "(absent)");
            std::vector<std::pair<const char*, const char*>> attributes = {{"plugin_property_id", "slot"},
                                                                           {"preset_path_string_id", "path"}};
            if (test.sync != nullptr)
                attributes.emplace_back("sync_path", test.sync);
            const auto action = MakeAction(attributes);
            EXPECT_STREQ(action->GetPluginPropertyId().GetCString(), "slot");
            EXPECT_STREQ(action->GetPresetPathStringId().GetCString(), "path");
            EXPECT_EQ(action->IsSyncingPath(), test.expected);
        }
        const auto bare = MakeAction({});
        // Missing ids are read as empty strings, and the action is still created; the factory does
        // not refuse an incomplete description.
        EXPECT_EQ(bare->GetPluginPropertyId().GetLength(), 0);
        EXPECT_EQ(bare->GetPresetPathStringId().GetLength(), 0);
    }

    TEST_F(SlotPresetAction, WithoutSyncTheStringIsNeverWrittenButExecuteLoadsItsFile)
    {
        CBuiltInPluginPropertyValue held = Load(SlotTestModules::kPresetModuleID);
        // The module's path differs from the string on purpose. If Connect synced in spite of the
        // missing attribute, the string would change to current.preset and the next check would
        // fail.
        ModuleOf(held).m_Presets.m_CurrentPath = "/presets/current.preset";
        model.String("preset").SetValue("/presets/chosen.preset");
        const auto action = MakeSlotAction(false);
        EXPECT_TRUE(action->Connect(model));
        EXPECT_STREQ(Preset(), "/presets/chosen.preset");

        action->Execute();
        // Comparing the whole list shows that Execute loaded the chosen file once, and that
        // connecting loaded nothing.
        EXPECT_EQ(ModuleOf(held).m_Presets.m_Loads, std::vector<std::string>{"/presets/chosen.preset|(null)"});
        // The load changed the current preset: nothing is posted and the string stays.
        EXPECT_EQ(model.queue.Pending(), 0);
        // Replacing the module is the other moment at which a syncing action could touch the
        // string, so it is tried as well.
        Load(SlotTestModules::kOtherPresetModuleID);
        EXPECT_STREQ(Preset(), "/presets/chosen.preset");
    }

    TEST_F(SlotPresetAction, WithSyncTheStringFollowsTheModuleAndThenItsReplacement)
    {
        CBuiltInPluginPropertyValue first = Load(SlotTestModules::kPresetModuleID);
        // Set before Connect, which copies the path into the string at once; no queue run is
        // needed for the first value.
        ModuleOf(first).m_Presets.m_CurrentPath = "/presets/first.preset";
        const auto action = MakeSlotAction(true);
        EXPECT_TRUE(action->Connect(model));
        EXPECT_STREQ(Preset(), "/presets/first.preset");

        // A change on another thread is only posted; the string moves when the post runs.
        ModuleOf(first).m_Presets.SetCurrentPresetPath("/presets/first-b.preset");
        EXPECT_STREQ(Preset(), "/presets/first.preset");
        EXPECT_EQ(model.queue.Pending(), 1);
        model.queue.RunPosted();
        EXPECT_STREQ(Preset(), "/presets/first-b.preset");

        CBuiltInPluginPropertyValue second = Load(SlotTestModules::kOtherPresetModuleID);
        // The path is set after the module entered the slot and straight in the field, so the
        // string keeps first-b.preset until the new module announces a change through
        // SetCurrentPresetPath.
        ModuleOf(second).m_Presets.m_CurrentPath = "/presets/second.preset";
        // Nothing listens to the replaced module any more.
        ModuleOf(first).m_Presets.SetCurrentPresetPath("/presets/first-c.preset");
        EXPECT_EQ(model.queue.Pending(), 0);
        EXPECT_STREQ(Preset(), "/presets/first-b.preset");
        // The new module's next preset change.
        model.String("preset").SetValue("/presets/second-b.preset");
        // Execute must address the module now in the slot. The load may itself post an update, and
        // draining the queue keeps it from being mixed up with the change made further down.
        action->Execute();
        model.queue.RunPosted();
        EXPECT_EQ(ModuleOf(second).m_Presets.m_Loads, std::vector<std::string>{"/presets/second-b.preset|(null)"});
        // The replaced module is still alive through the value held in first, so a load sent to it
        // by mistake would be recorded here.
        EXPECT_TRUE(ModuleOf(first).m_Presets.m_Loads.empty());
        ModuleOf(second).m_Presets.SetCurrentPresetPath("/presets/second-c.preset");
        model.queue.RunPosted();
        EXPECT_STREQ(Preset(), "/presets/second-c.preset");

        // After disconnection nothing listens to the module either.
        action->Disconnect();
        ModuleOf(second).m_Presets.SetCurrentPresetPath("/presets/second-d.preset");
        EXPECT_EQ(model.queue.Pending(), 0);
    }

    TEST_F(SlotPresetAction, AnEmptiedSlotLetsItsModuleGo)
    {
        // The returned value is dropped at once. Holding it would keep the module alive and hide
        // whether the slot and the action let go.
        Load(SlotTestModules::kPresetModuleID);
        const auto action = MakeSlotAction(true);
        ASSERT_TRUE(action->Connect(model));
        const int live = SlotTestModules::g_LiveModules;
        model.slot.SetValue(DM::Objects::CEmptyDynamicPropertyValue());
        // The count falls by one while the action is still connected, so the action may not keep a
        // reference of its own to a module that has left the slot.
        EXPECT_EQ(SlotTestModules::g_LiveModules, live - 1);
    }

    TEST_F(SlotPresetAction, AnUpdatePostedBeforeTheActionWentDoesNothing)
    {
        CBuiltInPluginPropertyValue held = Load(SlotTestModules::kPresetModuleID);
        auto action = MakeSlotAction(true);
        ASSERT_TRUE(action->Connect(model));
        ModuleOf(held).m_Presets.SetCurrentPresetPath("/presets/late.preset");
        ASSERT_EQ(model.queue.Pending(), 1);
        model.String("preset").SetValue("untouched");
        // The action is destroyed without Disconnect while its command is still queued. The
        // command must notice that its target is gone; a plain pointer to the action would dangle
        // when the queue runs.
        action.reset();
        model.queue.RunPosted();
        EXPECT_STREQ(Preset(), "untouched");
    }

    TEST_F(SlotPresetAction, IdsOfAnotherKindAreReportedExactlyAndConnectFails)
    {
        struct CCase
        {
            const char* property;
            const char* string;
            const char* message;
        };
        // The first id exists but is no string, the second is a string where a plug-in property is
        // needed, and the third does not exist. The message names the offending id and tells a
        // wrong type from a missing object, and a failed Connect leaves exactly one message.
        const std::vector<CCase> cases = {
            {"dsp.input_property2", "dsp.sample_rate",
             "dsp.sample_rate: Unknown object identifier (wrong object type)."},
            {"preset", "preset", "preset: Unknown object identifier (wrong object type)."},
            {"dsp.input_property2", "nowhere", "nowhere: Unknown identifier (object does not exist)."},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.message);
            // Declared before the action, so it is destroyed after the action that reports to it.
            CMemMessageLog log;
            const auto action =
                MakeAction({{"plugin_property_id", test.property}, {"preset_path_string_id", test.string}}, &log);
            EXPECT_FALSE(action->Connect(model));
            ASSERT_EQ(log.GetMessageCount(), 1);
            EXPECT_STREQ(log.GetMessages()[0].m_Text.GetCString(), test.message);
            EXPECT_EQ(log.GetMessages()[0].m_Type, 0);
        }
        // Without a log the failure is silent.
        const auto silent =
            MakeAction({{"plugin_property_id", "dsp.input_property2"}, {"preset_path_string_id", "dsp.sample_rate"}});
        EXPECT_FALSE(silent->Connect(model));
    }

    TEST_F(SlotPresetAction, NothingIsLoadedWithoutAPathAModuleOrAPresetsManager)
    {
        const auto action = MakeSlotAction(true);
        ASSERT_TRUE(action->Connect(model));
        // An empty slot.
        model.String("preset").SetValue("/presets/a.preset");
        action->Execute();
        // An empty path.
        CBuiltInPluginPropertyValue held = Load(SlotTestModules::kPresetModuleID);
        model.String("preset").SetValue("");
        action->Execute();
        EXPECT_TRUE(ModuleOf(held).m_Presets.m_Loads.empty());
        // A module without presets manager: the string is neither read nor written.
        CBuiltInPluginPropertyValue plain = Load(SlotTestModules::kPlainModuleID);
        model.String("preset").SetValue("/presets/a.preset");
        // The module has no presets manager, so Execute has nothing to ask for a load and must
        // pass over the path although it is not empty.
        action->Execute();
        EXPECT_STREQ(Preset(), "/presets/a.preset");
        EXPECT_TRUE(ModuleOf(held).m_Presets.m_Loads.empty());
        EXPECT_TRUE(ModuleOf(plain).m_Presets.m_Loads.empty());
        EXPECT_EQ(model.queue.Pending(), 0);
    }

    // Hosted formats have no presets manager: the action neither loads nor follows anything.
    TEST_F(SlotPresetAction, SlotsHostingVST2VST3AndAudioUnitPluginsAreLeftAlone)
    {
        namespace AU = Pellam::Platform::AudioUnit;
        // The Audio Unit case finds its component by description, which works once the folder with
        // the test units is registered.
        AU::AudioComponentRegistryAddFolder(AU_HOST_UNITS_FOLDER);
        const std::string gainBundle = std::string(VST3_TEST_BUNDLE_FOLDER) + "/TestGain.vst3";
        struct CCase
        {
            const char* name;
            std::function<std::unique_ptr<DM::Objects::IDynamicPropertyValue>()> make;
        };
        const std::vector<CCase> cases = {
            {"VST 2",
             [] {
                 auto value = std::make_unique<Pellam::Audio::VSTHost::CVSTPluginPropertyValue>();
                 EXPECT_TRUE(value->LoadPlugin(VST_TEST_PLUGIN_PATH, 0));
                 return value;
             }},
            {"VST 3",
             [&] {
                 auto value = std::make_unique<Pellam::Audio::VST3Host::CVST3PluginPropertyValue>();
                 const Pellam::Platform::VST3::FUID gainClass(0x5A1E0001, 0x11112222, 0x33334444, 0x55556666);
                 EXPECT_TRUE(value->LoadPlugin(gainBundle.c_str(), gainClass));
                 return value;
             }},
            {"Audio Unit",
             [] {
                 auto value = std::make_unique<Pellam::Audio::AUHost::CAUPluginPropertyValue>();
                 const AU::AudioComponentDescription effect = {AU::FourCC("aufx"), AU::FourCC("Test"),
                                                               AU::FourCC("Pelm"), 0, 0};
                 EXPECT_TRUE(value->LoadPlugin(effect, "Effect"));
                 return value;
             }},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            {
                const auto value = test.make();
                // Makes sure a plug-in was really loaded. With an empty slot the checks below
                // would pass without proving anything about the hosted format.
                ASSERT_NE(Pellam::Runtime::GetInterfaceOf<Pellam::Audio::Plugin::IAudioPlugin>(*value), nullptr);
                // The local value goes away at the end of this block, before the action connects,
                // so the slot has to hold the plug-in by itself from here on.
                model.slot.SetValue(*value);
            }
            model.String("preset").SetValue("/presets/a.preset");
            const auto action = MakeSlotAction(true);
            ASSERT_TRUE(action->Connect(model));
            action->Execute();
            EXPECT_STREQ(Preset(), "/presets/a.preset");
            EXPECT_EQ(model.queue.Pending(), 0);
            action->Disconnect();
            // Emptied after the disconnection, so the next format starts with a slot that holds
            // nothing from this one.
            model.slot.SetValue(DM::Objects::CEmptyDynamicPropertyValue());
        }
    }
} // namespace SlotPresetActionTest
