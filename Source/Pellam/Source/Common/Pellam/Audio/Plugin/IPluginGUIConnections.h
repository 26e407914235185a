/*
 * Gathers the objects of one plug-in behind a single interface of getters, so that a GUI or a
 * model loader needs just this one reference to reach them. The getters are const, yet many hand
 * out non-const pointers: a const reference to the record is enough to change the plug-in. The
 * numbers beside some getters are positions counted from 0, which makes GetDSPStateFactory number
 * 34; a getter inserted in the middle shifts all those after it.
 */
#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/Plugin/TICaptureObjectFactory.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIValue.h"

namespace Pellam::Core
{
    // Pointers need no more than these declarations. Code that calls into one of the objects
    // includes its header itself, as the model loader does for IProcessInfo and
    // IAudioPluginDataPath.
    class ICommand;
}

namespace Pellam::Serialization
{
    class IHistoryManager;
    class ISerializable;
} // namespace Pellam::Serialization

namespace Pellam::DataModel::Objects
{
    class ICustomPropertyInitFactory;
}

namespace Pellam::AppEngine
{
    class CModelState;
}

namespace Pellam::Audio::DSP
{
    class IConstFilterProductInfo;
    class IProcessInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class IAudioPluginModel;
    class IAudioPluginDataPath;
    class IAudioPluginDefaultSettings;
    class ICustomPropertyFactory;
    class IMIDIController;
    class IPresetsManager;

    // The options the plug-in core hands its GUI; the record's defaults are those of a core built without any.
    using PluginGUIOptions = CPluginCoreOptions;

    // What the plug-in core hands its GUI, its model and the engine exposure: every object of the plug-in they
    // may show or change, one getter each, in a fixed order. Nothing is owned and every getter may answer null.
    class IPluginGUIConnections
    {
    public:
        using CStringFactories =
            Containers::IVector<DataModel::TICaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>>;
        using CCurveFactories = Containers::IVector<
            DataModel::TICaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>>;
        using CSurfaceFactories = Containers::IVector<
            DataModel::TICaptureObjectFactory<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>>;
        using CCustomPropertyFactories =
            Containers::IVector<DataModel::TICaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                                                  DataModel::Objects::IConstCustomPropertyInfo>>;
        using COutputStringFactories = Containers::IVector<
            DataModel::TIConstCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>>;
        using COutputCurveFactories = Containers::IVector<
            DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>>;
        using COutputSurfaceFactories =
            Containers::IVector<DataModel::TIConstCaptureObjectFactory<const Math::IBinaryFunction&,
                                                                       DataModel::Objects::IConstSurfaceInfo>>;
        using COutputCustomPropertyFactories =
            Containers::IVector<DataModel::TIConstCaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                                                       DataModel::Objects::IConstCustomPropertyInfo>>;

        // 0
        virtual const DSP::IConstFilterProductInfo* GetProductInfo() const = 0;
        virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const = 0;
        // Its channel lists supply the two PLUGIN_AUDIO_ counts of a model file. When it is null,
        // those variables are not written.
        virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
        // The host context ("RTAS", "Builtin"...); never null.
        virtual const char* GetHostContextName() const = 0;
        // A value object instead of a plain int, so null can say that there is no count, which 0
        // could not.
        virtual Core::TIConstValue<int>* GetConnectedInputsCount() const = 0;
        // 5
        virtual Core::TIConstValue<int>* GetConnectedOutputsCount() const = 0;
        // Buses, not channels: a stereo input with a mono side chain is 2 buses and 3 channels.
        virtual Core::TIConstValue<int>* GetInputBusesCount() const = 0;
        virtual Core::TIConstValue<int>* GetOutputBusesCount() const = 0;
        // "Bypass" first, then the DSP core's parameters.
        virtual Containers::IVector<DataModel::ICaptureParam>* GetInputParams() const = 0;
        // For the model file's count variables a null collection and an empty one are the same,
        // both "0". Code that walks the items has to test for null first.
        virtual CStringFactories* GetInputStrings() const = 0;
        // 10
        virtual CCurveFactories* GetInputCurves() const = 0;
        virtual CSurfaceFactories* GetInputSurfaces() const = 0;
        virtual CCustomPropertyFactories* GetInputCustomProperties() const = 0;
        // The items have the const parameter interface, while the private list that follows gives
        // out ICaptureParam.
        virtual Containers::IVector<DataModel::IConstCaptureParam>* GetOutputParams() const = 0;
        // Counted apart from the public output parameters, in PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT;
        // an index into one list means nothing in the other.
        virtual Containers::IVector<DataModel::ICaptureParam>* GetPrivateOutputParams() const = 0;
        // 15
        virtual COutputStringFactories* GetOutputStrings() const = 0;
        // Like the other public output collections, this one holds TIConstCaptureObjectFactory
        // items, where the input side has TICaptureObjectFactory. Code written for one side does
        // not compile against the other without a template.
        virtual COutputCurveFactories* GetOutputCurves() const = 0;
        virtual COutputSurfaceFactories* GetOutputSurfaces() const = 0;
        virtual COutputCustomPropertyFactories* GetOutputCustomProperties() const = 0;
        virtual IAudioPluginModel* GetPluginModel() const = 0;
        // 20
        virtual Serialization::ISerializable* GetPluginState() const = 0;
        virtual Serialization::IHistoryManager* GetUndoHistory() const = 0;
        // Whoever changes an assignment through this pointer also has to notify the controller's
        // changed event, or its listeners miss the change.
        virtual IMIDIController* GetMIDIController() const = 0;
        virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
        virtual Core::TIValue<bool>* GetMIDIInputDefault() const = 0;
        // 25
        virtual Core::TIValue<bool>* GetMIDIOutputDefault() const = 0;
        virtual Core::TIValue<int>* GetProgramChangeChannel() const = 0;
        // Its indexes run through both preset lists: with 10 factory presets, index 12 is user
        // preset 2.
        virtual IPresetsManager* GetPresetsManager() const = 0;
        // Supplies PLUGIN_USER_DOCUMENTS_PATH and PLUGIN_DATA_PATH. A null record leaves both
        // unwritten, whereas a record with a null path writes an empty text.
        virtual const IAudioPluginDataPath* GetFilePaths() const = 0;
        virtual Core::TIConstValue<double>* GetSampleRate() const = 0;
        // 30
        virtual Core::TIConstValue<double>* GetMaxBlockSize() const = 0;
        // A reference, so unlike the pointer getters it cannot answer null: an implementation
        // needs an options record to refer to even when the core was built without options, and
        // that record has to outlive its use by the callers.
        virtual const PluginGUIOptions& GetOptions() const = 0;
        // Run by the GUI on its timer while connected.
        virtual Core::ICommand* GetPeriodicCommand() const = 0;
        virtual AppEngine::CModelState* GetModelStateHolder() const = 0;
        // Null when the DSP core keeps no internal state.
        virtual ICustomPropertyFactory* GetDSPStateFactory() const = 0;

        // Allows deletion through the interface. The objects behind the getters are not deleted
        // with it, as their owners are elsewhere.
        virtual ~IPluginGUIConnections() = default;
    };
} // namespace Pellam::Audio::Plugin
