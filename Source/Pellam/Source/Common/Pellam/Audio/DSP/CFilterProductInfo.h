#pragma once

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/CObjectInfo.h"

namespace Pellam::Audio::DSP
{
    // The product record of a DSP object. Each module class builds one on first use, as a function-local
    // static, and hands out references to it. Null texts are stored as "". The change event is the object-info
    // part's: renames notify it as well as the setters below.
    class CFilterProductInfo : public DataModel::CObjectInfo, public virtual IConstFilterProductInfo
    {
    public:
        // Every text empty, number 0.
        CFilterProductInfo();
        CFilterProductInfo(const char* manufacturer, const char* name, const char* version, const char* copyright,
                           const char* description, int number, const char* shortName);
        // An empty record, then CopyFrom: a source without a short name gives a copy whose short name is the
        // source's name.
        explicit CFilterProductInfo(const IConstFilterProductInfo& source);
        CFilterProductInfo(const CFilterProductInfo& source);
        // CopyFrom.
        CFilterProductInfo& operator=(const CFilterProductInfo& source);
        ~CFilterProductInfo() override;

        const char* GetManufacturer() const override { return m_manufacturer.GetCString(); }
        const char* GetShortName() const override;
        const char* GetVersion() const override { return m_version.GetCString(); }
        const char* GetCopyright() const override { return m_copyright.GetCString(); }
        int GetNumber() const override { return m_number; }

        // Each changes its field and notifies once only when the value differs (texts byte by byte).
        void SetManufacturer(const char* text);
        void SetShortName(const char* text);
        void SetVersion(const char* text);
        void SetCopyright(const char* text);
        void SetNumber(int number);

        using CObjectInfo::CopyFrom;
        // Name, description and metadata without a notification; then copyright, manufacturer, short name and
        // version, and the number, each notifying when it differs; then one notification whatever changed.
        void CopyFrom(const IConstFilterProductInfo& source);

    private:
        // True when the text differed and was stored.
        static bool Store(Core::CCharString& field, const char* text);

        Core::CCharString m_manufacturer;
        Core::CCharString m_shortName;
        Core::CCharString m_version;
        Core::CCharString m_copyright;
        int m_number = 0;
    };
} // namespace Pellam::Audio::DSP
