#pragma once

#include "Platform/VST3/IAudioProcessor.h"

#include <memory>

namespace Pellam::Platform::VST3
{
    // Parameter changes of one process call, in a room fixed at construction: maxQueues parameters and maxPoints
    // points in all (-1: twice maxQueues and 4096 more). A parameter or point beyond the room is refused, so adding
    // and clearing never allocate.
    class ParameterChanges : public TRefCounted<IParameterChanges>
    {
    public:
        explicit ParameterChanges(int32 maxQueues, int32 maxPoints = -1);

        int32 getParameterCount() override { return m_queueCount; }
        IParamValueQueue* getParameterData(int32 index) override;
        IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

        // Forgets every parameter and point.
        void clearQueue();
        int32 getMaxParameters() const { return m_maxQueues; }
        int32 getMaxPoints() const { return m_maxPoints; }

    private:
        struct Point
        {
            int32 sampleOffset;
            ParamValue value;
            int32 next;
        };

        class Queue : public IParamValueQueue
        {
        public:
            tresult queryInterface(const TUID iid, void** obj) override;
            // Queues belong to their list.
            uint32 addRef() override { return 1; }
            uint32 release() override { return 1; }
            ParamID getParameterId() override { return m_id; }
            int32 getPointCount() override { return m_count; }
            tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
            tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

            ParameterChanges* m_owner = nullptr;
            ParamID m_id = 0;
            int32 m_first = -1;
            int32 m_count = 0;
            int32 m_slot = -1;
            // The point last read, so that reading in order walks the chain once.
            int32 m_cursorIndex = -1;
            int32 m_cursorPoint = -1;
        };

        std::unique_ptr<Queue[]> m_queues;
        std::unique_ptr<Point[]> m_points;
        // Open-addressed index of the queues by parameter ID: queue index or -1.
        std::unique_ptr<int32[]> m_slots;
        uint32 m_slotMask = 0;
        int32 m_maxQueues;
        int32 m_maxPoints;
        int32 m_queueCount = 0;
        int32 m_pointCount = 0;
    };
} // namespace Pellam::Platform::VST3
