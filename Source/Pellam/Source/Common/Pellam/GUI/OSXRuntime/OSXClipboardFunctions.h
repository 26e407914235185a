#pragma once

#include "Pellam/System/IClipboard.h"

// Text and file paths on a clipboard, in the system's pasteboard types. Any thread that may use the clipboard.
namespace Pellam::GUI::OSXGUIUtils
{
    // "public.utf8-plain-text".
    const char* GetTextType();
    bool HasText(const System::IClipboard& clipboard);
    // The text's bytes with their terminating zero; false for null.
    bool SetText(System::IClipboard& clipboard, const char* text);
    // out is null first; false when the clipboard holds no text. A text of bytes gives out a new[] copy, zero
    // terminated even when the writer put none, which the caller frees.
    bool GetText(const System::IClipboard& clipboard, char*& out);

    // "public.file-url".
    const char* GetFileType();
    bool HasFile(const System::IClipboard& clipboard);
    // The path as a file URL's text; false for null or a path that makes no URL (empty, not UTF-8).
    bool SetFile(System::IClipboard& clipboard, const char* path);
    // out is null first; the path of the file URL on the clipboard as a new[] text the caller frees. Only a file
    // URL ("file:", host empty or "localhost") or a relative reference gives a path: a URL of another scheme or
    // host is not a file here.
    bool GetFile(const System::IClipboard& clipboard, char*& out);

    // UTF-16 text, which the system's pasteboard has no type of: the type name is "" and the others answer false
    // without touching the clipboard.
    const char* GetWideTextType();
    bool HasWideText(const System::IClipboard& clipboard);
    bool SetWideText(System::IClipboard& clipboard, const char16_t* text);
    bool GetWideText(const System::IClipboard& clipboard, char16_t*& out);
} // namespace Pellam::GUI::OSXGUIUtils
