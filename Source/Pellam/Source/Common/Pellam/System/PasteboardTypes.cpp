#include "Pellam/System/PasteboardTypes.h"

#include "Platform/AppKit/NSPasteboard.h"
#include "Platform/AppKit/UTType.h"

#include <cstring>
#include <string>

namespace Pellam::System
{
    namespace AppKit = Pellam::Platform::AppKit;

    bool IsUniformTypeIdentifier(const char* text)
    {
        if (text == nullptr || *text == '\0')
            return false;
        bool hasDot = false;
        for (const char* c = text; *c != '\0'; ++c)
        {
            const bool isLetterOrDigit =
                (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
            const bool isInnerSeparator = (*c == '-' || *c == '.') && c != text;
            if (!isLetterOrDigit && !isInnerSeparator)
                return false;
            hasDot = hasDot || *c == '.';
        }
        return hasDot;
    }

    NSString* MakePasteboardType(const char* type)
    {
        if (type == nullptr)
            return nullptr;
        if (IsUniformTypeIdentifier(type))
            return NSString::Create(type);
        NSString* identifier =
            AppKit::UTTypeCreatePreferredIdentifierForTag(AppKit::kUTTagClassNSPboardType, type, AppKit::kUTTypeData);
        return identifier != nullptr ? identifier : NSString::Create(type);
    }

    NSString* DeclarePasteboardType(NSPasteboard* pasteboard, const char* type)
    {
        NSString* pasteboardType = MakePasteboardType(type);
        if (pasteboard == nullptr || pasteboardType == nullptr)
            return pasteboardType;
        AppKit::NSArray* types = AppKit::NSArray::Create({pasteboardType});
        NSString* declared = pasteboard->availableTypeFromArray(types);
        if (declared == nullptr)
            pasteboard->addTypes(types);
        AppKit::NSRelease(declared);
        AppKit::NSRelease(types);
        return pasteboardType;
    }

    char* GetTypeNameFromPasteboardType(NSString* type)
    {
        if (type == nullptr)
            return nullptr;
        const char* identifier = type->UTF8String();
        if (!IsUniformTypeIdentifier(identifier) || std::strncmp(identifier, "dyn.", 4) != 0)
            return nullptr;
        NSString* tag = AppKit::UTTypeCopyPreferredTagWithClass(identifier, AppKit::kUTTagClassNSPboardType);
        if (tag == nullptr)
            return nullptr;
        const std::string text = tag->GetText();
        AppKit::NSRelease(tag);
        char* name = new char[text.size() + 1];
        std::memcpy(name, text.c_str(), text.size() + 1);
        return name;
    }
} // namespace Pellam::System
