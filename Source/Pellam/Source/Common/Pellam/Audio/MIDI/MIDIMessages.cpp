/*
 * Reads and writes the fields of a channel message directly in an event's raw bytes. The status
 * byte holds the type in its high nibble and the channel in its low one, so each setter there
 * preserves the other half. The remaining accessors go through data bytes 1 and 2 and do not look
 * at the type: GetNoteNumber and GetControllerNumber return the same byte, so callers check
 * GetMessageType first.
 */
#include "Pellam/Audio/MIDI/MIDIMessages.h"

#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDIEvent.h"

#include <cstdint>

namespace Pellam::Audio::MIDI
{
    namespace
    {
        // Outside 0 to 127, so it cannot be confused with a real data byte.
        constexpr int kNoByte = -1;

        // The pointer is fetched before the count, as every reader of a data byte does.
        int GetDataByte(const IConstMIDIEvent& event, int index)
        {
            const unsigned char* data = event.GetData();
            if (event.GetByteCount() <= index || data == nullptr)
                return kNoByte;
            return data[index] & 0x7F;
        }

        void SetDataByte(IMIDIEvent& event, int index, int value)
        {
            unsigned char* data = event.GetData();
            if (event.GetByteCount() <= index || data == nullptr)
                return;
            // Masking wraps rather than clamps: 200 is stored as 72, and a -1 returned by a getter
            // would be stored as 127.
            data[index] = static_cast<unsigned char>(value & 0x7F);
        }

        // High nibble of each type's status byte, by type.
        constexpr unsigned char kStatusOfType[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0};
    } // namespace

    int GetMessageType(const IConstMIDIEvent& event)
    {
        const unsigned char* data = event.GetData();
        if (data == nullptr)
            return eOtherMessage;
        switch (data[0] & 0xF0)
        {
        case 0x80:
            return eNoteOff;
        case 0x90:
            // A note-on with velocity 0 is reported as a note-on too, although MIDI treats it as a
            // note-off; callers that care must read the velocity.
            return eNoteOn;
        case 0xA0:
            return ePolyKeyPressure;
        case 0xB0:
            return eControlChange;
        case 0xC0:
            return eProgramChange;
        case 0xD0:
            return eChannelPressure;
        case 0xE0:
            return ePitchBend;
        default:
            return eOtherMessage;
        }
    }

    void SetMessageType(IMIDIEvent& event, int type)
    {
        unsigned char* data = event.GetData();
        // The range test also keeps type inside the seven entries of kStatusOfType.
        if (data == nullptr || type < eNoteOff || type > eChannelPressure)
            return;
        // With status 0x83 and type eControlChange this gives 0xB3: new type, same channel.
        data[0] = static_cast<unsigned char>((data[0] & 0x0F) | kStatusOfType[type]);
    }

    int GetChannel(const IConstMIDIEvent& event)
    {
        const unsigned char* data = event.GetData();
        if (data == nullptr)
            return 0;
        return (data[0] & 0x0F) + 1;
    }

    void SetChannel(IMIDIEvent& event, int channel)
    {
        unsigned char* data = event.GetData();
        // Without the lower limit, channel 0 would become -1 and be masked to 15, which is channel
        // 16.
        if (data == nullptr || channel <= 0)
            return;
        data[0] = static_cast<unsigned char>((data[0] & 0xF0) | ((channel - 1) & 0x0F));
    }

    int GetNoteNumber(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 1);
    }

    void SetNoteNumber(IMIDIEvent& event, int note)
    {
        SetDataByte(event, 1, note);
    }

    int GetNoteVelocity(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 2);
    }

    void SetNoteVelocity(IMIDIEvent& event, int velocity)
    {
        SetDataByte(event, 2, velocity);
    }

    int GetControllerNumber(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 1);
    }

    void SetControllerNumber(IMIDIEvent& event, int controller)
    {
        SetDataByte(event, 1, controller);
    }

    int GetControllerValue(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 2);
    }

    void SetControllerValue(IMIDIEvent& event, int value)
    {
        SetDataByte(event, 2, value);
    }

    int GetProgramNumber(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 1);
    }

    void SetProgramNumber(IMIDIEvent& event, int program)
    {
        SetDataByte(event, 1, program);
    }

    int GetChannelPressure(const IConstMIDIEvent& event)
    {
        return GetDataByte(event, 1);
    }

    void SetChannelPressure(IMIDIEvent& event, int pressure)
    {
        SetDataByte(event, 1, pressure);
    }

    int GetPitchBend(const IConstMIDIEvent& event)
    {
        const unsigned char* data = event.GetData();
        // The 0 returned here is also the centre position, so a missing value looks like a wheel
        // at rest.
        if (event.GetByteCount() <= 2 || data == nullptr)
            return 0;
        // Bytes 104 and 71 give 71 * 128 + 104 - 8192 = 1000.
        return (data[2] & 0x7F) * 128 + (data[1] & 0x7F) - 8192;
    }

    void SetPitchBend(IMIDIEvent& event, int value)
    {
        unsigned char* data = event.GetData();
        if (event.GetByteCount() <= 2 || data == nullptr)
            return;
        // Widened so that a value near the int limits cannot overflow on the way to its 7 bits.
        const std::int64_t offset = static_cast<std::int64_t>(value) + 8192;
        // The low byte can come from value itself, since 8192 is a multiple of 128 and leaves the
        // low seven bits alone. For -1 the offset is 8191, stored as 127 and 63.
        data[1] = static_cast<unsigned char>(value & 0x7F);
        data[2] = static_cast<unsigned char>((offset / 128) & 0x7F);
    }
} // namespace Pellam::Audio::MIDI
