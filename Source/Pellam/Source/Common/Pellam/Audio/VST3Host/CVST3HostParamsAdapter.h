#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/VST3/IEditController.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Pellam::Audio::VST3Host
{
    // One controller parameter of a hosted plug-in as a model parameter. The model sees plain values; the
    // plug-in's controller converts them, and its normalised value is also kept in the collection's slot for the
    // processor, which sends it with the next block.
    class CVST3HostParamAdapter : public virtual DataModel::ICaptureParam
    {
    public:
        class CVST3PositionMapper : public virtual DataModel::Objects::IParamPositionMapper
        {
        public:
            explicit CVST3PositionMapper(const CVST3HostParamAdapter& owner) : m_owner(owner) {}

            // A position is the plug-in's normalised value.
            double ValueToPosition(double value) const override;
            double PositionToValue(double position) const override;
            DataModel::Objects::IParamPositionMapper* Clone() const override;

        private:
            const CVST3HostParamAdapter& m_owner;
        };

        class CVST3ParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                      public virtual DataModel::Objects::IParamValueToText
        {
        public:
            explicit CVST3ParamInfoAdapter(const CVST3HostParamAdapter& owner);
            CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter&) = delete;
            CVST3ParamInfoAdapter& operator=(const CVST3ParamInfoAdapter&) = delete;
            ~CVST3ParamInfoAdapter() override = default;

            const char* GetName() const override { return m_name.GetCString(); }
            const char* GetDescription() const override { return m_description.GetCString(); }
            const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return nullptr; }
            Core::IEventProvider& GetEventProvider() const override { return m_infoChangedEvent; }
            int GetType() const override;
            const char* GetUnit() const override { return m_unit.GetCString(); }
            const DataModel::Objects::IParamValueToText* GetValueToText() const override { return this; }
            const DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override
            {
                return &m_positionMapper;
            }
            double GetMin() const override;
            double GetDefault() const override;
            double GetMax() const override;

            // The plug-in's text; the plain number when it has none.
            void ToText(double value, char*& text) const override;
            bool FromText(const char* text, double& value) const override;
            // Bound to the same parameter, without name, unit or description; the caller owns it.
            DataModel::Objects::IParamValueToText* Clone() const override;

            // Reads the info, name and unit once, when the collection is built.
            void UpdateFromPlugin(CVST3HostParamAdapter& owner);

        private:
            const CVST3HostParamAdapter& m_owner;
            Core::CCharString m_unit;
            Core::CCharString m_name;
            Core::CCharString m_description;
            mutable Core::CEventProvider m_infoChangedEvent;
            CVST3PositionMapper m_positionMapper;
        };

        CVST3HostParamAdapter(int index, Platform::VST3::IEditController* controller, std::atomic<double>* value);
        CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
        CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;
        ~CVST3HostParamAdapter() override = default;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        double GetValue() const override;
        const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_paramInfo; }
        const DataModel::Objects::IConstParamInfo& GetInfo() override { return m_paramInfo; }
        void SetValue(double value) override;
        void Capture() override;
        void Release() override;
        bool IsCaptured() const override { return m_captured.load() == 1; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }

        // Sets the plug-in's value without comparing and without notifying.
        void SetValueWithoutNotify(double value);
        // A plug-in edit reached the model: notifies unless the edit answers a change of ours in progress.
        void NotifyPluginEdit();
        void Detach();

        int GetIndex() const { return m_index; }
        Platform::VST3::ParamID GetId() const { return m_info.id; }
        Platform::VST3::IEditController* GetController() const { return m_controller; }
        const Platform::VST3::ParameterInfo& GetPluginInfo() const { return m_info; }

    private:
        friend class CVST3ParamInfoAdapter;

        int m_index;
        Platform::VST3::ParameterInfo m_info;
        Platform::VST3::IEditController* m_controller;
        System::CMTEventProvider m_valueChangedEvent;
        System::CMTEventProvider m_captureEvent;
        System::CMTEventProvider m_releaseEvent;
        std::atomic<int> m_captured;
        std::atomic<int> m_notifyDepth;
        CVST3ParamInfoAdapter m_paramInfo;
        std::atomic<double>* m_value;
    };

    // The parameters of one hosted plug-in's controller. Parameters up to the last automatable one are model
    // parameters; the normalised value and the ID of every parameter are kept for the processor, which reads
    // them on the audio and timer threads without a lock (relaxed atomics).
    class CVST3HostParamsAdapter : public virtual Containers::IVector<DataModel::ICaptureParam>
    {
    public:
        // The most controller parameters looked at: a count beyond it (or a negative one) would size memory
        // without end.
        static constexpr int kMaxParams = 65536;
        static constexpr Platform::VST3::ParamID kNoId = 0xFFFFFFFFu;

        explicit CVST3HostParamsAdapter(Platform::VST3::IEditController* controller);
        CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
        CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;
        ~CVST3HostParamsAdapter() override;

        int GetCount() const override { return static_cast<int>(m_params.size()); }
        const DataModel::ICaptureParam& GetItem(int index) const override { return *m_params[index]; }
        DataModel::ICaptureParam& GetItem(int index) override { return *m_params[index]; }
        CVST3HostParamAdapter& GetParam(int index) { return *m_params[index]; }

        int GetPluginParamCount() const { return m_count; }
        Platform::VST3::ParamID GetParamId(int index) const { return m_ids[static_cast<std::size_t>(index)]; }
        double GetNormalizedValue(int index) const
        {
            return m_values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
        }
        int FindAutomatableIndex(Platform::VST3::ParamID id) const;
        // Sets a controller parameter that has no model parameter, for the processor and the controller.
        void SetPluginValue(int index, double normalized);
        // performEdit of the plug-in's controller.
        void OnPluginEdit(Platform::VST3::ParamID id, double normalized);
        void Detach();

        // A count the plug-in reports, as far as this host goes.
        static int ClampParamCount(std::int32_t count);

    private:
        int m_count;
        std::unique_ptr<std::atomic<double>[]> m_values;
        std::vector<Platform::VST3::ParamID> m_ids;
        Platform::VST3::IEditController* m_controller;
        std::map<Platform::VST3::ParamID, int> m_automatableIndexes;
        std::map<Platform::VST3::ParamID, int> m_allIndexes;
        std::vector<std::unique_ptr<CVST3HostParamAdapter>> m_params;
    };
} // namespace Pellam::Audio::VST3Host
