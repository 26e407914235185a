#include "Pellam/GUI/OSXRuntime/OSXClipboardFunctions.h"
#include "Pellam/System/CClipboard.h"
#include "Platform/AppKit/NSPasteboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace OSXClipboardFunctionsTest
{
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::Platform::AppKit::NSPasteboard;

    std::string Owned(char* text)
    {
        const std::unique_ptr<char[]> held(text);
        return held != nullptr ? std::string(held.get()) : std::string("(null)");
    }

    // A clipboard over a pasteboard of its own.
    class OSXClipboardFunctions : public ::testing::Test
    {
    protected:
        Pellam::System::CClipboard m_Clipboard{NSPasteboard::pasteboardWithUniqueName()};
    };

    TEST_F(OSXClipboardFunctions, TextKeepsItsTerminatingZeroAndIsAlwaysReadTerminated)
    {
        EXPECT_FALSE(OSXGUIUtils::HasText(m_Clipboard));
        char* out = nullptr;
        EXPECT_FALSE(OSXGUIUtils::GetText(m_Clipboard, out));
        EXPECT_FALSE(OSXGUIUtils::SetText(m_Clipboard, nullptr));

        ASSERT_TRUE(OSXGUIUtils::SetText(m_Clipboard, "hello"));
        EXPECT_TRUE(OSXGUIUtils::HasText(m_Clipboard));
        const std::unique_ptr<Pellam::Core::IConstBuffer> stored(m_Clipboard.GetData("public.utf8-plain-text"));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetSize(), 6);
        EXPECT_EQ(static_cast<const char*>(stored->GetData())[5], '\0');
        ASSERT_TRUE(OSXGUIUtils::GetText(m_Clipboard, out));
        EXPECT_EQ(Owned(out), "hello");

        // Another writer's text without its zero is read to its end and no further.
        ASSERT_TRUE(m_Clipboard.SetData("abc", 3, OSXGUIUtils::GetTextType()));
        ASSERT_TRUE(OSXGUIUtils::GetText(m_Clipboard, out));
        EXPECT_EQ(Owned(out), "abc");
    }

    TEST_F(OSXClipboardFunctions, PathsSurviveTheFileURLRoundTrip)
    {
        for (const char* path : {"/tmp/a b/c%41.txt", "/tmp/\xC3\xA9", "x y"})
        {
            SCOPED_TRACE(path);
            ASSERT_TRUE(OSXGUIUtils::SetFile(m_Clipboard, path));
            EXPECT_TRUE(OSXGUIUtils::HasFile(m_Clipboard));
            char* out = nullptr;
            ASSERT_TRUE(OSXGUIUtils::GetFile(m_Clipboard, out));
            EXPECT_EQ(Owned(out), path);
        }
        EXPECT_FALSE(OSXGUIUtils::SetFile(m_Clipboard, nullptr));
        EXPECT_FALSE(OSXGUIUtils::SetFile(m_Clipboard, ""));
        EXPECT_FALSE(OSXGUIUtils::SetFile(m_Clipboard, "/bad \xFF"));
    }

    TEST_F(OSXClipboardFunctions, OnlyLocalFileURLsGivePaths)
    {
        struct CCase
        {
            const char* m_URL;
            const char* m_Path;
        };
        const CCase cases[] = {
            {"file:///etc/x", "/etc/x"},  {"file://localhost/etc/x", "/etc/x"},
            {"http://h/etc/x", "(null)"}, {"file://elsewhere/etc/x", "(null)"},
            {"not a url", "(null)"},      {"file:///nul%00here", "(null)"},
        };
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_URL);
            ASSERT_TRUE(m_Clipboard.SetData(entry.m_URL, static_cast<int>(std::strlen(entry.m_URL)) + 1,
                                            OSXGUIUtils::GetFileType()));
            char* out = reinterpret_cast<char*>(1);
            EXPECT_EQ(OSXGUIUtils::GetFile(m_Clipboard, out), std::string(entry.m_Path) != "(null)");
            EXPECT_EQ(Owned(out), entry.m_Path);
        }
    }

    TEST_F(OSXClipboardFunctions, AKindWithoutPasteboardTypeLeavesTheClipboardAlone)
    {
        ASSERT_TRUE(OSXGUIUtils::SetText(m_Clipboard, "kept"));
        const int changeCount = m_Clipboard.GetChangeCount();
        EXPECT_STREQ(OSXGUIUtils::GetWideTextType(), "");
        EXPECT_FALSE(OSXGUIUtils::HasWideText(m_Clipboard));
        EXPECT_FALSE(OSXGUIUtils::SetWideText(m_Clipboard, u"wide"));
        char16_t* out = reinterpret_cast<char16_t*>(1);
        EXPECT_FALSE(OSXGUIUtils::GetWideText(m_Clipboard, out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(m_Clipboard.GetChangeCount(), changeCount);
        char* text = nullptr;
        ASSERT_TRUE(OSXGUIUtils::GetText(m_Clipboard, text));
        EXPECT_EQ(Owned(text), "kept");
    }
} // namespace OSXClipboardFunctionsTest
