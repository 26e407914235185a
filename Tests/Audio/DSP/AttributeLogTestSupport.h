/*
 * Turns a SerializeTo call into one string that a test compares as a whole, so a change of name,
 * type, value or order shows up. The typed writers put a type letter before the value and hand it
 * to one private method, which appends to the shared text and gives the result.
 */
#pragma once

// A write stream that logs every attribute in the order written, nested objects in braces, so that tests can
// state a stored form exactly: "name=s:Main;inputs=i:2;busses={count=i:0;};".

#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <string>

namespace AttributeLogTest
{
    class CAttributeLog : public virtual Pellam::Serialization::IWriteDataStream
    {
    public:
        std::string m_Text;

        bool WriteBool(const char* n, const bool& v) override { return Put(n, v ? "b:1" : "b:0"); }
        bool WriteInt32(const char* n, const std::int32_t& v) override { return Put(n, "i:" + std::to_string(v)); }
        bool WriteInt64(const char* n, const std::int64_t& v) override { return Put(n, "l:" + std::to_string(v)); }
        // std::to_string writes six decimals, so 0.5 is logged as "f:0.500000"; expected texts
        // have to use the same form.
        bool WriteFloat(const char* n, const float& v) override { return Put(n, "f:" + std::to_string(v)); }
        bool WriteDouble(const char* n, const double& v) override { return Put(n, "d:" + std::to_string(v)); }
        bool WriteString(const char* n, const char* v) override
        {
            return Put(n, v != nullptr ? std::string("s:") + v : std::string("s:<null>"));
        }
        // Keeps the byte count but not the bytes: 441 floats give "x:1764" whatever they hold.
        bool WriteBytes(const char* n, const void*, std::int32_t s) override
        {
            return Put(n, "x:" + std::to_string(s));
        }
        bool WriteObject(const char* n, const Pellam::Serialization::ISerialize& object) override
        {
            // The nested object writes to a log of its own; its text is added even when it reports
            // failure, and its result is what the caller gets.
            CAttributeLog nested;
            const bool ok = object.SerializeTo(nested);
            Put(n, "{" + nested.m_Text + "}");
            return ok;
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        // A null name is still logged, but the write then counts as failed.
        bool Put(const char* name, const std::string& value)
        {
            m_Text += std::string(name != nullptr ? name : "<null>") + "=" + value + ";";
            return name != nullptr;
        }
    };
} // namespace AttributeLogTest
