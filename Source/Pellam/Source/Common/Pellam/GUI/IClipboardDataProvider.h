#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::System
{
    class IClipboard;
}

namespace Pellam::GUI
{
    // Data offered in one or more named types, written into a clipboard when someone asks for one of them (a copy,
    // or a drop reading the drag's data). Interface thread.
    class IClipboardDataProvider
    {
    public:
        // A new iterator over the type names, deleted by the caller; null when there are none.
        virtual Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const = 0;
        // Writes the data of that type; false when it has none or the clipboard refused it.
        virtual bool WriteData(System::IClipboard& clipboard, const char* type) = 0;
        virtual ~IClipboardDataProvider() = default;
    };
} // namespace Pellam::GUI
