/*
 * Sets up a complete plug-in for a test and lets the test see what passes through it.
 * CPluginTestBase::Build puts a core and an optional GUI into a configuration, lets the fixture
 * adjust it and creates the plug-in on CTestStaticSettings; Block then sends a CStereoBlock
 * through the processor. The recording types keep what they receive in public members, which tests
 * read directly between blocks. CSignalCommand and the destruction log guard their data with a
 * mutex, because they may be called from other threads. CSetupValue also needs its type record,
 * declared here and defined in one source file.
 */
#pragma once

// What the tests of the plug-in internals and of the plug-in built from a core share: data paths and global
// settings inside a test folder, a GUI that records what it is told, cores that carry every kind of input and
// output, a MIDI target that keeps what it is sent, and a waiter for events raised on other threads.

#include "Audio/DSP/RampModuleTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace PluginInternalsTestSupport
{
    // A forward declaration is enough to name the type in the macro below, which has to stand
    // outside this namespace.
    class CSetupValue;
} // namespace PluginInternalsTestSupport
// Declared before the class, whose inline members read the record.
PELLAM_DECLARE_TYPE_INFO(PluginInternalsTestSupport::CSetupValue);

namespace PluginInternalsTestSupport
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;

    // The plug-in's folders inside a test folder: factory presets in "Factory", the user's in "User", the
    // global settings file "global.pref" beside them (absent unless a test writes it).
    class CTestPaths : public Plugin::CAudioPluginFilePathsBase
    {
    public:
        // Root is expected without a trailing slash. The preset and preferences folders get one
        // added, so "/t" gives "/t/Factory/", while the data path stays as passed.
        explicit CTestPaths(const std::string& root)
        {
            m_DataPath = root.c_str();
            m_FactoryPresetsPath = (root + "/Factory/").c_str();
            m_UserPresetsPath = (root + "/User/").c_str();
            m_PreferencesPath = (root + "/").c_str();
            m_GlobalSettingsFilePath = (root + "/global.pref").c_str();
        }
    };

    // The static configuration of one test: it lives as long as the internals built on it.
    class CTestStaticSettings : public Plugin::CAudioPluginInternalsBase::IStaticSettings
    {
    public:
        // m_Settings receives the address of m_Paths, which is therefore declared before it. The
        // two preset folders are created here because CTestPaths only names them.
        explicit CTestStaticSettings(const std::string& root) : m_Paths(root), m_Settings(&m_Paths)
        {
            PellamTests::MakeFolder(root + "/Factory");
            PellamTests::MakeFolder(root + "/User");
        }

        void Initialize(const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& inputs,
                        const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& outputs) override
        {
            // Counted before the early return, so tests see how many internals asked, even though
            // only the first call has an effect. The parameter lists of later calls are ignored.
            ++m_InitializeCalls;
            if (m_Initialized)
                return;
            // The parameters are set before the file is loaded, so the settings already know their
            // size when the values are read.
            m_Settings.InitParams(inputs, outputs);
            m_Settings.Load();
            m_Initialized = true;
        }
        Plugin::CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_Settings; }
        const Plugin::IAudioPluginDataPath& GetDataPaths() const override { return m_Paths; }

        CTestPaths m_Paths;
        Plugin::CAudioPluginDefaultSettings m_Settings;
        int m_InitializeCalls = 0;
        bool m_Initialized = false;
    };

    // A GUI that records the calls it receives and keeps one number of its own as its state ("zoom", 100 by
    // default).
    class CRecordingGUI : public virtual Plugin::IPluginGUI
    {
    public:
        // The flag belongs to the test and is written by the destructor, so it must outlive the
        // GUI.
        explicit CRecordingGUI(bool* deleted = nullptr) : m_Deleted(deleted) {}
        ~CRecordingGUI() override
        {
            if (m_Deleted != nullptr)
                *m_Deleted = true;
        }

        void Connect(const Plugin::IPluginGUIConnections* connections) override
        {
            // Null means the GUI is being disconnected. The pointer is kept as given and not
            // owned, so it is null again after a disconnect.
            m_Calls.push_back(connections != nullptr ? "connect" : "disconnect");
            m_Connections = connections;
        }
        Pellam::Core::IEventProvider& GetStateChangedEvent() override { return m_StateChangedEvent; }
        void BeginStateLoad() override { m_Calls.push_back("begin load"); }
        void EndStateLoad() override { m_Calls.push_back("end load"); }
        Pellam::Core::C2DSize GetSize() const override { return Pellam::Core::C2DSize(640, 480); }
        Pellam::Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
        bool Open(void* parent) override
        {
            m_Calls.push_back(parent != nullptr ? "open" : "open without parent");
            // Tests set m_OpenResult to false to act out a window that cannot be opened; the call
            // is recorded in both cases.
            return m_OpenResult;
        }
        void Close() override { m_Calls.push_back("close"); }
        void SetVisible(bool visible) override { m_Calls.push_back(visible ? "show" : "hide"); }
        bool SetScaleFactor(double factor) override
        {
            // The factor is recorded in whole percent, so 1.5 becomes "scale 150". The cast cuts
            // off the fraction, and 0.29 would give 28 because the product lies just below 29.
            m_Calls.push_back("scale " + std::to_string(static_cast<int>(factor * 100.0)));
            return true;
        }
        double GetOpacity() const override { return 1.0; }
        Pellam::Core::IEventProvider& GetOpacityChangedEvent() override { return m_OpacityChangedEvent; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt32("zoom", m_Zoom);
        }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            if (stream.ReadInt32("zoom", m_Zoom))
                return true;
            // Without a stored number, a full load goes back to the default of 100 and an
            // incremental one keeps the current value. False is returned in both cases.
            if (!stream.IsIncremental())
                m_Zoom = 100;
            return false;
        }

        std::vector<std::string> m_Calls;
        const Plugin::IPluginGUIConnections* m_Connections = nullptr;
        Pellam::Core::CEventProvider m_StateChangedEvent;
        Pellam::Core::CEventProvider m_SizeChangedEvent;
        Pellam::Core::CEventProvider m_OpacityChangedEvent;
        std::int32_t m_Zoom = 100;
        bool m_OpenResult = true;

    private:
        bool* m_Deleted;
    };

    // A custom property value that follows the processing set-up: one number of its own ("data"), the sample rate
    // it was given and the set-ups it was initialised for. Its type record and factory are defined once, in
    // PluginInternalsTest.cpp.
    class CSetupValue : public virtual Objects::IDynamicPropertyValue,
                        public virtual DSP::ISampleRate,
                        public virtual DSP::IAudioInit
    {
    public:
        // Where values report their destruction, by identity, whatever thread destroys them.
        class CDestructionLog
        {
        public:
            void Add(int id)
            {
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Ids.push_back(id);
                }
                // Notified after the mutex is released, so a woken waiter does not have to wait
                // for it again.
                m_Changed.notify_all();
            }
            // False after the time limit, which only a hung test reaches.
            bool WaitFor(int id, std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // The condition is tested against the whole list before waiting, so an id added
                // before this call counts as well.
                return m_Changed.wait_for(lock, limit,
                                          [&] { return std::find(m_Ids.begin(), m_Ids.end(), id) != m_Ids.end(); });
            }

        private:
            std::mutex m_Mutex;
            std::condition_variable m_Changed;
            std::vector<int> m_Ids;
        };

        // The id is drawn anew for each object, which lets the log tell apart values that hold the
        // same data.
        explicit CSetupValue(double data = 0.0) : m_Data(data), m_Id(NextId()) {}
        // Written out because a copy takes everything from its source except the id. The rate, the
        // number of initialisations and the block size go along, so the clone of a prepared value
        // looks prepared too. Since m_Id is const, values cannot be assigned to each other, only
        // copied.
        CSetupValue(const CSetupValue& other)
            : IDynamicObject(), ISerializable(), ITypeSerializable(), IDynamicPropertyValue(), ISampleRate(),
              IAudioInit(), m_Data(other.m_Data), m_Rate(other.m_Rate), m_Inits(other.m_Inits),
              m_InitBlockSize(other.m_InitBlockSize), m_Id(NextId())
        {}
        ~CSetupValue() override
        {
            // The pointer is loaded once, so the test for null and the call use the same log.
            // Whoever sets a log must clear it before the log ends.
            if (CDestructionLog* log = DestructionLog().load())
                log->Add(m_Id);
        }

        // Set while a test watches; null otherwise.
        static std::atomic<CDestructionLog*>& DestructionLog()
        {
            // A static inside an inline member function is a single object for the whole program,
            // so each source file that includes this header sees the same log.
            static std::atomic<CDestructionLog*> log{nullptr};
            return log;
        }

        static const char* ClassID() { return Pellam::Runtime::TTypeInfo<CSetupValue>::s_TypeID; }

        const void* GetInterface(const char* id) const override
        {
            // Both overloads share one table of ids. The cast changes nothing, since the other
            // overload only returns addresses.
            return const_cast<CSetupValue*>(this)->GetInterface(id);
        }
        // Ids are compared as text. Each result has to be cast back to exactly the type asked for:
        // the bases may lie at other addresses than the object, which is why the pointer is
        // converted to the base before it becomes untyped. A null or unknown id gives null.
        void* GetInterface(const char* id) override
        {
            if (id == nullptr)
                return nullptr;
            if (std::strcmp(id, ClassID()) == 0)
                return this;
            if (std::strcmp(id, Pellam::Runtime::TTypeInfo<DSP::ISampleRate>::s_TypeID) == 0)
                return static_cast<DSP::ISampleRate*>(this);
            if (std::strcmp(id, Pellam::Runtime::TTypeInfo<DSP::IAudioInit>::s_TypeID) == 0)
                return static_cast<DSP::IAudioInit*>(this);
            return nullptr;
        }
        IDynamicPropertyValue* Clone() const override { return new CSetupValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            // An object of another type does not know this id and gives null, so it counts as
            // different. Data and rate must match exactly; the initialisation record and the id
            // are left out, so a clone equals its source.
            const auto* same = static_cast<const CSetupValue*>(other.GetInterface(ClassID()));
            return same != nullptr && same->m_Data == m_Data && same->m_Rate == m_Rate;
        }
        const char* GetTypeName() const override { return ClassID(); }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            // Only the number itself is stored. The rate and block size belong to the current
            // set-up and are given to the value again after loading.
            return stream.WriteDouble("data", m_Data);
        }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            if (stream.ReadDouble("data", m_Data))
                return true;
            // If the number is missing, a full load sets 0.0 and reports failure, while an
            // incremental load keeps the old number and reports success.
            if (!stream.IsIncremental())
                m_Data = 0.0;
            return stream.IsIncremental();
        }
        void SetSampleRate(double rate) override { m_Rate = rate; }
        double GetSampleRate() const override { return m_Rate; }
        void Init(const DSP::CAudioInitSettings& settings) override
        {
            // The count grows with each call and the block size is that of the latest one. The
            // starting size of -1 marks a value that was never initialised.
            ++m_Inits;
            m_InitBlockSize = settings.maxBlockSize;
        }

        double m_Data;
        double m_Rate = 0.0;
        int m_Inits = 0;
        int m_InitBlockSize = -1;
        // Each object its own, copies included.
        const int m_Id;

    private:
        static int NextId()
        {
            static std::atomic<int> next{0};
            // Ids start at 1 and are not reused. The counter is atomic because values may be
            // created on several threads at once.
            return ++next;
        }
    };

    // A state the core keeps for itself: one number.
    class CCounterState : public virtual Pellam::Serialization::ISerializable
    {
    public:
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt32("count", m_Count.load());
        }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            // Reads into a local first, so a missing entry leaves the stored count as it was.
            std::int32_t count = 0;
            if (!stream.ReadInt32("count", count))
                return false;
            m_Count.store(count);
            return true;
        }
        std::atomic<std::int32_t> m_Count{0};
    };

    // The ramp module (gain × input + offset) with one input string "Label", one curve "Shape", one custom
    // property "Data" (default value given), one output parameter counting output refreshes and one output string
    // "Status"; optionally an internal state. It records the last string, curve and custom property it received.
    class CObjectsCore : public PellamTest::CRampModule
    {
    public:
        explicit CObjectsCore(bool keepsState, const Objects::IDynamicPropertyValue* dataDefault = nullptr)
            : m_KeepsState(keepsState), m_OutputValues(1, nullptr), m_OutputStrings(1)
        {
            m_stringsInfo.m_Elements.SetCount(1, true);
            m_stringsInfo.m_Elements[0] = Objects::CStringInfo("Label", "", "none");
            m_curvesInfo.m_Elements.SetCount(1, true);
            m_curvesInfo.m_Elements[0] = Objects::CCurveInfo("Shape");
            // A constant curve gives 0.25 wherever it is evaluated, so the test need not care at
            // which point the core samples it.
            m_curvesInfo.m_Elements[0].SetDefaultValue(Pellam::Math::CConstantFunction(0.25));
            m_customPropertiesInfo.m_Elements.SetCount(1, true);
            m_customPropertiesInfo.m_Elements[0] = Objects::CCustomPropertyInfo("Data");
            // Without a default, the custom property is declared all the same but carries no value
            // of its own.
            if (dataDefault != nullptr)
                m_customPropertiesInfo.m_Elements[0].SetDefaultValue(*dataDefault);
            // Both are static, so the table and the record it points to exist for the rest of the
            // program, longer than the cores that refer to them.
            static const Objects::CParamInfo updates(1, 0.0, 1.0e9, 0.0, "Updates");
            static const OutputInfos outputs(&updates, 1);
            SetOutputParamsInfo(outputs);
            m_outputStringsInfo.m_Elements.SetCount(1, true);
            m_outputStringsInfo.m_Elements[0] = Objects::CStringInfo("Status", "", "");
            // Set directly and without marking it dirty, so "idle" is the status a core has from
            // the start.
            m_OutputStrings.SetValue(0, "idle");
            m_OutputStringFlags.m_Elements.SetCount(1, true);
        }

        // The clone takes over only whether a state is kept. The property default, the values
        // received so far and the counter are not carried along.
        IFilter* Clone() const override { return new CObjectsCore(m_KeepsState); }

        void SetInputProperties(const DSP::IConstFilterProperties& values) override
        {
            // The ramp module takes its own parameters first; the objects are read afterwards.
            // Each group is checked for having entries before item 0 is asked for, and items that
            // are not dirty leave the earlier record standing.
            PellamTest::CRampModule::SetInputProperties(values);
            if (values.GetDirtyFlags(DSP::kStrings).GetCount() > 0 &&
                values.GetDirtyFlags(DSP::kStrings).GetItem(0).IsDirty())
                m_Label = values.GetStrings().GetValue(0).GetValue();
            if (values.GetDirtyFlags(DSP::kCurves).GetCount() > 0 &&
                values.GetDirtyFlags(DSP::kCurves).GetItem(0).IsDirty())
                m_Shape = values.GetCurves().GetValue(0).GetValue().Evaluate(0.0);
            if (values.GetDirtyFlags(DSP::kCustomProperties).GetCount() > 0 &&
                values.GetDirtyFlags(DSP::kCustomProperties).GetItem(0).IsDirty())
            {
                // Keeps the address, not a copy, so the pointer is good only until the plug-in
                // replaces the value and delivers the next one. The count shows how often that has
                // happened.
                m_Data = &values.GetCustomProperties().GetValue(0).GetValue();
                ++m_DataDeliveries;
            }
        }

        Pellam::Serialization::ISerializable* GetInternalState() override
        {
            // Null tells the plug-in that this core has no state of its own to save or restore.
            if (!m_KeepsState)
                return nullptr;
            Pellam::Serialization::ISerializable& state = m_State;
            return &state;
        }

        const Pellam::Containers::IConstValueVector<double>& GetOutputParamsValues() const override
        {
            return m_OutputValues;
        }
        const Pellam::Containers::IConstValueVector<const char*>& GetOutputStrings() const override
        {
            return m_OutputStrings;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputStringsDirtyFlags() override
        {
            return m_OutputStringFlags;
        }
        // A status set here is published at the next output-object update.
        void SetStatus(const char* status) { m_NextStatus = status; }

        std::string m_Label;
        // A negative start value that the curve's default cannot produce, so a test can see
        // whether a curve has arrived.
        double m_Shape = -1.0;
        const Objects::IDynamicPropertyValue* m_Data = nullptr;
        int m_DataDeliveries = 0;
        std::atomic<int> m_Updates{0};
        CCounterState m_State;

    protected:
        void OnUpdateOutputs() override
        {
            PellamTest::CRampModule::OnUpdateOutputs();
            // The output parameter shows the number of refreshes so far, 1 after the first, so
            // each refresh changes the value.
            m_OutputValues.SetValue(0, ++m_Updates);
        }

        void UpdateOutputObjects() override
        {
            // An empty text means that nothing is waiting, so an empty status cannot be published.
            if (m_NextStatus.GetLength() == 0)
                return;
            m_OutputStrings.SetValue(0, m_NextStatus.GetCString());
            // The new text is in place before the flag is raised, and the pending text is cleared
            // last, so one SetStatus leads to one publication.
            m_OutputStringFlags.m_Elements[0].SetDirty();
            m_NextStatus.Clear(false);
        }

    private:
        using OutputInfos =
            Pellam::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo,
                                               Pellam::Containers::IConstVector<Objects::IConstParamInfo>>;

        bool m_KeepsState;
        DSP::CParamsValues m_OutputValues;
        Pellam::Containers::ValueVector<const char*, Pellam::Core::CCharString> m_OutputStrings;
        DSP::CPropertyDirtyFlags m_OutputStringFlags;
        // Not guarded by a lock, so a test sets it between blocks and not while one is running.
        Pellam::Core::CCharString m_NextStatus;
    };

    // Keeps the events it is sent.
    class CRecordingMIDITarget : public Pellam::Audio::MIDI::IMIDITarget
    {
    public:
        // Room is reserved ahead so that storing an event while a block is processed does not
        // allocate.
        CRecordingMIDITarget() { m_Events.reserve(64); }
        bool SendEvent(const Pellam::Audio::MIDI::IConstMIDIEvent& event) override
        {
            // Once the reserved room, at least 64 events, is used up, further ones are dropped.
            // The caller is still told true, so a test that sends more must not rely on the list
            // being complete.
            if (m_Events.size() < m_Events.capacity())
                m_Events.emplace_back(event);
            return true;
        }
        bool SendEvents(const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>& events) override
        {
            for (int i = 0; i < events.GetCount(); ++i)
                SendEvent(events.GetItem(i));
            return true;
        }
        std::vector<Pellam::Audio::MIDI::CMIDIEvent> m_Events;
    };

    // Counts its executions and lets a test wait for the next ones, whatever thread runs it.
    class CSignalCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                ++m_Count;
            }
            m_Changed.notify_all();
        }

        // True once the count has reached count; false after the time limit, which only a hung test reaches.
        bool WaitFor(int count, std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The count is the total since construction, so WaitFor(1) returns at once if the
            // command has already run.
            return m_Changed.wait_for(lock, limit, [&] { return m_Count >= count; });
        }

        int GetCount()
        {
            // Locked because Execute may be counting on another thread at the same moment.
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Count;
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        int m_Count = 0;
    };

    // MIDI events as a block's input list; events are added only outside blocks.
    class CMIDIEvents : public Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>
    {
    public:
        CMIDIEvents() { m_Events.reserve(16); }
        int GetCount() const override { return static_cast<int>(m_Events.size()); }
        const Pellam::Audio::MIDI::IConstMIDIEvent& GetItem(int index) const override
        {
            // The index is not checked and must lie between 0 and GetCount() - 1.
            return m_Events[static_cast<std::size_t>(index)];
        }

        // Channels 1 to 16.
        void AddControlChange(int channel, int number, int value)
        {
            // The low four bits of the first byte hold the channel counted from 0, so channel 3
            // gives 0xB2. Number and value are not limited here and have to be between 0 and 127.
            Add({static_cast<unsigned char>(0xB0 | (channel - 1)), static_cast<unsigned char>(number),
                 static_cast<unsigned char>(value)});
        }
        void AddProgramChange(int channel, int program)
        {
            // A program change has two bytes: program 1 on channel 3 becomes 0xC2, 0x01. Programs
            // count from 0, as do the preset indices they select.
            Add({static_cast<unsigned char>(0xC0 | (channel - 1)), static_cast<unsigned char>(program)});
        }
        void Clear() { m_Events.clear(); }

        std::vector<Pellam::Audio::MIDI::CMIDIEvent> m_Events;

    private:
        void Add(std::initializer_list<unsigned char> bytes)
        {
            Pellam::Audio::MIDI::CMIDIEvent event;
            int count = 0;
            // Bytes are copied without a limit check; the callers above pass two or three.
            for (unsigned char byte : bytes)
                event.m_Data[count++] = byte;
            event.m_ByteCount = count;
            m_Events.push_back(event);
        }
    };

    // Fields not named here keep the defaults of the configuration, so a fixture has to change in
    // Adjust only what differs.
    inline Plugin::CPluginCoreConfig MakeConfig(DSP::IFilter* core, Plugin::IPluginGUI* gui = nullptr)
    {
        Plugin::CPluginCoreConfig config;
        config.core = core;
        config.gui = gui;
        return config;
    }

    // Stereo buffers of the given length shown as the host's stream vectors.
    class CStereoBlock
    {
    public:
        explicit CStereoBlock(int samplesCount) : m_In(2, samplesCount), m_Out(2, samplesCount) {}

        // Only the inputs are written. The outputs keep the samples of the previous block until
        // the next one is processed.
        void Fill(float value)
        {
            for (int c = 0; c < 2; ++c)
                std::fill(m_In[c].begin(), m_In[c].end(), value);
        }

        DSP::CProcessContext Context(int samplesCount)
        {
            // The view limits the shared buffers to samplesCount, which must not exceed the length
            // given at construction. The context points to the streams of this object, so it is
            // valid only while the object lives, and another call changes what an earlier context
            // shows.
            m_In.View(0, samplesCount);
            m_Out.View(0, samplesCount);
            DSP::CProcessContext context;
            context.inputs = &m_In.GetStreams();
            context.outputs = &m_Out.GetStreams();
            context.samplesCount = samplesCount;
            return context;
        }

        PellamTest::CTestChannels m_In;
        PellamTest::CTestChannels m_Out;
    };

    // A plug-in over a core, its internals on the test's static settings, and stereo blocks for it.
    class CPluginTestBase : public ::testing::Test
    {
    public:
        static constexpr double kRate = 48000.0;
        static constexpr int kBlock = 64;

    protected:
        // Builds the plug-in; with a block size, sets it up for kRate and blocks of at most that size.
        void Build(DSP::IFilter* core, Plugin::IPluginGUI* gui = nullptr, const char* format = "Builtin",
                   int maxBlockSize = kBlock)
        {
            Plugin::CPluginCoreConfig config = MakeConfig(core, gui);
            // Called after the core and GUI are filled in and before the internals are created, so
            // a fixture may change or replace whatever the configuration holds.
            Adjust(config);
            // The new plug-in is complete before the old one is destroyed by the assignment, so on
            // a second Build both exist for a moment on the same static settings. A test that
            // needs the old one gone first resets m_Plugin itself.
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, m_Settings, format));
            // A block size of 0 leaves the processor without its set-up, so the test can change
            // inputs first and then call Init itself.
            if (maxBlockSize > 0)
                Init(maxBlockSize);
        }

        // Lets a fixture change the construction record.
        virtual void Adjust(Plugin::CPluginCoreConfig&) {}

        void Init(int maxBlockSize)
        {
            DSP::CProcessingSettings settings;
            settings.maxBlockSize = maxBlockSize;
            settings.maxVariationsCount = 2;
            // May be called again for another block size; the rate stays kRate.
            Processor().Init(kRate, settings);
        }

        // This and the accessor below go through m_Plugin without a check, so Build has to come
        // first.
        Plugin::IAudioProcessor& Processor() { return *m_Plugin->GetAudioProcessor(); }
        Plugin::CAudioPluginInternalsBase& Internals() { return m_Plugin->GetInternals(); }
        // The index counts public parameters: 0 is Bypass, and the core's own start at 1.
        double Param(int index) { return Processor().GetParams().GetItem(index).GetValue(); }

        // One block of the given input level through the processor.
        void Block(float level, int samplesCount = kBlock, const CMIDIEvents* midi = nullptr,
                   Pellam::Audio::MIDI::IMIDITarget* target = nullptr)
        {
            m_Block.Fill(level);
            // The length has to fit both the 1024 samples of m_Block and the block size given to
            // Init. The context holds the MIDI pointers as they are, so the list and the target
            // must last until Process returns; null means there are none.
            DSP::CProcessContext context = m_Block.Context(samplesCount);
            context.midiInput = midi;
            context.midiOutput = target;
            Processor().Process(context);
        }

        // Reads the output of the latest block, so samples have to be checked before the next one
        // is run.
        float Out(int channel, int sample) { return m_Block.m_Out[channel][sample]; }

        // The order of these members matters. The settings need the folder's path when they are
        // created, and the plug-in, declared last, is destroyed first, while the settings, buffers
        // and folder it uses still exist.
        PellamTests::CTestFolder m_Folder;
        CTestStaticSettings m_Settings{m_Folder.Path()};
        CStereoBlock m_Block{1024};
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
    };
} // namespace PluginInternalsTestSupport
