#pragma once

// Reading a function that other holders share across threads. The shared object is never changed: an
// incremental change of its content is read into a private clone, and the holder then replaces the whole shared
// item with what was read, so holders of the old item keep evaluating the old function.

#include "Pellam/Serialization/CTypeDeSerializerTester.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <memory>

namespace Pellam::Math
{
    // Reads the polymorphic member name of stream for a holder whose shared object is current (null when the
    // holder is empty). Returns whether the member was read. replace tells the holder to drop its shared item
    // for result (empty when result is null): after a successful read, and after any read from a full stream,
    // which leaves the holder empty when it failed. A failed read from an incremental stream leaves replace
    // false, so that the holder keeps what it shares.
    template <class I>
    bool ReadSharedMember(const Serialization::IReadDataStream& stream, const char* name, const I* current,
                          std::unique_ptr<I>& result, bool& replace)
    {
        Serialization::CTypeDeSerializerTester probe;
        stream.ReadObject(name, probe);

        // Only content, no type: the change applies to a copy of what is shared.
        std::unique_ptr<I> clone;
        if (probe.m_Tested && probe.m_Incremental && !probe.m_HasType && current != nullptr)
            clone.reset(current->Clone());

        I* working = clone.get();
        Serialization::TRuntimeDeSerializer<I> reader(&working);
        const bool read = stream.ReadObject(name, reader);
        // Whatever the reader put in the slot besides the clone is new and ours.
        std::unique_ptr<I> created(working != clone.get() ? working : nullptr);

        result.reset();
        replace = read || !stream.IsIncremental();
        if (read)
            result = working == clone.get() ? std::move(clone) : std::move(created);
        return read;
    }
} // namespace Pellam::Math
