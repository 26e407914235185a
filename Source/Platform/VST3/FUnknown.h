#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// The object model of third-generation plug-ins: reference-counted objects that hand out their interfaces by
// 16-byte identifier, the result codes of every call, and the byte stream that states travel through. Plug-ins
// and the host meet only through these tables, so a plug-in bundle built against them loads into the host.
namespace Pellam::Platform::VST3
{
    using int8 = std::int8_t;
    using uint8 = std::uint8_t;
    using int16 = std::int16_t;
    using uint16 = std::uint16_t;
    using int32 = std::int32_t;
    using uint32 = std::uint32_t;
    using int64 = std::int64_t;
    using uint64 = std::uint64_t;
    using TBool = uint8;
    using char8 = char;
    using char16 = char16_t;
    using TChar = char16;
    // Texts of 128 UTF-16 units, terminated by a zero unit when shorter.
    using String128 = TChar[128];
    // A zero-terminated identifier; class and interface identifiers are passed as 16 bytes through it.
    using FIDString = const char8*;
    using tresult = int32;
    using TUID = char8[16];

    // Results. A call that answers yes or no answers kResultTrue (the same as kResultOk) or kResultFalse.
    inline constexpr tresult kResultOk = 0;
    inline constexpr tresult kResultTrue = kResultOk;
    inline constexpr tresult kResultFalse = 1;
    inline constexpr tresult kInvalidArgument = 2;
    inline constexpr tresult kNotImplemented = 3;
    inline constexpr tresult kInternalError = 4;
    inline constexpr tresult kNotInitialized = 5;
    inline constexpr tresult kOutOfMemory = 6;
    inline constexpr tresult kNoInterface = 7;

    inline bool IsSameID(const void* a, const void* b)
    {
        return a && b && std::memcmp(a, b, sizeof(TUID)) == 0;
    }

    // A class or interface identifier by value.
    class FUID
    {
    public:
        FUID() = default;
        explicit FUID(const TUID id) { std::memcpy(m_data, id, sizeof(TUID)); }
        FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
        {
            const uint32 longs[4] = {l1, l2, l3, l4};
            for (int i = 0; i < 16; ++i)
                m_data[i] = static_cast<char8>((longs[i / 4] >> (24 - 8 * (i % 4))) & 0xFF);
        }

        const TUID& toTUID() const { return m_data; }
        const char8* data() const { return m_data; }
        char8* data() { return m_data; }
        bool isValid() const
        {
            for (char8 c : m_data)
                if (c != 0)
                    return true;
            return false;
        }
        bool operator==(const FUID& other) const { return std::memcmp(m_data, other.m_data, sizeof(TUID)) == 0; }
        bool operator!=(const FUID& other) const { return !(*this == other); }
        bool operator==(const TUID other) const { return std::memcmp(m_data, other, sizeof(TUID)) == 0; }

    private:
        TUID m_data = {};
    };

    // Every object: the interface of that identifier with one more reference for the caller, or kNoInterface and
    // null. addRef and release answer the new count.
    class FUnknown
    {
    public:
        virtual tresult queryInterface(const TUID iid, void** obj) = 0;
        virtual uint32 addRef() = 0;
        virtual uint32 release() = 0;

        static constexpr TUID iid = {char8(0xF9), char8(0xC2), char8(0x4C), char8(0x86), char8(0x5D), char8(0xAF),
                                     char8(0x48), char8(0x39), char8(0x86), char8(0xD0), char8(0x74), char8(0xDC),
                                     char8(0x4A), char8(0xAC), char8(0xEC), char8(0x82)};
    };

    // Seek origins of IBStream.
    enum ESeekMode : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2,
    };

    // A byte stream: states are written into it and read back from it. Counts and positions are optional outputs.
    class IBStream : public FUnknown
    {
    public:
        virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
        virtual tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
        virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
        virtual tresult tell(int64* pos) = 0;

        static constexpr TUID iid = {char8(0x7A), char8(0x68), char8(0xEE), char8(0x74), char8(0x51), char8(0xFB),
                                     char8(0x4E), char8(0xCD), char8(0x8D), char8(0xCE), char8(0xB1), char8(0x2F),
                                     char8(0x27), char8(0x2C), char8(0x55), char8(0xE1)};
    };

    // Asks obj for interface I; null when it has none. The caller owns the reference returned.
    template <class I> I* QueryInterface(FUnknown* obj)
    {
        void* result = nullptr;
        if (!obj || obj->queryInterface(I::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<I*>(result);
    }

    // Base of the host's own objects: one reference for the creator, deleted with the last release; answers
    // FUnknown and its interface I.
    template <class I> class TRefCounted : public I
    {
    public:
        TRefCounted() = default;
        TRefCounted(const TRefCounted&) = delete;
        TRefCounted& operator=(const TRefCounted&) = delete;
        virtual ~TRefCounted() = default;

        tresult queryInterface(const TUID iid, void** obj) override
        {
            if (IsSameID(iid, FUnknown::iid) || IsSameID(iid, I::iid))
            {
                addRef();
                *obj = static_cast<I*>(this);
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 addRef() override { return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1; }
        uint32 release() override
        {
            const uint32 count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
            if (count == 0)
                delete this;
            return count;
        }

    private:
        std::atomic<uint32> m_refCount{1};
    };
} // namespace Pellam::Platform::VST3
