// The state chunk: the core's whole state as the text of its "Preset" document, after the library's header.
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "PellamExt/RTASPlugin/CRTASEffectProcess.h"

#include <cstring>

namespace PellamExt::RTASPlugin
{
    namespace EffectProcessChunkDetail
    {
        constexpr const char* kStateRoot = "Preset";
        // The header, and the NUL after the text.
        constexpr long kChunkOverhead = Pellam::Platform::RTAS::kChunkHeaderSize + 1;
    } // namespace EffectProcessChunkDetail

    bool CRTASEffectProcess::SerializeState(char*& text) const
    {
        text = nullptr;
        Pellam::Serialization::CXmlDataObject document(EffectProcessChunkDetail::kStateRoot, 0);
        if (!m_Core.SaveState(document))
            return false;
        return document.SaveToString(text) && text != nullptr;
    }

    Pellam::Platform::RTAS::RTASResult CRTASEffectProcess::GetChunkSize(TypeCode id, long* size)
    {
        namespace Detail = EffectProcessChunkDetail;
        if (id != m_ChunkID)
            return CEffectProcess::GetChunkSize(id, size);
        if (size == nullptr)
            return Pellam::Platform::RTAS::kResultFailed;
        *size = 0;
        {
            Pellam::Core::CAutoLock lock(m_ChunkLock);
            m_ChunkText.Clear(true);
            m_ChunkSizeAnswered = 0;
        }
        char* text = nullptr;
        if (!SerializeState(text))
            return Pellam::Platform::RTAS::kResultOK;
        Pellam::Core::CAutoLock lock(m_ChunkLock);
        m_ChunkText.Adopt(text);
        *size = m_ChunkText.GetLength() + Detail::kChunkOverhead;
        m_ChunkSizeAnswered = *size;
        return Pellam::Platform::RTAS::kResultOK;
    }

    Pellam::Platform::RTAS::RTASResult CRTASEffectProcess::GetChunk(TypeCode id, SChunkRecord* record)
    {
        namespace Detail = EffectProcessChunkDetail;
        if (id != m_ChunkID)
            return CEffectProcess::GetChunk(id, record);
        if (record == nullptr)
            return Pellam::Platform::RTAS::kResultFailed;
        Pellam::Core::CAutoLock lock(m_ChunkLock);
        if (m_ChunkText.GetLength() == 0)
        {
            char* text = nullptr;
            if (!SerializeState(text))
                return Pellam::Platform::RTAS::kResultFailed;
            m_ChunkText.Adopt(text);
        }
        // The host's record holds the size answered last: a longer text is not written at all.
        const long size = m_ChunkText.GetLength() + Detail::kChunkOverhead;
        if (size > m_ChunkSizeAnswered)
        {
            m_ChunkText.Clear(true);
            return Pellam::Platform::RTAS::kResultFailed;
        }
        record->size = static_cast<std::int32_t>(size);
        std::memcpy(Pellam::Platform::RTAS::ChunkData(record), m_ChunkText.GetCString(),
                    static_cast<std::size_t>(m_ChunkText.GetLength()) + 1);
        m_ChunkText.Clear(true);
        return Pellam::Platform::RTAS::kResultOK;
    }

    Pellam::Platform::RTAS::RTASResult CRTASEffectProcess::SetChunk(TypeCode id, const SChunkRecord* record)
    {
        namespace RTAS = Pellam::Platform::RTAS;
        if (record == nullptr)
            return RTAS::kResultFailed;
        // A state chunk that is not applied is answered as a failure, so that the host can tell its user; the
        // instance keeps the state it had.
        bool applied = id != m_ChunkID;
        if (id == m_ChunkID && record->size > RTAS::kChunkHeaderSize)
        {
            // The text ends at its NUL within the record; without one the state stays. A document that is not a
            // state (another root) is not read either: the core would take it as a state whose every value is
            // missing, and fall back to its defaults.
            const char* text = reinterpret_cast<const char*>(RTAS::ChunkData(record));
            const std::size_t length = static_cast<std::size_t>(record->size - RTAS::kChunkHeaderSize);
            if (std::memchr(text, '\0', length) != nullptr)
            {
                Pellam::Serialization::CXmlDataObject document(EffectProcessChunkDetail::kStateRoot, 0);
                const char* root = nullptr;
                if (document.LoadFromString(text, -1))
                    root = document.GetElementName();
                if (root != nullptr && std::strcmp(root, EffectProcessChunkDetail::kStateRoot) == 0)
                    applied = m_Core.LoadState(document);
            }
        }
        const RTASResult result = CEffectProcess::SetChunk(id, record);
        return applied ? result : RTAS::kResultFailed;
    }

    Pellam::Platform::RTAS::RTASResult CRTASEffectProcess::CompareChunk(const SChunkRecord* record, bool* equal)
    {
        namespace RTAS = Pellam::Platform::RTAS;
        CEffectProcess::CompareChunk(record, equal);
        if (record == nullptr || equal == nullptr || !*equal || record->id != m_ChunkID)
            return RTAS::kResultOK;
        *equal = false;
        if (record->size <= RTAS::kChunkHeaderSize)
            return RTAS::kResultOK;
        char* text = nullptr;
        if (!SerializeState(text))
            return RTAS::kResultOK;
        const Pellam::Core::CCharString current(text, true);
        const unsigned char* data = RTAS::ChunkData(record);
        const std::size_t length = static_cast<std::size_t>(record->size - RTAS::kChunkHeaderSize);
        if (data[length - 1] == '\0')
            *equal = length == static_cast<std::size_t>(current.GetLength()) + 1 &&
                     std::memcmp(data, current.GetCString(), length) == 0;
        return RTAS::kResultOK;
    }
} // namespace PellamExt::RTASPlugin
