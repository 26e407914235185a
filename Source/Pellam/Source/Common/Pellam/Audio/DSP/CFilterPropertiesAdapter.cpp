/*
 * Shows a run of another record's values and flags by pointing views at them, copying no value.
 * SetSource aims the views of the five kinds and of their flags at the source and opens them
 * fully; SetWindow then narrows one kind, moving its value view and its flag view together so that
 * an index means the same input in both. A later SetSource discards the windows, so it has to come
 * before them.
 */
#include "Pellam/Audio/DSP/CFilterPropertiesAdapter.h"

#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"

namespace Pellam::Audio::DSP
{
    namespace
    {
        template <class View> void SetViewWindow(View& view, int offset, int count)
        {
            view.m_Offset = offset;
            view.m_Count = count;
        }

        // Keeps the address of the source collection, so a view has to be aimed again when the
        // source hands out a different one.
        template <class View, class Source> void Show(View& view, const Source& source, int offset, int count)
        {
            view.m_Source = &source;
            SetViewWindow(view, offset, count);
        }

        const CFilterPropertiesAdapter::CDirtyFlagsView& EmptyFlagsView()
        {
            static const CFilterPropertiesAdapter::CDirtyFlagsView flags;
            return flags;
        }
    } // namespace

    CFilterPropertiesAdapter::CFilterPropertiesAdapter(const IConstFilterProperties& source)
    {
        SetSource(source);
    }

    void CFilterPropertiesAdapter::SetSource(const IConstFilterProperties& source)
    {
        Show(m_ParamsValues, source.GetParamsValues(), 0, -1);
        Show(m_Strings, source.GetStrings(), 0, -1);
        Show(m_Curves, source.GetCurves(), 0, -1);
        Show(m_Surfaces, source.GetSurfaces(), 0, -1);
        Show(m_CustomProperties, source.GetCustomProperties(), 0, -1);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            Show(m_DirtyFlags[kind], source.GetDirtyFlags(kind), 0, -1);
    }

    void CFilterPropertiesAdapter::SetWindow(int kind, int offset, int count)
    {
        switch (kind)
        {
        case kParams:
            SetViewWindow(m_ParamsValues, offset, count);
            break;
        case kStrings:
            SetViewWindow(m_Strings, offset, count);
            break;
        case kCurves:
            SetViewWindow(m_Curves, offset, count);
            break;
        case kSurfaces:
            SetViewWindow(m_Surfaces, offset, count);
            break;
        case kCustomProperties:
            SetViewWindow(m_CustomProperties, offset, count);
            break;
        default:
            // Leaving here keeps an unknown kind from indexing m_DirtyFlags below.
            return;
        }
        SetViewWindow(m_DirtyFlags[kind], offset, count);
    }

    void CFilterPropertiesAdapter::SetWindowsForSubFilter(const IFilter& filter, int index)
    {
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const int count = GetFilterInputsCount(filter, kind);
            // With 3 inputs of a kind, index 2 gets window (6, 3), entries 6 to 8. A module
            // without inputs of the kind gets count 0, an empty window, not the -1 that opens it
            // to the end.
            SetWindow(kind, index * count, count);
        }
    }

    const Containers::IConstVector<Core::IDirty>& CFilterPropertiesAdapter::GetDirtyFlags(int kind) const
    {
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return EmptyFlagsView();
        return m_DirtyFlags[kind];
    }
} // namespace Pellam::Audio::DSP
