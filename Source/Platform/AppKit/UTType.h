#pragma once

#include "Platform/AppKit/NSObject.h"

// Uniform type identifiers: reverse-domain texts naming kinds of data ("public.utf8-plain-text"), and the tags
// that other naming schemes give the same kinds.
namespace Pellam::Platform::AppKit
{
    // Any data at all; every other type conforms to it.
    inline constexpr const char* kUTTypeData = "public.data";
    // Tags of this class are the pasteboard's own type names.
    inline constexpr const char* kUTTagClassNSPboardType = "public.pasteboard-type";

    // Letters, digits, '-' and '.', not beginning with '-' or '.', and holding at least one '.'.
    PELLAM_PLATFORM_API bool UTTypeIsIdentifier(const char* text);

    // The identifier of the type that tag names in tagClass: as no type declares tags here, always a dynamic
    // identifier ("dyn." and letters and digits) that encodes the tag, its class and conformingTo (null: none),
    // so that the same three give the same identifier in any process. One reference for the caller; null for a
    // null tag class or tag.
    PELLAM_PLATFORM_API NSString* UTTypeCreatePreferredIdentifierForTag(const char* tagClass, const char* tag, const char* conformingTo);
    // The tag of tagClass that identifier stands for: the tag a dynamic identifier encodes. One reference for the
    // caller; null when identifier carries no tag of that class.
    PELLAM_PLATFORM_API NSString* UTTypeCopyPreferredTagWithClass(const char* identifier, const char* tagClass);
} // namespace Pellam::Platform::AppKit
