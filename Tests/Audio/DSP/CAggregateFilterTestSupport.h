#pragma once

#include "Pellam/Audio/DSP/CAggregateFilter.h"
#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace PellamTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;

    template <class T, class I>
    using TInfoList = Pellam::CoreUtilities::TDynamicCollection<T, I, Pellam::Containers::IConstVector<I>>;

    // A sub-filter with inputs and outputs of every kind, built up by the test, that records what it is told.
    // Process writes gain x input to every output channel that has an input of the same index, gain being the
    // last value received for parameter 0 (1 without parameters). Output objects live in deques so that their
    // addresses survive later additions. Recording allocates nothing once the first input hand-over has sized
    // the received record.
    class CProbeFilter : public virtual DSP::IFilter
    {
    public:
        explicit CProbeFilter(int channelsCount = 1)
            : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)),
              m_productInfo("Maker", "Probe", "1.0", "", "", 13, "")
        {}

        explicit CProbeFilter(const DSP::CProcessInfo& processInfo)
            : m_processInfo(processInfo), m_productInfo("Maker", "Probe", "1.0", "", "", 13, "")
        {}

        CProbeFilter(const CProbeFilter& source)
            : IFilter(), m_params(source.m_params), m_strings(source.m_strings), m_curves(source.m_curves),
              m_surfaces(source.m_surfaces), m_customProperties(source.m_customProperties),
              m_outputParams(source.m_outputParams), m_privateOutputParams(source.m_privateOutputParams),
              m_outputStrings(source.m_outputStrings), m_outputCurves(source.m_outputCurves),
              m_outputSurfaces(source.m_outputSurfaces), m_outputCustomProperties(source.m_outputCustomProperties),
              m_processInfo(source.m_processInfo), m_productInfo(source.m_productInfo),
              m_outputParamsValues(source.m_outputParamsValues),
              m_privateOutputParamsValues(source.m_privateOutputParamsValues),
              m_outputStringValues(source.m_outputStringValues), m_curveObjects(source.m_curveObjects),
              m_curveSlots(source.m_curveSlots), m_surfaceObjects(source.m_surfaceObjects),
              m_customObjects(source.m_customObjects), m_stringFlags(source.m_stringFlags),
              m_curveFlags(source.m_curveFlags), m_surfaceFlags(source.m_surfaceFlags),
              m_customFlags(source.m_customFlags), m_latency(source.m_latency), m_tail(source.m_tail),
              m_silentResult(source.m_silentResult), m_clones(source.m_clones)
        {
            RepointObjects();
        }

        CProbeFilter& operator=(const CProbeFilter&) = delete;

        // Building (before the probe is added to an aggregate).
        CProbeFilter& AddParam(const char* name, double defaultValue, double min = -1000.0, double max = 1000.0)
        {
            Append(m_params, Objects::CParamInfo(2, min, max, defaultValue, name));
            return *this;
        }
        CProbeFilter& AddString(const char* name, const char* defaultText)
        {
            Append(m_strings, Objects::CStringInfo(name, "", defaultText));
            return *this;
        }
        CProbeFilter& AddCurve(const char* name)
        {
            Append(m_curves, Objects::CCurveInfo(name, ""));
            return *this;
        }
        CProbeFilter& AddSurface(const char* name)
        {
            Append(m_surfaces, Objects::CSurfaceInfo(name, ""));
            return *this;
        }
        CProbeFilter& AddCustomProperty(const char* name)
        {
            Append(m_customProperties, Objects::CCustomPropertyInfo(name, ""));
            return *this;
        }
        CProbeFilter& AddOutputParam(const char* name)
        {
            Append(m_outputParams, Objects::CParamInfo(2, 0.0, 1.0, 0.0, name));
            Grow(m_outputParamsValues);
            return *this;
        }
        CProbeFilter& AddPrivateOutputParam(const char* name)
        {
            Append(m_privateOutputParams, Objects::CParamInfo(2, 0.0, 1.0, 0.0, name));
            Grow(m_privateOutputParamsValues);
            return *this;
        }
        CProbeFilter& AddOutputString(const char* name, const char* text)
        {
            Append(m_outputStrings, Objects::CStringInfo(name, "", ""));
            const int index = m_outputStringValues.GetCount();
            m_outputStringValues.SetCount(index + 1);
            m_outputStringValues.SetValue(index, text);
            AddFlag(m_stringFlags);
            return *this;
        }
        CProbeFilter& AddOutputCurve(const char* name, double value)
        {
            Append(m_outputCurves, Objects::CCurveInfo(name, ""));
            m_curveSlots.push_back(m_curveObjects.size());
            m_curveObjects.emplace_back(value);
            AddFlag(m_curveFlags);
            RepointObjects();
            return *this;
        }
        CProbeFilter& AddOutputSurface(const char* name)
        {
            Append(m_outputSurfaces, Objects::CSurfaceInfo(name, ""));
            m_surfaceObjects.emplace_back(0.0);
            AddFlag(m_surfaceFlags);
            RepointObjects();
            return *this;
        }
        CProbeFilter& AddOutputCustomProperty(const char* name)
        {
            Append(m_outputCustomProperties, Objects::CCustomPropertyInfo(name, ""));
            m_customObjects.emplace_back();
            AddFlag(m_customFlags);
            RepointObjects();
            return *this;
        }

        // The description of input parameter index, to change before the probe is added.
        Objects::CParamInfo& GetParamInfo(int index) { return m_params.m_Elements[index]; }

        // What the probe shows as outputs.
        void SetOutputParam(int index, double value) { m_outputParamsValues.SetValue(index, value); }
        void SetPrivateOutputParam(int index, double value) { m_privateOutputParamsValues.SetValue(index, value); }
        void SetOutputString(int index, const char* text)
        {
            m_outputStringValues.SetValue(index, text);
            m_stringFlags.m_Elements[index].SetDirty();
        }
        // Replaces the curve object, as a module that builds a new response would.
        void ReplaceOutputCurve(int index, double value)
        {
            m_curveSlots[static_cast<std::size_t>(index)] = m_curveObjects.size();
            m_curveObjects.emplace_back(value);
            m_curvePointers.m_Pointers[index] = &m_curveObjects.back();
            m_curveFlags.m_Elements[index].SetDirty();
        }
        const Pellam::Math::IFunction& GetOutputCurveObject(int index) const
        {
            return *m_curvePointers.m_Pointers[index];
        }
        void SetLatency(int latency) { m_latency = latency; }
        void SetTail(int tail) { m_tail = tail; }
        void SetSilentResult(bool result) { m_silentResult = result; }
        // Counts the clones made of this probe and of its clones.
        void CountClonesIn(int* counter) { m_clones = counter; }

        // IFilter.
        IFilter* Clone() const override
        {
            if (m_clones != nullptr)
                ++*m_clones;
            return new CProbeFilter(*this);
        }
        const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
        void Init(double sampleRate, const DSP::CProcessingSettings& settings) override
        {
            ++m_initCount;
            m_initRate = sampleRate;
            m_initSettings = settings;
            m_configurationIndex = settings.ioConfigurationIndex;
        }
        void Uninit() override { ++m_uninitCount; }
        const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& GetParamsInfo() const override
        {
            return m_params;
        }
        const Pellam::Containers::IConstVector<Objects::IConstStringInfo>& GetStringsInfo() const override
        {
            return m_strings;
        }
        const Pellam::Containers::IConstVector<Objects::IConstCurveInfo>& GetCurvesInfo() const override
        {
            return m_curves;
        }
        const Pellam::Containers::IConstVector<Objects::IConstSurfaceInfo>& GetSurfacesInfo() const override
        {
            return m_surfaces;
        }
        const Pellam::Containers::IConstVector<Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const override
        {
            return m_customProperties;
        }
        void SetInputProperties(const DSP::IConstFilterProperties& values) override
        {
            ++m_setInputCount;
            m_received = values;
            if (m_ever.GetDirtyFlags(DSP::kParams).GetCount() != m_params.GetCount())
                m_ever.SetCountsFromFilter(*this);
            m_ever.MergeChanged(values);
            if (values.GetParamsValues().GetCount() > 0 && values.GetDirtyFlags(DSP::kParams).GetItem(0).IsDirty())
                m_gain = values.GetParamsValues().GetValue(0);
        }
        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override
        {
            const auto& configurations = m_processInfo.GetIOConfigurations();
            if (m_configurationIndex >= 0 && m_configurationIndex < configurations.GetCount())
                return configurations.GetItem(m_configurationIndex);
            return m_processInfo;
        }
        int GetTailSize() const override { return m_tail; }
        int GetLatency() const override { return m_latency; }
        void Process(const DSP::CProcessContext& context) override
        {
            ++m_processCount;
            if (context.outputs == nullptr)
                return;
            const int inputsCount = context.inputs != nullptr ? context.inputs->GetCount() : 0;
            const int outputsCount =
                std::min(context.outputs->GetCount(), GetCurrentIOConfiguration().GetOutputsInfo().GetCount());
            for (int c = 0; c < outputsCount && c < inputsCount; ++c)
            {
                const DSP::IAudioStream& input = context.inputs->GetItem(c);
                DSP::IAudioStream& output = context.outputs->GetItem(c);
                const float* in = input.GetData();
                const int stride = input.GetStride();
                float* out = output.GetWritableData();
                for (int i = 0; i < context.samplesCount; ++i)
                    out[i] = static_cast<float>(m_gain * in[i * stride]);
            }
        }
        bool ProcessSilentInput(const DSP::CProcessContext& context) override
        {
            ++m_silentCount;
            if (context.outputs != nullptr)
            {
                for (int c = 0; c < context.outputs->GetCount(); ++c)
                    context.outputs->GetItem(c).SetSilent(true);
            }
            return m_silentResult;
        }
        void Reset() override { ++m_resetCount; }
        bool HandlesBypass() const override { return false; }
        void SetBypassed(bool bypassed) override
        {
            ++m_setBypassedCount;
            m_bypassed = bypassed;
        }
        DSP::IOutputDataSync* GetOutputDataSync() override { return nullptr; }
        void UpdateOutputs() override { ++m_updateOutputsCount; }
        void UpdateOutputObjects() override { ++m_updateObjectsCount; }
        const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& GetOutputParamsInfo() const override
        {
            return m_outputParams;
        }
        const Pellam::Containers::IConstValueVector<double>& GetOutputParamsValues() const override
        {
            return m_outputParamsValues;
        }
        const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& GetPrivateOutputParamsInfo() const override
        {
            return m_privateOutputParams;
        }
        const Pellam::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
        {
            return m_privateOutputParamsValues;
        }
        const Pellam::Containers::IConstVector<Objects::IConstStringInfo>& GetOutputStringsInfo() const override
        {
            return m_outputStrings;
        }
        const Pellam::Containers::IConstValueVector<const char*>& GetOutputStrings() const override
        {
            return m_outputStringValues;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputStringsDirtyFlags() override
        {
            return m_stringFlags;
        }
        const Pellam::Containers::IConstVector<Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override
        {
            return m_outputCurves;
        }
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IFunction&>& GetOutputCurves() const override
        {
            return m_curvePointers;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }
        const Pellam::Containers::IConstVector<Objects::IConstSurfaceInfo>& GetOutputSurfacesInfo() const override
        {
            return m_outputSurfaces;
        }
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IBinaryFunction&>&
        GetOutputSurfaces() const override
        {
            return m_surfacePointers;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputSurfacesDirtyFlags() override
        {
            return m_surfaceFlags;
        }
        const Pellam::Containers::IConstVector<Objects::IConstCustomPropertyInfo>&
        GetOutputCustomPropertiesInfo() const override
        {
            return m_outputCustomProperties;
        }
        const Pellam::Containers::IConstValueVector<const Objects::IDynamicPropertyValue&>&
        GetOutputCustomProperties() const override
        {
            return m_customPointers;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCustomPropertiesDirtyFlags() override
        {
            return m_customFlags;
        }

        // What the probe was told.
        DSP::CFilterProperties m_received;
        // Every value that ever arrived flagged, with its flag set.
        DSP::CFilterProperties m_ever;
        int m_setInputCount = 0;
        int m_initCount = 0;
        int m_uninitCount = 0;
        int m_resetCount = 0;
        int m_processCount = 0;
        int m_silentCount = 0;
        int m_setBypassedCount = 0;
        int m_updateOutputsCount = 0;
        int m_updateObjectsCount = 0;
        bool m_bypassed = false;
        double m_initRate = 0.0;
        DSP::CProcessingSettings m_initSettings;

    private:
        template <class T, class I> static void Append(TInfoList<T, I>& list, const T& info)
        {
            const int index = list.m_Elements.GetCount();
            list.m_Elements.SetCount(index + 1, false);
            list.m_Elements[index] = info;
        }

        static void Grow(DSP::CDynamicParamsValues& values)
        {
            const int index = values.GetCount();
            values.SetCount(index + 1);
            values.SetValue(index, 0.0);
        }

        static void AddFlag(DSP::CPropertyDirtyFlags& flags)
        {
            const int index = flags.m_Elements.GetCount();
            flags.m_Elements.SetCount(index + 1, false);
            flags.m_Elements[index].SetClean();
        }

        void RepointObjects()
        {
            m_curvePointers.m_Pointers.SetCount(static_cast<int>(m_curveSlots.size()), false);
            for (int i = 0; i < m_curvePointers.GetCount(); ++i)
                m_curvePointers.m_Pointers[i] = &m_curveObjects[m_curveSlots[static_cast<std::size_t>(i)]];
            m_surfacePointers.m_Pointers.SetCount(static_cast<int>(m_surfaceObjects.size()), false);
            for (int i = 0; i < m_surfacePointers.GetCount(); ++i)
                m_surfacePointers.m_Pointers[i] = &m_surfaceObjects[static_cast<std::size_t>(i)];
            m_customPointers.m_Pointers.SetCount(static_cast<int>(m_customObjects.size()), false);
            for (int i = 0; i < m_customPointers.GetCount(); ++i)
                m_customPointers.m_Pointers[i] = &m_customObjects[static_cast<std::size_t>(i)];
        }

        TInfoList<Objects::CParamInfo, Objects::IConstParamInfo> m_params;
        TInfoList<Objects::CStringInfo, Objects::IConstStringInfo> m_strings;
        TInfoList<Objects::CCurveInfo, Objects::IConstCurveInfo> m_curves;
        TInfoList<Objects::CSurfaceInfo, Objects::IConstSurfaceInfo> m_surfaces;
        TInfoList<Objects::CCustomPropertyInfo, Objects::IConstCustomPropertyInfo> m_customProperties;
        TInfoList<Objects::CParamInfo, Objects::IConstParamInfo> m_outputParams;
        TInfoList<Objects::CParamInfo, Objects::IConstParamInfo> m_privateOutputParams;
        TInfoList<Objects::CStringInfo, Objects::IConstStringInfo> m_outputStrings;
        TInfoList<Objects::CCurveInfo, Objects::IConstCurveInfo> m_outputCurves;
        TInfoList<Objects::CSurfaceInfo, Objects::IConstSurfaceInfo> m_outputSurfaces;
        TInfoList<Objects::CCustomPropertyInfo, Objects::IConstCustomPropertyInfo> m_outputCustomProperties;
        DSP::CProcessInfo m_processInfo;
        DSP::CFilterProductInfo m_productInfo;
        DSP::CDynamicParamsValues m_outputParamsValues;
        DSP::CDynamicParamsValues m_privateOutputParamsValues;
        Pellam::Containers::ValueVector<const char*, Pellam::Core::CCharString> m_outputStringValues;
        std::deque<Pellam::Math::CConstantFunction> m_curveObjects;
        // Which object each output curve shows.
        std::vector<std::size_t> m_curveSlots;
        std::deque<Pellam::Math::CConstantBinaryFunction> m_surfaceObjects;
        std::deque<Objects::CEmptyDynamicPropertyValue> m_customObjects;
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IFunction> m_curvePointers;
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IBinaryFunction> m_surfacePointers;
        Pellam::Containers::TPointersValueVector<const Objects::IDynamicPropertyValue> m_customPointers;
        DSP::CPropertyDirtyFlags m_stringFlags;
        DSP::CPropertyDirtyFlags m_curveFlags;
        DSP::CPropertyDirtyFlags m_surfaceFlags;
        DSP::CPropertyDirtyFlags m_customFlags;
        int m_latency = 0;
        int m_tail = 0;
        bool m_silentResult = false;
        int* m_clones = nullptr;
        int m_configurationIndex = -1;
        double m_gain = 1.0;
    };

    // The aggregate as its derived classes see it: every sub-filter runs in turn on the block's outputs (the
    // chain's layout is not this test's business).
    class CTestAggregate : public DSP::CAggregateFilter
    {
    public:
        explicit CTestAggregate(int filtersCapacity) : DSP::CAggregateFilter(filtersCapacity) {}
        CTestAggregate(const CTestAggregate& source) : IFilter(), DSP::CAggregateFilter(source) {}

        using DSP::CAggregateFilter::SetOutputCurve;
        using DSP::CAggregateFilter::SetPrivateOutputParamValue;

        IFilter* Clone() const override { return new CTestAggregate(*this); }
        int GetTailSize() const override { return 0; }
        int GetLatency() const override { return 0; }

        void Process(const DSP::CProcessContext& context) override
        {
            for (int i = 0; i < GetItemsCount(); ++i)
                GetItem(i).Process(context);
        }

        bool ProcessSilentInput(const DSP::CProcessContext& context) override
        {
            bool any = false;
            for (int i = 0; i < GetItemsCount(); ++i)
                any = GetItem(i).ProcessSilentInput(context) || any;
            return any;
        }

        CProbeFilter& Probe(int index) { return dynamic_cast<CProbeFilter&>(*GetItem(index).GetFilter()); }
    };
} // namespace PellamTest
