/*
 * Loads a file into a custom property: the extension selects a loader object from the property's
 * metadata, the loader turns the file into a value, and the value goes to the property. Loader and
 * value live for one call of Load only, while the value context is kept and connected again for
 * each load that gets as far as a loader.
 */
#include "Pellam/DataModel/CCustomPropertyFileLoader.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/System/PathUtils.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        IDynamicPropertyValueLoader* CreateLoader(const Runtime::INamedObjectsFactory& metadata, const char* name)
        {
            return static_cast<IDynamicPropertyValueLoader*>(
                metadata.CreateObject(name, Runtime::TTypeInfo<IDynamicPropertyValueLoader>::s_TypeID, nullptr));
        }
    } // namespace

    CCustomPropertyFileLoader::CCustomPropertyFileLoader(ICaptureCustomProperty* capture, IValueContext* context)
        : m_capture(capture), m_valueContext(context)
    {}

    CCustomPropertyFileLoader::~CCustomPropertyFileLoader()
    {
        delete m_valueContext;
    }

    bool CCustomPropertyFileLoader::Load(const char* path)
    {
        if (path == nullptr)
            return false;
        const IConstCustomPropertyInfo& info = m_capture->GetInfo();
        const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        if (metadata == nullptr)
            return false;

        const std::unique_ptr<char[]> extension(System::GetFileExtension(Core::CCharString(path)));
        // The extension comes with its dot, so a length below 2 means that nothing follows it.
        if (extension == nullptr || Core::StringUtils::GetLength(extension.get()) < 2)
            return false;
        Core::CCharString name(extension.get() + 1);
        name.Append("_file_loader", false);
        // "take.WAV" gives ".WAV", then "WAV_file_loader", and here "wav_file_loader".
        name.MakeLower();

        std::unique_ptr<IDynamicPropertyValueLoader> loader(CreateLoader(*metadata, name.GetCString()));
        // Tried only when the metadata has no loader for the extension; a specific loader that
        // fails on the file is not followed by this one.
        if (loader == nullptr)
            loader.reset(CreateLoader(*metadata, "ANY_file_loader"));
        if (loader == nullptr)
            return false;

        if (m_valueContext != nullptr)
            m_valueContext->Connect(&info);
        const std::unique_ptr<IDynamicPropertyValue> value(loader->Load(path, m_valueContext));
        if (value == nullptr)
            return false;
        // The value is deleted when this method returns, so the property must not keep a reference
        // to it.
        m_capture->SetValue(*value);
        return true;
    }
} // namespace Pellam::DataModel::Objects
