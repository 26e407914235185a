#pragma once

#include "Pellam/Serialization/IWriteDataStream.h"

#include <angelscript.h>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Pellam::AngelScriptEngine
{
    // Writes an object's attributes into a script dictionary, one key per attribute name: bool as bool, integers
    // as 64-bit integers, floats as doubles, text as string, bytes as a string of their Base64 text, a nested
    // object as a handle of a new nested dictionary. Borrows the engine and the dictionary.
    class CASDictionaryWriteDataStream : public virtual Pellam::Serialization::IWriteDataStream
    {
    public:
        CASDictionaryWriteDataStream(AngelScript::asIScriptEngine* engine, AngelScript::CScriptDictionary* dictionary);

        bool WriteBool(const char* name, const bool& value) override;
        bool WriteInt32(const char* name, const std::int32_t& value) override;
        bool WriteInt64(const char* name, const std::int64_t& value) override;
        bool WriteFloat(const char* name, const float& value) override;
        bool WriteDouble(const char* name, const double& value) override;
        bool WriteString(const char* name, const char* value) override;
        // A negative size, or null data with a positive size, stores nothing and gives false.
        bool WriteBytes(const char* name, const void* data, std::int32_t size) override;
        // Nothing is stored unless the object's serialization succeeds.
        bool WriteObject(const char* name, const Pellam::Serialization::ISerialize& object) override;
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override;

    private:
        bool CanWrite(const char* name) const;

        AngelScript::asIScriptEngine* m_pEngine;
        AngelScript::CScriptDictionary* m_pDictionary;
        int m_StringTypeId;
        int m_DictionaryTypeId;
    };
} // namespace Pellam::AngelScriptEngine
