#include "Pellam/System/CStagingClipboard.h"

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/IConstBuffer.h"

#include <utility>

namespace Pellam::System
{
    namespace
    {
        class CStagedBytes : public virtual Core::IConstBuffer
        {
        public:
            explicit CStagedBytes(std::vector<char> bytes) : m_Bytes(std::move(bytes)) {}
            const void* GetData() const override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
            int GetSize() const override { return static_cast<int>(m_Bytes.size()); }

        private:
            std::vector<char> m_Bytes;
        };

        // The staged item's type name, if any.
        class CStagedType : public virtual Containers::IConstValueIterator<const char*>
        {
        public:
            explicit CStagedType(std::string type) : m_Type(std::move(type)), m_AtEnd(m_Type.empty()) {}
            bool IsAtEnd() const override { return m_AtEnd; }
            void MoveToEnd() override { m_AtEnd = true; }
            void MoveToFirst() override { m_AtEnd = m_Type.empty(); }
            void MoveToNext() override { m_AtEnd = true; }
            const char* GetValue() const override { return m_AtEnd ? "" : m_Type.c_str(); }

        private:
            std::string m_Type;
            bool m_AtEnd;
        };
    } // namespace

    bool CStagingClipboard::Clear()
    {
        m_Type.clear();
        m_Bytes.clear();
        return true;
    }

    bool CStagingClipboard::SetData(const void* data, int size, const char* type)
    {
        if (data == nullptr || size < 0 || type == nullptr)
            return false;
        m_Type = type;
        m_Bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        return true;
    }

    bool CStagingClipboard::HasType(const char* type) const
    {
        return type != nullptr && !m_Type.empty() && m_Type == type;
    }

    Core::IConstBuffer* CStagingClipboard::GetData(const char* type) const
    {
        return HasType(type) ? new CStagedBytes(m_Bytes) : nullptr;
    }

    Containers::IConstValueIterator<const char*>* CStagingClipboard::CreateTypesIterator() const
    {
        return new CStagedType(m_Type);
    }

    bool CStagingClipboard::PutOn(IClipboard& target) const
    {
        if (m_Type.empty())
            return false;
        target.Clear();
        return target.SetData(m_Bytes.data(), static_cast<int>(m_Bytes.size()), m_Type.c_str());
    }
} // namespace Pellam::System
