#pragma once

namespace Pellam::Platform::AppKit
{
    class NSPasteboard;
    class NSString;
} // namespace Pellam::Platform::AppKit

// Type names of the framework as the pasteboard knows them. The pasteboard takes only uniform type identifiers,
// so any other name is stored under the dynamic identifier the system derives from it; writers and readers
// convert the same way and so meet under the same name.
namespace Pellam::System
{
    using NSPasteboard = Pellam::Platform::AppKit::NSPasteboard;
    using NSString = Pellam::Platform::AppKit::NSString;

    // Not empty; only ASCII letters and digits, and '-' or '.' other than first; at least one '.'.
    bool IsUniformTypeIdentifier(const char* text);
    // The pasteboard type of a type name: the name itself when it is a uniform type identifier, otherwise its
    // dynamic identifier (the name itself when the system derives none). The caller releases it; null for null.
    NSString* MakePasteboardType(const char* type);
    // MakePasteboardType, then declared on the pasteboard unless it is declared already. The caller releases it.
    NSString* DeclarePasteboardType(NSPasteboard* pasteboard, const char* type);
    // The type name a dynamic identifier was made from, as a new[] text; null for any other pasteboard type.
    char* GetTypeNameFromPasteboardType(NSString* type);
} // namespace Pellam::System
