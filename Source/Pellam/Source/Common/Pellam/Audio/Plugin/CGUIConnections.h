#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/Plugin/TICaptureObjectFactory.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIValue.h"

namespace Pellam::Core
{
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

namespace Pellam::Audio::DSP
{
    class IConstFilterProductInfo;
    class IProcessInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class CAudioPluginModel;
    class IAudioPluginDataPath;
    class IAudioPluginDefaultSettings;
    class ICustomPropertyFactory;
    class IMIDIController;
    class IPackageInfo;
    class IPresetsManager;

    // What the plug-in core hands its GUI and its model: every object of the plug-in they may show or change.
    // Nothing is owned; the core keeps everything alive while the record is connected. Null fields are absent.
    struct CGUIConnections
    {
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

        const DSP::IConstFilterProductInfo* productInfo = nullptr;
        const IPackageInfo* packageInfo = nullptr;
        const DSP::IProcessInfo* processInfo = nullptr;
        // "RTAS", "SelfBuiltin", "Builtin"...
        const char* formatName = nullptr;

        Core::TIValue<int>* inputsCount = nullptr;
        Core::TIValue<int>* outputsCount = nullptr;
        Core::TIValue<int>* inputBusesCount = nullptr;
        Core::TIValue<int>* outputBusesCount = nullptr;
        // "Bypass" first, then the DSP core's parameters.
        Containers::IVector<DataModel::ICaptureParam>* inputParams = nullptr;
        CStringFactories* inputStrings = nullptr;
        CCurveFactories* inputCurves = nullptr;
        CSurfaceFactories* inputSurfaces = nullptr;
        CCustomPropertyFactories* inputCustomProperties = nullptr;
        Containers::IVector<DataModel::IConstCaptureParam>* outputParams = nullptr;
        Containers::IVector<DataModel::ICaptureParam>* privateOutputParams = nullptr;
        COutputStringFactories* outputStrings = nullptr;
        COutputCurveFactories* outputCurves = nullptr;
        COutputSurfaceFactories* outputSurfaces = nullptr;
        COutputCustomPropertyFactories* outputCustomProperties = nullptr;
        CAudioPluginModel* model = nullptr;
        IPresetsManager* presetsManager = nullptr;
        Serialization::IHistoryManager* undoHistory = nullptr;
        IMIDIController* midiController = nullptr;
        IAudioPluginDefaultSettings* defaultSettings = nullptr;
        Core::TIValue<bool>* midiInputDefault = nullptr;
        Core::TIValue<bool>* midiOutputDefault = nullptr;
        Core::TIValue<int>* programChangeChannel = nullptr;
        const IAudioPluginDataPath* dataPaths = nullptr;
        ICustomPropertyFactory* customPropertyFactory = nullptr;
        Core::TIValue<double>* sampleRate = nullptr;
        Core::TIValue<double>* maxBlockSize = nullptr;
        CPluginCoreOptions options;
        DataModel::Objects::ICustomPropertyInitFactory* customPropertyInitFactory = nullptr;
        // The plug-in internals as the holder of the DSP core's own state, when the core keeps one.
        Serialization::ISerializable* dspState = nullptr;
        // Runs, on the GUI's thread, the work the options move off the plug-in's own thread; null when none is.
        Core::ICommand* workCommand = nullptr;
    };
} // namespace Pellam::Audio::Plugin
