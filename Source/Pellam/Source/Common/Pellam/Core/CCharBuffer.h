#pragma once

namespace Pellam::Core
{
    // An owned text in Unicode precomposed form, as the text renderer wants it.
    class CCharBuffer
    {
    public:
        CCharBuffer() { Init(); }
        ~CCharBuffer() { Free(); }

        CCharBuffer(const CCharBuffer&) = delete;
        CCharBuffer& operator=(const CCharBuffer&) = delete;

        void Init() { m_Buffer = nullptr; }
        // Frees the buffer; the result is the freed pointer's value, only good for comparing.
        char* Free();
        // Stores utf8 in precomposed form; a text that cannot be converted is stored as given.
        void AssignPrecomposed(const char* utf8);

        // Null when empty.
        const char* GetBuffer() const { return m_Buffer; }

    private:
        char* m_Buffer;
    };
} // namespace Pellam::Core
