/*
 * Translates time and MIDI between the framework's records and the plug-in's. ConvertMIDIInput
 * walks a block's events one sub-block at a time: notes and key pressure go through ToVST3Event
 * into m_inputEvents, and the rest goes to AddMIDIParamChange, which adds points to
 * m_inputParamChanges where the plug-in has a parameter for it. FromVST3Event is the way back for
 * single events. FillProcessContext describes the transport, and AdvanceProcessContext moves such
 * a record on by a number of samples. The framework counts channels from 1 and the plug-in from 0,
 * so the conversions shift them.
 */
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDIEvent.h"
#include "Pellam/Audio/MIDI/MIDIMessages.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/System/CPreciseCPUWatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellam::Audio::VST3Host
{
    namespace VST3 = Platform::VST3;

    namespace VST3AudioProcessorEventsDetail
    {
        // 1 / 127: the data byte 127 becomes 1.0 and 64 about 0.504.
        constexpr double kVelocityScale = 0.007874015748031496;
        // 1 / 16384, for a 14-bit bend: the centre 8192 becomes exactly 0.5 and the top value
        // 16383 stays just below 1.
        constexpr double kBendScale = 0.00006103515625;
        // Controller numbers above the 127 that a MIDI data byte can hold; they stand for messages
        // that are not controllers but share the same route.
        constexpr std::int16_t kAfterTouch = 128;
        constexpr std::int16_t kPitchBend = 129;
        constexpr std::int16_t kCtrlProgramChange = 130;
        constexpr std::int16_t kCtrlPolyPressure = 131;

        // A 0..1 value as a 7-bit data byte: clamped, NaN as 0, halves rounded up.
        int ToDataByte(double value)
        {
            const double scaled = value * 127.0;
            // The negated comparison catches NaN along with zero and negative values. 0.5 scales
            // to 63.5 and becomes 64, while 2.0 is cut to 127.
            if (!(scaled > 0.0))
                return 0;
            return static_cast<int>(std::floor(std::min(scaled, 127.0) + 0.5));
        }

        // Plug-in channels 0 to 15 become 1 to 16. Anything else lands on channel 1, so the event
        // is kept.
        int ToChannel(std::int16_t channel)
        {
            return channel >= 0 && channel < 16 ? channel + 1 : 1;
        }

        // A time stamp as a whole sample offset; false for a negative or not-a-number stamp.
        bool ToOffset(double stamp, std::int32_t& offset)
        {
            // Casting a double that the integer cannot hold is undefined, hence the upper bound;
            // the negated test refuses NaN. A fraction is cut off below: 12.9 gives 12.
            if (!(stamp >= 0.0) || stamp >= 2147483647.0)
                return false;
            offset = static_cast<std::int32_t>(stamp);
            return true;
        }
    } // namespace VST3AudioProcessorEventsDetail

    void CVST3AudioProcessor::FillProcessContext(const DSP::ITransportInfo* transport,
                                                 VST3::ProcessContext& context) const
    {
        // Fields that are not filled in below read as 0. Without a transport that is everything
        // but the sample rate, the system time and its flag.
        std::memset(&context, 0, sizeof context);
        context.sampleRate = m_sampleRate;
        if (transport != nullptr)
        {
            context.state = VST3::ProcessContext::kProjectTimeMusicValid | VST3::ProcessContext::kTempoValid |
                            VST3::ProcessContext::kBarPositionValid | VST3::ProcessContext::kTimeSigValid;
            context.projectTimeSamples = transport->GetSamplePosition();
            context.tempo = transport->GetTempo();
            context.timeSigNumerator = transport->GetTimeSigNumerator();
            context.timeSigDenominator = transport->GetTimeSigDenominator();
            context.projectTimeMusic = transport->GetQuarterNotePosition();
            context.barPositionMusic = transport->GetBarStartPosition();
            if (transport->IsPlaying())
                context.state |= VST3::ProcessContext::kPlaying;
            if (transport->IsRecording())
                context.state |= VST3::ProcessContext::kRecording;
            if (transport->IsCycleActive())
            {
                context.cycleStartMusic = transport->GetCycleStart();
                context.cycleEndMusic = transport->GetCycleEnd();
                context.state |= VST3::ProcessContext::kCycleValid | VST3::ProcessContext::kCycleActive;
            }
        }
        context.systemTime = static_cast<std::int64_t>(System::CPreciseCPUWatch::GetClockTicks());
        context.state |= VST3::ProcessContext::kSystemTimeValid;
    }

    void CVST3AudioProcessor::AdvanceProcessContext(VST3::ProcessContext& context, int samples)
    {
        const double rate = context.sampleRate;
        // A stopped transport keeps its position, while the system time further down moves on
        // either way.
        if ((context.state & (VST3::ProcessContext::kPlaying | VST3::ProcessContext::kRecording)) != 0)
        {
            context.projectTimeSamples += samples;
            if (rate > 1.0)
            {
                const double seconds = samples / rate;
                double elapsed = 0.0;
                double bar = 0.0;
                // A denominator of 0 must not reach the division below; the numerator alone then
                // serves as the bar length.
                if (context.timeSigDenominator == 0)
                {
                    elapsed = seconds * context.tempo / 60.0;
                    bar = context.timeSigNumerator;
                }
                else
                {
                    elapsed = seconds * context.tempo / 60.0 * 4.0 / context.timeSigDenominator;
                    // Bar length in quarter notes: 4/4 gives 4 and 6/8 gives 3.
                    bar = 4.0 * context.timeSigNumerator / context.timeSigDenominator;
                }
                context.projectTimeMusic += elapsed;
                // A bar of no length or an infinite position would keep the loop below from ending
                // properly.
                if (bar > 0.0 && std::isfinite(context.projectTimeMusic))
                {
                    // The bar start moves in whole bars until one more would pass the position:
                    // with bars of 4, a start of 8 and a position of 12.3 it becomes 12.
                    while (context.barPositionMusic + bar <= context.projectTimeMusic)
                    {
                        const double moved = context.barPositionMusic + bar;
                        // At very large positions the added bar is lost in rounding; the sum then
                        // equals the old value and the loop would never end.
                        if (moved == context.barPositionMusic)
                            break;
                        context.barPositionMusic = moved;
                    }
                }
            }
        }
        if (rate > 1.0)
        {
            const double nanoseconds = samples / rate * 1000000000.0;
            // Keeps the conversion within a 64-bit integer, whose limit is about 9.22e18. 512
            // samples at 48000 Hz add 10666666 ns, the fraction being cut off.
            if (std::isfinite(nanoseconds) && std::fabs(nanoseconds) < 9.0e18)
                context.systemTime += static_cast<std::int64_t>(nanoseconds);
        }
    }

    // On false, out holds no usable event, though it has been cleared and stamped. The offset
    // counts from the start of the whole block; ConvertMIDIInput makes it relative to the
    // sub-block for the events it queues.
    bool CVST3AudioProcessor::ToVST3Event(const MIDI::IConstMIDIEvent& event, VST3::Event& out)
    {
        namespace Detail = VST3AudioProcessorEventsDetail;
        std::memset(&out, 0, sizeof out);
        const double stamp = event.GetTimeStamp();
        // NaN fails the comparison and takes offset 0, as does a stamp the cast could not
        // represent.
        out.sampleOffset = stamp > -2147483648.0 && stamp < 2147483647.0 ? static_cast<std::int32_t>(stamp) : 0;
        const auto channel = static_cast<std::int16_t>(MIDI::GetChannel(event) - 1);
        switch (MIDI::GetMessageType(event))
        {
        case MIDI::eNoteOff:
            out.type = VST3::Event::kNoteOffEvent;
            out.noteOff.channel = channel;
            out.noteOff.pitch = static_cast<std::int16_t>(MIDI::GetNoteNumber(event));
            out.noteOff.velocity =
                static_cast<float>(std::max(MIDI::GetNoteVelocity(event), 0) * Detail::kVelocityScale);
            return true;
        case MIDI::eNoteOn:
            out.type = VST3::Event::kNoteOnEvent;
            out.noteOn.channel = channel;
            out.noteOn.pitch = static_cast<std::int16_t>(MIDI::GetNoteNumber(event));
            out.noteOn.velocity =
                static_cast<float>(std::max(MIDI::GetNoteVelocity(event), 0) * Detail::kVelocityScale);
            return true;
        case MIDI::ePolyKeyPressure:
            out.type = VST3::Event::kPolyPressureEvent;
            out.polyPressure.channel = channel;
            out.polyPressure.pitch = static_cast<std::int16_t>(MIDI::GetNoteNumber(event));
            out.polyPressure.pressure =
                static_cast<float>(std::max(MIDI::GetNoteVelocity(event), 0) * Detail::kVelocityScale);
            return true;
        // Controller, program, bend and channel pressure messages all become the one legacy
        // controller event, told apart by controlNumber. ConvertMIDIInput does not queue this type
        // and offers such messages to AddMIDIParamChange instead.
        case MIDI::eControlChange:
            out.type = VST3::Event::kLegacyMIDICCOutEvent;
            out.midiCCOut.controlNumber = static_cast<std::uint8_t>(std::max(MIDI::GetControllerNumber(event), 0));
            out.midiCCOut.channel = static_cast<std::int8_t>(channel);
            out.midiCCOut.value = static_cast<std::int8_t>(std::max(MIDI::GetControllerValue(event), 0));
            return true;
        case MIDI::eProgramChange:
            out.type = VST3::Event::kLegacyMIDICCOutEvent;
            out.midiCCOut.controlNumber = static_cast<std::uint8_t>(Detail::kCtrlProgramChange);
            out.midiCCOut.channel = static_cast<std::int8_t>(channel);
            out.midiCCOut.value = static_cast<std::int8_t>(std::max(MIDI::GetProgramNumber(event), 0));
            return true;
        case MIDI::ePitchBend:
            // The two data bytes are read directly below, so a shorter message is refused.
            if (event.GetByteCount() < 3)
                return false;
            out.type = VST3::Event::kLegacyMIDICCOutEvent;
            out.midiCCOut.controlNumber = static_cast<std::uint8_t>(Detail::kPitchBend);
            out.midiCCOut.channel = static_cast<std::int8_t>(channel);
            // Low 7 bits first, then the high ones: the centre 8192 is sent as value 0 and value2
            // 64.
            out.midiCCOut.value = static_cast<std::int8_t>(event.GetData()[1] & 0x7F);
            out.midiCCOut.value2 = static_cast<std::int8_t>(event.GetData()[2] & 0x7F);
            return true;
        case MIDI::eChannelPressure:
            out.type = VST3::Event::kLegacyMIDICCOutEvent;
            out.midiCCOut.controlNumber = static_cast<std::uint8_t>(Detail::kAfterTouch);
            out.midiCCOut.channel = static_cast<std::int8_t>(channel);
            out.midiCCOut.value = static_cast<std::int8_t>(std::max(MIDI::GetChannelPressure(event), 0));
            return true;
        default:
            return false;
        }
    }

    // The reverse of ToVST3Event. On false, out has already been cleared and stamped, so a caller
    // has to drop it.
    bool CVST3AudioProcessor::FromVST3Event(const VST3::Event& event, MIDI::IMIDIEvent& out)
    {
        namespace Detail = VST3AudioProcessorEventsDetail;
        out.SetByteCount(3);
        out.SetTimeStamp(event.sampleOffset);
        unsigned char* data = out.GetData();
        std::memset(data, 0, 4);
        // A plug-in's pitch is a 16-bit number, but a note has to fit a data byte: 200 becomes 127
        // and -1 becomes 0.
        const auto note = [](std::int16_t pitch) { return static_cast<int>(std::clamp<std::int16_t>(pitch, 0, 127)); };
        switch (event.type)
        {
        case VST3::Event::kNoteOnEvent:
            data[0] = 0x90;
            MIDI::SetNoteNumber(out, note(event.noteOn.pitch));
            MIDI::SetNoteVelocity(out, Detail::ToDataByte(event.noteOn.velocity));
            MIDI::SetChannel(out, Detail::ToChannel(event.noteOn.channel));
            return true;
        case VST3::Event::kNoteOffEvent:
            data[0] = 0x80;
            MIDI::SetNoteNumber(out, note(event.noteOff.pitch));
            MIDI::SetNoteVelocity(out, Detail::ToDataByte(event.noteOff.velocity));
            MIDI::SetChannel(out, Detail::ToChannel(event.noteOff.channel));
            return true;
        case VST3::Event::kPolyPressureEvent:
            data[0] = 0xA0;
            MIDI::SetNoteNumber(out, note(event.polyPressure.pitch));
            MIDI::SetNoteVelocity(out, Detail::ToDataByte(event.polyPressure.pressure));
            MIDI::SetChannel(out, Detail::ToChannel(event.polyPressure.channel));
            return true;
        case VST3::Event::kLegacyMIDICCOutEvent: {
            const int number = event.midiCCOut.controlNumber;
            const int value = event.midiCCOut.value;
            const int value2 = event.midiCCOut.value2;
            // Numbers 128 to 131 select a different MIDI message, 0 to 127 are controllers, and
            // the rest, 132 to 255, is refused.
            if (number == Detail::kAfterTouch)
            {
                data[0] = 0xD0;
                MIDI::SetChannelPressure(out, value);
            }
            else if (number == Detail::kPitchBend)
            {
                data[0] = 0xE0;
                // The values are signed bytes; the mask keeps the top bit clear, which in MIDI
                // marks a status byte.
                data[1] = static_cast<unsigned char>(value & 0x7F);
                data[2] = static_cast<unsigned char>(value2 & 0x7F);
            }
            else if (number == Detail::kCtrlProgramChange)
            {
                data[0] = 0xC0;
                MIDI::SetProgramNumber(out, value);
            }
            else if (number == Detail::kCtrlPolyPressure)
            {
                data[0] = 0xA0;
                // Here value is the note and value2 its pressure.
                data[1] = static_cast<unsigned char>(value & 0x7F);
                data[2] = static_cast<unsigned char>(value2 & 0x7F);
            }
            else if (number >= 0 && number <= 127)
            {
                data[0] = 0xB0;
                MIDI::SetControllerNumber(out, number);
                MIDI::SetControllerValue(out, value);
            }
            else
            {
                return false;
            }
            MIDI::SetChannel(out, Detail::ToChannel(event.midiCCOut.channel));
            return true;
        }
        default:
            return false;
        }
    }

    // Answers whether at least one point went into m_inputParamChanges; a message for which the
    // plug-in has no parameter adds nothing.
    bool CVST3AudioProcessor::AddMIDIParamChange(const MIDI::IConstMIDIEvent& event)
    {
        namespace Detail = VST3AudioProcessorEventsDetail;
        std::int32_t offset = 0;
        if (!Detail::ToOffset(event.GetTimeStamp(), offset))
            return false;
        const auto channel = static_cast<std::int16_t>(MIDI::GetChannel(event) - 1);
        const int type = MIDI::GetMessageType(event);
        bool added = false;
        if (type == MIDI::eControlChange || type == MIDI::eChannelPressure || type == MIDI::ePitchBend)
        {
            std::int16_t controller = 0;
            double value = 0.0;
            if (type == MIDI::eControlChange)
            {
                if (MIDI::GetControllerNumber(event) < 0)
                    return false;
                controller = static_cast<std::int16_t>(MIDI::GetControllerNumber(event));
                value = std::max(MIDI::GetControllerValue(event), 0) * Detail::kVelocityScale;
            }
            else if (type == MIDI::eChannelPressure)
            {
                controller = Detail::kAfterTouch;
                value = std::max(MIDI::GetChannelPressure(event), 0) * Detail::kVelocityScale;
            }
            else
            {
                controller = Detail::kPitchBend;
                // The bend is centred on 0, so adding 8192 makes its range start at 0: no bend
                // gives 0.5 and 8191 gives about 0.99994.
                value = (MIDI::GetPitchBend(event) + 8192) * Detail::kBendScale;
            }
            if (m_midiMapping == nullptr)
                return false;
            // Each event bus may assign the controller to a parameter of its own, so one message
            // can add several points. A bus without an assignment is passed over and does not stop
            // the rest.
            for (std::int32_t bus = 0; bus < m_eventInputBusCount; ++bus)
            {
                VST3::ParamID id = 0;
                if (m_midiMapping->getMidiControllerAssignment(bus, channel, controller, id) != VST3::kResultOk)
                    continue;
                VST3::int32 queueIndex = 0;
                VST3::IParamValueQueue* queue = m_inputParamChanges->addParameterData(id, queueIndex);
                VST3::int32 pointIndex = 0;
                if (queue != nullptr && queue->addPoint(offset, value, pointIndex) == VST3::kResultOk)
                    added = true;
            }
            return added;
        }
        // A program change has no controller number to map. The channel leads to a unit instead,
        // and the parameters of that unit marked as program changes take the program.
        if (type != MIDI::eProgramChange || m_controller == nullptr)
            return false;
        void* object = nullptr;
        // A successful queryInterface hands out a reference, which units->release() below gives
        // back. Every path after this test has to reach that call.
        if (m_controller->queryInterface(VST3::IUnitInfo::iid, &object) != VST3::kResultOk || object == nullptr)
            return false;
        auto* units = static_cast<VST3::IUnitInfo*>(object);
        VST3::UnitID unit = 0;
        if (units->getUnitByBus(VST3::kEvent, VST3::kInput, 0, channel, unit) == VST3::kResultOk)
        {
            const int program = MIDI::GetProgramNumber(event);
            const int count = CVST3HostParamsAdapter::ClampParamCount(m_controller->getParameterCount());
            for (int i = 0; i < count; ++i)
            {
                VST3::ParameterInfo info{};
                if (m_controller->getParameterInfo(i, info) != VST3::kResultOk || info.unitId != unit ||
                    (info.flags & VST3::ParameterInfo::kIsProgramChange) == 0)
                    continue;
                // stepCount is the divisor below, so 0 is ruled out, and a program above it would
                // exceed the normalised range of 0 to 1.
                if (info.stepCount <= 0 || program < 0 || program > info.stepCount)
                    continue;
                VST3::int32 queueIndex = 0;
                VST3::IParamValueQueue* queue = m_inputParamChanges->addParameterData(info.id, queueIndex);
                VST3::int32 pointIndex = 0;
                // With stepCount 4, program 1 becomes 0.25 and program 4 becomes 1.0.
                if (queue != nullptr && queue->addPoint(offset, static_cast<double>(program) / info.stepCount,
                                                        pointIndex) == VST3::kResultOk)
                    added = true;
            }
        }
        units->release();
        return added;
    }

    // next belongs to the caller and carries over from one sub-block to the following one, so no
    // event is taken twice. Events are expected in the order of their stamps: the walk stops at
    // the first one that lies ahead, and an earlier one behind it waits too. changed is only
    // raised here, never cleared.
    void CVST3AudioProcessor::ConvertMIDIInput(const DSP::CProcessContext& context, int& next, int start, int length,
                                               int samples, bool& changed)
    {
        if (context.midiInput == nullptr)
            return;
        // The limit applies to the whole block, not to a sub-block; events past it are not looked
        // at.
        const int count = std::min(context.midiInput->GetCount(), kMaxEvents);
        const int end = start + length;
        for (; next < count; ++next)
        {
            const MIDI::IConstMIDIEvent& event = context.midiInput->GetItem(next);
            const double stamp = event.GetTimeStamp();
            // Negative, not-a-number and beyond-the-block stamps are dropped.
            if (!(stamp >= 0.0) || stamp >= samples)
                continue;
            // Later events wait for their sub-block.
            if (stamp >= end)
                break;
            VST3::Event converted{};
            // ToVST3Event also succeeds for controllers, so its answer alone is not enough: only
            // these three types go to the event list.
            if (ToVST3Event(event, converted) &&
                (converted.type == VST3::Event::kNoteOnEvent || converted.type == VST3::Event::kNoteOffEvent ||
                 converted.type == VST3::Event::kPolyPressureEvent))
            {
                // The plug-in counts from the start of its process call: a note at sample 1500 in
                // a sub-block that starts at 1024 gets offset 476.
                converted.sampleOffset -= start;
                m_inputEvents->addEvent(converted);
                continue;
            }
            if (AddMIDIParamChange(event))
                changed = true;
        }
    }
} // namespace Pellam::Audio::VST3Host
