/*
 * Tests how ExposePluginObjects publishes a plug-in's engine objects in a skin model under text
 * identifiers, and how ConnectMetadataListeners watches their metadata. The fixture builds a
 * plug-in around a ramp module, copies its connection record, and lets each test alter that copy
 * before exposing it. Engine changes show in the model after the manual timers tick, metadata
 * changes after the queued invoker runs, while writes from the skin side reach the engine at once.
 * Counting commands show which callbacks ran.
 */
#include "AppEngine/SkinModelTestSupport.h"
#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "System/TimerTestSupport.h"

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/ExposePluginObjects.h"
#include "Pellam/Audio/Plugin/ICustomPropertyFactory.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ExposePluginObjectsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    using SkinModelTestSupport::CExactFilter;
    using SkinModelTestSupport::CRefusingFilter;
    using CParamsTable = Pellam::CoreUtilities::TCollection<DMO::CParamInfo, DMO::IConstParamInfo,
                                                            Pellam::Containers::IConstVector<DMO::IConstParamInfo>>;

    // The count only grows, so a test with several steps either resets it or compares the counts
    // before and after a step.
    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Output parameters the test sets itself.
    class COutputList : public Pellam::Containers::IVector<DM::IConstCaptureParam>
    {
    public:
        // One output whatever the index, published as dsp.output0. Tests write to m_Meter directly
        // to play the engine's part.
        int GetCount() const override { return 1; }
        const DM::IConstCaptureParam& GetItem(int) const override { return m_Meter; }
        DM::IConstCaptureParam& GetItem(int) override { return m_Meter; }
        DMO::CCaptureParam m_Meter;
    };

    class CStateFactory : public Plugin::ICustomPropertyFactory
    {
    public:
        // Each call makes a new property and keeps no pointer to it, so the caller is left holding
        // the only one.
        DM::ICaptureCustomProperty* CreateCustomProperty() override { return new DMO::CCaptureCustomProperty(); }
    };

    using PropertyFactory =
        DM::TICaptureObjectFactory<const DMO::IDynamicPropertyValue&, DMO::IConstCustomPropertyInfo>;

    // Custom properties whose values are empty; the first is read-only.
    class CPropertyFactory : public PropertyFactory
    {
    public:
        explicit CPropertyFactory(bool readOnly)
        {
            if (readOnly)
            {
                // The entry has to be in the set before SetMetadata runs: the description takes a
                // copy, and an entry added afterwards would not be in it.
                Pellam::DataModel::AddReadOnlyMetadata(m_Metadata);
                m_Info.SetMetadata(&m_Metadata);
            }
        }
        // The description keeps a copy of the set.
        void SetMetadata(const DMO::CMTSharedMetadata& metadata) { m_Info.SetMetadata(&metadata); }
        const DMO::CCustomPropertyInfo& GetDescription() const { return m_Info; }
        DMO::IDynamicPropertyValue* CreateValue() const override { return new DMO::CEmptyDynamicPropertyValue(); }
        // Counts the write and raises no change event. Tests raise that event themselves with
        // NotifyChanged, so writes and notifications can be checked apart.
        void SetValue(const DMO::IDynamicPropertyValue&) override { ++m_Writes; }
        const DMO::IConstCustomPropertyInfo& GetInfo() const override { return m_Info; }
        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_Changed; }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_Capture.GetCaptureEvent(); }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_Capture.GetReleaseEvent(); }
        bool IsCaptured() const override { return m_Capture.IsCaptured(); }
        void Capture() override { m_Capture.Capture(); }
        void Release() override { m_Capture.Release(); }

        void NotifyChanged() { m_Changed.Notify(); }
        int m_Writes = 0;

    private:
        DMO::CMTSharedMetadata m_Metadata;
        DMO::CCustomPropertyInfo m_Info;
        Pellam::Core::CEventProvider m_Changed;
        Pellam::Core::CCapture m_Capture;
    };

    // The order fixes the identifiers: the read-only property becomes dsp.input_property0 and the
    // plain one dsp.input_property1.
    class CPropertyList : public Pellam::Containers::IVector<PropertyFactory>
    {
    public:
        int GetCount() const override { return 2; }
        const PropertyFactory& GetItem(int i) const override { return i == 0 ? m_ReadOnly : m_Plain; }
        PropertyFactory& GetItem(int i) override { return i == 0 ? m_ReadOnly : m_Plain; }
        CPropertyFactory m_ReadOnly{true};
        CPropertyFactory m_Plain{false};
    };

    // A plug-in whose parameters are Bypass, "Gain" (dB, 0..10), "Freq" (Hz, 20..20000) and "Reset" (a trigger).
    class ExposePluginObjectsFixture : public PluginInternalsTestSupport::CPluginTestBase
    {
    protected:
        // Bypass takes index 0 ahead of the three parameters listed here, so Gain is dsp.input1,
        // Freq dsp.input2 and Reset dsp.input3. The module receives its parameters and its text
        // input before Build, and the connections are read after it.
        void SetUp() override
        {
            const DMO::CParamInfo infos[] = {DMO::CParamInfo(2, 0.0, 10.0, 0.0, "Gain", "dB"),
                                             DMO::CParamInfo(2, 20.0, 20000.0, 1000.0, "Freq", "Hz"),
                                             DMO::CParamInfo(3, 0.0, 1.0, 0.0, "Reset")};
            const CParamsTable table(infos, 3);
            auto* core = new PellamTest::CRampModule();
            core->InstallInputParams(table);
            core->AddStringInput();
            Build(core);
            // A separate record: a test may null or replace its pointers without changing the
            // plug-in's own connections, and can copy them again to start afresh. The engine
            // objects behind the pointers are still the plug-in's.
            m_Record.CopyFrom(&Internals().GetConnections());
            m_Record.outputParams = &m_Outputs;
            // Puts the upper limit above the 0.5 that the pause test writes.
            m_Outputs.m_Meter.GetWritableInfo().SetMax(1.0);
        }

        // The record is read during this call. A test that changes m_Record therefore does so
        // first, and clears the model before it exposes a second time.
        void Expose(const Pellam::AppEngine::ISkinModelExposure* filter, bool poll = false)
        {
            Plugin::ExposePluginObjects(m_Record, m_Model, filter, &m_Changed, &m_Changed2, &m_InputMIDI, &m_OutputMIDI,
                                        poll);
        }

        // Tells only whether something is published under the identifier, not which interfaces it
        // offers; Get answers that.
        bool Has(const char* id) const { return m_Model.GetObjects().GetObject(id) != nullptr; }

        // Also gives null when the object exists but does not offer I, as midi.last_message does
        // for IConstCaptureParam. Tests use this to tell read-only objects from writable ones.
        template <class I> I* Get(const char* id) const { return m_Model.GetObjects().GetObject<I>(id, false); }

        // The engine's own parameter, not the proxy in the model. Writing here plays the part of
        // the host or the audio side.
        DM::ICaptureParam& Input(int index) { return m_Record.GetInputParams()->GetItem(index); }

        // Matches the prefix at the start of the identifier only. "dsp.input1" also finds
        // "dsp.input1.paused", so a result with one entry proves that no pause switch was
        // published.
        std::vector<std::string> Ids(const char* prefix) const
        {
            std::vector<std::string> ids;
            // The iterator is created for the caller, who has to delete it; the unique_ptr does so
            // on return.
            const std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> names(
                m_Model.GetObjects().CreateNamesIterator());
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                if (std::string(names->GetValue()).rfind(prefix, 0) == 0)
                    ids.emplace_back(names->GetValue());
            return ids;
        }

        Plugin::CGUIConnections m_Record;
        COutputList m_Outputs;
        CPropertyList m_Properties;
        CCountingCommand m_Changed;
        CCountingCommand m_Changed2;
        CCountingCommand m_InputMIDI;
        CCountingCommand m_OutputMIDI;
        PellamTest::CManualTimerProvider m_Timers;
        PellamTest::CQueueInvoker m_Invoker;
        // Declared last on purpose: it takes the addresses of the timers and the invoker, which
        // have to exist before it. Members are destroyed in reverse order, so the model also goes
        // before them and before the commands and the record.
        Pellam::AppEngine::CSkinModel m_Model{&m_Timers, &m_Invoker, nullptr, nullptr};
    };

    TEST_F(ExposePluginObjectsFixture, WithoutAFilterEveryIdentifierIsPublished)
    {
        Expose(nullptr);
        for (const char* id : {"dsp.sample_rate",
                               "dsp.max_block_size",
                               "dsp.connected_inputs_count",
                               "dsp.connected_outputs_count",
                               "dsp.input_busses_count",
                               "dsp.output_busses_count",
                               "dsp.input0",
                               "dsp.input3",
                               "dsp.input0.paused",
                               "dsp.input3.paused",
                               "dsp.output0",
                               "dsp.output0.paused",
                               "midi.last_message",
                               "midi.last_message.channel",
                               "midi.last_message.cc",
                               "midi.input0.channel",
                               "midi.input3.cc",
                               "midi.input2.min",
                               "midi.input2.max",
                               "midi.input1.enabled"})
            EXPECT_TRUE(Has(id)) << id;
        // Inputs are numbered from 0, so four parameters end at dsp.input3.
        EXPECT_FALSE(Has("dsp.input4"));
        EXPECT_FALSE(Has("dsp.state")) << "the ramp keeps no internal state";
        EXPECT_EQ(nullptr, Get<DM::IConstCaptureParam>("midi.last_message")) << "only a refresh period";
        EXPECT_NE(nullptr, Pellam::Runtime::GetInterfaceOf<Pellam::Core::IRefreshTime>(
                               *m_Model.GetObjects().GetObject("midi.last_message")));
        EXPECT_EQ(48000.0, Get<DM::IConstCaptureParam>("dsp.sample_rate")->GetValue());
        EXPECT_STREQ("Sample Rate", Get<DM::IConstCaptureParam>("dsp.sample_rate")->GetInfo().GetName());
        EXPECT_STREQ("Hz", Get<DM::IConstCaptureParam>("dsp.sample_rate")->GetInfo().GetUnit());
    }

    TEST_F(ExposePluginObjectsFixture, WhatTheRecordLacksIsNotBuilt)
    {
        struct Case
        {
            const char* what;
            // A plain function pointer, so the lambdas in the table cannot capture anything. For
            // that reason stateFactory is static: a lambda may name it without a capture.
            void (*change)(Plugin::CGUIConnections&);
            std::vector<const char*> present;
            std::vector<const char*> absent;
        };
        static CStateFactory stateFactory;
        const Case cases[] = {
            {"no controller: no midi. identifier",
             [](Plugin::CGUIConnections& r) { r.midiController = nullptr; },
             {"dsp.input0"},
             {"midi.last_message", "midi.input0.channel", "midi.last_message.cc"}},
            {"a DSP state factory gives dsp.state",
             [](Plugin::CGUIConnections& r) { r.dspStateFactory = &stateFactory; },
             {"dsp.state"},
             {}},
            {"no sample rate, no input parameters",
             [](Plugin::CGUIConnections& r) {
                 // Both pointers are removed together to show that the gaps stay local: the block
                 // size and the output are still published, while an absent parameter list also
                 // takes its pause switches with it.
                 r.sampleRate = nullptr;
                 r.inputParams = nullptr;
             },
             {"dsp.max_block_size", "dsp.output0"},
             {"dsp.sample_rate", "dsp.input0", "dsp.input0.paused"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Objects of the previous case would otherwise still be in the model and upset the
            // checks for absent identifiers.
            m_Model.Clear();
            // Copying again undoes the previous case's change. It also overwrites outputParams,
            // which is why that pointer is set once more before the case makes its own change.
            m_Record.CopyFrom(&Internals().GetConnections());
            m_Record.outputParams = &m_Outputs;
            c.change(m_Record);
            Expose(nullptr);
            for (const char* id : c.present)
                EXPECT_TRUE(Has(id)) << id;
            for (const char* id : c.absent)
                EXPECT_FALSE(Has(id)) << id;
        }
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, CountMaximaFollowTheProcessInformationOrAreUnbounded)
    {
        Expose(nullptr);
        EXPECT_EQ(2.0, Get<DM::IConstCaptureParam>("dsp.connected_inputs_count")->GetInfo().GetMax());
        m_Model.Clear();
        // Without process information there is no bus layout to take a maximum from, so the four
        // counts fall back to 2147483647, the largest 32-bit int. The limit is set while exposing,
        // hence the second Expose.
        m_Record.processInfo = nullptr;
        Expose(nullptr);
        for (const char* id : {"dsp.connected_inputs_count", "dsp.connected_outputs_count", "dsp.input_busses_count",
                               "dsp.output_busses_count"})
            EXPECT_EQ(2147483647.0, Get<DM::IConstCaptureParam>(id)->GetInfo().GetMax()) << id;
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, AFilterDecidesWhatIsBuiltAndSubscribed)
    {
        {
            // The identifier but not its pause switch: the listeners stay.
            const CExactFilter filter{"dsp.input1"};
            Expose(&filter);
            EXPECT_EQ((std::vector<std::string>{"dsp.input1"}), Ids("dsp.input1"));
            EXPECT_FALSE(Has("dsp.sample_rate"));
            EXPECT_TRUE(Has("midi.last_message")) << "whatever the filter says";
            EXPECT_FALSE(Has("midi.last_message.channel"));
            // Gain is published without its pause switch, and one engine write followed by one
            // tick still runs each of the two commands once.
            Input(1).SetValue(4.0);
            m_Timers.TickAll();
            EXPECT_EQ(1, m_Changed.m_Count);
            EXPECT_EQ(1, m_Changed2.m_Count);
            // The model is emptied inside the block, while the filter it was exposed with still
            // exists.
            m_Model.Clear();
        }
        {
            // A refused parameter: nothing at all, not even its pause switch or a subscription.
            const CRefusingFilter filter{"dsp.input3"};
            // The first block left both counts at 1; without the reset the check for 0 below would
            // fail.
            m_Changed.m_Count = m_Changed2.m_Count = 0;
            Expose(&filter);
            EXPECT_TRUE(Ids("dsp.input3").empty());
            EXPECT_TRUE(Has("dsp.input2.paused"));
            Input(3).SetValue(1.0);
            m_Timers.TickAll();
            // Only the first command is checked, because Reset is a trigger and would not run the
            // second one even if it were published.
            EXPECT_EQ(0, m_Changed.m_Count);
            m_Model.Clear();
        }
    }

    TEST_F(ExposePluginObjectsFixture, ATriggerRunsOnlyTheFirstCommand)
    {
        Expose(nullptr);
        // Index 3 is Reset. An ordinary parameter such as Gain runs both commands after the same
        // two steps.
        Input(3).SetValue(1.0);
        m_Timers.TickAll();
        EXPECT_EQ(1, m_Changed.m_Count);
        EXPECT_EQ(0, m_Changed2.m_Count);
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, AValueWrittenOnAnotherThreadArrivesAtTheNextTick)
    {
        Expose(nullptr);
        auto* gain = Get<DM::ICaptureParam>("dsp.input1");
        ASSERT_NE(nullptr, gain);
        std::thread writer([this] { Input(1).SetValue(7.0); });
        // Joining first makes sure the write is complete. The 0 read next then shows that delivery
        // waits for the tick, and not that the thread was merely late.
        writer.join();
        EXPECT_EQ(0.0, gain->GetValue());
        m_Timers.TickAll();
        EXPECT_EQ(7.0, gain->GetValue());
        // And back: a skin write reaches the engine.
        gain->SetValue(2.0);
        // No tick in between: a write through the proxy goes straight to the engine parameter, and
        // only the way from the engine to the skin is deferred.
        EXPECT_EQ(2.0, Input(1).GetValue());
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, APauseSwitchFreezesAndRepublishesAtTheNextTick)
    {
        Expose(nullptr);
        auto* meter = Get<DM::IConstCaptureParam>("dsp.output0");
        auto* paused = Get<DM::ICaptureParam>("dsp.output0.paused");
        ASSERT_NE(nullptr, meter);
        ASSERT_NE(nullptr, paused);
        // Paused before the meter changes, so the 0.5 has not been published yet. The tick that
        // follows leaves the shown value at 0 while the switch itself reads 1.
        paused->SetValue(1.0);
        m_Outputs.m_Meter.SetValue(0.5);
        m_Timers.TickAll();
        EXPECT_EQ(0.0, meter->GetValue());
        EXPECT_EQ(1.0, paused->GetValue());
        paused->SetValue(0.0);
        // Releasing the switch publishes nothing by itself; the value missed during the pause
        // appears at the next tick.
        EXPECT_EQ(0.0, meter->GetValue());
        m_Timers.TickAll();
        EXPECT_EQ(0.5, meter->GetValue());
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, AssignmentRangeIsInTheParametersUnitsAndWritesTheSetting)
    {
        Expose(nullptr);
        auto* min = Get<DM::ICaptureParam>("midi.input2.min");
        ASSERT_NE(nullptr, min);
        // The name is built from the parameter's name and a suffix, and unit and limits are the
        // parameter's own, so a skin shows 20..20000 Hz and not a 0..1 position.
        EXPECT_STREQ("Freq min", min->GetInfo().GetName());
        EXPECT_STREQ("Hz", min->GetInfo().GetUnit());
        EXPECT_EQ(20.0, min->GetInfo().GetMin());
        EXPECT_EQ(20000.0, min->GetInfo().GetMax());
        min->SetValue(100.0);
        // Read before any tick: the write lands in the controller's setting at once, at the index
        // in the identifier. Only the command waits for the timers.
        EXPECT_EQ(100.0, Internals().GetMIDIController().GetInputCCSettings().GetItem(2).GetMin());
        m_Timers.TickAll();
        // The five values of the assignment share its change event: each republishes.
        EXPECT_GE(m_InputMIDI.m_Count, 1);
        EXPECT_EQ(0, m_OutputMIDI.m_Count);
        auto* cc = Get<DM::IConstCaptureParam>("midi.input2.cc");
        EXPECT_STREQ("Freq CC", cc->GetInfo().GetName());
        // MIDI controller numbers have seven bits, so 127 is the highest.
        EXPECT_EQ(127.0, cc->GetInfo().GetMax());
        m_Model.Clear();
    }
    TEST_F(ExposePluginObjectsFixture, AReadOnlyPropertyShowsReadOnlyWithAWritableTwin)
    {
        m_Record.inputCustomProperties = &m_Properties;
        Expose(nullptr);
        auto* shown = m_Model.GetObjects().GetObject("dsp.input_property0");
        ASSERT_NE(nullptr, shown);
        // The plain identifier offers only the const interface, so a skin that looks up the
        // property by its usual name cannot write to it. Writing takes the .rw twin.
        EXPECT_EQ(nullptr, Pellam::Runtime::GetInterfaceOf<DM::ICaptureCustomProperty>(*shown));
        EXPECT_NE(nullptr, Pellam::Runtime::GetInterfaceOf<DM::IConstCaptureCustomProperty>(*shown));
        auto* writable = Get<DM::ICaptureCustomProperty>("dsp.input_property0.rw");
        ASSERT_NE(nullptr, writable);
        EXPECT_NE(nullptr, Get<DM::ICaptureCustomProperty>("dsp.input_property1"));
        // This property can be written under its own identifier, so no twin is needed.
        EXPECT_FALSE(Has("dsp.input_property1.rw"));
        EXPECT_FALSE(Has("dsp.input_property0.rw.paused"));

        // The switch of the plain id pauses the writable proxy.
        auto* paused = Get<DM::ICaptureParam>("dsp.input_property0.paused");
        ASSERT_NE(nullptr, paused);
        m_Changed.m_Count = 0;
        paused->SetValue(1.0);
        m_Properties.m_ReadOnly.NotifyChanged();
        m_Timers.TickAll();
        // Taken before the switch is released, as the second tick raises the same counter. The two
        // checks below then separate nothing during the pause from exactly one run after it.
        const int whilePaused = m_Changed.m_Count;
        paused->SetValue(0.0);
        m_Timers.TickAll();
        EXPECT_EQ(0, whilePaused);
        EXPECT_EQ(1, m_Changed.m_Count);

        writable->SetValue(DMO::CEmptyDynamicPropertyValue());
        // The write through the twin reached the engine object that also feeds the read-only view.
        EXPECT_EQ(1, m_Properties.m_ReadOnly.m_Writes);
        m_Model.Clear();
    }

    TEST_F(ExposePluginObjectsFixture, AnInputStringIsWritableAndAWriteReachesTheEngine)
    {
        Expose(nullptr);
        auto* name = Get<DM::ICaptureString>("dsp.input_string0");
        ASSERT_NE(nullptr, name);
        EXPECT_TRUE(Has("dsp.input_string0.paused"));
        name->SetValue("hello");
        // CreateValue returns a new[] text that belongs to the caller. It is read before the tick,
        // so it shows that the engine already holds the new text.
        const std::unique_ptr<char[]> copy(m_Record.GetInputStrings()->GetItem(0).CreateValue());
        EXPECT_STREQ("hello", copy.get());
        m_Timers.TickAll();
        EXPECT_STREQ("hello", name->GetValue());
        m_Model.Clear();
    }

    // Writes a writable parameter entry of a metadata set through the proxy that the set hands out.
    void SetEntry(const Pellam::Runtime::IClonableNamedObjectsFactory* metadata, const char* name, double value)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on and then fails on its
        // own counts.
        ASSERT_NE(nullptr, metadata);
        const char* id = Pellam::Runtime::TTypeInfo<DM::ICaptureParam>::s_TypeID;
        auto* entry = static_cast<DM::ICaptureParam*>(metadata->CreateObject(name, id, nullptr));
        ASSERT_NE(nullptr, entry) << name;
        entry->SetValue(value);
        // The proxy goes back to the set that made it, under the same type id, instead of being
        // deleted directly.
        metadata->DeleteObject(entry, id);
    }

    // A description whose metadata the test changes: a writable entry "level" and an entry "range" whose own
    // description carries a writable entry "inner".
    class MetadataListenersFixture : public ExposePluginObjectsFixture
    {
    protected:
        // Built from the inside out: m_Inner gets its entry before rangeInfo refers to it, and
        // rangeInfo is complete before AddParam copies it. The members m_Level and m_Range point
        // to entries of m_Metadata, and m_Info refers to that same set, so writing through them
        // reaches listeners connected by way of m_Info.
        void SetUp() override
        {
            ExposePluginObjectsFixture::SetUp();
            m_Level = m_Metadata.AddParam("level", DMO::CParamInfo(2, 0.0, 1.0, 0.0, "Level"));
            DMO::CParamInfo rangeInfo(2, 0.0, 1.0, 0.0, "Range");
            m_Inner.AddParam("inner", DMO::CParamInfo(2, 0.0, 1.0, 0.0, "Inner"));
            rangeInfo.SetMetadataPointer(&m_Inner, false);
            // The entry keeps a copy of the nested set: changes are made to the copy.
            m_Range = m_Metadata.AddParam("range", rangeInfo);
            m_Info.SetMetadataPointer(&m_Metadata, false);
        }

        // Writes the entry "inner" of the copy that the entry "range" holds.
        void SetInner(double value) { SetEntry(m_Range->GetInfo().GetMetadata(), "inner", value); }

        // Runs what reached the model's invoker; the counts of both commands.
        std::pair<int, int> Delivered()
        {
            // Notifications wait in the queue until this call, and the counts are running totals.
            // A test that forgets it sees old numbers.
            m_Invoker.RunQueued();
            return {m_Changed.m_Count, m_Changed2.m_Count};
        }

        DMO::CMTSharedMetadata m_Metadata;
        DMO::CMTSharedMetadata m_Inner;
        DMO::CMTCaptureParam* m_Level = nullptr;
        DMO::CMTCaptureParam* m_Range = nullptr;
        DMO::CParamInfo m_Info{2, 0.0, 1.0, 0.0, "Described"};
    };

    TEST_F(MetadataListenersFixture, ChangedEntriesRunTheCommandsOnTheModelsThread)
    {
        Plugin::ConnectMetadataListeners(m_Model, m_Info, &m_Changed, &m_Changed2);
        const std::pair<int, int> none{0, 0};
        EXPECT_EQ(none, Delivered()) << "connecting notifies nothing";

        struct Case
        {
            const char* what;
            std::function<void()> change;
            // How much each command's count grows in this step, not the total so far.
            std::pair<int, int> added;
        };
        const Case cases[] = {
            {"an entry of the description", [this] { m_Level->SetValue(0.5); }, {1, 1}},
            {"the same value again", [this] { m_Level->SetValue(0.5); }, {0, 0}},
            {"an entry of a nested description", [this] { SetInner(0.25); }, {1, 1}},
            {"the nesting entry itself", [this] { m_Range->SetValue(1.0); }, {1, 1}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Running the queue first keeps notifications left from an earlier step out of this
            // case's difference.
            const std::pair<int, int> before = Delivered();
            c.change();
            const std::pair<int, int> after = Delivered();
            EXPECT_EQ(c.added.first, after.first - before.first);
            EXPECT_EQ(c.added.second, after.second - before.second);
        }
        m_Model.Clear();
        // The entry goes from 0.5 to 0, a real change that would notify a live listener. The
        // totals stay at 3, one for each of the three cases that changed something.
        m_Level->SetValue(0.0);
        EXPECT_EQ(std::make_pair(3, 3), Delivered()) << "the subscriptions end with the model";
    }

    TEST_F(MetadataListenersFixture, EachGivenCommandIsSubscribedAndNothingWithoutCommandsOrMetadata)
    {
        // Only the second command.
        Plugin::ConnectMetadataListeners(m_Model, m_Info, nullptr, &m_Changed2);
        m_Level->SetValue(1.0);
        EXPECT_EQ(std::make_pair(0, 1), Delivered());
        // This fixture's metadata members are destroyed before the model, which belongs to the
        // base class. Clearing here ends the subscriptions while the entries still exist.
        m_Model.Clear();

        // No command, or a description without metadata: nothing is made for the model to own.
        m_Changed2.m_Count = 0;
        Plugin::ConnectMetadataListeners(m_Model, m_Info, nullptr, nullptr);
        // The temporary description is gone after this statement. It carries no metadata, so no
        // listener is left that could refer to it.
        Plugin::ConnectMetadataListeners(m_Model, DMO::CParamInfo(2, 0.0, 1.0, 0.0, "Plain"), &m_Changed, &m_Changed2);
        // Both writes are real changes, level from 1 to 0 and inner from 0 to 1, so the zero
        // counts mean that nothing is subscribed.
        m_Level->SetValue(0.0);
        SetInner(1.0);
        EXPECT_EQ(std::make_pair(0, 0), Delivered());
        m_Model.Clear();
    }

    // Through the exposure: a writable engine object's metadata reaches the value-changed commands.
    TEST_F(MetadataListenersFixture, TheExposureConnectsTheMetadataOfWritableObjects)
    {
        // The property's description takes a copy of the set. Writing to m_Level would not touch
        // that copy, so the test later writes through GetDescription.
        m_Properties.m_Plain.SetMetadata(m_Metadata);
        m_Record.inputCustomProperties = &m_Properties;
        Expose(nullptr);
        // Exposing may already have queued or counted something. The queue is emptied before the
        // counts are reset, so only the metadata write below is measured.
        m_Invoker.RunQueued();
        m_Changed.m_Count = m_Changed2.m_Count = 0;
        SetEntry(m_Properties.m_Plain.GetDescription().GetMetadata(), "level", 0.75);
        EXPECT_EQ(std::make_pair(1, 1), Delivered());
        m_Model.Clear();
    }
} // namespace ExposePluginObjectsTest
