/*
 * Keeps one plug-in instance's state towards its host and supplies the default answers to the
 * host's requests. A restored controls chunk and a user edit both set values through
 * SetControlValueFromHost, which CEffectProcess passes to the overridable SetControlValue and so
 * to StoreControlValue and the change counter. A chunk is declared by id, asked for its size, then
 * written or read as a header followed by 32-bit fields. HostConnect supplies the effect type,
 * set-up and callbacks that the stem formats, control events, host commands and MIDI linking
 * depend on.
 */
#include "Platform/RTAS/CEffectProcess.h"

#include "Platform/RTAS/CEffectType.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace Pellam::Platform::RTAS
{
    namespace EffectProcessDetail
    {
        constexpr long kDefaultMaxBlockSize = 32;
        // 'midi': the instance, node and OMS node ids.
        constexpr long kMIDIChunkSize = kChunkHeaderSize + 3 * 4;
        // A 32-bit control id followed by its 32-bit value.
        constexpr long kControlsChunkEntrySize = 8;

        // Goes through memcpy because a position in a chunk need not be aligned for a 32-bit read.
        // The bytes keep the machine's own order, as WriteInt32 stores them.
        std::int32_t ReadInt32(const unsigned char* at)
        {
            std::int32_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }

        void WriteInt32(unsigned char* at, std::int32_t value)
        {
            std::memcpy(at, &value, sizeof value);
        }

        // The size counts the whole record, header included, which is why the readers subtract
        // kChunkHeaderSize before they measure the data.
        void WriteHeader(SChunkRecord* record, long size, TypeCode id)
        {
            record->size = static_cast<std::int32_t>(size);
            record->id = id;
        }
    } // namespace EffectProcessDetail

    // ---- CProcess.

    CProcess::CProcess() = default;

    CProcess::~CProcess() = default;

    int CProcess::AddControl(CPluginControl* control)
    {
        // Owned before the vector grows, so the control is released even if push_back throws.
        std::unique_ptr<CPluginControl> owned(control);
        if (owned == nullptr)
            return 0;
        m_Controls.push_back(std::move(owned));
        return GetNumControls();
    }

    CPluginControl* CProcess::GetControl(long index) const
    {
        // Index 1 is slot 0. An index of 0, a negative one or one past the count gives null, which
        // the callers turn into kResultFailed.
        return index >= 1 && index <= GetNumControls() ? m_Controls[static_cast<std::size_t>(index - 1)].get()
                                                       : nullptr;
    }

    void CProcess::ExcludeFromControlsChunk(TypeCode id)
    {
        // Tested first so that an id excluded twice is listed once.
        if (IsInControlsChunk(id))
            m_ExcludedFromChunk.push_back(id);
    }

    bool CProcess::IsInControlsChunk(TypeCode id) const
    {
        return std::find(m_ExcludedFromChunk.begin(), m_ExcludedFromChunk.end(), id) == m_ExcludedFromChunk.end();
    }

    void CProcess::AddAuxOutputStem(const CAOSInfo& stem)
    {
        m_AuxOutputStems.push_back(stem);
    }

    // Counts from 0, unlike the controls. The pointer leads into the vector, so a later
    // AddAuxOutputStem can invalidate it.
    const CAOSInfo* CProcess::GetAuxOutputStem(int index) const
    {
        return index >= 0 && index < GetNumAuxOutputStems() ? &m_AuxOutputStems[static_cast<std::size_t>(index)]
                                                            : nullptr;
    }

    RTASResult CProcess::StoreControlValue(long index, long value)
    {
        CPluginControl* control = GetControl(index);
        if (control == nullptr)
            return kResultFailed;
        control->SetValue(value);
        // Counts every successful store, even of the value the control already had; a bad index
        // returns earlier and leaves the counter alone.
        IncrementChangeCounter();
        return kResultOK;
    }

    RTASResult CProcess::SetControlValueAsUserEdit(long index, long value)
    {
        if (GetControl(index) == nullptr)
            return kResultFailed;
        // The touch has to precede the change and the release has to end it, so that the host sees
        // one complete gesture. All three events carry the requested value, and the release goes
        // out whatever the set returned.
        SendControlEvent(RTAS_CONTROL_TOUCH, index, value);
        const RTASResult result = SetControlValueFromHost(index, value);
        SendControlEvent(RTAS_CONTROL_EDIT, index, value);
        SendControlEvent(RTAS_CONTROL_RELEASE, index, value);
        return result;
    }

    // Opens a gesture without changing anything: the event carries the control's current value.
    // ReleaseControl is its counterpart and reports the value reached by then.
    RTASResult CProcess::TouchControl(long index)
    {
        const CPluginControl* control = GetControl(index);
        if (control == nullptr)
            return kResultFailed;
        SendControlEvent(RTAS_CONTROL_TOUCH, index, control->GetValue());
        return kResultOK;
    }

    RTASResult CProcess::ReleaseControl(long index)
    {
        const CPluginControl* control = GetControl(index);
        if (control == nullptr)
            return kResultFailed;
        SendControlEvent(RTAS_CONTROL_RELEASE, index, control->GetValue());
        return kResultOK;
    }

    void CProcess::SendControlEvent(int event, long index, long value) const
    {
        const RTASHostCallbacks& callbacks = m_Setup.callbacks;
        // Without a callback the event is dropped, and TouchControl and ReleaseControl still
        // answer kResultOK.
        if (callbacks.controlEvent != nullptr)
            callbacks.controlEvent(callbacks.context, event, static_cast<std::int32_t>(index),
                                   static_cast<std::int32_t>(value));
    }

    // Declaring an id again replaces its name and size in place, so its index and its last
    // answered size stay as they were. A new id goes to the end with a last answer of 0.
    void CProcess::DeclareChunk(TypeCode id, const char* name, long size)
    {
        for (SChunkDeclaration& chunk : m_Chunks)
        {
            if (chunk.id == id)
            {
                chunk.name = name != nullptr ? name : "";
                chunk.size = size;
                return;
            }
        }
        m_Chunks.push_back({id, name != nullptr ? name : "", size, 0});
    }

    TypeCode CProcess::GetChunkID(int index) const
    {
        return index >= 0 && index < GetNumChunks() ? m_Chunks[static_cast<std::size_t>(index)].id : 0;
    }

    // The text belongs to the declaration: declaring another chunk, or the same id again, can
    // invalidate the pointer.
    const char* CProcess::GetChunkName(int index) const
    {
        return index >= 0 && index < GetNumChunks() ? m_Chunks[static_cast<std::size_t>(index)].name.c_str() : "";
    }

    bool CProcess::IsChunkDeclared(TypeCode id) const
    {
        return std::any_of(m_Chunks.begin(), m_Chunks.end(), [id](const SChunkDeclaration& c) { return c.id == id; });
    }

    long CProcess::GetMaxBlockSize() const
    {
        return m_Setup.maxBlockSize > 0 ? m_Setup.maxBlockSize : EffectProcessDetail::kDefaultMaxBlockSize;
    }

    int CProcess::GetInputStemFormat() const
    {
        return m_Type != nullptr ? m_Type->GetInputStemFormat() : -1;
    }

    int CProcess::GetOutputStemFormat() const
    {
        return m_Type != nullptr ? m_Type->GetOutputStemFormat() : -1;
    }

    void CProcess::HostConnect(const CEffectType& type, const RTASInstanceSetup& setup, std::uint32_t hostVersion)
    {
        // Only the address is kept, so the type has to outlive the process.
        m_Type = &type;
        m_HostVersion = hostVersion;
        if (hostVersion >= 2)
            m_Setup = setup;
        else
        {
            // An older host's set-up ends before the callbacks it does not know.
            constexpr std::size_t kFirstVersionSize =
                offsetof(RTASInstanceSetup, callbacks) + offsetof(RTASHostCallbacks, hostCommand);
            // Reset first, so that hostCommand and whatever lies behind it keep their defaults;
            // copying the full structure would read past the end of what an older host passed.
            m_Setup = RTASInstanceSetup{};
            std::memcpy(static_cast<void*>(&m_Setup), &setup, kFirstVersionSize);
        }
        // The rate moves to its own atomic, where SetSampleRate can change it later without
        // touching m_Setup.
        StoreSampleRate(m_Setup.sampleRate);
    }

    RTASResult CProcess::SendHostCommand(long command, const TypeCode* codes, int count)
    {
        const RTASHostCallbacks& callbacks = m_Setup.callbacks;
        // Null codes are accepted only with a count of 0, for a command that has none.
        if (m_HostVersion < 2 || callbacks.hostCommand == nullptr || count < 0 || (codes == nullptr && count > 0))
            return kResultFailed;
        return callbacks.hostCommand(callbacks.context, static_cast<int32_t>(command), codes, count) == RTAS_OK
                   ? kResultOK
                   : kResultFailed;
    }

    void CProcess::HostSetTransport(const RTASTransport& transport)
    {
        m_Transport = transport;
    }

    // Keeps the pointer rather than a copy, so the packets must stay valid until HostEndBlock
    // clears the block. The count is clamped to 0 through kMIDIBufferPackets: -3 becomes 0, and
    // anything above the limit is cut to it. The answer tells how many were taken.
    int CProcess::HostSetMIDIInput(const SMIDIPacket* packets, int count)
    {
        if (m_MIDIContext == nullptr)
            return 0;
        const int taken = packets != nullptr ? std::clamp(count, 0, kMIDIBufferPackets) : 0;
        m_MIDIContext->m_Block.packets = packets;
        m_MIDIContext->m_Block.count = taken;
        return taken;
    }

    int CProcess::HostReadMIDIOutput(SMIDIPacket* packets, int room)
    {
        if (m_MIDIContext == nullptr || m_MIDIContext->m_Output == nullptr)
            return 0;
        return m_MIDIContext->m_Output->Drain(packets, room);
    }

    void CProcess::HostAnswerChunkSize(TypeCode id, long size)
    {
        for (SChunkDeclaration& chunk : m_Chunks)
            if (chunk.id == id)
                chunk.lastAnswer = size;
    }

    // Gives 0 for an undeclared id and for one whose size was never answered, so 0 means that no
    // room is known yet.
    long CProcess::HostLastChunkSize(TypeCode id) const
    {
        for (const SChunkDeclaration& chunk : m_Chunks)
            if (chunk.id == id)
                return chunk.lastAnswer;
        return 0;
    }

    bool CProcess::MakeMIDIContext()
    {
        if (!HostAllowsMIDI(RTAS_MIDI_ENVIRONMENT))
            return false;
        // Linking again keeps the existing context, so nodes already made on it stay attached to a
        // live object.
        if (m_MIDIContext == nullptr)
            m_MIDIContext = std::make_unique<CMIDIContext>(*this);
        return true;
    }

    // Four bytes hold the entry count, then come eight per included control. With three controls,
    // one of them excluded, that is 4 + 2 * 8 = 20 bytes after the header.
    long CProcess::ControlsChunkSize() const
    {
        long entries = 0;
        for (const auto& control : m_Controls)
            if (IsInControlsChunk(control->GetID()))
                ++entries;
        return kChunkHeaderSize + 4 + entries * EffectProcessDetail::kControlsChunkEntrySize;
    }

    // The record must have room for ControlsChunkSize bytes; nothing here checks it.
    void CProcess::WriteControlsChunk(SChunkRecord* record) const
    {
        namespace Detail = EffectProcessDetail;
        const long size = ControlsChunkSize();
        Detail::WriteHeader(record, size, kControlsChunk);
        unsigned char* at = ChunkData(record);
        // Gets the entry count back from the size: 20 bytes of data give (20 - 4) / 8 = 2. The
        // loop below must skip the same controls as ControlsChunkSize, or count and entries would
        // disagree.
        Detail::WriteInt32(at,
                           static_cast<std::int32_t>((size - kChunkHeaderSize - 4) / Detail::kControlsChunkEntrySize));
        at += 4;
        for (const auto& control : m_Controls)
        {
            if (!IsInControlsChunk(control->GetID()))
                continue;
            Detail::WriteInt32(at, static_cast<std::int32_t>(control->GetID()));
            Detail::WriteInt32(at + 4, static_cast<std::int32_t>(control->GetValue()));
            at += Detail::kControlsChunkEntrySize;
        }
    }

    // Both checks come before the first value is set, so a refused record changes no control.
    bool CProcess::ReadControlsChunk(const SChunkRecord* record)
    {
        namespace Detail = EffectProcessDetail;
        if (record->size < kChunkHeaderSize + 4)
            return false;
        const unsigned char* at = ChunkData(record);
        const long count = Detail::ReadInt32(at);
        // Divides the room instead of multiplying the count, so a huge count cannot overflow. With
        // 20 bytes of data at most 2 entries pass; surplus bytes are ignored.
        if (count < 0 || count > (record->size - kChunkHeaderSize - 4) / Detail::kControlsChunkEntrySize)
            return false;
        at += 4;
        for (long entry = 0; entry < count; ++entry, at += Detail::kControlsChunkEntrySize)
        {
            const TypeCode id = static_cast<TypeCode>(Detail::ReadInt32(at));
            // Matches by id rather than position, so a chunk still loads after controls were
            // reordered or added. Unknown and excluded ids are skipped, and the first control with
            // the id takes the value.
            for (int index = 1; index <= GetNumControls(); ++index)
            {
                if (GetControl(index)->GetID() == id && IsInControlsChunk(id))
                {
                    // Takes the virtual route instead of storing directly, so that a restored
                    // master bypass value also switches bypass and a plug-in's override sees the
                    // change.
                    SetControlValueFromHost(index, Detail::ReadInt32(at + 4));
                    break;
                }
            }
        }
        return true;
    }

    // ---- CEffectProcess.

    CEffectProcess::CEffectProcess()
    {
        DeclareChunk(kMIDIConnectionChunk, "MIDI Connection Data", EffectProcessDetail::kMIDIChunkSize);
        // The size is given as -1 because it depends on controls that are added and excluded
        // later; GetChunkSize works it out on request.
        DeclareChunk(kControlsChunk, "Complete Controls State", -1);
    }

    CEffectProcess::~CEffectProcess() = default;

    RTASResult CEffectProcess::GetChunkSize(TypeCode id, long* size)
    {
        if (size == nullptr)
            return kResultFailed;
        if (id == kMIDIConnectionChunk)
            *size = EffectProcessDetail::kMIDIChunkSize;
        else if (id == kControlsChunk)
            *size = ControlsChunkSize();
        else
            return kResultFailed;
        return kResultOK;
    }

    RTASResult CEffectProcess::GetChunk(TypeCode id, SChunkRecord* record)
    {
        namespace Detail = EffectProcessDetail;
        if (record == nullptr)
            return kResultFailed;
        if (id == kMIDIConnectionChunk)
        {
            // The three ids follow the header at offsets 0, 4 and 8; SetChunk reads them back from
            // the same places.
            Detail::WriteHeader(record, Detail::kMIDIChunkSize, id);
            unsigned char* at = ChunkData(record);
            Detail::WriteInt32(at, m_MIDIInstanceID);
            Detail::WriteInt32(at + 4, m_MIDINodeID);
            Detail::WriteInt32(at + 8, m_MIDIOMSNodeID);
            return kResultOK;
        }
        if (id == kControlsChunk)
        {
            WriteControlsChunk(record);
            return kResultOK;
        }
        return kResultFailed;
    }

    RTASResult CEffectProcess::SetChunk(TypeCode id, const SChunkRecord* record)
    {
        namespace Detail = EffectProcessDetail;
        if (record == nullptr)
            return kResultFailed;
        if (id == kMIDIConnectionChunk)
        {
            // A longer record is accepted and only its first three fields are read.
            if (record->size < Detail::kMIDIChunkSize)
                return kResultFailed;
            const unsigned char* at = ChunkData(record);
            m_MIDIInstanceID = Detail::ReadInt32(at);
            m_MIDINodeID = Detail::ReadInt32(at + 4);
            m_MIDIOMSNodeID = Detail::ReadInt32(at + 8);
            return kResultOK;
        }
        if (id == kControlsChunk)
            return ReadControlsChunk(record) ? kResultOK : kResultFailed;
        return IsChunkDeclared(id) ? kResultOK : kResultFailed;
    }

    RTASResult CEffectProcess::CompareChunk(const SChunkRecord* record, bool* equal)
    {
        if (record == nullptr || equal == nullptr)
            return kResultFailed;
        *equal = true;
        if (record->id != kMIDIConnectionChunk && record->id != kControlsChunk)
            return kResultOK;
        long size = 0;
        GetChunkSize(record->id, &size);
        // Different sizes settle the answer, and they also guarantee that the memcmp below stays
        // within both records.
        if (record->size != size)
        {
            *equal = false;
            return kResultOK;
        }
        // Builds the current chunk in a temporary buffer and compares only the data behind the
        // headers. This allocates, so it does not belong on the audio thread.
        std::vector<unsigned char> current(static_cast<std::size_t>(size));
        GetChunk(record->id, reinterpret_cast<SChunkRecord*>(current.data()));
        *equal = std::memcmp(ChunkData(record), current.data() + kChunkHeaderSize,
                             static_cast<std::size_t>(size - kChunkHeaderSize)) == 0;
        return kResultOK;
    }

    RTASResult CEffectProcess::PrepareProcessing()
    {
        return kResultOK;
    }

    const short* CEffectProcess::GetPageTable(TypeCode)
    {
        return nullptr;
    }

    RTASResult CEffectProcess::CreateControls()
    {
        return kResultOK;
    }

    RTASResult CEffectProcess::SetControlValue(long index, long value)
    {
        // Any value above 0 bypasses; 0 and negative values switch processing back on. An override
        // that does not pass the value on here loses both this switch and the stored value.
        if (index == GetMasterBypassControl())
            SetBypassed(value > 0);
        return StoreControlValue(index, value);
    }

    RTASResult CEffectProcess::SetControlValueFromHost(long index, long value)
    {
        // The virtual call lets a plug-in's SetControlValue see values from chunks and user edits
        // too.
        return SetControlValue(index, value);
    }

    CCustomView* CEffectProcess::CreateCustomView()
    {
        return nullptr;
    }

    // Fails, leaving the rectangle untouched, until SetViewPort has made a view.
    RTASResult CEffectProcess::GetViewSize(SRect* rect)
    {
        const CPlugInView* view = GetPlugInView();
        if (rect == nullptr || view == nullptr)
            return kResultFailed;
        *rect = view->GetViewSize();
        return kResultOK;
    }

    void CEffectProcess::SetViewPort(void* port)
    {
        if (port == nullptr)
        {
            SetPlugInView(nullptr);
            return;
        }
        // A further port while a view exists keeps that view; it takes a null port to drop it
        // before a new one can be made.
        if (GetPlugInView() != nullptr)
            return;
        std::unique_ptr<CCustomView> view(CreateCustomView());
        // If CreateCustomView answers null, no view is kept and the next port tries again.
        if (view != nullptr)
            SetPlugInView(std::make_unique<CPlugInView>(std::move(view)));
    }

    // ---- CEffectProcessRTAS.

    RTASResult CEffectProcessRTAS::SetSampleRate(long rate)
    {
        StoreSampleRate(rate);
        return kResultOK;
    }

    RTASResult CEffectProcessRTAS::GetLatency(long* latency)
    {
        // A null pointer is tolerated and still answers kResultOK.
        if (latency != nullptr)
            *latency = 0;
        return kResultOK;
    }

    // ---- CEffectProcessMIDI.

    RTASResult CEffectProcessMIDI::LinkToMIDIEnvironment()
    {
        return MakeMIDIContext() ? kResultOK : kResultFailed;
    }

    // Leaves the context in place, so GetMIDIContext goes on answering it until the process is
    // destroyed.
    RTASResult CEffectProcessMIDI::UnlinkFromMIDIEnvironment()
    {
        return kResultOK;
    }
} // namespace Pellam::Platform::RTAS
