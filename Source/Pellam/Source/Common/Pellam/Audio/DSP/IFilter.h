#pragma once

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Core
{
    class IDirty;
} // namespace Pellam::Core

namespace Pellam::Math
{
    class IFunction;
    class IBinaryFunction;
} // namespace Pellam::Math

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;
    class IConstStringInfo;
    class IConstCurveInfo;
    class IConstSurfaceInfo;
    class IConstCustomPropertyInfo;
    class IDynamicPropertyValue;
} // namespace Pellam::DataModel::Objects

namespace Pellam::Serialization
{
    class ISerializable;
} // namespace Pellam::Serialization

namespace Pellam::Audio::DSP
{
    class IConstFilterProductInfo;
    class IConstFilterProperties;
    class IIOConfiguration;
    class IOutputDataSync;
    class IProcessInfo;

    // The one interface through which every DSP object is driven: single modules, chains and aggregates.
    //
    // Calling order: Init (again whenever rate, block size or configuration change) -> blocks (Process or
    // ProcessSilentInput, with SetInputProperties between them) -> output refreshes -> Uninit. Init, Reset and
    // Uninit may come from another thread; the owner serialises them against processing with its lock.
    // Process, ProcessSilentInput, SetInputProperties and UpdateOutputs run on the audio thread: they neither
    // allocate nor lock nor wait.
    //
    // Every descriptor and value vector returned stays valid while the object lives, and each value vector has
    // as many entries as its descriptor vector.
    class IFilter
    {
    public:
        // A new object of the same class and set-up, owned by the caller.
        virtual IFilter* Clone() const = 0;
        virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
        // Ends with the DSP state reset.
        virtual void Init(double sampleRate, const CProcessingSettings& settings) = 0;
        virtual void Uninit() = 0;

        // An input's index is its position in its kind's list.
        virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetParamsInfo() const = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetStringsInfo() const = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetCurvesInfo() const = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetSurfacesInfo() const = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const = 0;

        // The values' dirty flags say which inputs changed.
        virtual void SetInputProperties(const IConstFilterProperties& values) = 0;

        virtual const IProcessInfo& GetProcessInfo() const = 0;
        // The configuration chosen by the last Init; an index that names no alternative gives the main one.
        virtual const IIOConfiguration& GetCurrentIOConfiguration() const = 0;
        // Samples of output after the input fell silent; -1 = unbounded.
        virtual int GetTailSize() const = 0;
        virtual int GetLatency() const = 0;

        virtual void Process(const CProcessContext& context) = 0;
        // Called instead of Process when every input of the block is silent. True when the outputs were
        // produced by processing, false when they were only cleared.
        virtual bool ProcessSilentInput(const CProcessContext& context) = 0;
        // Drops the signal history; keeps the set-up and the input values.
        virtual void Reset() = 0;

        // True when the module bypasses itself, so that a bypass manager leaves the block to it.
        virtual bool HandlesBypass() const = 0;
        virtual void SetBypassed(bool bypassed) = 0;

        // An opaque state saved with the plug-in state. No module of this system keeps one.
        virtual Serialization::ISerializable* GetInternalState() { return nullptr; }
        // The module's own refresh timer for its outputs; null lets the owner time the refresh.
        virtual IOutputDataSync* GetOutputDataSync() = 0;

        virtual void UpdateOutputs() = 0;
        // The module changes its output objects and their dirty flags only in here.
        virtual void UpdateOutputObjects() = 0;

        virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetOutputParamsInfo() const = 0;
        virtual const Containers::IConstValueVector<double>& GetOutputParamsValues() const = 0;
        // Outputs meant for the user interface only (an LFO phase...).
        virtual const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const = 0;
        virtual const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const = 0;

        // Output objects: a flag is set when its object changed since the owner last cleared it.
        virtual const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetOutputStringsInfo() const = 0;
        virtual const Containers::IConstValueVector<const char*>& GetOutputStrings() const = 0;
        virtual Containers::IVector<Core::IDirty>& GetOutputStringsDirtyFlags() = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const = 0;
        virtual const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const = 0;
        virtual Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>&
        GetOutputSurfacesInfo() const = 0;
        virtual const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetOutputSurfaces() const = 0;
        virtual Containers::IVector<Core::IDirty>& GetOutputSurfacesDirtyFlags() = 0;
        virtual const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetOutputCustomPropertiesInfo() const = 0;
        virtual const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
        GetOutputCustomProperties() const = 0;
        virtual Containers::IVector<Core::IDirty>& GetOutputCustomPropertiesDirtyFlags() = 0;

        // Two operations kept free for later use: nothing calls them, and every implementation answers null
        // and -1.
        virtual void* GetReservedObject() { return nullptr; }
        virtual int GetReservedIndex() { return -1; }

        virtual ~IFilter() = default;
    };
} // namespace Pellam::Audio::DSP
