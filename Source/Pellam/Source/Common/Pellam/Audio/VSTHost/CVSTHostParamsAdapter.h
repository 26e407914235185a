#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/VST2/VST2Effect.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Pellam::Audio::VSTHost
{
    // One parameter of a hosted plug-in as an observable, capturable model parameter of range 0 to 1. The value
    // lives in the plug-in and is read on demand. Changes, captures and releases go through the host callback, so
    // that their events are raised in one place whether the host or the plug-in's own editor made them.
    class CVSTHostParamAdapter : public virtual DataModel::ICaptureParam
    {
    public:
        class CVSTParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                     public virtual DataModel::Objects::IParamValueToText
        {
        public:
            explicit CVSTParamInfoAdapter(CVSTHostParamAdapter& owner);
            CVSTParamInfoAdapter(const CVSTParamInfoAdapter&) = delete;
            CVSTParamInfoAdapter& operator=(const CVSTParamInfoAdapter&) = delete;
            ~CVSTParamInfoAdapter() override = default;

            const char* GetName() const override { return m_name.GetCString(); }
            const char* GetDescription() const override { return ""; }
            const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return nullptr; }
            Core::IEventProvider& GetEventProvider() const override { return m_changed; }
            int GetType() const override;
            const char* GetUnit() const override { return m_unit.GetCString(); }
            const DataModel::Objects::IParamValueToText* GetValueToText() const override { return this; }
            const DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override { return &m_mapper; }
            double GetMin() const override { return 0.0; }
            double GetDefault() const override { return 0.0; }
            double GetMax() const override { return 1.0; }

            // The plug-in's own display for the parameter's current value; the plain number otherwise.
            void ToText(double value, char*& text) const override;
            bool FromText(const char* text, double& value) const override;
            // A new info object over the same parameter (the caller owns it).
            DataModel::Objects::IParamValueToText* Clone() const override;

            // Reads the name and the unit from the plug-in.
            void ReadTexts();

        private:
            CVSTHostParamAdapter& m_owner;
            Core::CCharString m_unit;
            Core::CCharString m_name;
            mutable Core::CEventProvider m_changed;
            DataModel::Objects::CLinearPositionMapper m_mapper;
            DataModel::Objects::CParamValueToText m_plainText;
        };

        CVSTHostParamAdapter(int index, Platform::VST2::CEffect* effect, Platform::VST2::HostCallback callback);
        CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
        CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;
        ~CVSTHostParamAdapter() override;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
        double GetValue() const override;
        const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
        const DataModel::Objects::IConstParamInfo& GetInfo() override { return m_info; }
        // Values outside 0 to 1 are brought into it and NaN is ignored: the plug-in's range is 0 to 1.
        void SetValue(double value) override;
        void Capture() override;
        void Release() override;
        bool IsCaptured() const override { return m_captured.load(); }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }

        int GetIndex() const { return m_index; }
        Platform::VST2::CEffect* GetEffect() const { return m_effect; }

        // From the host callback.
        void NotifyValueChanged();
        void NotifyCaptured();
        void NotifyReleased();

        CVSTParamInfoAdapter& GetInfoAdapter() { return m_info; }

    private:
        int m_index;
        Platform::VST2::CEffect* m_effect;
        Platform::VST2::HostCallback m_callback;
        System::CMTEventProvider m_valueChanged;
        System::CMTEventProvider m_captureEvent;
        System::CMTEventProvider m_releaseEvent;
        std::atomic<bool> m_captured;
        CVSTParamInfoAdapter m_info;
    };

    // The parameters of one hosted plug-in, numParams of them.
    class CVSTHostParamsAdapter : public virtual Containers::IVector<DataModel::ICaptureParam>
    {
    public:
        CVSTHostParamsAdapter(Platform::VST2::CEffect* effect, Platform::VST2::HostCallback callback);
        CVSTHostParamsAdapter(const CVSTHostParamsAdapter&) = delete;
        CVSTHostParamsAdapter& operator=(const CVSTHostParamsAdapter&) = delete;
        ~CVSTHostParamsAdapter() override;

        int GetCount() const override { return static_cast<int>(m_params.size()); }
        const DataModel::ICaptureParam& GetItem(int index) const override { return *m_params[index]; }
        DataModel::ICaptureParam& GetItem(int index) override { return *m_params[index]; }
        CVSTHostParamAdapter& GetParam(int index) { return *m_params[index]; }

    private:
        std::vector<std::unique_ptr<CVSTHostParamAdapter>> m_params;
    };

    // A text the plug-in wrote into a host buffer of size bytes, cut at the buffer's end when it left no NUL.
    Core::CCharString ReadPluginText(Platform::VST2::CEffect* effect, int opcode, int index, int size);
} // namespace Pellam::Audio::VSTHost
