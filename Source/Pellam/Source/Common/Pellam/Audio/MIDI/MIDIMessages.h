#pragma once

namespace Pellam::Audio::MIDI
{
    class IConstMIDIEvent;
    class IMIDIEvent;

    // The kinds of channel message, by the high nibble of their status byte. The values are stored with
    // assignments and compared as plain integers.
    enum EMessageType
    {
        eNoteOff = 0,
        eNoteOn = 1,
        eControlChange = 2,
        eProgramChange = 3,
        ePitchBend = 4,
        ePolyKeyPressure = 5,
        eChannelPressure = 6,
        // No data, a running-status data byte or a system message.
        eOtherMessage = 7
    };

    // Readers and writers of a message's meaning. Channels are numbered 1 to 16. Data bytes are read and written
    // only within the event's byte count, and values written into them are masked to 7 bits, nothing else being
    // checked. An event without data reads as "nothing" (type 7, channel 0, -1 or 0) and ignores every write.
    int GetMessageType(const IConstMIDIEvent& event);
    // Types 0 to 6 replace the high nibble and keep the channel; any other type changes nothing.
    void SetMessageType(IMIDIEvent& event, int type);
    int GetChannel(const IConstMIDIEvent& event);
    // Only the low four bits of channel - 1 are kept, so 17 writes channel 1; 0 and below change nothing.
    void SetChannel(IMIDIEvent& event, int channel);

    // Data byte 1; -1 when the byte count is 1 or less.
    int GetNoteNumber(const IConstMIDIEvent& event);
    void SetNoteNumber(IMIDIEvent& event, int note);
    // Data byte 2; -1 when the byte count is 2 or less.
    int GetNoteVelocity(const IConstMIDIEvent& event);
    void SetNoteVelocity(IMIDIEvent& event, int velocity);

    int GetControllerNumber(const IConstMIDIEvent& event);
    void SetControllerNumber(IMIDIEvent& event, int controller);
    int GetControllerValue(const IConstMIDIEvent& event);
    void SetControllerValue(IMIDIEvent& event, int value);

    int GetProgramNumber(const IConstMIDIEvent& event);
    void SetProgramNumber(IMIDIEvent& event, int program);

    int GetChannelPressure(const IConstMIDIEvent& event);
    void SetChannelPressure(IMIDIEvent& event, int pressure);

    // -8192 to +8191 from the two 7-bit data bytes, low byte first; 0 when the byte count is 2 or less.
    int GetPitchBend(const IConstMIDIEvent& event);
    void SetPitchBend(IMIDIEvent& event, int value);
} // namespace Pellam::Audio::MIDI
