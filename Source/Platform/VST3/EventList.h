#pragma once

#include "Platform/VST3/IAudioProcessor.h"

#include <memory>

namespace Pellam::Platform::VST3
{
    // Events of one process call, in a room fixed at construction: an event beyond it is refused, so adding and
    // clearing never allocate.
    class EventList : public TRefCounted<IEventList>
    {
    public:
        explicit EventList(int32 maxSize);

        int32 getEventCount() override { return m_count; }
        tresult getEvent(int32 index, Event& e) override;
        tresult addEvent(Event& e) override;

        void clear() { m_count = 0; }
        int32 getMaxSize() const { return m_maxSize; }

    private:
        std::unique_ptr<Event[]> m_events;
        int32 m_maxSize;
        int32 m_count = 0;
    };
} // namespace Pellam::Platform::VST3
