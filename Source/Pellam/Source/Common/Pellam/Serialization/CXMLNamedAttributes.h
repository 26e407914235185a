#pragma once

#include "Pellam/Serialization/CNamedAttributes.h"

#include <xercesc/util/XercesDefs.hpp>

namespace Pellam::AppEngine
{
    // The attributes of one start tag of a skin, filled from the XML parser's 16-bit texts.
    class CXMLNamedAttributes : public Containers::CNamedAttributes
    {
    public:
        // Both texts are converted to 8-bit text, then stored as SetValue does. Nothing is stored when a text
        // cannot be converted or the name is null; a null value stores an empty text.
        virtual void SetXMLValue(const XMLCh* name, const XMLCh* value);
    };
} // namespace Pellam::AppEngine
