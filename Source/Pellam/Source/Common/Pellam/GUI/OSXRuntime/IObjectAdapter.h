#pragma once

namespace Pellam::GUI
{
    // A framework object wrapped around a foreign system view or window, which it re-classed to observe it.
    class IObjectAdapter
    {
    public:
        // Stops observing the foreign object, gives it back the class it had before and forgets it.
        virtual void Detach() = 0;
        virtual ~IObjectAdapter() = default;
    };
} // namespace Pellam::GUI
