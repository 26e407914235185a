#pragma once

#include "Pellam/Audio/Plugin/CParamChangeCounter.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>
#include <cmath>

namespace Pellam::Audio::Plugin
{
    class IMIDICCSetting;
}

namespace Pellam::Platform::RTAS
{
    class CProcess;
}

namespace PellamExt::RTASPlugin
{
    // One parameter of the plug-in core seen from the host: the capture object the core connects to, with the
    // host control of number GetID () behind it. Values cross in the parameter's own units; the control values
    // follow the parameter's controller setting (range and curve).
    //
    // Threads: SetFromHost, SetValue and the events may run on the host's audio or main thread; each event locks
    // itself. The value is read and written atomically, without a lock.
    class CRTASParamAdapter : public Pellam::DataModel::ICaptureParam
    {
    public:
        // Id 0, no process, a real description of range 0 to 0, no setting, not captured, value 0.
        CRTASParamAdapter();
        CRTASParamAdapter(const CRTASParamAdapter&) = delete;
        CRTASParamAdapter& operator=(const CRTASParamAdapter&) = delete;
        ~CRTASParamAdapter() override;

        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
        double GetValue() const override { return m_Value.load(std::memory_order_relaxed); }
        const Pellam::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_Info; }
        const Pellam::DataModel::Objects::IConstParamInfo& GetInfo() override { return m_Info; }
        // A change made in the plug-in (interface, MIDI, presets): sent to the host as a user edit, which it
        // records. Nothing when the value is the stored one (not-a-number counts as equal).
        void SetValue(double value) override;
        void Capture() override;
        void Release() override;
        bool IsCaptured() const override { return m_Captured.load(std::memory_order_relaxed); }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }

        // An output value: stored into the host control, which shows it without recording it. Nothing when the
        // value is the stored one, as for SetValue.
        void SetOutputValue(double value);
        // Whether SetValue and SetOutputValue would leave value alone: it is the stored one, or either is
        // not-a-number. Inline, for a refresh that skips the values that did not move.
        bool Holds(double value) const
        {
            const double stored = m_Value.load(std::memory_order_relaxed);
            return stored == value || std::isnan(stored) || std::isnan(value);
        }
        // A control value the host set; nothing when it is the stored value's.
        void SetFromHost(long controlValue);
        long ToControlValue(double value) const;
        double FromControlValue(long controlValue) const;

        // Set up by the collection's Fill, before the core connects. Every change of the value is counted on
        // changes, when given.
        void Setup(int id, Pellam::Platform::RTAS::CProcess* process,
                   const Pellam::DataModel::Objects::IConstParamInfo& info,
                   Pellam::Audio::Plugin::IMIDICCSetting* setting,
                   Pellam::Audio::Plugin::CParamChangeCounter* changes = nullptr);
        int GetID() const { return m_ID; }

    private:
        // Stores value when it differs; true when it did.
        bool Store(double value);
        // Stores value unconditionally.
        void Put(double value);

        int m_ID;
        Pellam::Platform::RTAS::CProcess* m_Process;
        Pellam::DataModel::Objects::CParamInfo m_Info;
        Pellam::Audio::Plugin::IMIDICCSetting* m_Setting;
        Pellam::Audio::Plugin::CParamChangeCounter* m_Changes = nullptr;
        Pellam::System::CMTEventProvider m_ValueChangedEvent;
        Pellam::System::CMTEventProvider m_CaptureEvent;
        Pellam::System::CMTEventProvider m_ReleaseEvent;
        std::atomic<bool> m_Captured;
        std::atomic<double> m_Value;
    };

    using CRTASParamAdapterVector =
        Pellam::Core::TNCDynamicVector<CRTASParamAdapter, Pellam::Core::CStepGrowthStrategy>;

    // The core's input parameters ("Bypass" first) as the host sees them.
    class CRTASParamsAdapter
        : public Pellam::CoreUtilities::TDynamicCollection<
              CRTASParamAdapter, Pellam::DataModel::ICaptureParam,
              Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>, CRTASParamAdapterVector>
    {
    public:
        // One adapter per parameter, ids from firstID on, each starting at its description's default. Every
        // change of a value is counted on changes, when given.
        void Fill(Pellam::Platform::RTAS::CProcess* process,
                  const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& params,
                  Pellam::Containers::IVector<Pellam::Audio::Plugin::IMIDICCSetting>& settings, int firstID,
                  Pellam::Audio::Plugin::CParamChangeCounter* changes = nullptr);
    };

    // The core's output parameters as the host sees them.
    class CConstRTASParamsAdapter
        : public Pellam::CoreUtilities::TDynamicCollection<
              CRTASParamAdapter, Pellam::DataModel::IConstCaptureParam,
              Pellam::Containers::IVector<Pellam::DataModel::IConstCaptureParam>, CRTASParamAdapterVector>
    {
    public:
        void Fill(Pellam::Platform::RTAS::CProcess* process,
                  const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& params,
                  Pellam::Containers::IVector<Pellam::Audio::Plugin::IMIDICCSetting>& settings, int firstID);
    };
} // namespace PellamExt::RTASPlugin
