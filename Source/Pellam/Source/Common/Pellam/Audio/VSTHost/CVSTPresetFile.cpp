/*
 * Moves presets between files and a VST 2 plug-in's effect record. Load reads the whole file into
 * memory, checks the header, then branches on the kind at offset 8: a chunk goes to the plug-in in
 * one call, while records of values are applied parameter by parameter. Save builds the complete
 * image in a CWriter before WriteFile touches the disk. Name and parameter calls act on whichever
 * program is selected, so the bank paths select a program before working on it and return to the
 * current one at the end. The layout is fixed both in WriteHeader and in the offsets Load reads,
 * which must change together.
 */
#include "Pellam/Audio/VSTHost/CVSTPresetFile.h"

#include "Pellam/Audio/PluginHost/HostedPresetsFolder.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Pellam::Audio::VSTHost
{
    namespace VST2 = Platform::VST2;

    namespace VSTPresetFileDetail
    {
        // Sizes in bytes of what precedes the values or chunk length. A program has 28 bytes of
        // header words and a 28-byte name, 56 in all; a bank has the same 28 and 128 more, 156 in
        // all.
        constexpr std::size_t kProgramHeader = 56;
        constexpr std::size_t kBankHeader = 156;
        constexpr std::size_t kNameOffset = 28;
        constexpr std::size_t kNameSize = 28;

        // Numbers are stored with the highest byte first, whatever the machine's own order: bytes
        // 0, 0, 1, 2 give 258. The caller must make sure that at + 4 lies within data.
        std::uint32_t ReadU32(const std::vector<unsigned char>& data, std::size_t at)
        {
            return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
                   (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
        }

        std::int32_t ReadI32(const std::vector<unsigned char>& data, std::size_t at)
        {
            return static_cast<std::int32_t>(ReadU32(data, at));
        }

        // The bits are copied with memcpy because reading an integer through a float pointer is
        // undefined behaviour.
        float ReadFloat(const std::vector<unsigned char>& data, std::size_t at)
        {
            const std::uint32_t bits = ReadU32(data, at);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }

        // The code in its order or reversed.
        bool IsCode(const std::vector<unsigned char>& data, std::size_t at, const char* code)
        {
            // The two orders are tracked separately, so the four bytes must agree with one order
            // throughout. "KncC" passes for "CcnK", but "CccC", half of each, does not.
            bool forward = true;
            bool reverse = true;
            for (std::size_t i = 0; i < 4; ++i)
            {
                forward = forward && data[at + i] == static_cast<unsigned char>(code[i]);
                reverse = reverse && data[at + i] == static_cast<unsigned char>(code[3 - i]);
            }
            return forward || reverse;
        }

        // The name field as a text, ended at its 28th byte whatever it holds.
        std::string ReadName(const std::vector<unsigned char>& data, std::size_t at)
        {
            char name[kNameSize];
            std::memcpy(name, &data[at], kNameSize);
            name[kNameSize - 1] = '\0';
            return std::string(name);
        }

        // An empty file counts as a successful read with no data, so callers check the size
        // themselves. A null path, a failed seek or a short read gives false.
        bool ReadFile(const char* path, std::vector<unsigned char>& data)
        {
            std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
            if (file == nullptr)
                return false;
            bool ok = std::fseek(file, 0, SEEK_END) == 0;
            const long size = ok ? std::ftell(file) : -1;
            ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
            if (ok)
            {
                data.resize(static_cast<std::size_t>(size));
                ok = size == 0 || std::fread(data.data(), 1, data.size(), file) == data.size();
            }
            std::fclose(file);
            return ok;
        }

        // NaN is dropped here because clamp would pass it through: its comparisons with both
        // bounds are false. Indexes past the plug-in's parameters are ignored, so a record with
        // more values than the plug-in has is applied as far as it fits.
        void SetParameter(VST2::CEffect* effect, std::int32_t index, float value)
        {
            // The plug-in's range is 0 to 1.
            if (index < 0 || index >= effect->numParams || std::isnan(value) || effect->setParameter == nullptr)
                return;
            effect->setParameter(effect, index, std::clamp(value, 0.0f, 1.0f));
        }

        // A program record of values at start (its whole length checked by the caller): name, then each value.
        void ApplyProgram(VST2::CEffect* effect, const std::vector<unsigned char>& data, std::size_t start,
                          std::int32_t count)
        {
            // The dispatcher takes a writable pointer, hence a local copy of the name. Name and
            // values go to the selected program, so the caller selects the target first.
            std::string name = ReadName(data, start + kNameOffset);
            effect->dispatcher(effect, VST2::kEffSetProgramName, 0, 0, name.data(), 0.0f);
            for (std::int32_t i = 0; i < count; ++i)
                SetParameter(effect, i, ReadFloat(data, start + kProgramHeader + 4 * static_cast<std::size_t>(i)));
        }

        class CWriter
        {
        public:
            void U32(std::uint32_t value)
            {
                // Shifts of 24, 16, 8 and 0 emit the highest byte first, the order ReadU32
                // expects.
                for (int shift = 24; shift >= 0; shift -= 8)
                    m_bytes.push_back(static_cast<unsigned char>(value >> shift));
            }
            void Code(const char* code) { m_bytes.insert(m_bytes.end(), code, code + 4); }
            void Float(float value)
            {
                std::uint32_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                U32(bits);
            }
            void Bytes(const void* data, std::size_t size)
            {
                const auto* bytes = static_cast<const unsigned char*>(data);
                m_bytes.insert(m_bytes.end(), bytes, bytes + size);
            }
            void Zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
            std::vector<unsigned char> m_bytes;
        };

        // Writes seven 4-byte words, 28 bytes. The kind lands at offset 8, the format version at
        // 12 and the count at 24, where Load looks for them. The zero at offset 4 is not read by
        // Load.
        void WriteHeader(CWriter& out, const char* kind, VST2::CEffect* effect, std::int32_t count)
        {
            out.Code("CcnK");
            out.U32(0);
            out.Code(kind);
            out.U32(1);
            out.U32(static_cast<std::uint32_t>(effect->uniqueID));
            out.U32(static_cast<std::uint32_t>(effect->version));
            out.U32(static_cast<std::uint32_t>(count));
        }

        void WriteProgramName(CWriter& out, VST2::CEffect* effect)
        {
            // The plug-in writes into a buffer larger than the field, since its name may exceed 27
            // characters; the excess is cut.
            char buffer[97] = {};
            effect->dispatcher(effect, VST2::kEffGetProgramName, 0, 0, buffer, 0.0f);
            char name[kNameSize] = {};
            std::memcpy(name, buffer, kNameSize - 1);
            name[kNameSize - 1] = '\0';
            const std::size_t length = std::strlen(name);
            // Clears whatever follows the terminator, so leftover bytes from the plug-in's buffer
            // don't reach the file. "Bass" becomes 4 characters and 24 zeros.
            std::memset(name + length, 0, kNameSize - length);
            out.Bytes(name, kNameSize);
        }

        // The current program as a record of values.
        std::vector<unsigned char> CurrentProgram(VST2::CEffect* effect)
        {
            CWriter out;
            WriteHeader(out, "FxCk", effect, effect->numParams);
            WriteProgramName(out, effect);
            for (std::int32_t i = 0; i < effect->numParams; ++i)
                out.Float(effect->getParameter != nullptr ? effect->getParameter(effect, i) : 0.0f);
            // The move is explicit because a member of a local object is not moved by a plain
            // return; without it the bytes would be copied.
            return std::move(out.m_bytes);
        }

        bool WriteFile(const char* path, const std::vector<unsigned char>& bytes)
        {
            // The temporary file sits beside the target, so the rename stays within one folder and
            // an existing preset is left untouched if writing fails.
            const std::string temporary = std::string(path) + ".tmp";
            std::FILE* file = std::fopen(temporary.c_str(), "wb");
            if (file == nullptr)
                return false;
            bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            // The call stands before "&& ok" so that it runs even after a failure. The same order
            // below makes sure the file is closed, and errors that only show up when buffered data
            // is written still count.
            ok = std::fflush(file) == 0 && ok;
            ok = std::fclose(file) == 0 && ok;
            ok = ok && std::rename(temporary.c_str(), path) == 0;
            if (!ok)
                std::remove(temporary.c_str());
            return ok;
        }
    } // namespace VSTPresetFileDetail

    // The effect record is borrowed, not owned, and must outlive this object. Null is accepted;
    // Load and Save then return false.
    CVSTPresetFile::CVSTPresetFile(VST2::CEffect* effect)
        : m_effect(effect), m_defaultFolder(PluginHost::GetHostedPresetsFolder())
    {}

    bool CVSTPresetFile::Load(const char* path)
    {
        namespace Detail = VSTPresetFileDetail;
        std::vector<unsigned char> data;
        // 28 bytes cover the header words, so the fixed offsets up to 24 can be read below without
        // further checks.
        if (m_effect == nullptr || !Detail::ReadFile(path, data) || data.size() < 28)
            return false;
        if (!Detail::IsCode(data, 0, "CcnK") || Detail::ReadI32(data, 12) > 1)
            return false;
        const std::uint64_t size = data.size();
        if (Detail::IsCode(data, 8, "FBCh"))
        {
            if (size < Detail::kBankHeader + 4)
                return false;
            // Held in 64 bits so that adding the header size cannot wrap, even for a length near 4
            // GB.
            const std::uint64_t length = Detail::ReadU32(data, Detail::kBankHeader);
            if (Detail::kBankHeader + 4 + length > size)
                return false;
            // The index tells the plug-in what the chunk covers: 0 for the whole bank, 1 for the
            // current program. Save uses the same values when asking for one.
            m_effect->dispatcher(m_effect, VST2::kEffSetChunk, 0, static_cast<std::intptr_t>(length),
                                 data.data() + Detail::kBankHeader + 4, 0.0f);
            return true;
        }
        if (Detail::IsCode(data, 8, "FPCh"))
        {
            if (size < Detail::kProgramHeader + 4)
                return false;
            const std::uint64_t length = Detail::ReadU32(data, Detail::kProgramHeader);
            if (Detail::kProgramHeader + 4 + length > size)
                return false;
            m_effect->dispatcher(m_effect, VST2::kEffSetChunk, 1, static_cast<std::intptr_t>(length),
                                 data.data() + Detail::kProgramHeader + 4, 0.0f);
            // The name is set after the chunk, so the file's name field has the last word over one
            // the chunk may carry.
            std::string name = Detail::ReadName(data, Detail::kNameOffset);
            m_effect->dispatcher(m_effect, VST2::kEffSetProgramName, 0, 0, name.data(), 0.0f);
            return true;
        }
        if (Detail::IsCode(data, 8, "FxCk"))
        {
            const std::int32_t count = Detail::ReadI32(data, 24);
            // A count of 3 needs 56 + 12 = 68 bytes. The 64-bit product keeps a huge count from
            // wrapping to a small size that would pass.
            if (count < 0 || Detail::kProgramHeader + 4 * static_cast<std::uint64_t>(count) > size)
                return false;
            Detail::ApplyProgram(m_effect, data, 0, count);
            return true;
        }
        if (!Detail::IsCode(data, 8, "FxBk"))
            return false;

        // A bank shorter than its header is turned into -1, so one test rejects both it and a
        // negative count.
        const std::int32_t programs = size >= Detail::kBankHeader ? Detail::ReadI32(data, 24) : -1;
        if (programs < 0)
            return false;
        const std::int32_t current =
            static_cast<std::int32_t>(m_effect->dispatcher(m_effect, VST2::kEffGetProgram, 0, 0, nullptr, 0.0f));
        std::int32_t params = 0;
        if (programs > 0)
        {
            if (size < Detail::kBankHeader + Detail::kProgramHeader)
                return false;
            // The first record's parameter count sets the size of every record, which lets
            // recordAt compute positions directly. With 2 parameters a record takes 64 bytes, and
            // record 2 starts at 156 + 128 = 284.
            params = Detail::ReadI32(data, Detail::kBankHeader + 24);
            if (params < 0)
                return false;
        }
        const std::uint64_t recordSize = Detail::kProgramHeader + 4 * static_cast<std::uint64_t>(params);
        // A record lies inside the file, is a record of values and has the first record's parameter count.
        auto recordAt = [&](std::int32_t i, std::size_t& start) {
            const std::uint64_t at = Detail::kBankHeader + static_cast<std::uint64_t>(i) * recordSize;
            if (at + recordSize > size)
                return false;
            start = static_cast<std::size_t>(at);
            return Detail::IsCode(data, start, "CcnK") && Detail::IsCode(data, start + 8, "FxCk") &&
                   Detail::ReadI32(data, start + 24) == params;
        };
        for (std::int32_t i = 0; i < programs; ++i)
        {
            // The current program is left for last, so that its values are the ones in force when
            // Load returns.
            if (i == current)
                continue;
            std::size_t start = 0;
            if (!recordAt(i, start))
                return false;
            // Records beyond the plug-in's program count are still checked, but not applied. A bad
            // record stops the load with the earlier ones already applied.
            if (i >= m_effect->numPrograms)
                continue;
            m_effect->dispatcher(m_effect, VST2::kEffSetProgram, 0, i, nullptr, 0.0f);
            Detail::ApplyProgram(m_effect, data, start, params);
        }
        // The loop moved the selection, so it must be put back before the current record is
        // applied.
        if (programs > 0 && current >= 0 && current < m_effect->numPrograms)
            m_effect->dispatcher(m_effect, VST2::kEffSetProgram, 0, current, nullptr, 0.0f);
        if (current >= 0 && current < programs)
        {
            std::size_t start = 0;
            if (!recordAt(current, start))
                return false;
            Detail::ApplyProgram(m_effect, data, start, params);
        }
        return true;
    }

    bool CVSTPresetFile::Save(const char* path)
    {
        namespace Detail = VSTPresetFileDetail;
        if (m_effect == nullptr || path == nullptr)
            return false;
        Core::CCharString pathText(path);
        // The returned text belongs to the caller and is freed below once compared. The comparison
        // is case-sensitive, so ".FXB" saves a program.
        char* extension = System::GetFileExtension(pathText);
        const bool bank = extension != nullptr && std::strcmp(extension, ".fxb") == 0;
        delete[] extension;

        Detail::CWriter out;
        if ((m_effect->flags & VST2::kFlagProgramChunks) != 0)
        {
            void* chunk = nullptr;
            // The plug-in points chunk at memory of its own; it is copied into the output and not
            // freed here.
            const std::intptr_t length =
                m_effect->dispatcher(m_effect, VST2::kEffGetChunk, bank ? 0 : 1, 0, &chunk, 0.0f);
            const std::uint32_t n = length > 0 && length <= 0x7fffffff ? static_cast<std::uint32_t>(length) : 0;
            if (bank)
            {
                Detail::WriteHeader(out, "FBCh", m_effect, m_effect->numPrograms);
                // Fills the header up to 156 bytes, where Load expects the chunk length.
                out.Zeros(128);
            }
            else
            {
                Detail::WriteHeader(out, "FPCh", m_effect, m_effect->numParams);
                Detail::WriteProgramName(out, m_effect);
            }
            out.U32(n);
            if (n > 0 && chunk != nullptr)
                out.Bytes(chunk, n);
            return Detail::WriteFile(path, out.m_bytes);
        }
        if (!bank)
            return Detail::WriteFile(path, Detail::CurrentProgram(m_effect));

        Detail::WriteHeader(out, "FxBk", m_effect, m_effect->numPrograms);
        out.Zeros(128);
        // Taken before any program is switched, because selecting another may discard edits made
        // to the current values. The copy serves both as the current program's record and to
        // restore those values afterwards.
        const std::vector<unsigned char> captured = Detail::CurrentProgram(m_effect);
        const std::int32_t current =
            static_cast<std::int32_t>(m_effect->dispatcher(m_effect, VST2::kEffGetProgram, 0, 0, nullptr, 0.0f));
        for (std::int32_t i = 0; i < m_effect->numPrograms; ++i)
        {
            if (i == current)
            {
                out.Bytes(captured.data(), captured.size());
                continue;
            }
            m_effect->dispatcher(m_effect, VST2::kEffSetProgram, 0, i, nullptr, 0.0f);
            const std::vector<unsigned char> record = Detail::CurrentProgram(m_effect);
            out.Bytes(record.data(), record.size());
        }
        if (current >= 0)
            m_effect->dispatcher(m_effect, VST2::kEffSetProgram, 0, current, nullptr, 0.0f);
        // Reselecting may bring back stored values rather than the edited ones, so the captured
        // record is applied on top. It has the layout of a program file, hence the start of 0.
        Detail::ApplyProgram(m_effect, captured, 0, m_effect->numParams);
        return Detail::WriteFile(path, out.m_bytes);
    }
} // namespace Pellam::Audio::VSTHost
