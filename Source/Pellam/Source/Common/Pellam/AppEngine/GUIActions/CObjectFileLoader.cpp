/*
 * Reads a model object from a file and writes one to an "Export" document, using the same entry
 * names in both directions. Load first lets the object's own file loader try; if there is none or
 * it fails, the file is checked for size, parsed, compared by type and only then read into the
 * object. The reading happens inside a capture scope and with the alive parameter at 0.
 * SetLoaderObject must come before Load, and Disconnect makes later loads fail until it is called
 * again.
 */
#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"

#include "Pellam/AppEngine/GUIActions/CaptureScope.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/IFileLoader.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace Pellam::AppEngine
{
    namespace
    {
        // Shared by Load and WriteExportFile. If a type name changed, files written before would
        // seem to lack that attribute, and TypesMatch lets such files through.
        constexpr const char* kContentName = "content";
        constexpr const char* kApplicativeTypeName = "applicative_type";
        constexpr const char* kDataTypeName = "data_type";

        // The serialization context of a load or save: "ApplicativeContext" when there is a context.
        class CSerializationContext
        {
        public:
            explicit CSerializationContext(const Core::CCharString& context)
            {
                if (context.GetLength() != 0)
                    m_Attributes.SetValue("ApplicativeContext", context.GetCString());
                m_HasContext = context.GetLength() != 0;
            }
            // Points into this object, so it must outlive the use of the pointer. Both callers
            // declare it before the document, which makes it the later of the two to be destroyed.
            const Containers::IConstNamedAttributes* Get() const { return m_HasContext ? &m_Attributes : nullptr; }

        private:
            Containers::CNamedAttributes m_Attributes;
            bool m_HasContext = false;
        };

        bool IsWithinBound(const char* path)
        {
            struct stat status = {};
            // Folders and other special files are refused along with missing ones. A file of
            // exactly the maximum size still passes.
            return ::stat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxObjectDocumentBytes;
        }

        // The document's attribute, and whether it has one.
        bool ReadAttribute(const Serialization::CXmlDataObject& document, const char* name, Core::CCharString& value)
        {
            char* text = nullptr;
            if (!document.ReadString(name, text) || text == nullptr)
            {
                // A failed read may still have left a buffer; delete[] on null does nothing.
                delete[] text;
                return false;
            }
            value.Adopt(text);
            return true;
        }

        // The checks whose two sides are both there; exact and letter case included.
        bool TypesMatch(const Serialization::CXmlDataObject& document, const Core::CCharString& applicativeType,
                        const Runtime::IDynamicObject& object)
        {
            // With "A" expected, a file that says "B" or "a" fails, while one without the
            // attribute passes. An empty expected type skips the first check altogether.
            Core::CCharString stored;
            if (applicativeType.GetLength() != 0 && ReadAttribute(document, kApplicativeTypeName, stored) &&
                !(stored == applicativeType))
                return false;
            const char* kind = DataModel::GetMetadataKindID(object);
            if (kind != nullptr && ReadAttribute(document, kDataTypeName, stored) && !(stored == kind))
                return false;
            return true;
        }

        // Sets the alive parameter to 0 for the scope unless it reads 0 already, and back to 1 after.
        class CAliveOffScope
        {
        public:
            // A parameter that already reads 0 is not kept, so the destructor leaves it at 0. A
            // scope opened inside another therefore cannot switch it back on too early.
            explicit CAliveOffScope(DataModel::ICaptureParam* alive)
                : m_Alive(alive != nullptr && alive->GetValue() != 0 ? alive : nullptr)
            {
                if (m_Alive != nullptr)
                    m_Alive->SetValue(0);
            }
            ~CAliveOffScope()
            {
                if (m_Alive != nullptr)
                    m_Alive->SetValue(1);
            }
            // A copy would set the parameter back to 1 a second time, possibly while the value is
            // still being read.
            CAliveOffScope(const CAliveOffScope&) = delete;
            CAliveOffScope& operator=(const CAliveOffScope&) = delete;

        private:
            DataModel::ICaptureParam* m_Alive;
        };
    } // namespace

    void CObjectFileLoader::Disconnect()
    {
        m_Object = nullptr;
        m_AliveParameter = nullptr;
    }

    bool CObjectFileLoader::Load(const char* path)
    {
        if (m_Object == nullptr || path == nullptr)
            return false;
        // When the object's own loader succeeds, none of the steps below run. When it fails, the
        // same path is tried as a document.
        if (auto* loader = Runtime::GetInterfaceOf<DataModel::IFileLoader>(*m_Object); loader != nullptr)
            if (loader->Load(path))
                return true;
        if (!IsWithinBound(path))
            return false;
        const CSerializationContext context(m_Context);
        Serialization::CXmlDataObject document("Root", Serialization::CXmlBaseDataObject::AttributesLayout);
        document.SetContext(context.Get());
        // Both checks come before the capture scope, so a document that is refused here opens no
        // capture and leaves the alive parameter untouched.
        if (!document.LoadFromFile(path) || !TypesMatch(document, m_ApplicativeType, *m_Object))
            return false;
        const GUIActions::CCaptureScope capture(Runtime::GetInterfaceOf<Core::ICapture>(*m_Object));
        // Declared after the capture scope and so destroyed before it: alive is back at 1 while
        // the capture is still open. This happens on failure too.
        const CAliveOffScope aliveOff(m_AliveParameter);
        return DataModel::DeSerializeObject(document, kContentName, *m_Object,
                                            &DataModel::CDataModelPersistencyPolicy::GetInstance());
    }

    bool WriteExportFile(const Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                         const char* context)
    {
        if (path == nullptr || *path == '\0')
            return false;
        const CSerializationContext serializationContext(Core::CCharString(context != nullptr ? context : ""));
        Serialization::CXmlDataObject document("Export", Serialization::CXmlBaseDataObject::AttributesLayout);
        document.SetContext(serializationContext.Get());
        const char* kind = DataModel::GetMetadataKindID(object);
        // The chain stops at the first write that fails, and the file is touched only once the
        // whole document is built. A failed serialization thus leaves an existing file as it was.
        const bool written =
            document.WriteString(kApplicativeTypeName, applicativeType != nullptr ? applicativeType : "") &&
            document.WriteString(kDataTypeName, kind != nullptr ? kind : "") &&
            DataModel::SerializeObject(document, kContentName, object,
                                       &DataModel::CDataModelPersistencyPolicy::GetInstance());
        return written && document.SaveToFile(path);
    }
} // namespace Pellam::AppEngine
