/*
 * Implements the filter interface with a stub whose five input description lists are chosen by the
 * test, while its processing calls do nothing. The constructor turns five std::vectors into
 * collections, and the input getters hand those out by reference through their abstract
 * interfaces. The output getters return members that the constructor is given no data for, and
 * some of them share one member. No method changes a member itself, so the calls need no
 * particular order, and Init does not have to come before the getters.
 */
#pragma once

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"

#include <vector>

namespace PellamTest
{
    // A module that only has inputs: the descriptions the property records are sized and set up from.
    class CInputsFilter : public virtual Pellam::Audio::DSP::IFilter
    {
    public:
        // Stores concrete T objects but presents them as a constant vector of the interface I. The
        // getters below need this because they return vectors of interfaces, and a std::vector of
        // T cannot be viewed as one. The vector base is fixed to IConstVector, so the alias does
        // not fit the dirty flags, which are returned as a mutable IVector.
        template <class T, class I>
        using TInfos = Pellam::CoreUtilities::TCollection<T, I, Pellam::Containers::IConstVector<I>>;
        using CParamInfo = Pellam::DataModel::Objects::CParamInfo;
        using CStringInfo = Pellam::DataModel::Objects::CStringInfo;
        using CCurveInfo = Pellam::DataModel::Objects::CCurveInfo;
        using CSurfaceInfo = Pellam::DataModel::Objects::CSurfaceInfo;
        using CCustomPropertyInfo = Pellam::DataModel::Objects::CCustomPropertyInfo;
        using IConstParamInfo = Pellam::DataModel::Objects::IConstParamInfo;
        using IConstStringInfo = Pellam::DataModel::Objects::IConstStringInfo;
        using IConstCurveInfo = Pellam::DataModel::Objects::IConstCurveInfo;
        using IConstSurfaceInfo = Pellam::DataModel::Objects::IConstSurfaceInfo;
        using IConstCustomPropertyInfo = Pellam::DataModel::Objects::IConstCustomPropertyInfo;

        // Each list is passed on as a pointer and a count, so element order, and with it the index
        // of a description, follows the caller's vector. With two params and no strings, m_Params
        // is built with count 2 and m_Strings with count 0; data() of an empty vector may be null
        // or not, but must not be dereferenced. The casts narrow size_t to int, so a list has to
        // fit in an int.
        CInputsFilter(const std::vector<CParamInfo>& params, const std::vector<CStringInfo>& strings,
                      const std::vector<CCurveInfo>& curves, const std::vector<CSurfaceInfo>& surfaces,
                      const std::vector<CCustomPropertyInfo>& customProperties)
            : m_Params(params.data(), static_cast<int>(params.size())),
              m_Strings(strings.data(), static_cast<int>(strings.size())),
              m_Curves(curves.data(), static_cast<int>(curves.size())),
              m_Surfaces(surfaces.data(), static_cast<int>(surfaces.size())),
              m_CustomProperties(customProperties.data(), static_cast<int>(customProperties.size()))
        {}

        // Gives no copy, so code that clones its filter and then uses the result cannot be tested
        // with this class.
        IFilter* Clone() const override { return nullptr; }
        const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_ProductInfo; }
        void Init(double, const Pellam::Audio::DSP::CProcessingSettings&) override {}
        void Uninit() override {}

        // The returned reference points at a member, here and in the getters below, so it must not
        // be used after the filter is destroyed.
        const Pellam::Containers::IConstVector<IConstParamInfo>& GetParamsInfo() const override { return m_Params; }
        const Pellam::Containers::IConstVector<IConstStringInfo>& GetStringsInfo() const override { return m_Strings; }
        const Pellam::Containers::IConstVector<IConstCurveInfo>& GetCurvesInfo() const override { return m_Curves; }
        const Pellam::Containers::IConstVector<IConstSurfaceInfo>& GetSurfacesInfo() const override
        {
            return m_Surfaces;
        }
        const Pellam::Containers::IConstVector<IConstCustomPropertyInfo>& GetCustomPropertiesInfo() const override
        {
            return m_CustomProperties;
        }

        // Ignores the properties it receives: nothing is stored, so setting inputs cannot alter
        // what any getter returns later.
        void SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties&) override {}
        // This getter and the next return the same m_ProcessInfo object, seen through two
        // different interfaces.
        const Pellam::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_ProcessInfo; }
        const Pellam::Audio::DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_ProcessInfo; }
        int GetTailSize() const override { return 0; }
        int GetLatency() const override { return 0; }
        // Leaves the context untouched, so output buffers keep whatever the caller put in them.
        void Process(const Pellam::Audio::DSP::CProcessContext&) override {}
        // Returns false without looking at the context, whatever the input was.
        bool ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext&) override { return false; }
        void Reset() override {}
        // Answers false to match SetBypassed, which drops the flag it is given.
        bool HandlesBypass() const override { return false; }
        void SetBypassed(bool) override {}
        Pellam::Audio::DSP::IOutputDataSync* GetOutputDataSync() override { return nullptr; }
        void UpdateOutputs() override {}
        void UpdateOutputObjects() override {}

        // Shares m_NoParams with GetPrivateOutputParamsInfo, just as the two value getters share
        // m_NoValues. Giving this filter a public output param would therefore make it show up as
        // a private one too, unless the members are split first.
        const Pellam::Containers::IConstVector<IConstParamInfo>& GetOutputParamsInfo() const override
        {
            return m_NoParams;
        }
        const Pellam::Containers::IConstValueVector<double>& GetOutputParamsValues() const override
        {
            return m_NoValues;
        }
        const Pellam::Containers::IConstVector<IConstParamInfo>& GetPrivateOutputParamsInfo() const override
        {
            return m_NoParams;
        }
        const Pellam::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
        {
            return m_NoValues;
        }
        const Pellam::Containers::IConstVector<IConstStringInfo>& GetOutputStringsInfo() const override
        {
            return m_NoStrings;
        }
        const Pellam::Containers::IConstValueVector<const char*>& GetOutputStrings() const override
        {
            return m_NoStringValues;
        }
        // Returns a mutable reference to m_NoFlags, the same object the curve, surface and custom
        // property flag getters return. A change made through one of them is seen through the
        // other three, so an output kind that gets real entries needs a flag collection of its
        // own.
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputStringsDirtyFlags() override { return m_NoFlags; }
        const Pellam::Containers::IConstVector<IConstCurveInfo>& GetOutputCurvesInfo() const override
        {
            return m_NoCurves;
        }
        // The interface deals in references to functions, which a container cannot hold as
        // elements, so the member behind it is a vector built on pointers. Surfaces and custom
        // property values follow the same pattern.
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IFunction&>& GetOutputCurves() const override
        {
            return m_NoCurveValues;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCurvesDirtyFlags() override { return m_NoFlags; }
        const Pellam::Containers::IConstVector<IConstSurfaceInfo>& GetOutputSurfacesInfo() const override
        {
            return m_NoSurfaces;
        }
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IBinaryFunction&>&
        GetOutputSurfaces() const override
        {
            return m_NoSurfaceValues;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputSurfacesDirtyFlags() override { return m_NoFlags; }
        const Pellam::Containers::IConstVector<IConstCustomPropertyInfo>& GetOutputCustomPropertiesInfo() const override
        {
            return m_NoCustomProperties;
        }
        const Pellam::Containers::IConstValueVector<const Pellam::DataModel::Objects::IDynamicPropertyValue&>&
        GetOutputCustomProperties() const override
        {
            return m_NoCustomPropertyValues;
        }
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCustomPropertiesDirtyFlags() override
        {
            return m_NoFlags;
        }

    private:
        // The five input collections are declared in the order of the constructor's initializer
        // list. Members are initialized in declaration order, so keep the two in step when adding
        // one.
        TInfos<CParamInfo, IConstParamInfo> m_Params;
        TInfos<CStringInfo, IConstStringInfo> m_Strings;
        TInfos<CCurveInfo, IConstCurveInfo> m_Curves;
        TInfos<CSurfaceInfo, IConstSurfaceInfo> m_Surfaces;
        TInfos<CCustomPropertyInfo, IConstCustomPropertyInfo> m_CustomProperties;

        Pellam::Audio::DSP::CFilterProductInfo m_ProductInfo;
        Pellam::Audio::DSP::CProcessInfo m_ProcessInfo;
        // This collection and the four after it are missing from the initializer list and are
        // default-constructed, unlike the input collections of the same types.
        TInfos<CParamInfo, IConstParamInfo> m_NoParams;
        TInfos<CStringInfo, IConstStringInfo> m_NoStrings;
        TInfos<CCurveInfo, IConstCurveInfo> m_NoCurves;
        TInfos<CSurfaceInfo, IConstSurfaceInfo> m_NoSurfaces;
        TInfos<CCustomPropertyInfo, IConstCustomPropertyInfo> m_NoCustomProperties;
        // Built explicitly from a zero and a null pointer, so there is no value array behind it.
        Pellam::Audio::DSP::CParamsValues m_NoValues{0, nullptr};
        // Pairs the const char* that the getter's interface exposes with CCharString as the second
        // type argument.
        Pellam::Containers::ValueVector<const char*, Pellam::Core::CCharString> m_NoStringValues;
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IFunction> m_NoCurveValues;
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IBinaryFunction> m_NoSurfaceValues;
        Pellam::Containers::TPointersValueVector<const Pellam::DataModel::Objects::IDynamicPropertyValue>
            m_NoCustomPropertyValues;
        // Spelled out in full rather than through TInfos because the flag getters return a
        // non-const IVector of IDirty.
        Pellam::CoreUtilities::TCollection<Pellam::Core::CDirty, Pellam::Core::IDirty,
                                           Pellam::Containers::IVector<Pellam::Core::IDirty>>
            m_NoFlags;
    };
} // namespace PellamTest
