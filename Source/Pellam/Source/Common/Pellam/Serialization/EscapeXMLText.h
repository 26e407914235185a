#pragma once

namespace Pellam::Serialization
{
    // The text made safe as an XML attribute value or text node, in a new[] buffer the caller frees with delete[];
    // null for a null or empty text. A hexadecimal character reference ("&#x41;") that names a character XML
    // allows is kept as it is; control bytes become "&#xHH;"; bytes of 0x80 and above pass through.
    char* EscapeXMLText(const char* text);
} // namespace Pellam::Serialization
