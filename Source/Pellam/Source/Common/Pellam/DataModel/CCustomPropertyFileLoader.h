#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IFileLoader.h"

namespace Pellam::DataModel
{
    class IValueContext;
}

namespace Pellam::DataModel::Objects
{
    // Fills a custom property from a file through a value loader that the property's metadata offers for the
    // file's extension ("wav_file_loader" for "x.WAV"), or else through its "ANY_file_loader".
    class CCustomPropertyFileLoader : public virtual IFileLoader
    {
    public:
        // The capture is not owned and must outlive the loader; the context, when given, is owned.
        CCustomPropertyFileLoader(ICaptureCustomProperty* capture, IValueContext* context);
        CCustomPropertyFileLoader(const CCustomPropertyFileLoader&) = delete;
        CCustomPropertyFileLoader& operator=(const CCustomPropertyFileLoader&) = delete;
        ~CCustomPropertyFileLoader() override;

        // False, leaving the property unchanged, without metadata, without an extension, without a loader, or
        // when the loader makes nothing of the file.
        bool Load(const char* path) override;

    private:
        ICaptureCustomProperty* m_capture;
        IValueContext* m_valueContext;
    };
} // namespace Pellam::DataModel::Objects
