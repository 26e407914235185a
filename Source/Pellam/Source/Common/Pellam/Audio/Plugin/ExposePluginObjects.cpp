#include "Pellam/Audio/Plugin/ExposePluginObjects.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"
#include "Pellam/Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Audio/Plugin/ICustomPropertyFactory.h"
#include "Pellam/Audio/Plugin/IMIDIController.h"
#include "Pellam/Audio/Plugin/IPluginGUIConnections.h"
#include "Pellam/Audio/Plugin/TCaptureObjectFromFactory.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/CoreUtilities/CCallbackHelper.h"
#include "Pellam/DataModel/CCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TConstCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Serialization/IValueSerializable.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace Pellam::Audio::Plugin
{
    namespace ExposePluginObjectsDetail
    {
        namespace DM = DataModel;
        namespace DMO = DataModel::Objects;
        using AppEngine::ISkinModel;
        using AppEngine::ISkinModelExposure;

        constexpr int kUnboundedCount = 2147483647;

        bool Accepts(const ISkinModelExposure* exposure, const char* id)
        {
            return exposure == nullptr || exposure->IsExposed(id);
        }

        std::string IndexedId(const char* pattern, int index)
        {
            std::string id(50, '\0');
            const int length = std::snprintf(id.data(), id.size() + 1, pattern, index);
            id.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
            return id;
        }

        template <class T> void Own(ISkinModel& model, T* object)
        {
            model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
        }

        void Subscribe(ISkinModel& model, Core::IEventProvider& event, Core::ICommand* command)
        {
            if (command != nullptr)
                Own(model, new CoreUtilities::CCallbackHelper(event, command));
        }

        void Describe(DMO::CParamInfo& info, const char* name, const char* unit, int type, double min, double max,
                      double defaultValue)
        {
            info.SetName(name);
            info.SetUnit(unit);
            info.SetType(type);
            info.SetMin(min);
            info.SetMax(max);
            info.SetDefault(defaultValue);
        }

        // A processing set-up value: a read-only parameter behind a timer proxy.
        template <class T>
        void ExposeSetupValue(ISkinModel& model, const ISkinModelExposure* exposure, const char* id,
                              Core::TIConstValue<T>* source, const char* name, const char* unit, int type, double max,
                              bool pollValues)
        {
            if (source == nullptr || !Accepts(exposure, id))
                return;
            using Wrapper =
                DM::TConstCaptureValueWrapper<Core::TIConstValue<T>, DMO::IConstParamInfo, DMO::CParamInfo, T>;
            auto* wrapper = new Wrapper(source, &Core::TIConstValue<T>::GetValue, &source->GetValueChangedEvent());
            Describe(wrapper->GetWritableInfo(), name, unit, type, 0.0, max, 0.0);
            Own(model, wrapper);
            auto* proxy = new DMO::CConstCaptureParamTimerProxy(wrapper, model.GetTimerProvider());
            proxy->SetPollSource(pollValues);
            model.AddConstParam(id, static_cast<ISkinModel::ConstParamTimerProxy*>(proxy), exposure, 1);
        }

        // "<id>.paused": true stops the proxy's publication, false resumes it at its next tick.
        template <class Proxy>
        void ExposePauseSwitch(ISkinModel& model, const ISkinModelExposure* exposure, const std::string& id,
                               Proxy& proxy)
        {
            const std::string pauseId = id + ".paused";
            if (!Accepts(exposure, pauseId.c_str()))
                return;
            using Wrapper = DM::TCaptureValueWrapper<Proxy, DMO::IConstParamInfo, DMO::CParamInfo, bool>;
            auto* wrapper = new Wrapper(&proxy, &Proxy::IsPaused, &Proxy::SetPaused);
            Describe(wrapper->GetWritableInfo(), pauseId.c_str(), nullptr, DM::eParamTypeBoolean, 0.0, 1.0, 0.0);
            model.AddParam(pauseId.c_str(), static_cast<DM::ICaptureParam*>(wrapper), exposure, 1);
        }

        void ExposeInputParams(ISkinModel& model, const ISkinModelExposure* exposure,
                               Containers::IVector<DM::ICaptureParam>& params, Core::ICommand* command,
                               Core::ICommand* command2, bool pollValues)
        {
            for (int i = 0; i < params.GetCount(); ++i)
            {
                const std::string id = IndexedId("dsp.input%d", i);
                if (!Accepts(exposure, id.c_str()))
                    continue;
                DM::ICaptureParam& param = params.GetItem(i);
                auto* proxy = new DMO::CCaptureParamTimerProxy(&param, model.GetTimerProvider());
                proxy->SetPollSource(pollValues);
                model.AddParam(id.c_str(), static_cast<ISkinModel::ParamTimerProxy*>(proxy), exposure, 1);
                Subscribe(model, proxy->GetValueChangedEvent(), command);
                // Triggers are the change itself: the second command follows values, not gestures.
                if (param.GetInfo().GetType() != DM::eParamTypeTrigger)
                    Subscribe(model, proxy->GetValueChangedEvent(), command2);
                ExposePauseSwitch<DMO::CConstCaptureParamTimerProxy>(model, exposure, id, *proxy);
                ConnectMetadataListeners(model, proxy->GetInfo(), command, command2);
            }
        }

        template <class Param>
        void ExposeOutputParams(ISkinModel& model, const ISkinModelExposure* exposure, const char* pattern,
                                Containers::IVector<Param>& params, bool pollValues)
        {
            for (int i = 0; i < params.GetCount(); ++i)
            {
                const std::string id = IndexedId(pattern, i);
                if (!Accepts(exposure, id.c_str()))
                    continue;
                DM::IConstCaptureParam& param = params.GetItem(i);
                auto* proxy = new DMO::CConstCaptureParamTimerProxy(&param, model.GetTimerProvider());
                proxy->SetPollSource(pollValues);
                model.AddConstParam(id.c_str(), static_cast<ISkinModel::ConstParamTimerProxy*>(proxy), exposure, 1);
                ExposePauseSwitch<DMO::CConstCaptureParamTimerProxy>(model, exposure, id, *proxy);
            }
        }

        // Texts, curves, surfaces and custom properties of the inputs, read through private copies.
        template <class T, class Info, class Add>
        void ExposeInputFamily(ISkinModel& model, const ISkinModelExposure* exposure, const char* pattern,
                               Containers::IVector<DM::TICaptureObjectFactory<T, Info>>& factories,
                               Core::ICommand* command, Core::ICommand* command2, Add add)
        {
            for (int i = 0; i < factories.GetCount(); ++i)
            {
                const std::string id = IndexedId(pattern, i);
                if (!Accepts(exposure, id.c_str()))
                    continue;
                auto* source = new TCaptureObjectFromFactory<T, Info>(factories.GetItem(i));
                Own(model, source);
                if (!source->HasValue())
                    continue;
                auto* proxy = new DM::TCaptureObjectTimerProxy<T, Info>(source, model.GetTimerProvider());
                add(id, *source, proxy);
                Subscribe(model, proxy->GetValueChangedEvent(), command);
                Subscribe(model, proxy->GetValueChangedEvent(), command2);
                ExposePauseSwitch<DM::TConstCaptureObjectTimerProxy<T, Info>>(model, exposure, id, *proxy);
                ConnectMetadataListeners(model, proxy->GetInfo(), command, command2);
            }
        }

        template <class T, class Info, class Add>
        void ExposeOutputFamily(ISkinModel& model, const ISkinModelExposure* exposure, const char* pattern,
                                Containers::IVector<DM::TIConstCaptureObjectFactory<T, Info>>& factories, Add add)
        {
            for (int i = 0; i < factories.GetCount(); ++i)
            {
                const std::string id = IndexedId(pattern, i);
                if (!Accepts(exposure, id.c_str()))
                    continue;
                auto* source = new TConstCaptureObjectFromFactory<T, Info>(factories.GetItem(i));
                Own(model, source);
                if (!source->HasValue())
                    continue;
                auto* proxy = new DM::TConstCaptureObjectTimerProxy<T, Info>(source, model.GetTimerProvider());
                add(id, proxy);
                ExposePauseSwitch<DM::TConstCaptureObjectTimerProxy<T, Info>>(model, exposure, id, *proxy);
            }
        }

        void ExposeLastMessage(ISkinModel& model, const ISkinModelExposure* exposure,
                               const IConstMIDICCMessage& message)
        {
            auto* proxy = new CConstMIDICCMessageTimerProxy(&message, model.GetTimerProvider());
            Own(model, proxy);
            // Only its refresh period: the skin changes how often the two values below follow the messages.
            auto* refresh = new Runtime::CDynamicObject();
            refresh->AddInterface(new Core::TOwnership<Core::IRefreshTime>(proxy, 0),
                                  Runtime::TTypeInfo<Core::IRefreshTime>::s_TypeID);
            model.GetObjects().AddObject("midi.last_message", refresh, 1);

            using Wrapper =
                DM::TConstCaptureValueWrapper<IConstMIDICCMessage, DMO::IConstParamInfo, DMO::CParamInfo, int>;
            struct Item
            {
                const char* id;
                const char* name;
                double min, max, defaultValue;
                int (IConstMIDICCMessage::*getter)() const;
            };
            const Item items[] = {
                {"midi.last_message.channel", "Channel", 1.0, 16.0, 1.0, &IConstMIDICCMessage::GetChannel},
                {"midi.last_message.cc", "CC", 0.0, 127.0, 0.0, &IConstMIDICCMessage::GetNumber},
            };
            for (const Item& item : items)
            {
                if (!Accepts(exposure, item.id))
                    continue;
                auto* wrapper = new Wrapper(proxy, item.getter, &proxy->GetChangedEvent());
                Describe(wrapper->GetWritableInfo(), item.name, nullptr, DM::eParamTypeInteger, item.min, item.max,
                         item.defaultValue);
                model.AddConstParam(item.id, static_cast<DM::IConstCaptureParam*>(wrapper), exposure, 1);
            }
        }

        struct CAssignmentCommands
        {
            Core::ICommand* command;
            Core::ICommand* command2;
            Core::ICommand* settingsCommand;
        };

        template <class TGet, class TSet>
        void ExposeAssignmentValue(ISkinModel& model, const ISkinModelExposure* exposure, const std::string& id,
                                   IMIDICCSetting& setting, TGet (IMIDICCSetting::*getter)() const,
                                   void (IMIDICCSetting::*setter)(TSet), const DMO::CParamInfo& info,
                                   const CAssignmentCommands& commands, bool pollValues)
        {
            if (!Accepts(exposure, id.c_str()))
                return;
            using Wrapper = DM::TCaptureValueWrapper<IMIDICCSetting, DMO::IConstParamInfo, DMO::CParamInfo, TGet, TSet>;
            auto* wrapper = new Wrapper(&setting, getter, setter, &setting.GetChangedEvent());
            wrapper->GetWritableInfo() = info;
            Own(model, wrapper);
            auto* proxy = new DMO::CCaptureParamTimerProxy(wrapper, model.GetTimerProvider());
            proxy->SetPollSource(pollValues);
            model.AddParam(id.c_str(), static_cast<ISkinModel::ParamTimerProxy*>(proxy), exposure, 1);
            Subscribe(model, proxy->GetValueChangedEvent(), commands.command);
            Subscribe(model, proxy->GetValueChangedEvent(), commands.command2);
            Subscribe(model, proxy->GetValueChangedEvent(), commands.settingsCommand);
        }

        template <class Param>
        void ExposeAssignments(ISkinModel& model, const ISkinModelExposure* exposure, const char* side,
                               Containers::IVector<IMIDICCSetting>& settings, Containers::IVector<Param>* params,
                               const CAssignmentCommands& commands, bool pollValues)
        {
            for (int i = 0; i < settings.GetCount(); ++i)
            {
                IMIDICCSetting& setting = settings.GetItem(i);
                // The parameters come with the controller, one per assignment; guard a shorter list all the same.
                const DMO::IConstParamInfo* paramInfo =
                    params != nullptr && i < params->GetCount() ? &params->GetItem(i).GetInfo() : nullptr;
                const std::string name =
                    paramInfo != nullptr && paramInfo->GetName() != nullptr ? paramInfo->GetName() : "";
                const std::string prefix = std::string("midi.") + side + std::to_string(i);

                DMO::CParamInfo channel(DM::eParamTypeInteger, 0.0, 16.0, 0.0, (name + " Channel").c_str());
                channel.SetValueToText(new DMO::CParamValueToText("%.0f", false, "{value}"), true);
                ExposeAssignmentValue(model, exposure, prefix + ".channel", setting, &IMIDICCSetting::GetChannel,
                                      &IMIDICCSetting::SetChannel, channel, commands, pollValues);

                DMO::CParamInfo cc(DM::eParamTypeInteger, 0.0, 127.0, 65.0, (name + " CC").c_str());
                cc.SetValueToText(new DMO::CParamValueToText("%.0f", false, "{value}"), true);
                ExposeAssignmentValue(model, exposure, prefix + ".cc", setting, &IMIDICCSetting::GetNumber,
                                      &IMIDICCSetting::SetNumber, cc, commands, pollValues);

                // The range in the parameter's own units and display.
                DMO::CParamInfo range = paramInfo != nullptr ? DMO::CParamInfo(*paramInfo) : DMO::CParamInfo();
                range.SetName((name + " min").c_str());
                ExposeAssignmentValue(model, exposure, prefix + ".min", setting, &IMIDICCSetting::GetMin,
                                      &IMIDICCSetting::SetMin, range, commands, pollValues);
                range.SetName((name + " max").c_str());
                ExposeAssignmentValue(model, exposure, prefix + ".max", setting, &IMIDICCSetting::GetMax,
                                      &IMIDICCSetting::SetMax, range, commands, pollValues);

                DMO::CParamInfo enabled(DM::eParamTypeBoolean, 0.0, 1.0, 0.0, (name + " Enabled").c_str());
                enabled.SetValueToText(new DMO::CEnumToText("Off;On", 0), true);
                ExposeAssignmentValue(model, exposure, prefix + ".enabled", setting, &IMIDICCSetting::IsMidiEnabled,
                                      &IMIDICCSetting::SetMidiEnabled, enabled, commands, pollValues);
            }
        }
    } // namespace ExposePluginObjectsDetail

    void ConnectMetadataListeners(AppEngine::ISkinModel& model, const DataModel::IConstObjectInfo& info,
                                  Core::ICommand* command, Core::ICommand* command2)
    {
        namespace Detail = ExposePluginObjectsDetail;
        const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        if (metadata == nullptr || (command == nullptr && command2 == nullptr))
            return;
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->CreateNamesIterator());
        if (!names)
            return;
        const char* serializableID = Runtime::TTypeInfo<Serialization::IValueSerializable>::s_TypeID;
        const char* eventID = Runtime::TTypeInfo<Core::IValueChangedEventProvider>::s_TypeID;
        const char* infoID = Runtime::TTypeInfo<DataModel::IConstObjectInfo>::s_TypeID;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
        {
            const std::string name = names->GetValue() != nullptr ? names->GetValue() : "";
            void* value = metadata->CreateObject(name.c_str(), serializableID, nullptr);
            if (value == nullptr)
                continue;
            metadata->DeleteObject(value, serializableID);

            if (void* created = metadata->CreateObject(name.c_str(), eventID, model.GetThreadInvoker()))
            {
                auto* provider = static_cast<Core::IValueChangedEventProvider*>(created);
                Detail::Own(model, provider);
                Detail::Subscribe(model, provider->GetValueChangedEvent(), command);
                Detail::Subscribe(model, provider->GetValueChangedEvent(), command2);
            }
            if (void* nested = metadata->CreateObject(name.c_str(), infoID, nullptr))
            {
                ConnectMetadataListeners(model, *static_cast<const DataModel::IConstObjectInfo*>(nested), command,
                                         command2);
                metadata->DeleteObject(nested, infoID);
            }
        }
    }

    void ExposePluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                             const AppEngine::ISkinModelExposure* exposure, Core::ICommand* valueChangedCommand,
                             Core::ICommand* valueChangedCommand2, Core::ICommand* inputMIDISettingsCommand,
                             Core::ICommand* outputMIDISettingsCommand, bool pollValues)
    {
        namespace Detail = ExposePluginObjectsDetail;
        namespace DM = DataModel;
        constexpr double kLargest = std::numeric_limits<double>::max();

        const DSP::IProcessInfo* info = connections.GetProcessInfo();
        const double inputs = info != nullptr ? info->GetInputsInfo().GetCount() : Detail::kUnboundedCount;
        const double outputs = info != nullptr ? info->GetOutputsInfo().GetCount() : Detail::kUnboundedCount;
        const double inputBuses =
            info != nullptr ? DSP::ProcessInfoUtils::GetMaxInputBusesCount(*info) : Detail::kUnboundedCount;
        const double outputBuses =
            info != nullptr ? DSP::ProcessInfoUtils::GetMaxOutputBusesCount(*info) : Detail::kUnboundedCount;

        Detail::ExposeSetupValue<double>(model, exposure, "dsp.sample_rate", connections.GetSampleRate(), "Sample Rate",
                                         "Hz", DM::eParamTypeReal, kLargest, pollValues);
        Detail::ExposeSetupValue<double>(model, exposure, "dsp.max_block_size", connections.GetMaxBlockSize(),
                                         "Max Block Size", "samples", DM::eParamTypeReal, kLargest, pollValues);
        Detail::ExposeSetupValue<int>(model, exposure, "dsp.connected_inputs_count",
                                      connections.GetConnectedInputsCount(), "Connected Audio Inputs", nullptr,
                                      DM::eParamTypeInteger, inputs, pollValues);
        Detail::ExposeSetupValue<int>(model, exposure, "dsp.connected_outputs_count",
                                      connections.GetConnectedOutputsCount(), "Connected Audio Outputs", nullptr,
                                      DM::eParamTypeInteger, outputs, pollValues);
        Detail::ExposeSetupValue<int>(model, exposure, "dsp.input_busses_count", connections.GetInputBusesCount(),
                                      "Audio Input Busses", nullptr, DM::eParamTypeInteger, inputBuses, pollValues);
        Detail::ExposeSetupValue<int>(model, exposure, "dsp.output_busses_count", connections.GetOutputBusesCount(),
                                      "Audio Output Busses", nullptr, DM::eParamTypeInteger, outputBuses, pollValues);

        if (ICustomPropertyFactory* state = connections.GetDSPStateFactory())
            if (Detail::Accepts(exposure, "dsp.state"))
                if (DataModel::ICaptureCustomProperty* property = state->CreateCustomProperty())
                    model.AddProperty("dsp.state", property, exposure, 1);

        if (auto* params = connections.GetInputParams())
            Detail::ExposeInputParams(model, exposure, *params, valueChangedCommand, valueChangedCommand2, pollValues);
        if (auto* params = connections.GetOutputParams())
            Detail::ExposeOutputParams(model, exposure, "dsp.output%d", *params, pollValues);
        if (auto* params = connections.GetPrivateOutputParams())
            Detail::ExposeOutputParams(model, exposure, "dsp.private_output%d", *params, pollValues);

        using AppEngine::ISkinModel;
        using Property = const DM::Objects::IDynamicPropertyValue&;
        using PropertyInfo = DM::Objects::IConstCustomPropertyInfo;
        if (auto* curves = connections.GetInputCurves())
            Detail::ExposeInputFamily(model, exposure, "dsp.input_curve%d", *curves, valueChangedCommand,
                                      valueChangedCommand2, [&](const std::string& id, auto&, auto* proxy) {
                                          model.AddCurve(id.c_str(), static_cast<ISkinModel::CurveTimerProxy*>(proxy),
                                                         exposure, 1);
                                      });
        if (auto* curves = connections.GetOutputCurves())
            Detail::ExposeOutputFamily(
                model, exposure, "dsp.output_curve%d", *curves, [&](const std::string& id, auto* proxy) {
                    model.AddConstCurve(id.c_str(), static_cast<ISkinModel::ConstCurveTimerProxy*>(proxy), exposure, 1);
                });
        if (auto* strings = connections.GetInputStrings())
            Detail::ExposeInputFamily(model, exposure, "dsp.input_string%d", *strings, valueChangedCommand,
                                      valueChangedCommand2, [&](const std::string& id, auto&, auto* proxy) {
                                          model.AddString(id.c_str(), static_cast<ISkinModel::StringTimerProxy*>(proxy),
                                                          exposure, 1);
                                      });
        if (auto* strings = connections.GetOutputStrings())
            Detail::ExposeOutputFamily(
                model, exposure, "dsp.output_string%d", *strings, [&](const std::string& id, auto* proxy) {
                    model.AddConstString(id.c_str(), static_cast<ISkinModel::ConstStringTimerProxy*>(proxy), exposure,
                                         1);
                });
        if (auto* surfaces = connections.GetInputSurfaces())
            Detail::ExposeInputFamily(
                model, exposure, "dsp.input_surface%d", *surfaces, valueChangedCommand, valueChangedCommand2,
                [&](const std::string& id, auto&, auto* proxy) {
                    model.AddSurface(id.c_str(), static_cast<ISkinModel::SurfaceTimerProxy*>(proxy), exposure, 1);
                });
        if (auto* surfaces = connections.GetOutputSurfaces())
            Detail::ExposeOutputFamily(
                model, exposure, "dsp.output_surface%d", *surfaces, [&](const std::string& id, auto* proxy) {
                    model.AddConstSurface(id.c_str(), static_cast<ISkinModel::ConstSurfaceTimerProxy*>(proxy), exposure,
                                          1);
                });
        if (auto* properties = connections.GetInputCustomProperties())
            Detail::ExposeInputFamily(
                model, exposure, "dsp.input_property%d", *properties, valueChangedCommand, valueChangedCommand2,
                [&](const std::string& id, DM::TICaptureObject<Property, PropertyInfo>& source, auto* proxy) {
                    // A read-only property shows as such under its id; skins that must write it use "<id>.rw".
                    if (DM::IsReadOnly(source.GetInfo()))
                    {
                        auto* shown = new DM::TConstCaptureObjectTimerProxy<Property, PropertyInfo>(
                            &source, model.GetTimerProvider());
                        model.AddConstProperty(id.c_str(), static_cast<ISkinModel::ConstPropertyTimerProxy*>(shown),
                                               exposure, 1);
                        model.AddProperty((id + ".rw").c_str(), static_cast<ISkinModel::PropertyTimerProxy*>(proxy),
                                          exposure, 1);
                    }
                    else
                        model.AddProperty(id.c_str(), static_cast<ISkinModel::PropertyTimerProxy*>(proxy), exposure, 1);
                });
        if (auto* properties = connections.GetOutputCustomProperties())
            Detail::ExposeOutputFamily(
                model, exposure, "dsp.output_property%d", *properties, [&](const std::string& id, auto* proxy) {
                    model.AddConstProperty(id.c_str(), static_cast<ISkinModel::ConstPropertyTimerProxy*>(proxy),
                                           exposure, 1);
                });

        IMIDIController* controller = connections.GetMIDIController();
        if (controller == nullptr)
            return;
        Detail::ExposeLastMessage(model, exposure, controller->GetLastMessage());
        Detail::ExposeAssignments(model, exposure, "input", controller->GetInputCCSettings(),
                                  connections.GetInputParams(),
                                  {valueChangedCommand, valueChangedCommand2, inputMIDISettingsCommand}, pollValues);
        Detail::ExposeAssignments(model, exposure, "output", controller->GetOutputCCSettings(),
                                  connections.GetOutputParams(),
                                  {valueChangedCommand, valueChangedCommand2, outputMIDISettingsCommand}, pollValues);
    }
} // namespace Pellam::Audio::Plugin
