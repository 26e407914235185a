#include "Pellam/Audio/Plugin/CopyMIDICCSettings.h"

#include <algorithm>

namespace Pellam::Audio::Plugin
{
    void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                            Containers::IVector<IMIDICCSetting>& target)
    {
        const int count = std::min(source.GetCount(), target.GetCount());
        for (int i = 0; i < count; ++i)
        {
            const IMIDICCSetting& from = source.GetItem(i);
            IMIDICCSetting& to = target.GetItem(i);
            to.SetType(from.GetType());
            to.SetChannel(from.GetChannel());
            to.SetMidiEnabled(from.IsMidiEnabled());
            to.SetAutomationEnabled(from.IsAutomationEnabled());
            to.SetNumber(from.GetNumber());
            to.SetCurve(from.GetCurve());
            to.SetMax(from.GetMax());
            to.SetMin(from.GetMin());
        }
    }
} // namespace Pellam::Audio::Plugin
