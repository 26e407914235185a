#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::System
{
    class IClipboard;
}

namespace Pellam::GUI
{
    // Takes data of one or more named types out of a clipboard (a paste, or a drop). Interface thread.
    class IClipboardDataReceiver
    {
    public:
        // A new iterator over the type names, deleted by the caller; null when there are none.
        virtual Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const = 0;
        // The clipboard holds something this receiver can read.
        virtual bool CanRead(const System::IClipboard& clipboard) const = 0;
        // Reads it; false when nothing could be read.
        virtual bool ReadData(const System::IClipboard& clipboard) = 0;
        virtual ~IClipboardDataReceiver() = default;
    };
} // namespace Pellam::GUI
