// The bundle's entry and the host's side of the library: the protocol table over the group and its processes.
#include "Platform/RTAS/PlugInEntry.h"
#include "Platform/RTAS/CEffectGroup.h"
#include "Platform/RTAS/CEffectProcess.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

// The host's handle to one process. CreateInstance makes it, and it stays listed in the load until
// DestroyInstance or the unload deletes it together with its process.
struct RTASInstance
{
    // Owned, though a plain pointer: this struct deletes nothing, so whoever deletes the instance
    // has to delete the process first.
    Pellam::Platform::RTAS::CEffectProcess* process = nullptr;
    // The audio side of the same object, found once by dynamic_cast in CreateInstance so that a
    // block needs no cast. It is not deleted on its own.
    Pellam::Platform::RTAS::CEffectProcessRTAS* audio = nullptr;
    // A set-up (Prepare, SetSampleRate) and a block of one instance never overlap, and the audio thread never
    // waits for that: a set-up waits on the host's main thread for the block in flight, a block that meets a set-up
    // renders silence. Each side announces itself before it looks at the other (sequentially consistent), so at
    // least one of them sees the other. Withdrawing needs only release: the other side's acquiring load that
    // reads it sees everything done before it, and a later announcement of the same side is sequentially
    // consistent again, so a load ordered after that announcement cannot read the older withdrawal.
    std::atomic<bool> rendering{false};
    // A flag and not a count, so set-ups of one instance must not overlap each other: the first to
    // end would clear it under the second.
    std::atomic<bool> settingUp{false};
};

namespace Pellam::Platform::RTAS
{
    namespace PlugInEntryDetail
    {
        // Entries of a page table besides its pages: entries per page, pages, entries; two zeros after them.
        constexpr int kPageTableHead = 3;
        // Together with the head it turns the entry count, the third short of a table, into the
        // full length: 16 entries make 3 + 16 + 2 = 21 shorts.
        constexpr int kPageTableTail = 2;

        // Set once the load below is gone (the bundle's statics ran: at unload, or at exit before a host's own
        // statics). Constant-initialised and trivially destroyed, so it can still be read then; every entry of the
        // table reads it first and then refuses the call without touching the instance, which went with the load.
        constinit std::atomic<bool> g_Unloaded{false};
        // The protocol version of the host that asked for the table last: what it appended is read only then.
        constinit std::atomic<std::uint32_t> g_HostVersion{RTAS_PROTOCOL_VERSION};

        // The group of this load and the instances the host has not destroyed; whatever is left goes at unload,
        // instances first.
        class CLoad
        {
        public:
            // A null group is kept, and NewMachOPlugIn then hands out no table. Should Initialize
            // throw, the group is freed as a finished member and the static in Load stays unmade,
            // so the next Load() starts over.
            CLoad() : m_Group(CreateProcessGroup())
            {
                if (m_Group != nullptr)
                    m_Group->Initialize();
            }
            CLoad(const CLoad&) = delete;
            CLoad& operator=(const CLoad&) = delete;
            ~CLoad()
            {
                // The flag goes up before the first delete, so calls that reach the table from
                // here on are refused. A DestroyInstance among them would otherwise erase from the
                // set this loop is walking.
                g_Unloaded.store(true, std::memory_order_release);
                for (RTASInstance* instance : m_Instances)
                {
                    // The processes go while m_Group still stands, since each was connected to an
                    // effect type that came from the group. The group itself is destroyed after
                    // this body, as a member.
                    delete instance->process;
                    delete instance;
                }
            }

            CEffectGroup* GetGroup() const { return m_Group.get(); }
            void Add(RTASInstance* instance) { m_Instances.insert(instance); }
            void Remove(RTASInstance* instance) { m_Instances.erase(instance); }

        private:
            std::unique_ptr<CEffectGroup> m_Group;
            std::set<RTASInstance*> m_Instances;
        };

        // The first call builds the load, and a thread that arrives meanwhile waits for it. Once
        // the static is destroyed this must not be called again, which is why the table's entries
        // and NewMachOPlugIn test g_Unloaded beforehand.
        CLoad& Load()
        {
            static CLoad load;
            return load;
        }

        // Null stands both for a load without a group and for an index that GetType answers with
        // null, so callers have one pointer to test.
        CEffectType* TypeAt(int32_t type)
        {
            CEffectGroup* group = Load().GetGroup();
            return group != nullptr ? group->GetType(type) : nullptr;
        }

        // A set-up of an instance, from the first line to the last, whichever way it ends.
        class CSetupScope
        {
        public:
            // Returns once it has read that no block is running. If both sides announce at the
            // same moment, the block finds settingUp set and withdraws, while the loop here yields
            // until it reads the withdrawal. It must not be opened from inside an admitted block
            // of the same instance: rendering would then never fall and the loop would not end.
            explicit CSetupScope(RTASInstance& instance) : m_Instance(instance)
            {
                m_Instance.settingUp.store(true);
                while (m_Instance.rendering.load())
                    std::this_thread::yield();
            }
            CSetupScope(const CSetupScope&) = delete;
            CSetupScope& operator=(const CSetupScope&) = delete;
            // Runs when a set-up throws, too; a flag left standing would turn the instance's later
            // blocks into silence.
            ~CSetupScope() { m_Instance.settingUp.store(false, std::memory_order_release); }

        private:
            RTASInstance& m_Instance;
        };

        // A block of an instance; it may run unless a set-up is under way.
        class CBlockScope
        {
        public:
            explicit CBlockScope(RTASInstance& instance) : m_Instance(instance)
            {
                // With the store and the load swapped, a set-up could start and finish its own
                // look between them, and both sides would go ahead.
                m_Instance.rendering.store(true);
                m_Admitted = !m_Instance.settingUp.load();
                // A refused block withdraws here and not at the end of Render, so the set-up need
                // not wait while the silence is written.
                if (!m_Admitted)
                    m_Instance.rendering.store(false);
            }
            CBlockScope(const CBlockScope&) = delete;
            CBlockScope& operator=(const CBlockScope&) = delete;
            // A plain store on the block's path where a sequentially consistent one is a full barrier.
            ~CBlockScope()
            {
                // A refused block has withdrawn in the constructor already, so an admitted one
                // alone has something to clear.
                if (m_Admitted)
                    m_Instance.rendering.store(false, std::memory_order_release);
            }

            bool IsAdmitted() const { return m_Admitted; }

        private:
            RTASInstance& m_Instance;
            bool m_Admitted = false;
        };

        // Runs a request; an exception stops here.
        template <class F> int32_t Guard(F&& request) noexcept
        {
            // An exception from plug-in code, or a failed allocation in an entry, becomes a status
            // here instead of unwinding into the host's frames.
            try
            {
                return request();
            }
            catch (...)
            {
                return RTAS_INTERNAL_ERROR;
            }
        }

        // The host's record copied into storage the header can be read from; null when the record is not whole.
        std::unique_ptr<unsigned char[]> CopyRecord(const void* record, int32_t size)
        {
            if (record == nullptr || size < kChunkHeaderSize)
                return nullptr;
            // The record opens with its own size, read by memcpy because the host's pointer may be
            // unaligned. With size 200, a declared 201 or -1 gives null.
            std::int32_t declared = 0;
            std::memcpy(&declared, record, sizeof declared);
            if (declared < 0 || declared > size)
                return nullptr;
            // A declared size below the header's still copies a whole header, so each header field
            // can be read from the copy. The source covers that much, as size was compared with
            // kChunkHeaderSize above. Bytes of the host's buffer beyond the larger of the two are
            // left out.
            auto copy =
                std::make_unique<unsigned char[]>(static_cast<std::size_t>(std::max(declared, kChunkHeaderSize)));
            std::memcpy(copy.get(), record, static_cast<std::size_t>(std::max(declared, kChunkHeaderSize)));
            return copy;
        }

        int32_t GetManufacturer(char* name, int32_t room, RTASCode* code)
        {
            return Guard([&] {
                const CEffectGroup* group = Load().GetGroup();
                if (group == nullptr)
                    return RTAS_FAILED;
                // CopyText leaves a null name or a room of 0 alone, so the host can ask for the
                // code by itself.
                CopyText(name, room, group->GetManufacturerName());
                if (code != nullptr)
                    *code = group->GetManufacturerCode();
                return RTAS_OK;
            });
        }

        int32_t GetProductNames(char* names, int32_t room)
        {
            return Guard([&] {
                const CEffectGroup* group = Load().GetGroup();
                if (group == nullptr)
                    return RTAS_FAILED;
                CopyText(names, room, group->GetProductNames());
                return RTAS_OK;
            });
        }

        int32_t GetEffectTypeCount()
        {
            return Guard([] {
                // The answer is a count, so a missing group reads as no types and not as a status.
                const CEffectGroup* group = Load().GetGroup();
                return group != nullptr ? group->GetNumTypes() : 0;
            });
        }

        int32_t GetEffectTypeInfo(int32_t type, RTASEffectTypeInfo* info)
        {
            return Guard([&] {
                const CEffectType* effectType = TypeAt(type);
                // Both pointers are tested before the first field is written; a refused call
                // leaves the host's record as it was.
                if (effectType == nullptr || info == nullptr)
                    return RTAS_BAD_ARGUMENT;
                info->typeID = effectType->GetTypeID();
                info->productTypeID = effectType->GetProductTypeID();
                info->category = static_cast<int32_t>(effectType->GetCategory());
                info->inputStemFormat = effectType->GetInputStemFormat();
                info->outputStemFormat = effectType->GetOutputStemFormat();
                return RTAS_OK;
            });
        }

        int32_t GetEffectTypeNames(int32_t type, char* names, int32_t room)
        {
            return Guard([&] {
                const CEffectType* effectType = TypeAt(type);
                if (effectType == nullptr)
                    return RTAS_BAD_ARGUMENT;
                CopyText(names, room, effectType->GetTypeNames());
                return RTAS_OK;
            });
        }

        int32_t QueryEffectType(int32_t type, int32_t query, int32_t* answer)
        {
            return Guard([&] {
                const CEffectType* effectType = TypeAt(type);
                if (effectType == nullptr || answer == nullptr)
                    return RTAS_BAD_ARGUMENT;
                *answer = static_cast<int32_t>(effectType->Query(query));
                return RTAS_OK;
            });
        }

        // Rates far outside what audio hardware runs at only overflow the sample counts that the plug-in works out
        // from them.
        bool IsUsableRate(int32_t rate)
        {
            // Both limits are themselves usable. CreateInstance and SetSampleRate share this test,
            // so neither passes on a rate outside them.
            return rate >= RTAS_MIN_SAMPLE_RATE && rate <= RTAS_MAX_SAMPLE_RATE;
        }

        // Makes the process through the type's factory, connects it and only then lists it. Until
        // the hand-over at the end, unique_ptrs own what was made, so an early return or an
        // exception frees it. The host's pointer is nulled first and is set only on success.
        int32_t CreateInstance(int32_t type, const RTASInstanceSetup* setup, RTASInstance** instance)
        {
            return Guard([&] {
                if (instance == nullptr)
                    return RTAS_BAD_ARGUMENT;
                *instance = nullptr;
                const CEffectType* effectType = TypeAt(type);
                // Zero passes for the block size, the channel counts and the side-chain buffer;
                // negative figures are refused. The factory is tested here because it is called
                // right after.
                if (effectType == nullptr || effectType->GetProcessFactory() == nullptr || setup == nullptr ||
                    !IsUsableRate(setup->sampleRate) || setup->maxBlockSize < 0 || setup->inputChannels < 0 ||
                    setup->outputChannels < 0 || setup->sideChainBuffer < 0)
                    return RTAS_BAD_ARGUMENT;
                std::unique_ptr<CEffectProcess> process(effectType->GetProcessFactory()());
                // dynamic_cast of null gives null, so one test catches both a factory that made
                // nothing and a process without an audio side. The unique_ptr deletes the latter.
                auto* audio = dynamic_cast<CEffectProcessRTAS*>(process.get());
                if (audio == nullptr)
                    return RTAS_FAILED;
                // The version is read at creation: the process is connected with that of the host
                // which had asked for the table last at that moment.
                process->HostConnect(*effectType, *setup, g_HostVersion.load(std::memory_order_relaxed));
                auto made = std::make_unique<RTASInstance>();
                made->process = process.get();
                made->audio = audio;
                // Listing comes before the releases because the insertion allocates and can throw,
                // and both objects must still be freed then. release() cannot throw, so nothing
                // can fail between here and the host getting its pointer.
                Load().Add(made.get());
                process.release();
                *instance = made.release();
                return RTAS_OK;
            });
        }

        // Takes no scope, so the host must have ended the instance's blocks and set-ups before it
        // calls. A null instance is ignored, as the entry has no result to report it with.
        void DestroyInstance(RTASInstance* instance)
        {
            Guard([&] {
                if (instance == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // Taken off the list before the deletes; a pointer left in the set would be
                // deleted a second time at unload.
                Load().Remove(instance);
                delete instance->process;
                delete instance;
                return RTAS_OK;
            });
        }

        int32_t Prepare(RTASInstance* instance)
        {
            return Guard([&] {
                if (instance == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // Held until the return, so that no block renders between CreateControls and
                // PrepareProcessing, when the controls exist but the processing is not ready.
                const CSetupScope setup(*instance);
                CEffectProcess& process = *instance->process;
                // The mark set below makes a repeated Prepare end here, so the controls are not
                // created twice.
                if (process.HostControlsCreated())
                    return RTAS_OK;
                process.HostSetControlsCreated();
                const RTASResult created = process.CreateControls();
                if (created != kResultOK)
                    return created;
                return process.PrepareProcessing();
            });
        }

        int32_t SetSampleRate(RTASInstance* instance, int32_t rate)
        {
            return Guard([&] {
                if (instance == nullptr || !IsUsableRate(rate))
                    return RTAS_BAD_ARGUMENT;
                // Opened after the argument test, because a null instance has no flags to set and
                // a refused rate need not interrupt the audio.
                const CSetupScope setup(*instance);
                return instance->audio->SetSampleRate(rate);
            });
        }

        int32_t GetLatency(RTASInstance* instance, int32_t* latency)
        {
            return Guard([&] {
                if (instance == nullptr || latency == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // Starts at 0 and is written out whatever the result, so a GetLatency that fails
                // without an answer gives the host 0.
                long samples = 0;
                const RTASResult result = instance->audio->GetLatency(&samples);
                *latency = static_cast<int32_t>(samples);
                return result;
            });
        }

        int32_t SetTransport(RTASInstance* instance, const RTASTransport* transport)
        {
            if (instance == nullptr || transport == nullptr)
                return RTAS_BAD_ARGUMENT;
            // Called with neither Guard nor a scope; whatever is added on this path has to do
            // without both.
            instance->process->HostSetTransport(*transport);
            return RTAS_OK;
        }

        int32_t SetMIDIInput(RTASInstance* instance, const RTASMIDIPacket* packets, int32_t count)
        {
            // A null packets is accepted as long as count says there is nothing to read.
            if (instance == nullptr || (packets == nullptr && count > 0))
                return RTAS_BAD_ARGUMENT;
            return instance->process->HostSetMIDIInput(packets, count);
        }

        // Of this file alone, so that the block's entry inlines it.
        namespace
        {
            bool HasBuffers(float* const* buffers, int32_t count)
            {
                // A count of 0 passes without a look at buffers, which may be null then.
                for (int32_t i = 0; i < count; ++i)
                    if (buffers[i] == nullptr)
                        return false;
                return true;
            }
        } // namespace

        int32_t Render(RTASInstance* instance, float* const* inputs, int32_t inputCount, float* const* outputs,
                       int32_t outputCount, int32_t samples)
        {
            return Guard([&] {
                if (instance == nullptr)
                    return RTAS_BAD_ARGUMENT;
                CEffectProcess& process = *instance->process;
                // Declared before the other scope and so destroyed after it: in an admitted block
                // HostEndBlock runs while rendering is still set, and a waiting set-up starts only
                // when the block has been closed.
                const CBlockScope block(*instance);
                // The block's MIDI and buffer counts hold for this call only, whichever way it ends.
                struct SBlockScope
                {
                    CEffectProcess& process;
                    ~SBlockScope() { process.HostEndBlock(); }
                } scope{process};
                // Settles the counts and the two array pointers first, since HasBuffers walks the
                // arrays up to those counts. A block of 0 samples is allowed.
                if (samples < 0 || inputCount < 0 || outputCount < 0 || (inputCount > 0 && inputs == nullptr) ||
                    (outputCount > 0 && outputs == nullptr))
                    return RTAS_BAD_ARGUMENT;
                // The larger of the two figures decides: with 2 host inputs and a side-chain index
                // of 3, a call with 2 inputs is refused and one with 3 goes on. Buffers beyond the
                // need are accepted, but none of them may be null.
                const int32_t neededInputs = std::max(process.GetHostInputChannels(), process.GetSideChainInputIndex());
                if (inputCount < neededInputs || outputCount < process.GetHostOutputChannels() ||
                    !HasBuffers(inputs, inputCount) || !HasBuffers(outputs, outputCount))
                    return RTAS_BAD_ARGUMENT;
                // Asked only after the buffer tests, since the silence is written through the same
                // pointers. It goes to each output the host passed, also to those beyond the
                // process's own channels, because an unwritten buffer would play whatever it held
                // before.
                if (!block.IsAdmitted())
                {
                    for (int32_t i = 0; i < outputCount; ++i)
                        std::fill_n(outputs[i], samples, 0.0f);
                    return RTAS_OK;
                }
                // Gets the counts of this call, which can be higher than what the process needs.
                process.HostBeginBlock(inputCount, outputCount);
                // The casts drop only the const of the pointer arrays; the samples behind them
                // were writable already.
                const RTASResult result =
                    instance->audio->Render(const_cast<float**>(inputs), const_cast<float**>(outputs), samples);
                return result;
            });
        }

        int32_t ReadMIDIOutput(RTASInstance* instance, RTASMIDIPacket* packets, int32_t room)
        {
            if (instance == nullptr || (packets == nullptr && room > 0))
                return RTAS_BAD_ARGUMENT;
            return instance->process->HostReadMIDIOutput(packets, room);
        }

        int32_t GetControlCount(RTASInstance* instance)
        {
            return instance != nullptr ? instance->process->GetNumControls() : 0;
        }

        int32_t GetControlInfo(RTASInstance* instance, int32_t control, RTASControlInfo* info)
        {
            return Guard([&] {
                // A null instance and a number that GetControl answers with null end in the same
                // test below.
                const CPluginControl* target = instance != nullptr ? instance->process->GetControl(control) : nullptr;
                if (target == nullptr || info == nullptr)
                    return RTAS_BAD_ARGUMENT;
                info->id = target->GetID();
                info->steps = static_cast<int32_t>(target->GetNumSteps());
                info->continuous = target->IsContinuous();
                info->defaultValue = static_cast<int32_t>(target->GetDefaultValue());
                // The process is asked by the control's ID here, while the host named the control
                // by its number.
                info->inControlsChunk = instance->process->IsInControlsChunk(target->GetID()) ? 1 : 0;
                return RTAS_OK;
            });
        }

        int32_t GetControlName(RTASInstance* instance, int32_t control, char* name, int32_t room)
        {
            return Guard([&] {
                const CPluginControl* target = instance != nullptr ? instance->process->GetControl(control) : nullptr;
                if (target == nullptr || (name == nullptr && room > 0))
                    return RTAS_BAD_ARGUMENT;
                // Emptied first, so that a GetName that writes nothing still leaves the host a
                // terminated string.
                if (room > 0)
                    name[0] = '\0';
                target->GetName(name, room);
                return RTAS_OK;
            });
        }

        int32_t GetControlValue(RTASInstance* instance, int32_t control, int32_t* value)
        {
            // Control values keep to the signed 32-bit range, so the narrowing below loses nothing
            // even where long is wider.
            const CPluginControl* target = instance != nullptr ? instance->process->GetControl(control) : nullptr;
            if (target == nullptr || value == nullptr)
                return RTAS_BAD_ARGUMENT;
            *value = static_cast<int32_t>(target->GetValue());
            return RTAS_OK;
        }

        int32_t SetControlValue(RTASInstance* instance, int32_t control, int32_t value)
        {
            return Guard([&] {
                if (instance == nullptr || instance->process->GetControl(control) == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // The value goes through the process and not straight to the control's SetValue,
                // so the process takes part in a change the host makes.
                return instance->process->SetControlValue(control, value);
            });
        }

        int32_t GetControlValueString(RTASInstance* instance, int32_t control, int32_t value, char* text, int32_t room)
        {
            return Guard([&] {
                const CPluginControl* target = instance != nullptr ? instance->process->GetControl(control) : nullptr;
                if (target == nullptr || (text == nullptr && room > 0))
                    return RTAS_BAD_ARGUMENT;
                if (room > 0)
                    text[0] = '\0';
                // Formats the value passed in and not the control's current one, so the host can
                // label a position without moving the control.
                target->GetValueString(text, room, value);
                return RTAS_OK;
            });
        }

        int32_t GetControlValueFromText(RTASInstance* instance, int32_t control, const char* text, int32_t* value)
        {
            return Guard([&] {
                const CPluginControl* target = instance != nullptr ? instance->process->GetControl(control) : nullptr;
                if (target == nullptr || text == nullptr || value == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // A local, so that a text the control refuses leaves the host's value alone. For a
                // CPluginControl_OnOff with the texts "Off" and "On", "5" reads as on and "5x"
                // ends in RTAS_FAILED.
                long read = 0;
                if (!target->TextToControlValue(text, read))
                    return RTAS_FAILED;
                *value = static_cast<int32_t>(read);
                return RTAS_OK;
            });
        }

        int32_t GetMasterBypassControl(RTASInstance* instance, int32_t* control)
        {
            if (instance == nullptr || control == nullptr)
                return RTAS_BAD_ARGUMENT;
            *control = static_cast<int32_t>(instance->process->GetMasterBypassControl());
            return RTAS_OK;
        }

        int32_t GetChangeCounter(RTASInstance* instance, int32_t* counter)
        {
            if (instance == nullptr || counter == nullptr)
                return RTAS_BAD_ARGUMENT;
            *counter = instance->process->GetChangeCounter();
            return RTAS_OK;
        }

        int32_t GetPageTable(RTASInstance* instance, RTASCode type, int16_t* table, int32_t room, int32_t* count)
        {
            return Guard([&] {
                if (instance == nullptr || count == nullptr || (table == nullptr && room > 0))
                    return RTAS_BAD_ARGUMENT;
                *count = 0;
                const short* source = instance->process->GetPageTable(type);
                // The length is worked out from the third short, so a negative one is refused
                // before the sum.
                if (source == nullptr || source[2] < 0)
                    return RTAS_FAILED;
                *count = kPageTableHead + source[2] + kPageTableTail;
                // The count tells the whole length even when room is smaller: for a table of 21
                // shorts and a room of 10, ten are copied and 21 is answered. A call with a null
                // table and room 0 therefore asks for the length alone.
                std::copy(source, source + std::min(*count, std::max(room, 0)), table);
                return RTAS_OK;
            });
        }

        int32_t GetAuxOutputStemCount(RTASInstance* instance)
        {
            return instance != nullptr ? instance->process->GetNumAuxOutputStems() : 0;
        }

        int32_t GetAuxOutputStem(RTASInstance* instance, int32_t index, RTASAuxOutputStem* stem)
        {
            const CAOSInfo* info = instance != nullptr ? instance->process->GetAuxOutputStem(index) : nullptr;
            if (info == nullptr || stem == nullptr)
                return RTAS_BAD_ARGUMENT;
            stem->stemFormat = info->m_StemFormat;
            stem->firstChannel = info->m_FirstChannel;
            // A name longer than the record's own field is cut to fit, and a null one becomes an
            // empty string.
            CopyText(stem->name, sizeof stem->name, info->m_Name);
            return RTAS_OK;
        }

        int32_t GetChunkCount(RTASInstance* instance)
        {
            return instance != nullptr ? instance->process->GetNumChunks() : 0;
        }

        int32_t GetChunkInfo(RTASInstance* instance, int32_t index, RTASCode* id, char* name, int32_t room)
        {
            return Guard([&] {
                // The index is held against the process's own count here, so GetChunkID and
                // GetChunkName get one in range. The id has to be asked for; a null name is
                // skipped by CopyText.
                if (instance == nullptr || index < 0 || index >= instance->process->GetNumChunks() || id == nullptr)
                    return RTAS_BAD_ARGUMENT;
                *id = instance->process->GetChunkID(index);
                CopyText(name, room, instance->process->GetChunkName(index));
                return RTAS_OK;
            });
        }

        int32_t GetChunkSize(RTASInstance* instance, RTASCode id, int32_t* size)
        {
            return Guard([&] {
                if (instance == nullptr || size == nullptr)
                    return RTAS_BAD_ARGUMENT;
                CEffectProcess& process = *instance->process;
                long answer = 0;
                RTASResult result = process.GetChunkSize(id, &answer);
                // The plug-in answers in a long and the host reads 32 bits: a negative answer, or
                // 2147483648 where long is wider, becomes a failure and not a wrapped size.
                if (result == kResultOK && (answer < 0 || answer > INT32_MAX))
                    result = kResultFailed;
                *size = result == kResultOK ? static_cast<int32_t>(answer) : 0;
                // Told on failure as well, with 0, so that GetChunk does not go by an older
                // answer.
                process.HostAnswerChunkSize(id, *size);
                return result;
            });
        }

        int32_t GetChunk(RTASInstance* instance, RTASCode id, void* record, int32_t room)
        {
            return Guard([&] {
                if (instance == nullptr || record == nullptr || room < kChunkHeaderSize)
                    return RTAS_BAD_ARGUMENT;
                CEffectProcess& process = *instance->process;
                // The plug-in writes no more than the size it answered last, the library its own chunks whole; the
                // host gives at least that.
                long promised = process.HostLastChunkSize(id);
                // The library's own two chunks are measured afresh, so the host may fetch them
                // without having asked for their size. For the others the last answer stands.
                if (id == kMIDIConnectionChunk || id == kControlsChunk)
                    process.GetChunkSize(id, &promised);
                // A promised 120 against a room of 100 ends here, before the plug-in has written a
                // byte.
                if (promised > room)
                    return RTAS_BAD_ARGUMENT;
                const std::size_t storage = static_cast<std::size_t>(std::max<long>(promised, kChunkHeaderSize));
                // The process writes into this buffer and not into the host's, so a GetChunk that
                // fails leaves the host's record unchanged. It is never smaller than a header,
                // even when nothing was promised.
                std::vector<unsigned char> written(storage);
                // Hands the process the header as the host filled it; the id is then replaced by
                // the one asked for.
                std::memcpy(written.data(), record, kChunkHeaderSize);
                auto* header = reinterpret_cast<SChunkRecord*>(written.data());
                header->id = id;
                const RTASResult result = process.GetChunk(id, header);
                if (result != kResultOK)
                    return result;
                // The size the process wrote becomes the length of the copy, so it must lie
                // between a header and the buffer. Storage is no larger than room, so the copy
                // fits the host's record too.
                if (header->size < kChunkHeaderSize || header->size > static_cast<long>(storage))
                    return RTAS_INTERNAL_ERROR;
                std::memcpy(record, written.data(), static_cast<std::size_t>(header->size));
                return RTAS_OK;
            });
        }

        int32_t SetChunk(RTASInstance* instance, RTASCode id, const void* record, int32_t size)
        {
            return Guard([&] {
                // The copy lives until the return, so the process must not keep the pointer it is
                // given. CopyRecord answers a null record with null, which the test below refuses.
                const std::unique_ptr<unsigned char[]> copy = CopyRecord(record, size);
                if (instance == nullptr || copy == nullptr)
                    return RTAS_BAD_ARGUMENT;
                return instance->process->SetChunk(id, reinterpret_cast<const SChunkRecord*>(copy.get()));
            });
        }

        int32_t CompareChunk(RTASInstance* instance, const void* record, int32_t size, int32_t* equal)
        {
            return Guard([&] {
                const std::unique_ptr<unsigned char[]> copy = CopyRecord(record, size);
                if (instance == nullptr || copy == nullptr || equal == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // Written out whatever the result, so a comparison that fails without an answer
                // reads as not equal.
                bool same = false;
                const RTASResult result =
                    instance->process->CompareChunk(reinterpret_cast<const SChunkRecord*>(copy.get()), &same);
                *equal = same ? 1 : 0;
                return result;
            });
        }

        int32_t GetViewSize(RTASInstance* instance, RTASRect* rect)
        {
            return Guard([&] {
                if (instance == nullptr || rect == nullptr)
                    return RTAS_BAD_ARGUMENT;
                // Filled as a local and copied on success alone; the host's rectangle survives a
                // failure.
                SRect answer{};
                const RTASResult result = instance->process->GetViewSize(&answer);
                if (result == kResultOK)
                    *rect = answer;
                return result;
            });
        }

        int32_t SetViewPort(RTASInstance* instance, void* port)
        {
            return Guard([&] {
                if (instance == nullptr)
                    return RTAS_BAD_ARGUMENT;
                instance->process->SetViewPort(port);
                return RTAS_OK;
            });
        }

        // An entry of the table that answers refused, without calling function, once the load is gone.
        template <auto Function, int32_t Refused = RTAS_FAILED> struct TWhileLoaded;
        // Matches a function pointer and reads its result and parameters off it, so Call gets the
        // same signature and fits the table without a cast. The primary template is only declared,
        // so an argument of another kind does not compile.
        template <class Result, class... Args, Result (*Function)(Args...), int32_t Refused>
        struct TWhileLoaded<Function, Refused>
        {
            static Result Call(Args... args)
            {
                // The acquire pairs with the release store in ~CLoad. The test has to come before
                // Function, which may use Load() or the instance, both gone by then.
                if (g_Unloaded.load(std::memory_order_acquire))
                {
                    // A void entry has no status to give. For the others Refused is the answer,
                    // and the count entries set it to 0 so that the host does not take an error
                    // code for a number of items.
                    if constexpr (std::is_void_v<Result>)
                        return;
                    else
                        return Refused;
                }
                return Function(args...);
            }
        };

        // Filled by position, so the order must follow the members of RTASPlugInInterface. Entries
        // with the same signature, such as GetControlCount and GetChunkCount, would swap without a
        // compile error. As a constant without a destructor, the table can still be read after the
        // load is gone.
        constexpr RTASPlugInInterface kInterface = {
            RTAS_PROTOCOL_VERSION,
            sizeof(RTASPlugInInterface),
            &TWhileLoaded<&GetManufacturer>::Call,
            &TWhileLoaded<&GetProductNames>::Call,
            &TWhileLoaded<&GetEffectTypeCount, 0>::Call,
            &TWhileLoaded<&GetEffectTypeInfo>::Call,
            &TWhileLoaded<&GetEffectTypeNames>::Call,
            &TWhileLoaded<&QueryEffectType>::Call,
            &TWhileLoaded<&CreateInstance>::Call,
            &TWhileLoaded<&DestroyInstance>::Call,
            &TWhileLoaded<&Prepare>::Call,
            &TWhileLoaded<&SetSampleRate>::Call,
            &TWhileLoaded<&GetLatency>::Call,
            &TWhileLoaded<&SetTransport>::Call,
            &TWhileLoaded<&SetMIDIInput>::Call,
            &TWhileLoaded<&Render>::Call,
            &TWhileLoaded<&ReadMIDIOutput>::Call,
            &TWhileLoaded<&GetControlCount, 0>::Call,
            &TWhileLoaded<&GetControlInfo>::Call,
            &TWhileLoaded<&GetControlName>::Call,
            &TWhileLoaded<&GetControlValue>::Call,
            &TWhileLoaded<&SetControlValue>::Call,
            &TWhileLoaded<&GetControlValueString>::Call,
            &TWhileLoaded<&GetControlValueFromText>::Call,
            &TWhileLoaded<&GetMasterBypassControl>::Call,
            &TWhileLoaded<&GetChangeCounter>::Call,
            &TWhileLoaded<&GetPageTable>::Call,
            &TWhileLoaded<&GetAuxOutputStemCount, 0>::Call,
            &TWhileLoaded<&GetAuxOutputStem>::Call,
            &TWhileLoaded<&GetChunkCount, 0>::Call,
            &TWhileLoaded<&GetChunkInfo>::Call,
            &TWhileLoaded<&GetChunkSize>::Call,
            &TWhileLoaded<&GetChunk>::Call,
            &TWhileLoaded<&SetChunk>::Call,
            &TWhileLoaded<&CompareChunk>::Call,
            &TWhileLoaded<&GetViewSize>::Call,
            &TWhileLoaded<&SetViewPort>::Call,
        };
    } // namespace PlugInEntryDetail

    // The pointer is borrowed: it ends with DestroyInstance or the unload.
    CEffectProcess* ProcessOf(RTASInstance* instance)
    {
        return instance != nullptr ? instance->process : nullptr;
    }
} // namespace Pellam::Platform::RTAS

// The one function the host finds by name; everything else is reached through the table it
// returns. Null means no table, whether for a version out of range, a load that is gone, a missing
// group or an exception while the load was built.
extern "C" __attribute__((visibility("default"))) const RTASPlugInInterface* NewMachOPlugIn(uint32_t hostVersion)
{
    namespace Detail = Pellam::Platform::RTAS::PlugInEntryDetail;
    // Both ends of the version range are accepted. g_Unloaded is tested before Load() is touched,
    // as in the table's entries.
    if (hostVersion < RTAS_PROTOCOL_OLDEST_VERSION || hostVersion > RTAS_PROTOCOL_VERSION ||
        Detail::g_Unloaded.load(std::memory_order_acquire))
        return nullptr;
    // Stored after the version test, so a refused host does not replace the version of an accepted
    // one. Relaxed is enough, since the number stands alone and no other data is published through
    // it.
    Detail::g_HostVersion.store(hostVersion, std::memory_order_relaxed);
    try
    {
        // Usually the first use of Load(), so the group is created and initialised here, before
        // the host holds a table to call.
        return Detail::Load().GetGroup() != nullptr ? &Detail::kInterface : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}
