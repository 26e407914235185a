// Chunks as a host hands them back to the mono build's bundle entry: the plug-in's state, its controls and its MIDI
// connections, each a record of any content set on one instance through the protocol table. A record that is
// taken must save again and the saved record be taken again; the instance then renders a block. Between inputs the
// instance goes back to the chunks it was made with.
//
// Options byte: bits 0-1 choose the chunk among those the instance lists; bit 2 hands the rest of the input to the
// entry as the whole record (its own size field and header), else the input is the chunk's data behind a header
// the target writes.

#include "FuzzSupport.h"

#include "Platform/Foundation/SearchPaths.h"
#include "Platform/RTAS/PlugInEntry.h"
#include "Platform/RTAS/RTASHostProtocol.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace RTASChunkFuzz
{
    constexpr int kBlock = 64;
    constexpr int kChannels = 8;

    std::vector<unsigned char> SaveChunk(const RTASPlugInInterface& table, RTASInstance* instance, RTASCode id)
    {
        std::int32_t size = 0;
        if (table.GetChunkSize(instance, id, &size) != RTAS_OK || size < RTAS_CHUNK_HEADER_SIZE)
            return {};
        std::vector<unsigned char> record(static_cast<std::size_t>(size));
        if (table.GetChunk(instance, id, record.data(), size) != RTAS_OK)
            return {};
        return record;
    }

    struct CHost
    {
        CHost() : folders("chunk")
        {
            // The plug-in's standard folders inside the scratch folder, never the user's.
            const std::string root = folders.Folder() + "/root";
            mkdir(root.c_str(), 0700);
            Pellam::Platform::Foundation::SetStandardFoldersRoot(root.c_str());
            table = NewMachOPlugIn(RTAS_PROTOCOL_VERSION);
            if (table == nullptr)
                FuzzSupport::Fail("the bundle entry offers no table");
            RTASInstanceSetup setup{};
            setup.sampleRate = 48000;
            setup.maxBlockSize = kBlock;
            setup.inputChannels = kChannels;
            setup.outputChannels = kChannels;
            setup.transportVersion = 1;
            setup.midiFlags = RTAS_MIDI_ENVIRONMENT | RTAS_MIDI_INPUT | RTAS_MIDI_OUTPUT;
            if (table->CreateInstance(0, &setup, &instance) != RTAS_OK || table->Prepare(instance) != RTAS_OK)
                FuzzSupport::Fail("the first effect type makes no instance");
            for (std::int32_t i = 0; i < table->GetChunkCount(instance); ++i)
            {
                RTASCode id = 0;
                char name[64];
                if (table->GetChunkInfo(instance, i, &id, name, sizeof name) != RTAS_OK)
                    FuzzSupport::Fail("a listed chunk has no information");
                ids.push_back(id);
                initial.push_back(SaveChunk(*table, instance, id));
                if (initial.back().empty())
                    FuzzSupport::Fail("a listed chunk does not save");
            }
            if (ids.empty())
                FuzzSupport::Fail("the instance lists no chunk");
            for (auto& buffer : buffers)
                buffer.assign(kBlock, 0.125f);
            for (int i = 0; i < kChannels; ++i)
            {
                inputs[i] = buffers[i].data();
                outputs[i] = buffers[kChannels + i].data();
            }
        }

        // The instance stays until the process ends, as a host that is killed leaves it.
        FuzzSupport::CScratchFile folders;
        const RTASPlugInInterface* table = nullptr;
        RTASInstance* instance = nullptr;
        std::vector<RTASCode> ids;
        std::vector<std::vector<unsigned char>> initial;
        std::vector<float> buffers[2 * kChannels];
        float* inputs[kChannels] = {};
        float* outputs[kChannels] = {};
    };
} // namespace RTASChunkFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Fuzz = RTASChunkFuzz;
    static Fuzz::CHost host;
    const RTASPlugInInterface& table = *host.table;
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const std::size_t which = (input.options & 3u) % host.ids.size();
    const RTASCode id = host.ids[which];

    std::vector<unsigned char> record;
    if ((input.options & 4u) != 0)
        record.assign(input.text.begin(), input.text.end());
    else
    {
        record.assign(RTAS_CHUNK_HEADER_SIZE, 0);
        record.insert(record.end(), input.text.begin(), input.text.end());
        const auto total = static_cast<std::int32_t>(record.size());
        std::memcpy(record.data(), &total, sizeof total);
        std::memcpy(record.data() + RTAS_CHUNK_ID_OFFSET, &id, sizeof id);
    }
    const auto recordSize = static_cast<std::int32_t>(record.size());
    std::int32_t equal = 0;
    table.CompareChunk(host.instance, record.data(), recordSize, &equal);
    if (table.SetChunk(host.instance, id, record.data(), recordSize) == RTAS_OK)
    {
        // What was taken saves, and the saved record is taken again.
        const std::vector<unsigned char> saved = Fuzz::SaveChunk(table, host.instance, id);
        if (saved.empty())
            FuzzSupport::Fail("a chunk that was taken does not save");
        if (table.SetChunk(host.instance, id, saved.data(), static_cast<std::int32_t>(saved.size())) != RTAS_OK)
            FuzzSupport::Fail("a saved chunk is not taken again");
        if (table.Render(host.instance, host.inputs, Fuzz::kChannels, host.outputs, Fuzz::kChannels, Fuzz::kBlock) !=
            RTAS_OK)
            FuzzSupport::Fail("the instance does not render after a chunk was taken");
    }
    for (std::size_t i = 0; i < host.ids.size(); ++i)
        table.SetChunk(host.instance, host.ids[i], host.initial[i].data(),
                       static_cast<std::int32_t>(host.initial[i].size()));
    return 0;
}
