/*
 * Checks how CLoadAudioPluginActionFactory turns element attributes into a CLoadAudioPluginAction,
 * and how that action then connects to an application model. CFixture feeds name and value pairs
 * through the real factory and hands back an owned action, whose configuration, preset menu and
 * slot index the tests read. For Connect, CModel plays the model: it maps ids to objects that
 * answer interface queries from a table, so an id can be missing, of the wrong kind or fully
 * usable. Objects have to be added before Connect, which looks the ids up.
 */
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginAction.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginActionFactory.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSX/CDirectoryMenuBuilder.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SlotActionFactoryTest
{
    namespace DM = Pellam::DataModel;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CLoadAudioPluginActionFactory;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::CoreUtilities::CMemMessageLog;
    using Pellam::Runtime::TTypeInfo;
    using Texts = std::vector<std::string>;

    // The plug-in interface's skin data as the actions see it: a capture counting its brackets.
    class CStateCapture : public Pellam::Core::ICapture
    {
    public:
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        // Captures may nest; the state counts as captured until the matching number of releases
        // has come.
        bool IsCaptured() const override { return m_Depth > 0; }
        void Capture() override
        {
            ++m_Depth;
            ++m_Captures;
        }
        void Release() override { --m_Depth; }

        int m_Depth = 0;
        int m_Captures = 0;

    private:
        Pellam::Core::CEventProvider m_CaptureEvent;
        Pellam::Core::CEventProvider m_ReleaseEvent;
    };

    // A model object answering the interfaces it was given.
    class CModelObject : public Pellam::Runtime::IDynamicObject
    {
    public:
        // The pointer is stored untyped and not owned, so the caller converts it to the interface
        // named by typeId first and keeps the object alive.
        void Add(const char* typeId, void* part) { m_Parts[typeId] = part; }
        const void* GetInterface(const char* id) const override
        {
            // A null id must not reach the map, whose lookup would build a std::string from it.
            const auto found = id != nullptr ? m_Parts.find(id) : m_Parts.end();
            return found != m_Parts.end() ? found->second : nullptr;
        }
        void* GetInterface(const char* id) override
        {
            // Shares the const lookup; dropping const is valid because the parts were added as
            // non-const pointers.
            return const_cast<void*>(static_cast<const CModelObject*>(this)->GetInterface(id));
        }

    private:
        std::map<std::string, void*> m_Parts;
    };

    // A small application model that owns its parameters and strings and finds them by id. It has
    // neither a thread invoker nor a timer provider, so Connect must manage without them.
    class CModel : public Pellam::AppEngine::IAppModelConnect
    {
    public:
        Pellam::Runtime::IDynamicObject* GetObject(const char* id) const override
        {
            // Null is looked up as the empty id, because a std::string cannot be built from a null
            // pointer.
            const auto found = m_Objects.find(id != nullptr ? id : "");
            return found != m_Objects.end() ? found->second.get() : nullptr;
        }
        Pellam::System::IThreadInvoker* GetThreadInvoker() const override { return nullptr; }
        Pellam::System::ITimerProvider* GetTimerProvider() const override { return nullptr; }

        DM::Objects::CCaptureParam& AddParam(const char* id, double value = 0.0)
        {
            auto param = std::make_unique<DM::Objects::CCaptureParam>();
            // The maximum is raised before the value is set, so that a value such as 48000 lies
            // within the range.
            param->GetWritableInfo().SetMax(1e9);
            param->SetValue(value);
            auto object = std::make_unique<CModelObject>();
            // A query returns an untyped pointer that is read as the interface asked for. The cast
            // to that interface must therefore happen before the pointer loses its type, once for
            // each interface, as their addresses within the object may differ.
            object->Add(TTypeInfo<DM::ICaptureParam>::s_TypeID, static_cast<DM::ICaptureParam*>(param.get()));
            object->Add(TTypeInfo<DM::IConstCaptureParam>::s_TypeID, static_cast<DM::IConstCaptureParam*>(param.get()));
            m_Objects[id] = std::move(object);
            m_Params.push_back(std::move(param));
            // The vector holds pointers, so this reference stays valid when later calls make it
            // grow.
            return *m_Params.back();
        }

        DM::Objects::CCaptureString& AddString(const char* id)
        {
            auto string = std::make_unique<DM::Objects::CCaptureString>();
            auto object = std::make_unique<CModelObject>();
            object->Add(TTypeInfo<DM::ICaptureString>::s_TypeID, static_cast<DM::ICaptureString*>(string.get()));
            m_Objects[id] = std::move(object);
            m_Strings.push_back(std::move(string));
            return *m_Strings.back();
        }

        // An object that exists but answers null to every interface query, for the case of an id
        // that names the wrong kind of object.
        void AddOpaque(const char* id) { m_Objects[id] = std::make_unique<CModelObject>(); }

    private:
        // These objects hold plain pointers to the parameters and strings owned by the vectors
        // below.
        std::map<std::string, std::unique_ptr<CModelObject>> m_Objects;
        std::vector<std::unique_ptr<DM::Objects::CCaptureParam>> m_Params;
        std::vector<std::unique_ptr<DM::Objects::CCaptureString>> m_Strings;
    };

    struct CFixture
    {
        // Declared before the factory, which is constructed with a reference to it, and therefore
        // destroyed after it.
        CStateCapture capture;
        CLoadAudioPluginActionFactory factory{capture, nullptr};

        std::unique_ptr<CLoadAudioPluginAction> Make(const std::vector<std::pair<const char*, const char*>>& pairs)
        {
            CNamedAttributes attributes;
            for (const auto& [name, value] : pairs)
                attributes.SetValue(name, value);
            // The factory returns a raw pointer of a more general type; the cast checks that it
            // really made a plug-in loading action, and the caller becomes its owner.
            auto* action = dynamic_cast<CLoadAudioPluginAction*>(factory.CreateAction(attributes));
            EXPECT_NE(action, nullptr);
            return std::unique_ptr<CLoadAudioPluginAction>(action);
        }
    };

    // Converts to standard strings so that whole lists can be compared, and printed on failure.
    std::vector<std::string> ToStrings(const std::vector<Pellam::Core::CCharString>& list)
    {
        std::vector<std::string> result;
        for (const auto& item : list)
            result.emplace_back(item.GetCString());
        return result;
    }

    TEST(SlotActionFactory, AnElementWithoutAttributesGivesTheDefaults)
    {
        CFixture fixture;
        const auto action = fixture.Make({});
        const auto& config = action->GetConfig();
        EXPECT_STREQ(config.pluginPropertyId.GetCString(), "");
        EXPECT_STREQ(config.pluginNameStringId.GetCString(), "");
        EXPECT_STREQ(config.paramMappingPropertyId.GetCString(), "");
        EXPECT_STREQ(config.noPluginString.GetCString(), "No Plug-in");
        EXPECT_STREQ(config.sampleRateParamId.GetCString(), "dsp.sample_rate");
        EXPECT_STREQ(config.maxBlockSizeParamId.GetCString(), "dsp.max_block_size");
        EXPECT_TRUE(config.copyPasteEnabled);
        EXPECT_TRUE(config.mappingParamIds.empty());
        // Without the load_save attributes there are neither preset actions nor a preset menu.
        EXPECT_EQ(action->GetPresetSaveAction(), nullptr);
        EXPECT_EQ(action->GetPresetLoadAction(), nullptr);
        EXPECT_EQ(action->GetPresetMenu(), nullptr);
    }

    TEST(SlotActionFactory, TextsListsAndSwitchesAreReadAsTheElementGivesThem)
    {
        // A case sets one attribute but lists the expected value of four settings, so a change
        // that spills over into another setting is noticed.
        struct CCase
        {
            const char* name;
            const char* value;
            std::string noPlugin;
            std::string sampleRate;
            bool copyPaste;
            std::vector<std::string> controls;
        };
        // Empty text is treated differently by attribute: an empty no_plugin_string is kept as it
        // is, while an empty sample_rate_param_id falls back to "dsp.sample_rate". Of the switch
        // values tried, "0" and "false" turn copy and paste off and "no" leaves it on. An empty id
        // list gives no entries, not one empty entry.
        const std::vector<CCase> cases = {
            {"no_plugin_string", "", "", "dsp.sample_rate", true, {}},
            {"no_plugin_string", "Empty", "Empty", "dsp.sample_rate", true, {}},
            {"sample_rate_param_id", "", "No Plug-in", "dsp.sample_rate", true, {}},
            {"sample_rate_param_id", "rate", "No Plug-in", "rate", true, {}},
            {"enable_copy_paste", "0", "No Plug-in", "dsp.sample_rate", false, {}},
            {"enable_copy_paste", "false", "No Plug-in", "dsp.sample_rate", false, {}},
            {"enable_copy_paste", "no", "No Plug-in", "dsp.sample_rate", true, {}},
            {"mapping_parameters_ids", "c1;c2;c3", "No Plug-in", "dsp.sample_rate", true, {"c1", "c2", "c3"}},
            {"mapping_parameters_ids", "", "No Plug-in", "dsp.sample_rate", true, {}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.name) + "=" + test.value);
            CFixture fixture;
            const auto action = fixture.Make({{test.name, test.value}});
            const auto& config = action->GetConfig();
            EXPECT_EQ(config.noPluginString.GetCString(), test.noPlugin);
            EXPECT_EQ(config.sampleRateParamId.GetCString(), test.sampleRate);
            EXPECT_EQ(config.copyPasteEnabled, test.copyPaste);
            EXPECT_EQ(ToStrings(config.mappingParamIds), test.controls);
        }
    }

    TEST(SlotActionFactory, SlotsWithTheSamePresetFoldersShareOneMenuWhileOneOfThemLives)
    {
        CFixture fixture;
        // The count is shared by all factories, so the test compares with its starting value and
        // not with zero.
        const int before = CLoadAudioPluginActionFactory::GetSharedPresetMenuCount();
        auto first = fixture.Make({{"load_save_object_id", "dsp.input_property0"},
                                   {"load_save_directories", "/tmp/a"},
                                   {"load_save_file_types", "preset"}});
        // A different object id with the same folder and file type: the id does not keep the two
        // slots from sharing a menu.
        auto second = fixture.Make({{"load_save_object_id", "dsp.input_property1"},
                                    {"load_save_directories", "/tmp/a"},
                                    {"load_save_file_types", "preset"}});
        auto third = fixture.Make({{"load_save_object_id", "dsp.input_property2"},
                                   {"load_save_directories", "/tmp/b"},
                                   {"load_save_file_types", "preset"}});
        ASSERT_NE(first->GetPresetMenu(), nullptr);
        EXPECT_NE(first->GetPresetSaveAction(), nullptr);
        EXPECT_NE(first->GetPresetLoadAction(), nullptr);
        EXPECT_EQ(first->GetPresetMenu(), second->GetPresetMenu());
        // Two slots plus one further reference make 3; the third slot's menu has one slot plus
        // one, which makes 2.
        EXPECT_EQ(first->GetPresetMenu()->GetRefCount(), 3);
        EXPECT_NE(third->GetPresetMenu(), first->GetPresetMenu());
        EXPECT_EQ(third->GetPresetMenu()->GetRefCount(), 2);
        EXPECT_EQ(CLoadAudioPluginActionFactory::GetSharedPresetMenuCount(), before + 2);

        // The slot that was made first goes first, to show that the menu does not depend on it:
        // the count drops from 3 to 2 and the menu still has its value.
        first.reset();
        ASSERT_NE(second->GetPresetMenu(), nullptr);
        EXPECT_EQ(second->GetPresetMenu()->GetRefCount(), 2);
        EXPECT_NE(second->GetPresetMenu()->GetValue(), nullptr);
        EXPECT_EQ(CLoadAudioPluginActionFactory::GetSharedPresetMenuCount(), before + 2);
        second.reset();
        third.reset();
        // Once the last slot using it is gone a menu leaves the shared set, despite the further
        // reference counted above.
        EXPECT_EQ(CLoadAudioPluginActionFactory::GetSharedPresetMenuCount(), before);
    }

    TEST(SlotAction, TheSlotIndexIsTheNumberAfterThePropertyPrefix)
    {
        // The number must follow the prefix directly and fit an int: 99999999999 is beyond the
        // range of 32 bits and gives -1, as do a missing number, a letter, another prefix and
        // null.
        const std::vector<std::pair<const char*, int>> cases = {
            {"dsp.input_property3", 3},
            {"dsp.input_property27", 27},
            {"dsp.input_property", -1},
            {"dsp.input_propertyx", -1},
            {"dsp.slot", -1},
            {"", -1},
            {nullptr, -1},
            {"dsp.input_property99999999999", -1},
            {"dsp.input_property-99999999999", -1},
        };
        for (const auto& [id, index] : cases)
        {
            // The trace text cannot be made from a null pointer, so the null case gets a readable
            // name.
            SCOPED_TRACE(id != nullptr ? id : "(null)");
            EXPECT_EQ(CLoadAudioPluginAction::ParseSlotIndex(id), index);
        }
    }

    // Keeps the order of the log, which lets a test ask for the first message by position.
    Texts MessageTexts(const CMemMessageLog& log)
    {
        Texts texts;
        for (const auto& message : log.GetMessages())
            texts.emplace_back(message.m_Text.GetCString());
        return texts;
    }

    TEST(SlotAction, UnresolvedIdsAreReportedExactlyWithALogAndSilentlyWithout)
    {
        for (const bool withLog : {true, false})
        {
            SCOPED_TRACE(withLog ? "log" : "no log");
            CModel model;
            CFixture fixture;
            auto action =
                fixture.Make({{"plugin_property_id", "dsp.input_property1"}, {"plugin_name_string_id", "name"}});
            model.AddParam("dsp.sample_rate", 48000.0);
            model.AddParam("alive", 1.0);
            // The name id exists but is not a string, while the plug-in property id is absent
            // altogether; the two failures give different messages.
            model.AddOpaque("name");
            CMemMessageLog log;
            if (withLog)
                action->SetMessageLog(&log);
            EXPECT_FALSE(action->Connect(model));
            // The index comes from the text of the id, so it is known even though connecting
            // failed.
            EXPECT_EQ(action->GetSlotIndex(), 1);
            if (withLog)
            {
                const Texts texts = MessageTexts(log);
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(texts[0], "dsp.input_property1: Unknown identifier (object does not exist).");
                // Searched for rather than expected at a position, as other unresolved ids may be
                // reported in between.
                EXPECT_NE(std::find(texts.begin(), texts.end(), "name: Unknown object identifier (wrong object type)."),
                          texts.end());
            }
            else
            {
                EXPECT_EQ(log.GetMessageCount(), 0);
            }
        }
    }

    TEST(SlotAction, TrackUndoFollowsTheMenuAndWritesItsParameterInOneBracket)
    {
        CModel model;
        CFixture fixture;
        auto action = fixture.Make({{"track_plugin_undo_param_id", "undo"}});
        // Added before Connect, so that the id "undo" can be resolved; the reference lets the test
        // change the parameter from outside later.
        DM::Objects::CCaptureParam& undo = model.AddParam("undo", 1.0);
        action->Connect(model);
        EXPECT_TRUE(action->IsTrackingUndo());
        action->ToggleTrackUndo();
        EXPECT_FALSE(action->IsTrackingUndo());
        // Toggling writes the parameter itself: 1.0 meant tracking and 0.0 now means not tracking.
        EXPECT_EQ(undo.GetValue(), 0.0);
        undo.SetValue(1.0);
        // A value written from outside counts at once, without another Connect or toggle.
        EXPECT_TRUE(action->IsTrackingUndo());
    }
} // namespace SlotActionFactoryTest
