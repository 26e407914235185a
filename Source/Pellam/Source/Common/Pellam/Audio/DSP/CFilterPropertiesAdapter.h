#pragma once

#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Containers/TConstValueVectorAdapter.h"
#include "Pellam/Containers/TConstVectorAdapter.h"

namespace Pellam::Audio::DSP
{
    class IFilter;

    // A window onto another record, per kind a run of its values and flags, without copying (the inputs of one
    // sub-filter inside those of its owner). Owns nothing: the source must outlive the adapter, and windows and
    // counts are the caller's to keep within the source.
    class CFilterPropertiesAdapter : public virtual IConstFilterProperties
    {
    public:
        using CDirtyFlagsView =
            Containers::TConstVectorAdapter<Core::IDirty, Core::IDirty, Containers::IConstVector<Core::IDirty>>;

        // Every kind shows the whole source.
        explicit CFilterPropertiesAdapter(const IConstFilterProperties& source);

        void SetSource(const IConstFilterProperties& source);
        // That kind shows source entries offset ... offset + count - 1; count -1 runs to the source's end.
        // Nothing for a kind outside 0 to 4.
        void SetWindow(int kind, int offset, int count);
        // Window (index * n, n) of every kind, n being the module's input count of the kind: the inputs of the
        // index-th of several equal modules laid end to end.
        void SetWindowsForSubFilter(const IFilter& filter, int index);

        const Containers::IConstValueVector<double>& GetParamsValues() const override { return m_ParamsValues; }
        const Containers::IConstValueVector<IStringItem&>& GetStrings() const override { return m_Strings; }
        const Containers::IConstValueVector<ICurveItem&>& GetCurves() const override { return m_Curves; }
        const Containers::IConstValueVector<ISurfaceItem&>& GetSurfaces() const override { return m_Surfaces; }
        const Containers::IConstValueVector<ICustomPropertyItem&>& GetCustomProperties() const override
        {
            return m_CustomProperties;
        }
        const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(int kind) const override;

    private:
        Containers::TConstValueVectorAdapter<double> m_ParamsValues;
        Containers::TConstValueVectorAdapter<IStringItem&> m_Strings;
        Containers::TConstValueVectorAdapter<ICurveItem&> m_Curves;
        Containers::TConstValueVectorAdapter<ISurfaceItem&> m_Surfaces;
        Containers::TConstValueVectorAdapter<ICustomPropertyItem&> m_CustomProperties;
        CDirtyFlagsView m_DirtyFlags[kFilterPropertyKindsCount];
    };
} // namespace Pellam::Audio::DSP
