#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/AudioUnit/AudioUnitEvents.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <atomic>
#include <memory>

namespace Pellam::Audio::AUHost
{
    // One global-scope parameter of a hosted unit as an observable, capturable model parameter. The value lives in
    // the unit. Changes and edit gestures, whether made here or in the unit's own editor, travel through the
    // parameter event system and come back as this adapter's events on the main run loop, coalesced.
    class CAUHostParamAdapter : public virtual DataModel::ICaptureParam
    {
    public:
        // The parameter's description as the unit gives it, read once per connection.
        class CAUParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                    public virtual DataModel::Objects::IParamValueToText
        {
        public:
            explicit CAUParamInfoAdapter(const CAUHostParamAdapter* owner);
            CAUParamInfoAdapter(const CAUParamInfoAdapter&) = delete;
            CAUParamInfoAdapter& operator=(const CAUParamInfoAdapter&) = delete;
            ~CAUParamInfoAdapter() override;

            const char* GetName() const override { return m_name.GetCString(); }
            const char* GetDescription() const override { return m_description.GetCString(); }
            const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return nullptr; }
            Core::IEventProvider& GetEventProvider() const override { return m_changed; }
            int GetType() const override { return m_type; }
            const char* GetUnit() const override { return m_unit.GetCString(); }
            const DataModel::Objects::IParamValueToText* GetValueToText() const override { return this; }
            // Callers rely on a mapper: before the description was read, a linear one over 0 to 0.
            const DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override;
            double GetMin() const override { return m_min; }
            double GetDefault() const override { return m_default; }
            double GetMax() const override { return m_max; }

            // The unit's value string, else the unit's own text for the value, else the plain number.
            void ToText(double value, char*& text) const override;
            bool FromText(const char* text, double& value) const override;
            // A new description over the same parameter, owned by the caller.
            DataModel::Objects::IParamValueToText* Clone() const override;

            // Reads the description from the owner's unit; a failed read changes nothing.
            void Update();
            // Whether a position mapper was read (GetPositionMapper never answers null).
            bool HasPositionMapper() const { return m_mapper != nullptr; }

        private:
            const CAUHostParamAdapter* m_owner;
            Core::CCharString m_name;
            Core::CCharString m_unit;
            Core::CCharString m_description;
            double m_min = 0.0;
            double m_max = 0.0;
            double m_default = 0.0;
            mutable Core::CEventProvider m_changed;
            std::unique_ptr<DataModel::Objects::IParamPositionMapper> m_mapper;
            DataModel::Objects::CLinearPositionMapper m_unreadMapper;
            int m_type;
            Platform::CoreFoundation::CFArrayRef m_valueStrings = nullptr;
        };

        CAUHostParamAdapter();
        CAUHostParamAdapter(const CAUHostParamAdapter&) = delete;
        CAUHostParamAdapter& operator=(const CAUHostParamAdapter&) = delete;
        ~CAUHostParamAdapter() override;

        // Listens to the parameter (unit, id) and reads its description; a null unit disconnects.
        void Connect(Platform::AudioUnit::AudioUnit unit, Platform::AudioUnit::AudioUnitParameterID id);

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
        // 0 when disconnected.
        double GetValue() const override;
        const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
        const DataModel::Objects::IConstParamInfo& GetInfo() override { return m_info; }
        // Sets the unit's value and tells the parameter's listeners; nothing when the value is already there.
        // Safe on the audio thread.
        void SetValue(double value) override;
        void Capture() override;
        void Release() override;
        bool IsCaptured() const override { return m_captured.load(); }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }

        Platform::AudioUnit::AudioUnit GetUnit() const { return m_unit; }
        Platform::AudioUnit::AudioUnitParameterID GetID() const { return m_id; }
        CAUParamInfoAdapter& GetInfoAdapter() { return m_info; }
        bool HasListener() const { return m_listener != nullptr; }

    private:
        static void OnEvent(void* userData, void* object, const Platform::AudioUnit::AudioUnitEvent* event,
                            Platform::AudioUnit::UInt64 hostTime, Platform::AudioUnit::AudioUnitParameterValue value);
        void NotifyListeners(Platform::AudioUnit::AudioUnitEventType type) const;

        System::CMTEventProvider m_valueChanged;
        Platform::AudioUnit::AudioUnitParameterID m_id = 0;
        Platform::AudioUnit::AudioUnit m_unit = nullptr;
        Platform::AudioUnit::AUEventListenerRef m_listener = nullptr;
        System::CMTEventProvider m_captureEvent;
        System::CMTEventProvider m_releaseEvent;
        std::atomic<bool> m_captured{false};
        CAUParamInfoAdapter m_info;
    };

    // The global-scope parameters of one unit, in the unit's order. The adapters are built in place once and
    // never move: each is the user data of its own listener.
    class CAUHostParamsAdapter
        : public CoreUtilities::TDynamicCollection<
              CAUHostParamAdapter, DataModel::ICaptureParam, Containers::IVector<DataModel::ICaptureParam>,
              Core::TNCDynamicVector<CAUHostParamAdapter, Core::CStepGrowthStrategy>>
    {
    public:
        // The most parameters offered: a list the unit reports as longer is cut there.
        static constexpr int kMaxParams = 65536;

        explicit CAUHostParamsAdapter(Platform::AudioUnit::AudioUnit unit);
        CAUHostParamsAdapter(const CAUHostParamsAdapter&) = delete;
        CAUHostParamsAdapter& operator=(const CAUHostParamsAdapter&) = delete;
        ~CAUHostParamsAdapter() override;

        CAUHostParamAdapter& GetParam(int index) { return m_Elements[index]; }
        // Every adapter stops listening and forgets the unit.
        void Disconnect();
    };
} // namespace Pellam::Audio::AUHost
