#pragma once

#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"

#include <cstdint>

namespace Pellam::Audio::Plugin
{
    struct SMIDICCMessageData
    {
        std::int32_t channel; // 1 to 16
        std::int32_t number;  // controller 0 to 127
        std::int32_t value;   // 0 to 127
    };

    class IMIDICCMessage : public virtual IConstMIDICCMessage
    {
    public:
        virtual void SetChannel(int channel) = 0;
        virtual void SetNumber(int number) = 0;
        virtual void SetValue(int value) = 0;
        // With force, the changed event fires even when nothing differs.
        virtual void SetFrom(const IConstMIDICCMessage& source, bool force) = 0;
        virtual void Set(const SMIDICCMessageData& data, bool force) = 0;
    };
} // namespace Pellam::Audio::Plugin
