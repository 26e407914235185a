#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Graphics/NativeTypes.h"

#include <atomic>
#include <cstdint>

namespace Pellam::Graphics
{
    // What every holder of one bitmap shares: the bitmaps over it and the images made from it. Whoever takes the
    // count from 1 to 0 releases the context (when owned), frees the pixel memory (when owned) and the record.
    class CSharedBitmapData
    {
    public:
        CSharedBitmapData(CGContextRef context, bool ownsContext) : m_ownsContext(ownsContext), m_context(context) {}
        CSharedBitmapData(const CSharedBitmapData&) = delete;
        CSharedBitmapData& operator=(const CSharedBitmapData&) = delete;

        // Drops one share; the last one frees everything. May run on any thread.
        static void Release(CSharedBitmapData* record);

        // The holders own the context and the memory it reports.
        bool m_ownsContext;
        // Notified each time a further share is taken, on the thread that takes it.
        Core::CEventProvider m_imageCreatedEvent;
        CGContextRef m_context;
        std::atomic<std::int32_t> m_imageCount{1};
    };
} // namespace Pellam::Graphics
