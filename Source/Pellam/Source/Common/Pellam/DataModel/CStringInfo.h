#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IStringInfo.h"

namespace Pellam::DataModel::Objects
{
    // The string description. Lists of them build their elements without arguments and fill them by assignment.
    class CStringInfo : public CObjectInfo, public virtual IStringInfo
    {
    public:
        // No metadata; null texts read as "".
        explicit CStringInfo(const char* name = nullptr, const char* description = nullptr,
                             const char* defaultText = nullptr);
        // Neither copy notifies anything.
        CStringInfo(const CStringInfo& source);
        explicit CStringInfo(const IConstStringInfo& source);
        CStringInfo& operator=(const CStringInfo& source);
        CStringInfo& operator=(const IConstStringInfo& source);
        ~CStringInfo() override;

        const char* GetDefaultValue() const override { return m_defaultValue.GetCString(); }
        void SetDefaultValue(const char* text) override;
        using CObjectInfo::CopyFrom;
        // Notifies twice: once for the object-info part, once for the default text.
        void CopyFrom(const IConstStringInfo& source) override;

    private:
        Core::CCharString m_defaultValue;
    };
} // namespace Pellam::DataModel::Objects
