#include "Pellam/Audio/DSP/CAudioStream.h"

#include "Pellam/Core/BlockPath.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace Pellam::Audio::DSP
{
    namespace
    {
        // A new float array; a size that does not fit the address space fails like any allocation.
        float* AllocateStreamFloats(std::int64_t count, bool zeroed)
        {
            if (count > static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / sizeof(float)))
                throw std::bad_alloc();
            const auto size = static_cast<std::size_t>(count);
            return zeroed ? new float[size]() : new float[size];
        }
    } // namespace

    CAudioStream::CAudioStream(float* buffer, int samplesCount, int offset, int stride, bool ownsBuffer)
        : m_buffer(buffer), m_offset(offset), m_samplesCount(samplesCount), m_stride(stride), m_ownsBuffer(ownsBuffer),
          m_silent(false)
    {}

    CAudioStream::CAudioStream(const CAudioStream& other)
        : IAudioStream(), m_buffer(nullptr), m_offset(0), m_samplesCount(0), m_stride(1), m_ownsBuffer(false),
          m_silent(false)
    {
        CopyFrom(other);
    }

    CAudioStream& CAudioStream::operator=(const CAudioStream& other)
    {
        if (this == &other)
            return *this;
        // Build the copy before letting go of the own buffer, so that a failed allocation leaves this stream intact.
        CAudioStream copy(other);
        if (m_ownsBuffer)
            delete[] m_buffer;
        m_buffer = copy.m_buffer;
        m_offset = copy.m_offset;
        m_samplesCount = copy.m_samplesCount;
        m_stride = copy.m_stride;
        m_ownsBuffer = copy.m_ownsBuffer;
        m_silent = copy.m_silent;
        copy.m_ownsBuffer = false;
        return *this;
    }

    CAudioStream::~CAudioStream()
    {
        if (m_ownsBuffer)
            delete[] m_buffer;
    }

    void CAudioStream::CopyFrom(const CAudioStream& other)
    {
        m_offset = other.m_offset;
        m_samplesCount = other.m_samplesCount;
        m_stride = other.m_stride;
        m_ownsBuffer = other.m_ownsBuffer;
        m_silent = other.m_silent;
        if (!other.m_ownsBuffer || other.GetData() == nullptr)
        {
            m_buffer = other.m_buffer;
            return;
        }
        // The offset prefix is copied too, so the copy keeps the same layout.
        const std::int64_t count = static_cast<std::int64_t>(other.m_samplesCount) * other.m_stride +
                                   static_cast<std::int64_t>(other.m_offset);
        if (count <= 0)
        {
            m_buffer = nullptr;
            return;
        }
        m_buffer = AllocateStreamFloats(count, false);
        std::memcpy(m_buffer, other.m_buffer, static_cast<std::size_t>(count) * sizeof(float));
    }

    CAudioStream* CAudioStream::CreateAudioStream(int samplesCount)
    {
        float* buffer = samplesCount > 0 ? AllocateStreamFloats(samplesCount, true) : nullptr;
        try
        {
            return new CAudioStream(buffer, samplesCount > 0 ? samplesCount : 0, 0, 1, true);
        }
        catch (...)
        {
            delete[] buffer;
            throw;
        }
    }

    PELLAM_BLOCK_PATH const float* CAudioStream::GetData() const
    {
        return m_buffer != nullptr ? m_buffer + m_offset : nullptr;
    }

    PELLAM_BLOCK_PATH float* CAudioStream::GetWritableData()
    {
        m_silent = false;
        return m_buffer != nullptr ? m_buffer + m_offset : nullptr;
    }

    void CAudioStream::SetSilent(bool silent)
    {
        if (silent == m_silent)
            return;
        m_silent = silent;
        if (!silent || m_buffer == nullptr || m_samplesCount <= 0)
            return;
        float* data = m_buffer + m_offset;
        if (m_stride == 1)
        {
            std::memset(data, 0, static_cast<std::size_t>(m_samplesCount) * sizeof(float));
        }
        else if (m_stride == 0)
        {
            *data = 0.0f;
        }
        else
        {
            for (std::ptrdiff_t i = 0; i < m_samplesCount; ++i)
                data[i * m_stride] = 0.0f;
        }
    }
} // namespace Pellam::Audio::DSP
