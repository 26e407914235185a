#pragma once

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/TConstVectorMapper.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"

namespace Pellam::Runtime
{
    class IClonableNamedObjectsFactory;
} // namespace Pellam::Runtime

namespace Pellam::Audio::DSP
{
    class CFilterBypassManager;
    class IAudioInitConfig;

    // A DSP object made of an ordered list of sub-filters, presenting chosen inputs and outputs of them (renamed
    // or re-described where wanted) together with inputs and outputs of its own as one public set. Public input
    // values are routed to the sub-filter parameters bound to them (scale x value + offset); sub-filter outputs
    // are gathered into the public outputs.
    //
    // Derived classes compose themselves in their constructors: AddFilter, then the mapping calls that act on the
    // sub-filter added last. The public lists are complete when the constructor returns and never change
    // afterwards; composition reallocates what processing reads, so it is over before the first Init.
    //
    // SetInputProperties, item processing, UpdateOutputs and UpdateOutputObjects run on the audio thread and
    // allocate nothing once Init has run; Init, Reset and Uninit run under the owner's lock. The hand-over records
    // are shared by every sub-filter: one call at a time.
    class CAggregateFilter : public virtual IFilter
    {
    public:
        using ToActivePredicate = bool (*)(double value);

        // How one sub-filter parameter gets its value: scale x public value + offset, or the offset alone when
        // no public parameter feeds it.
        class CFilterParamMapper
        {
        public:
            int m_publicIndex = -1;
            double m_scale = 1.0;
            double m_offset = 0.0;
        };

        // Where a public output comes from: a sub-filter and its output of the same kind, or (-1, -1) for an
        // output that the aggregate (its derived class) sets itself.
        class MappedFilterItem
        {
        public:
            int m_filterIndex = -1;
            int m_subIndex = -1;
        };

        using CParamMappers = Core::TDynamicVector<CFilterParamMapper, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
        using CCustomPropertyMap = Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
        using CSources = Core::TDynamicVector<MappedFilterItem, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

        // One sub-filter with its routing. Copying an item clones its sub-filter (owned by the copy), gives it a
        // manager of its own with the source manager's settings, and shares the held value objects.
        class CFilterItem
        {
        public:
            CFilterItem();
            CFilterItem(const CFilterItem& source);
            CFilterItem& operator=(const CFilterItem& source);
            // Deletes the bypass manager first, then an owned sub-filter.
            ~CFilterItem();

            // Replaces the sub-filter (deleting an owned different one) and sizes the routing for it: every
            // parameter unmapped at its default, every custom property unmapped, the held values at the
            // sub-filter's defaults.
            void SetFilter(IFilter* filter, int ownership);
            IFilter* GetFilter() const { return m_filter.Get(); }
            int GetOwnership() const { return m_filter.GetOwnership(); }
            // The values of the sub-filter's strings, curves, surfaces and unmapped custom properties.
            const IConstFilterProperties& GetProperties() const { return m_properties; }
            CFilterBypassManager* GetBypassManager() const { return m_bypassManager; }

            // Evaluates the bypass switch and fills handOver with this sub-filter's input values: after each
            // Init every unmapped value once marked changed, afterwards only what changed publicly.
            void PrepareInputs(const IConstFilterProperties& publicValues, CFilterProperties& handOver);
            // The start and end snapshots and the parameter steps of one block for this sub-filter; steps of the
            // other kinds are left out.
            void PrepareVariations(const IConstFilterPropertiesVariations& publicVariations,
                                   CFilterPropertiesVariations& handOver);
            // Through the bypass manager when there is one. Nothing without a sub-filter.
            void Process(const CProcessContext& context);
            // False without a sub-filter.
            bool ProcessSilentInput(const CProcessContext& context);

            // Reserves the step work area for maxVariationsCount steps, so that blocks do not allocate.
            void ReserveVariations(int maxVariationsCount);
            // Moves the source's contents here without cloning: the sub-filter object stays where it is, so
            // descriptor lists that public entries point into stay valid.
            void TakeOver(CFilterItem& source);

            int m_bypassParamIndex = -1;
            // Owned.
            CFilterBypassManager* m_bypassManager = nullptr;
            CParamMappers m_paramMappers;
            CCustomPropertyMap m_customPropertyMap;
            bool m_firstBlock = true;
            bool m_bypassed = false;
            // Null: active when the switch value is 0.5 or more.
            ToActivePredicate m_toActive = nullptr;
            // Borrowed.
            IAudioInitConfig* m_initConfig = nullptr;
            CFilterProperties m_properties;
            Core::TOwnership<IFilter> m_filter;

        private:
            void CopyFrom(const CFilterItem& source);
            void DeleteBypassManager();
            void EvaluateBypassSwitch(const Containers::IConstValueVector<double>& publicParams);

            // Where PrepareVariations builds the sub-filter's parameter steps before handing them over.
            CVariationEntries m_variationSteps;
        };

        // Room for filtersCapacity sub-filters: derived classes pass the number of AddFilter calls that follow.
        explicit CAggregateFilter(int filtersCapacity);
        ~CAggregateFilter() override;

        CAggregateFilter& operator=(const CAggregateFilter&) = delete;

        // IFilter. Clone, GetTailSize, GetLatency, Process and ProcessSilentInput are the derived class's.
        const IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
        void Init(double sampleRate, const CProcessingSettings& settings) override;
        void Uninit() override;
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetParamsInfo() const override
        {
            return m_paramsInfo;
        }
        const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetStringsInfo() const override
        {
            return m_stringsInfo;
        }
        const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetCurvesInfo() const override
        {
            return m_curvesInfo;
        }
        const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetSurfacesInfo() const override
        {
            return m_surfacesInfo;
        }
        const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const override
        {
            return m_customPropertiesInfo;
        }
        void SetInputProperties(const IConstFilterProperties& values) override;
        const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const IIOConfiguration& GetCurrentIOConfiguration() const override;
        void Reset() override;
        // The owner's bypass manager cross-fades the aggregate as a whole.
        PELLAM_BLOCK_PATH bool HandlesBypass() const override { return false; }
        // Only stored: the sub-filters are not told.
        PELLAM_BLOCK_PATH void SetBypassed(bool bypassed) override { m_bypassed = bypassed; }
        PELLAM_BLOCK_PATH IOutputDataSync* GetOutputDataSync() override { return nullptr; }
        void UpdateOutputs() override;
        void UpdateOutputObjects() override;

        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetOutputParamsInfo() const override
        {
            return m_outputParamsInfo;
        }
        const Containers::IConstValueVector<double>& GetOutputParamsValues() const override
        {
            return m_outputParamsValues;
        }
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetPrivateOutputParamsInfo() const override
        {
            return m_privateOutputParamsInfo;
        }
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
        {
            return m_privateOutputParamsValues;
        }
        const Containers::IConstVector<DataModel::Objects::IConstStringInfo>& GetOutputStringsInfo() const override
        {
            return m_outputStringsInfo;
        }
        const Containers::IConstValueVector<const char*>& GetOutputStrings() const override { return m_outputStrings; }
        Containers::IVector<Core::IDirty>& GetOutputStringsDirtyFlags() override { return m_outputStringsDirtyFlags; }
        const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& GetOutputCurvesInfo() const override
        {
            return m_outputCurvesInfo;
        }
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override
        {
            return m_outputCurves;
        }
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override { return m_outputCurvesDirtyFlags; }
        const Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>& GetOutputSurfacesInfo() const override
        {
            return m_outputSurfacesInfo;
        }
        const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetOutputSurfaces() const override
        {
            return m_outputSurfaces;
        }
        Containers::IVector<Core::IDirty>& GetOutputSurfacesDirtyFlags() override { return m_outputSurfacesDirtyFlags; }
        const Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>&
        GetOutputCustomPropertiesInfo() const override
        {
            return m_outputCustomPropertiesInfo;
        }
        const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
        GetOutputCustomProperties() const override
        {
            return m_outputCustomProperties;
        }
        Containers::IVector<Core::IDirty>& GetOutputCustomPropertiesDirtyFlags() override
        {
            return m_outputCustomPropertiesDirtyFlags;
        }

        // Added after the interface's operations, in this order.
        virtual void SetProductInfo(const IConstFilterProductInfo& info);
        // Also stops AddFilter from widening the channel descriptions.
        virtual void SetProcessInfo(const IProcessInfo& info);
        // Completes the set-up record of one sub-filter: channel counts from the aggregate's configuration where
        // the record leaves them open, the item's set-up adapter, then the sub-filter's best configuration.
        virtual void GetSubFilterSettings(CProcessingSettings& settings, int itemIndex);

        // Composition. Operations on "the last added sub-filter" return -1 (or do nothing) when there is none.
        // Indexes of sub-filter inputs and outputs and of public entries are checked: a bad one gives -1 and
        // changes nothing.

        // Appends a sub-filter (ownership 1: the aggregate deletes it; 0: it is borrowed and must outlive the
        // aggregate) and answers its index; -1 for null.
        int AddFilter(IFilter* filter, int ownership);
        // The last added sub-filter starts (and, without a bypass parameter, stays) bypassed.
        void BypassFilter();
        // A new own on/off parameter ("Off;On", 0 to 1) that switches the last added sub-filter; -1 when it
        // already has a switch.
        int AddBypassParam(const char* name, bool defaultOn, const Runtime::IClonableNamedObjectsFactory* metadata);
        // Makes an existing public parameter the switch of the last added sub-filter; several sub-filters may
        // share one. A null predicate means active from 0.5 up.
        void SetBypassParam(int publicIndex, ToActivePredicate toActive);
        // Cross-fade time of every sub-filter bypass manager, passed at once to the existing ones.
        void SetBypassFadeTime(double milliseconds);
        // Borrowed; adjusts the set-up record handed to the last added sub-filter.
        void SetFilterInitConfig(IAudioInitConfig* config);

        // A public parameter fed by a sub-filter parameter with scale 1 and offset 0, shown by the sub-filter's
        // own description or by an own copy of overrideInfo.
        int MapInputParam(int filterIndex, int subIndex, const DataModel::Objects::IConstParamInfo* overrideInfo);
        int MapInputParam(int subIndex, const DataModel::Objects::IConstParamInfo* overrideInfo);
        // As MapInputParam, under the name prefix + name + suffix and with metadata added in front of the
        // description's own; all three null maps the sub-filter's description itself.
        int MapRenamedInputParam(int filterIndex, int subIndex, const char* prefix, const char* suffix,
                                 const Runtime::IClonableNamedObjectsFactory* metadata);
        int MapRenamedInputParam(int subIndex, const char* prefix, const char* suffix,
                                 const Runtime::IClonableNamedObjectsFactory* metadata);
        // Every parameter of the last added sub-filter, in order; answers the last public index.
        int MapInputParams(const char* prefix, const char* suffix,
                           const Runtime::IClonableNamedObjectsFactory* metadata);
        // The sub-filter parameter receives scale x public value + offset; answers publicIndex.
        int SetInputParamMapping(int subIndex, int publicIndex, double scale, double offset);
        // Holds a sub-filter parameter at value whatever feeds it; answers the item's index.
        int SetFilterParamValue(int subIndex, double value);
        // A public parameter of the aggregate's own; it feeds nothing until SetInputParamMapping or
        // SetBypassParam names it.
        int AddInputParam(const DataModel::Objects::IConstParamInfo& info);

        int MapCustomProperty(int subIndex, const DataModel::Objects::IConstCustomPropertyInfo* overrideInfo);
        int MapCustomProperties(const char* prefix, const char* suffix);
        int SetCustomPropertyMapping(int subIndex, int publicIndex);
        int AddCustomProperty(const DataModel::Objects::IConstCustomPropertyInfo& info);

        // Outputs of the last added sub-filter; each answers the new public index.
        int MapOutputParam(int subIndex, const DataModel::Objects::IConstParamInfo* overrideInfo);
        int MapPrivateOutputParam(int subIndex, const DataModel::Objects::IConstParamInfo* overrideInfo);
        int MapOutputString(int subIndex, const DataModel::Objects::IConstStringInfo* overrideInfo);
        int MapOutputCurve(int subIndex, const DataModel::Objects::IConstCurveInfo* overrideInfo);
        int MapOutputSurface(int subIndex, const DataModel::Objects::IConstSurfaceInfo* overrideInfo);
        int MapOutputCustomProperty(int subIndex, const DataModel::Objects::IConstCustomPropertyInfo* overrideInfo);
        // Every output of the kind, renamed when prefix or suffix is given; the last public index, or -1.
        int MapOutputParams(const char* prefix, const char* suffix);
        int MapPrivateOutputParams(const char* prefix, const char* suffix);
        int MapOutputStrings(const char* prefix, const char* suffix);
        int MapOutputCurves(const char* prefix, const char* suffix);
        int MapOutputSurfaces(const char* prefix, const char* suffix);
        int MapOutputCustomProperties(const char* prefix, const char* suffix);
        // Own outputs, set by the derived class (SetPrivateOutputParamValue, SetOutputCurve).
        int AddPrivateOutputParam(const DataModel::Objects::IConstParamInfo& info);
        int AddOutputCurve(const DataModel::Objects::IConstCurveInfo& info);
        // Every input and output of the last added sub-filter; answers the result of the last kind (output
        // custom properties), so -1 when it has none.
        int MapAll(const char* prefix, const char* suffix);

        // The configuration index chosen by the last Init; -1 = the main one.
        int GetCurrentIOConfigurationIndex() const { return m_ioConfigurationIndex; }

        // Items, for derived classes that run them.
        int GetItemsCount() const { return m_items.GetCount(); }
        CFilterItem& GetItem(int index) { return m_items[index]; }
        const CFilterItem& GetItem(int index) const { return m_items[index]; }
        // Where a derived class's block prepares one sub-filter's variations (CFilterItem::PrepareVariations);
        // it drops the item references with ReleaseItems after the sub-filter's block.
        CFilterPropertiesVariations& GetVariationsHandOver() { return m_variationsHandOver; }
        // Channel counts and rate fixed by the last Init.
        int GetInputsCount() const { return m_inputsCount; }
        int GetOutputsCount() const { return m_outputsCount; }
        double GetSampleRate() const { return m_sampleRate; }
        double GetBypassFadeTime() const { return m_bypassFadeTime; }
        bool IsBypassed() const { return m_bypassed; }

    protected:
        // The copy that derived classes' Clone uses: sub-filters cloned and owned, public lists re-pointed at
        // the clones and at the copy's own descriptions; the sample rate starts at 0.
        CAggregateFilter(const CAggregateFilter& source);

        // Own outputs; the dirty flag of a curve is the derived class's to set.
        void SetPrivateOutputParamValue(int publicIndex, double value);
        void SetOutputCurve(int publicIndex, const Math::IFunction& curve);

    private:
        using CParamsInfos =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;
        using CStringsInfos =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstStringInfo>>;
        using CCurvesInfos =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstCurveInfo>>;
        using CSurfacesInfos =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>>;
        using CCustomPropertiesInfos =
            CoreUtilities::TDynamicCollection<DataModel::Objects::CCustomPropertyInfo,
                                              DataModel::Objects::IConstCustomPropertyInfo,
                                              Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>>;

        // Moves items when the reservation is exceeded, so that growing never clones sub-filters.
        class CFilterItemMover
        {
        public:
            static void Copy(CFilterItem* destination, CFilterItem* source, int count);
        };

        using CFilterItems = Core::TDynamicVector<CFilterItem, Core::CStepGrowthStrategy, CFilterItemMover>;

        // The process information, whose main channel lists AddFilter may widen.
        class CAggregateProcessInfo : public CProcessInfo
        {
        public:
            CAggregateProcessInfo() = default;
            CAggregateProcessInfo(const CAggregateProcessInfo&) = default;
            CAggregateProcessInfo& operator=(const CAggregateProcessInfo&) = default;
            void WidenMainChannels(int inputsCount, int outputsCount);
        };

        // The kinds of public outputs, each with its sources vector.
        enum EOutputKind : int
        {
            kOutputParams = 0,
            kPrivateOutputParams = 1,
            kOutputStrings = 2,
            kOutputCurves = 3,
            kOutputSurfaces = 4,
            kOutputCustomProperties = 5
        };

        template <class TInfo> using CListGetter = const Containers::IConstVector<TInfo>& (IFilter::*)() const;

        CFilterItem* GetLastItemWithFilter();
        const IFilter* GetSourceFilter(const MappedFilterItem& source) const;
        void WidenHandOver(const IFilter& filter);
        void ReserveVariationsHandOver(int maxVariationsCount);
        template <class COwnInfos> static int AppendOwnInfo(COwnInfos& ownInfos);
        // An entry showing the sub-filter's description, or an own copy of overrideInfo.
        template <class TInfo, class COwnInfos>
        static int AppendEntry(TConstVectorMapper<TInfo>& list, COwnInfos& ownInfos,
                               const Containers::IConstVector<TInfo>& subList, int subIndex, const TInfo* overrideInfo);
        // Maps entry subIndex of the last sub-filter's list as a new public output of that kind: its
        // description and its source. -1, nothing changed, without a sub-filter or for a bad index.
        template <class TInfo, class COwnInfos>
        int MapOutputEntry(int kind, CListGetter<TInfo> getList, TConstVectorMapper<TInfo>& publicList,
                           COwnInfos& ownInfos, int subIndex, const TInfo* overrideInfo);
        template <class CInfo, class TInfo>
        int MapEach(CListGetter<TInfo> getList, const char* prefix, const char* suffix,
                    int (CAggregateFilter::*mapOne)(int, const TInfo*));
        CSources& GetSources(int kind);
        void AppendSource(int kind, int publicIndex, int filterIndex, int subIndex);
        // Points the public object at its sub-filter's current one; with takeFlags a set sub-filter flag moves to
        // the public flag.
        void TakeOutputObject(int kind, int publicIndex, bool takeFlags);
        // TakeOutputObject with its flag for every object of one kind, from getValues and getFlags of each source
        // filter; store(k, values, subIndex, present) sets public object k.
        template <class TGetValues, class TGetFlags, class TStore>
        void TakeOutputObjects(const CSources& sources, CPropertyDirtyFlags& flags, TGetValues getValues,
                               TGetFlags getFlags, TStore store);
        // Own output curves show their description's default, which moves when the own descriptions grow.
        void RefreshOwnOutputCurves();
        void RepointLists(const CAggregateFilter& source);

        CFilterItems m_items;
        CFilterProperties m_handOver;
        CFilterPropertiesVariations m_variationsHandOver;
        bool m_bypassed;
        CParamsInfos m_ownParamsInfo;
        CStringsInfos m_ownStringsInfo;
        CCurvesInfos m_ownCurvesInfo;
        CSurfacesInfos m_ownSurfacesInfo;
        CCustomPropertiesInfos m_ownCustomPropertiesInfo;
        CAggregateProcessInfo m_processInfo;
        bool m_automaticProcessInfo;
        int m_ioConfigurationIndex;
        CFilterProductInfo m_productInfo;
        double m_bypassFadeTime;
        TConstVectorMapper<DataModel::Objects::IConstParamInfo> m_paramsInfo;
        TConstVectorMapper<DataModel::Objects::IConstStringInfo> m_stringsInfo;
        TConstVectorMapper<DataModel::Objects::IConstCurveInfo> m_curvesInfo;
        TConstVectorMapper<DataModel::Objects::IConstSurfaceInfo> m_surfacesInfo;
        TConstVectorMapper<DataModel::Objects::IConstCustomPropertyInfo> m_customPropertiesInfo;
        TConstVectorMapper<DataModel::Objects::IConstParamInfo> m_outputParamsInfo;
        CSources m_outputParamsSources;
        TConstVectorMapper<DataModel::Objects::IConstParamInfo> m_privateOutputParamsInfo;
        CSources m_privateOutputParamsSources;
        TConstVectorMapper<DataModel::Objects::IConstStringInfo> m_outputStringsInfo;
        CSources m_outputStringsSources;
        TConstVectorMapper<DataModel::Objects::IConstCurveInfo> m_outputCurvesInfo;
        CSources m_outputCurvesSources;
        TConstVectorMapper<DataModel::Objects::IConstSurfaceInfo> m_outputSurfacesInfo;
        CSources m_outputSurfacesSources;
        TConstVectorMapper<DataModel::Objects::IConstCustomPropertyInfo> m_outputCustomPropertiesInfo;
        CSources m_outputCustomPropertiesSources;
        CDynamicParamsValues m_privateOutputParamsValues;
        CDynamicParamsValues m_outputParamsValues;
        // Pointers to the sub-filters' texts.
        Containers::ValueVector<const char*> m_outputStrings;
        Containers::TPointersValueVector<const Math::IFunction> m_outputCurves;
        Containers::TPointersValueVector<const Math::IBinaryFunction> m_outputSurfaces;
        Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> m_outputCustomProperties;
        CPropertyDirtyFlags m_outputStringsDirtyFlags;
        CPropertyDirtyFlags m_outputCurvesDirtyFlags;
        CPropertyDirtyFlags m_outputSurfacesDirtyFlags;
        CPropertyDirtyFlags m_outputCustomPropertiesDirtyFlags;
        int m_inputsCount;
        int m_outputsCount;
        double m_sampleRate;
    };
} // namespace Pellam::Audio::DSP
