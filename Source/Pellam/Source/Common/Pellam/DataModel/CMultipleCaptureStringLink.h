#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TMultipleCaptureObjectLink.h"

namespace Pellam::DataModel::Objects
{
    // Joins the texts of several strings, in the order the sources were added, with a separator between two
    // neighbours, and gives the joined text to every destination.
    class CMultipleCaptureStringLink : public TMultipleCaptureObjectLink<IConstCaptureString, ICaptureString>
    {
    public:
        CMultipleCaptureStringLink() = default;

        // A destination that is also the source that changed is written too.
        void Update(IConstCaptureString* changed) override;

        // Null is the empty separator.
        void SetSeparator(const char* separator);
        const char* GetSeparator() const { return m_separator.GetCString(); }

    private:
        Core::CCharString m_separator;
    };
} // namespace Pellam::DataModel::Objects
