#pragma once

#include "Platform/RTAS/RTASHostProtocol.h"

#include <cstddef>
#include <cstdint>

// The plug-in library as plug-ins derive from it and call it. It is linked into every bundle; the host reaches
// it only through the table of RTASHostProtocol.h.
namespace Pellam::Platform::RTAS
{
    using RTASResult = std::int32_t;
    using TypeCode = std::uint32_t;

    inline constexpr RTASResult kResultOK = RTAS_OK;
    // What the library answers for a request it cannot serve.
    inline constexpr RTASResult kResultFailed = RTAS_FAILED;

    constexpr TypeCode MakeTypeCode(char a, char b, char c, char d)
    {
        return (static_cast<TypeCode>(static_cast<unsigned char>(a)) << 24) |
               (static_cast<TypeCode>(static_cast<unsigned char>(b)) << 16) |
               (static_cast<TypeCode>(static_cast<unsigned char>(c)) << 8) |
               static_cast<TypeCode>(static_cast<unsigned char>(d));
    }

    using SMIDIPacket = RTASMIDIPacket;
    static_assert(sizeof(SMIDIPacket) == 16);

    // The packets a process's MIDI buffer holds, and so the most the input node delivers for one block.
    inline constexpr int kMIDIBufferPackets = 1024;

    // The header of a chunk record as exchanged with the host; the data follow it (ChunkData).
    struct SChunkRecord
    {
        // Header included.
        std::int32_t size;
        unsigned char hostFields1[16];
        TypeCode id;
        unsigned char hostFields2[32];
    };
    inline constexpr int kChunkHeaderSize = RTAS_CHUNK_HEADER_SIZE;
    static_assert(offsetof(SChunkRecord, id) == RTAS_CHUNK_ID_OFFSET);
    static_assert(sizeof(SChunkRecord) == RTAS_CHUNK_HEADER_SIZE);

    inline unsigned char* ChunkData(SChunkRecord* record)
    {
        return reinterpret_cast<unsigned char*>(record) + kChunkHeaderSize;
    }
    inline const unsigned char* ChunkData(const SChunkRecord* record)
    {
        return reinterpret_cast<const unsigned char*>(record) + kChunkHeaderSize;
    }

    // The chunks the library keeps itself.
    inline constexpr TypeCode kMIDIConnectionChunk = MakeTypeCode('m', 'i', 'd', 'i');
    inline constexpr TypeCode kControlsChunk = MakeTypeCode('e', 'l', 'c', 'k');

    // Host queries an effect type answers besides its capabilities.
    inline constexpr long kQueryCategory = 21;
    inline constexpr long kQueryThirtyTwo = 32;
    // Capabilities the library adds by itself.
    inline constexpr long kCapabilityStemFormats = 29;
    inline constexpr long kCapabilityAuxOutputs = 41;
    inline constexpr long kCapabilityAuxOutputsImplied = 38;

    // [min, max] onto the whole signed 32-bit range and back: v = (c + 2^31) / (2^32 - 1) over [0, 1]. Values
    // outside the range, and a not-a-number (as min), are clamped.
    long DoubleToControlValue(double value, double min, double max);
    double ControlValueToDouble(long value, double min, double max);

    // An auxiliary output stem: its format, first channel (1-based), name and a flag.
    struct CAOSInfo
    {
        CAOSInfo(int stemFormat, int firstChannel, const char* name, int flag);

        int m_StemFormat;
        int m_FirstChannel;
        char m_Name[256];
        int m_Flag;
    };
} // namespace Pellam::Platform::RTAS
