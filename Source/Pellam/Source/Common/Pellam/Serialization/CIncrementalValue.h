#pragma once

#include "Pellam/Serialization/CIncrementalDataBuffer.h"

#include <memory>

namespace Pellam::Serialization
{
    // A value shared by every snapshot in which it did not change; each holder keeps one reference.
    class CIncrementalValue
    {
    public:
        // Starts with one reference, held by whoever made it.
        explicit CIncrementalValue(const Containers::IConstNamedAttributes* context) : m_Buffer(0, context) {}

        CIncrementalValue(const CIncrementalValue&) = delete;
        CIncrementalValue& operator=(const CIncrementalValue&) = delete;

        void AddRef() { ++m_RefCount; }

        // Destroys the record with its value when the last reference goes.
        void Release()
        {
            if (--m_RefCount == 0)
                delete this;
        }

        int GetRefCount() const { return m_RefCount; }
        CIncrementalDataBuffer& GetBuffer() { return m_Buffer; }
        const CIncrementalDataBuffer& GetBuffer() const { return m_Buffer; }

    private:
        ~CIncrementalValue() = default;

        CIncrementalDataBuffer m_Buffer;
        int m_RefCount = 1;
    };

    struct CIncrementalValueRelease
    {
        void operator()(CIncrementalValue* value) const { value->Release(); }
    };

    // One reference to a record, given back on every exit.
    using CIncrementalValuePtr = std::unique_ptr<CIncrementalValue, CIncrementalValueRelease>;
} // namespace Pellam::Serialization
