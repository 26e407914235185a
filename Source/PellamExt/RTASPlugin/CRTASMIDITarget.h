#pragma once

#include "Pellam/Audio/MIDI/IMIDITarget.h"

namespace Pellam::Platform::RTAS
{
    class CEffectMIDIRTASBufferedOutputNode;
}

namespace PellamExt::RTASPlugin
{
    // The host's MIDI output for one block, over the library's output node (or none, which refuses everything).
    class CRTASMIDITarget : public Pellam::Audio::MIDI::IMIDITarget
    {
    public:
        explicit CRTASMIDITarget(Pellam::Platform::RTAS::CEffectMIDIRTASBufferedOutputNode* node) : m_Node(node) {}

        // One packet: the time stamp truncated to a sample, at most four bytes. False when the node refuses it.
        bool SendEvent(const Pellam::Audio::MIDI::IConstMIDIEvent& event) override;
        // In order, up to the first refused; true for none.
        bool SendEvents(const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>& events) override;

    private:
        Pellam::Platform::RTAS::CEffectMIDIRTASBufferedOutputNode* m_Node;
    };
} // namespace PellamExt::RTASPlugin
