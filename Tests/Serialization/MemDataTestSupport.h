/*
 * Wraps lambdas as the serializers and deserializers that tests hand to streams, and shows a
 * stored tree in two ways: through a read stream that reports itself incremental, and as one
 * comparable string. The incremental view forwards reads to the stream it wraps and wraps nested
 * objects again, so the answer is the same at every depth. The recording stream works from the
 * other side: objects write into it, and it turns each value into tagged text, with a fresh
 * recorder for each nested object.
 */
#pragma once

// Helpers of the data buffer, memory object and named-attributes tests: serializers made from lambdas, an
// incremental view over any read stream, and a canonical text of a stored tree for comparisons.

#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace MemDataTest
{
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;

    // SerializeTo is const, so the lambda's call operator has to be const as well. A mutable
    // lambda does not compile here, while TReader, whose method is not const, accepts one.
    template <class F> class TWriter : public virtual ISerialize
    {
    public:
        explicit TWriter(F f) : m_F(std::move(f)) {}
        bool SerializeTo(IWriteDataStream& stream) const override { return m_F(stream); }

    private:
        F m_F;
    };

    // Deduces F, since a lambda's type cannot be spelled out. Whatever the lambda captures by
    // reference must live as long as the returned object is used.
    template <class F> TWriter<F> Writer(F f)
    {
        return TWriter<F>(std::move(f));
    }

    template <class F> class TReader : public virtual IDeSerialize
    {
    public:
        explicit TReader(F f) : m_F(std::move(f)) {}
        bool DeSerializeFrom(const IReadDataStream& stream) override { return m_F(stream); }

    private:
        F m_F;
    };

    // ReadObject takes its target by non-const reference, so the result has to be kept in a named
    // variable before it is passed there.
    template <class F> TReader<F> Reader(F f)
    {
        return TReader<F>(std::move(f));
    }

    // Any read stream seen as incremental, nested objects included.
    class CIncrementalView : public virtual IReadDataStream
    {
    public:
        // Holds a reference, not a copy. A temporary passed here lives only to the end of the full
        // expression that creates the view.
        explicit CIncrementalView(const IReadDataStream& inner) : m_Inner(inner) {}

        bool IsIncremental() const override { return true; }
        bool ReadBool(const char* n, bool& v) const override { return m_Inner.ReadBool(n, v); }
        bool ReadInt32(const char* n, std::int32_t& v) const override { return m_Inner.ReadInt32(n, v); }
        bool ReadInt64(const char* n, std::int64_t& v) const override { return m_Inner.ReadInt64(n, v); }
        bool ReadFloat(const char* n, float& v) const override { return m_Inner.ReadFloat(n, v); }
        bool ReadDouble(const char* n, double& v) const override { return m_Inner.ReadDouble(n, v); }
        bool ReadString(const char* n, char*& v) const override { return m_Inner.ReadString(n, v); }
        bool ReadBytes(const char* n, void*& d, std::int32_t& s) const override { return m_Inner.ReadBytes(n, d, s); }
        bool ReadBytes(const char* n, void*& d, std::uint32_t& s) const override { return m_Inner.ReadBytes(n, d, s); }
        bool ReadBytesInto(const char* n, void* b, std::uint32_t& s) const override
        {
            return m_Inner.ReadBytesInto(n, b, s);
        }
        bool ReadObject(const char* name, IDeSerialize& object) const override
        {
            // The inner stream would hand the object a plain nested stream, which gives its own
            // answer to IsIncremental. This reader steps in between and passes on a wrapped one;
            // deeper objects come through this same method again.
            auto nested = Reader([&object](const IReadDataStream& stream) {
                const CIncrementalView view(stream);
                return object.DeSerializeFrom(view);
            });
            return m_Inner.ReadObject(name, nested);
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return m_Inner.GetContext(); }

    private:
        const IReadDataStream& m_Inner;
    };

    // Records what an object writes, nested objects as bracketed sub-texts, names in sorted order, so two trees
    // with the same content give the same text whatever their hash order.
    class CRecordingStream : public virtual IWriteDataStream
    {
    public:
        // Keyed by name, so a second write of the same name replaces the first and the text shows
        // the last value.
        std::map<std::string, std::string> m_Values;

        std::string GetText() const
        {
            std::string text = "{";
            for (const auto& [name, value] : m_Values)
                text += name + "=" + value + ";";
            return text + "}";
        }

        // The letter before the colon keeps the type in the text: a 32-bit 1 gives "i:1" and a
        // 64-bit 1 gives "l:1", so a value stored with the wrong type shows up as a difference.
        bool WriteBool(const char* n, const bool& v) override { return Put(n, v ? "b:1" : "b:0"); }
        bool WriteInt32(const char* n, const std::int32_t& v) override { return Put(n, "i:" + std::to_string(v)); }
        bool WriteInt64(const char* n, const std::int64_t& v) override { return Put(n, "l:" + std::to_string(v)); }
        // Floating-point values are compared by their bytes, not by a rounded decimal text, so 0.0
        // and -0.0 give different texts.
        bool WriteFloat(const char* n, const float& v) override { return Put(n, "f:" + Hex(&v, sizeof(v))); }
        bool WriteDouble(const char* n, const double& v) override { return Put(n, "d:" + Hex(&v, sizeof(v))); }
        bool WriteString(const char* n, const char* v) override
        {
            return Put(n, v != nullptr ? std::string("s:") + v : std::string("s:<null>"));
        }
        bool WriteBytes(const char* n, const void* d, std::int32_t s) override
        {
            return Put(n, "x:" + (d != nullptr ? Hex(d, static_cast<std::size_t>(s)) : std::string()));
        }
        bool WriteObject(const char* n, const ISerialize& object) override
        {
            // The sub-text is recorded even when the object reports failure; only the returned
            // flag tells. A nested object with one 32-bit x of 1 becomes "o:{x=i:1;}".
            CRecordingStream nested;
            const bool ok = object.SerializeTo(nested);
            Put(n, "o:" + nested.GetText());
            return ok;
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        bool Put(const char* name, std::string value)
        {
            if (name == nullptr)
                return false;
            m_Values[name] = std::move(value);
            return true;
        }

        static std::string Hex(const void* data, std::size_t size)
        {
            std::string text;
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
            {
                // Two hex digits and the terminating NUL.
                char digits[3];
                std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
                text += digits;
            }
            return text;
        }
    };

    // The attributes of a memory object, each written with its own type, as canonical text.
    inline std::string ContentOf(const Pellam::Serialization::CMemDataObject& object)
    {
        CRecordingStream recorder;
        object.WriteTo(recorder);
        return recorder.GetText();
    }
} // namespace MemDataTest
