#include "PellamExt/RTASPlugin/CRTASParamAdapter.h"

#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Audio/Plugin/ControlValueMapping.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Platform/RTAS/CEffectProcess.h"

#include <algorithm>
#include <cmath>

namespace PellamExt::RTASPlugin
{
    namespace ParamAdapterDetail
    {
        namespace Objects = Pellam::DataModel::Objects;

        // Without a controller setting: the description's own positions over its range.
        double PositionOf(const Objects::IConstParamInfo& info, double value)
        {
            const double position = info.GetPositionMapper()->ValueToPosition(value);
            return std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
        }

        template <class Collection>
        void FillAdapters(Collection& collection, Pellam::Platform::RTAS::CProcess* process,
                          const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& params,
                          Pellam::Containers::IVector<Pellam::Audio::Plugin::IMIDICCSetting>& settings, int firstID,
                          Pellam::Audio::Plugin::CParamChangeCounter* changes)
        {
            const int count = std::max(params.GetCount(), 0);
            collection.m_Elements.SetCount(count, true);
            for (int i = 0; i < count; ++i)
                collection.m_Elements[i].Setup(firstID + i, process, params.GetItem(i),
                                               i < settings.GetCount() ? &settings.GetItem(i) : nullptr, changes);
        }
    } // namespace ParamAdapterDetail

    CRTASParamAdapter::CRTASParamAdapter()
        : m_ID(0), m_Process(nullptr), m_Info(), m_Setting(nullptr), m_Captured(false), m_Value(0.0)
    {}

    CRTASParamAdapter::~CRTASParamAdapter() = default;

    void CRTASParamAdapter::Setup(int id, Pellam::Platform::RTAS::CProcess* process,
                                  const Pellam::DataModel::Objects::IConstParamInfo& info,
                                  Pellam::Audio::Plugin::IMIDICCSetting* setting,
                                  Pellam::Audio::Plugin::CParamChangeCounter* changes)
    {
        m_Info.CopyFrom(info);
        m_Changes = changes;
        Put(m_Info.GetDefault());
        m_Setting = setting;
        m_Process = process;
        m_ID = id;
    }

    bool CRTASParamAdapter::Store(double value)
    {
        // Unordered values count as equal: a not-a-number never replaces a value, nor is it replaced.
        if (Holds(value))
            return false;
        Put(value);
        return true;
    }

    void CRTASParamAdapter::Put(double value)
    {
        m_Value.store(value, std::memory_order_relaxed);
        if (m_Changes != nullptr)
            m_Changes->Count();
    }

    void CRTASParamAdapter::SetValue(double value)
    {
        if (!Store(value))
            return;
        if (m_Process != nullptr)
            m_Process->SetControlValueAsUserEdit(m_ID, ToControlValue(value));
        m_ValueChangedEvent.Notify();
    }

    void CRTASParamAdapter::SetOutputValue(double value)
    {
        if (!Store(value))
            return;
        if (m_Process != nullptr)
            m_Process->StoreControlValue(m_ID, ToControlValue(value));
        m_ValueChangedEvent.Notify();
    }

    void CRTASParamAdapter::SetFromHost(long controlValue)
    {
        if (controlValue == ToControlValue(GetValue()))
            return;
        const double value = FromControlValue(controlValue);
        if (std::isnan(value))
            return;
        Put(value);
        m_ValueChangedEvent.Notify();
    }

    long CRTASParamAdapter::ToControlValue(double value) const
    {
        const double control = m_Setting != nullptr
                                   ? Pellam::Audio::Plugin::ParamValueToControlValue(m_Info, *m_Setting, value)
                                   : ParamAdapterDetail::PositionOf(m_Info, value);
        return Pellam::Platform::RTAS::DoubleToControlValue(control, 0.0, 1.0);
    }

    double CRTASParamAdapter::FromControlValue(long controlValue) const
    {
        const double control = Pellam::Platform::RTAS::ControlValueToDouble(controlValue, 0.0, 1.0);
        if (m_Setting != nullptr)
            return Pellam::Audio::Plugin::ParamValueFromControlValue(m_Info, *m_Setting, control);
        return m_Info.GetPositionMapper()->PositionToValue(control);
    }

    void CRTASParamAdapter::Capture()
    {
        if (m_Captured.exchange(true))
            return;
        if (m_Process != nullptr)
            m_Process->TouchControl(m_ID);
        m_CaptureEvent.Notify();
    }

    void CRTASParamAdapter::Release()
    {
        if (!m_Captured.exchange(false))
            return;
        if (m_Process != nullptr)
            m_Process->ReleaseControl(m_ID);
        m_ReleaseEvent.Notify();
    }

    void CRTASParamsAdapter::Fill(
        Pellam::Platform::RTAS::CProcess* process,
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& params,
        Pellam::Containers::IVector<Pellam::Audio::Plugin::IMIDICCSetting>& settings, int firstID,
        Pellam::Audio::Plugin::CParamChangeCounter* changes)
    {
        ParamAdapterDetail::FillAdapters(*this, process, params, settings, firstID, changes);
    }

    void CConstRTASParamsAdapter::Fill(
        Pellam::Platform::RTAS::CProcess* process,
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& params,
        Pellam::Containers::IVector<Pellam::Audio::Plugin::IMIDICCSetting>& settings, int firstID)
    {
        ParamAdapterDetail::FillAdapters(*this, process, params, settings, firstID, nullptr);
    }
} // namespace PellamExt::RTASPlugin
