#pragma once

#include "Pellam/Audio/DSP/IConstProductInfo.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/CObjectInfo.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    // The product record shown to the user (the about box keeps one): the object-info part holds the name and
    // the description. A version or copyright that was never given stays null, not "", so that callers can tell
    // a record without one. Change notifications run on the calling thread.
    class CProductInfo : public DataModel::CObjectInfo, public virtual IConstProductInfo
    {
    public:
        // Name and description go to the object-info part; a null manufacturer is stored as "".
        CProductInfo(const char* manufacturer, const char* name, const char* version, const char* copyright,
                     const char* description);
        // The source's name, description and a clone of its metadata; its short name as the source answers it,
        // which is its name when it has none.
        explicit CProductInfo(const IConstProductInfo& source);
        // An empty record, then CopyFrom.
        CProductInfo(const CProductInfo& source);
        // CopyFrom.
        CProductInfo& operator=(const CProductInfo& source);
        ~CProductInfo() override;

        const char* GetManufacturer() const override { return m_Manufacturer.GetCString(); }
        // The name stands in for an empty short name.
        const char* GetShortName() const override;
        const char* GetVersion() const override { return m_Version.get(); }
        const char* GetCopyright() const override { return m_Copyright.get(); }

        // Notify only when the text differs from the stored one (null counts as "").
        void SetManufacturer(const char* text);
        void SetShortName(const char* text);
        // Replace the stored copy (null clears it) and always notify.
        void SetVersion(const char* text);
        void SetCopyright(const char* text);

        using CObjectInfo::CopyFrom;
        // Every field from source, notifying after the description, the copyright, the name, the version, the
        // short name and manufacturer when they differ, and once more at the end. The short name is taken from
        // the source's GetShortName, so a copy of a record without a short name holds the source's name as its
        // own and keeps it when the source is renamed.
        void CopyFrom(const IConstProductInfo& source);

    private:
        // True when the text differed and was stored.
        static bool Store(Core::CCharString& field, const char* text);
        // A new copy, or null for null.
        static std::unique_ptr<char[]> CopyText(const char* text);

        Core::CCharString m_Manufacturer;
        std::unique_ptr<char[]> m_Version;
        std::unique_ptr<char[]> m_Copyright;
        Core::CCharString m_ShortName;
    };
} // namespace Pellam::DataModel::Objects
