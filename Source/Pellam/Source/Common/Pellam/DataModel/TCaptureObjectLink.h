#pragma once

#include "Pellam/DataModel/TBaseCaptureObjectLink.h"

namespace Pellam::DataModel
{
    // The plain link: the destination takes the source's value as it is.
    template <class Source, class Destination>
    class TCaptureObjectLink : public TBaseCaptureObjectLink<Source, Destination>
    {
    public:
        TCaptureObjectLink(Source* source, Destination* destination)
            : TBaseCaptureObjectLink<Source, Destination>(source, destination)
        {}

        void Update() override
        {
            if (this->m_source != nullptr && this->m_destination != nullptr)
                this->m_destination->SetValue(this->m_source->GetValue());
        }
    };
} // namespace Pellam::DataModel
