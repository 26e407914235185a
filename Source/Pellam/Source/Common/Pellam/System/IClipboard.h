#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/IConstBuffer.h"

namespace Pellam::System
{
    // A system clipboard: byte strings stored under type names, and a counter that changes whenever the contents
    // are replaced. Type names are the framework's own texts; whatever the system calls them, a name given to
    // SetData is found again under that name.
    class IClipboard
    {
    public:
        // Removes every item.
        virtual bool Clear() = 0;
        // Stores a copy of size bytes under type. Items of other types stay: writers call Clear first.
        virtual bool SetData(const void* data, int size, const char* type) = 0;
        virtual bool HasType(const char* type) const = 0;
        // -1 when there is no clipboard.
        virtual int GetChangeCount() const = 0;
        // A new buffer over the bytes stored under type, deleted by the caller; null when there are none.
        virtual Core::IConstBuffer* GetData(const char* type) const = 0;
        // A new iterator over a snapshot of the type names, deleted by the caller.
        virtual Containers::IConstValueIterator<const char*>* CreateTypesIterator() const = 0;
        virtual ~IClipboard() = default;
    };
} // namespace Pellam::System
