#pragma once

#include "Pellam/Serialization/IReadDataStream.h"

#include <angelscript.h>

#include <string>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Pellam::AngelScriptEngine
{
    // Reads an object's attributes from a script dictionary in the forms CASDictionaryWriteDataStream stores. The
    // dictionary converts between its numeric forms; any other value that cannot be given in the requested form,
    // or a missing key, gives false with the destination unchanged. Borrows the engine and the dictionary.
    class CASDictionaryReadDataStream : public virtual Pellam::Serialization::IReadDataStream
    {
    public:
        CASDictionaryReadDataStream(AngelScript::asIScriptEngine* engine,
                                    const AngelScript::CScriptDictionary* dictionary);

        bool IsIncremental() const override;
        bool ReadBool(const char* name, bool& value) const override;
        bool ReadInt32(const char* name, std::int32_t& value) const override;
        bool ReadInt64(const char* name, std::int64_t& value) const override;
        bool ReadFloat(const char* name, float& value) const override;
        bool ReadDouble(const char* name, double& value) const override;
        bool ReadString(const char* name, char*& value) const override;
        bool ReadBytes(const char* name, void*& data, std::int32_t& size) const override;
        bool ReadBytes(const char* name, void*& data, std::uint32_t& size) const override;
        bool ReadObject(const char* name, Pellam::Serialization::IDeSerialize& object) const override;
        bool ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const override;
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override;

    private:
        // A bool or a number, not an object or a handle.
        bool HoldsNumber(const char* name) const;
        bool GetString(const char* name, std::string& text) const;
        // The Base64 text of a bytes value; false when it is not a string of whole groups of 4.
        bool GetBase64(const char* name, std::string& text) const;

        AngelScript::asIScriptEngine* m_pEngine;
        const AngelScript::CScriptDictionary* m_pDictionary;
        int m_StringTypeId;
        int m_DictionaryTypeId;
    };
} // namespace Pellam::AngelScriptEngine
