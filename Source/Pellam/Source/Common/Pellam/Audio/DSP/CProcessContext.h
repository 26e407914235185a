#pragma once

#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::MIDI
{
    class IConstMIDIEvent;
    class IMIDITarget;
} // namespace Pellam::Audio::MIDI

namespace Pellam::Audio::DSP
{
    class IAudioStream;
    class IConstFilterPropertiesVariations;
    class ITransportInfo;

    // Everything a module gets for one block. Only valid for the call it is passed to: a module keeps no pointer
    // to it or to what it points at.
    struct CProcessContext
    {
        Containers::IVector<IAudioStream>* inputs = nullptr;
        // Null: the module skips the block.
        Containers::IVector<IAudioStream>* outputs = nullptr;
        int samplesCount = 0;
        const IConstFilterPropertiesVariations* variations = nullptr;
        const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiInput = nullptr;
        MIDI::IMIDITarget* midiOutput = nullptr;
        const ITransportInfo* transport = nullptr;
    };
} // namespace Pellam::Audio::DSP
