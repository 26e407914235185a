#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngine
{
    // The largest object file or clipboard item read; larger ones are refused before they are parsed.
    constexpr long long kMaxObjectDocumentBytes = 16LL * 1024 * 1024;

    // Loads one model object from a file: the object's own file loader when it has one and takes the file, else an
    // "Export" document whose applicative and data types match. The skin's "alive" parameter reads 0 while the
    // value is read, so that the skin holds off its reactions. Interface thread only.
    class CObjectFileLoader : public virtual Core::IDisconnect
    {
    public:
        CObjectFileLoader() = default;
        CObjectFileLoader(const CObjectFileLoader&) = delete;
        CObjectFileLoader& operator=(const CObjectFileLoader&) = delete;
        ~CObjectFileLoader() override = default;

        // Forgets the object and the alive parameter.
        void Disconnect() override;

        void SetLoaderObject(Runtime::IDynamicObject* object) { m_Object = object; }
        Runtime::IDynamicObject* GetLoaderObject() const { return m_Object; }
        void SetAliveParameter(DataModel::ICaptureParam* alive) { m_AliveParameter = alive; }
        // Empty: files of any applicative type.
        void SetApplicativeType(const char* type) { m_ApplicativeType = type != nullptr ? type : ""; }
        void SetContext(const char* context) { m_Context = context != nullptr ? context : ""; }

        // False when no object is bound, the file cannot be read or parsed, is larger than the bound, its types do
        // not match, or its value does not read; the object keeps its value when the checks fail.
        bool Load(const char* path);

    private:
        Core::CCharString m_ApplicativeType;
        Core::CCharString m_Context;
        Runtime::IDynamicObject* m_Object = nullptr;
        DataModel::ICaptureParam* m_AliveParameter = nullptr;
    };

    // Writes the object as an "Export" document: its applicative type, its kind and its value with metadata under
    // "content", as the persistency policy lets them through in the context (empty: none). The file is replaced
    // only once the whole document is written.
    bool WriteExportFile(const Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                         const char* context);
} // namespace Pellam::AppEngine
