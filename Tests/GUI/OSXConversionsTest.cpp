#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSAlert.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/ObjC/Runtime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace OSXConversionsTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;
    using Pellam::Core::CColor;

    TEST(OSXConversions, ColoursOfEitherRGBSpaceConvertToBytesTruncated)
    {
        const OSXGUIUtils::CAutoreleasePool pool;
        const AppKit::NSColor* calibrated = AppKit::NSColor::colorWithCalibratedRed(1.0f, 0.5f, 0.0f, 1.0f);
        const AppKit::NSColor* device = AppKit::NSColor::colorWithDeviceRed(1.0f, 0.5f, 0.0f, 0.5f);
        EXPECT_EQ(OSXGUIUtils::FromNSColor(calibrated), CColor(255, 127, 0));
        EXPECT_EQ(OSXGUIUtils::FromNSColor(device), CColor(255, 127, 0));
        EXPECT_EQ(OSXGUIUtils::FromNSColor(nullptr), CColor(0, 0, 0));
        // Components are kept within 0..1.
        EXPECT_EQ(OSXGUIUtils::FromNSColor(AppKit::NSColor::colorWithCalibratedRed(2.0f, -1.0f, 0.0f / 0.0f, 1.0f)),
                  CColor(255, 0, 0));

        AppKit::NSColor* red = OSXGUIUtils::ToNSColor(CColor(255, 0, 0));
        EXPECT_EQ(red->redComponent(), 1.0f);
        EXPECT_EQ(red->greenComponent(), 0.0f);
        EXPECT_EQ(red->alphaComponent(), 1.0f);
        EXPECT_TRUE(red->colorSpaceName()->isEqualToString(AppKit::NSCalibratedRGBColorSpace));
        red->release();
        AppKit::NSColor* roundTrip = OSXGUIUtils::ToNSColor(CColor(10, 20, 30));
        EXPECT_EQ(OSXGUIUtils::FromNSColor(roundTrip), CColor(10, 20, 30));
        EXPECT_EQ(roundTrip->retainCount(), 1);
        roundTrip->release();
    }

    TEST(OSXConversions, AColourOfNeitherRGBSpaceIsReadByPaintingIt)
    {
        const OSXGUIUtils::CAutoreleasePool pool;
        // The window background is such a colour.
        EXPECT_EQ(OSXGUIUtils::FromNSColor(AppKit::NSColor::windowBackgroundColor()), CColor(236, 236, 236));
        // A colour class that, like a pattern, has no RGB form: the conversion is sent, so its answer counts.
        static const Class pattern = [] {
            const Class made =
                ObjC::objc_allocateClassPair(AppKit::NSColor::ClassObject(), "OSXConversionsTest_PatternColor", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("colorUsingColorSpaceName:"), +[](id, SEL, id) -> id { return nullptr; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        auto* color = static_cast<AppKit::NSColor*>(ObjC::class_createInstance(pattern, 0));
        EXPECT_EQ(OSXGUIUtils::FromNSColor(color), CColor(0, 0, 0));
        color->release();
    }

    TEST(OSXConversions, TextsConvertAsUTF8)
    {
        struct CCase
        {
            const char* m_Text;
            bool m_Converted;
        };
        const CCase cases[] = {{"", true}, {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", true}, {"mixed \xC3\xA9", true}};
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Text);
            CF::CFStringRef string = CF::CFStringCreateWithCString(entry.m_Text, CF::kCFStringEncodingUTF8);
            Pellam::Core::CCharString out("stale");
            EXPECT_EQ(OSXGUIUtils::CFStringToCharString(string, out), entry.m_Converted);
            EXPECT_STREQ(out.GetCString(), entry.m_Text);
            EXPECT_EQ(out.GetLength(), static_cast<int>(std::strlen(entry.m_Text)));
            CF::CFRelease(string);
        }
        Pellam::Core::CCharString out("stale");
        EXPECT_FALSE(OSXGUIUtils::CFStringToCharString(nullptr, out));
        EXPECT_STREQ(out.GetCString(), "");

        AppKit::NSString* empty = OSXGUIUtils::ToNSString(nullptr);
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty->UTF8String(), "");
        empty->release();
        EXPECT_EQ(OSXGUIUtils::ToNSString("bad \xC3 sequence"), nullptr);
        AppKit::NSString* text = OSXGUIUtils::ToNSString("caf\xC3\xA9");
        EXPECT_STREQ(text->UTF8String(), "caf\xC3\xA9");
        EXPECT_EQ(text->retainCount(), 1);
        text->release();
    }

    TEST(OSXConversions, CastsAnswerNilForOtherKindsAndClassesTheSystemHasNot)
    {
        AppKit::NSString* text = AppKit::NSString::Create("not a view");
        for (id (*cast)(id) : {&OSXGUIUtils::AsNSView, &OSXGUIUtils::AsNSWindow, &OSXGUIUtils::AsNSCursor,
                               &OSXGUIUtils::AsNSEvent, &OSXGUIUtils::AsNSFont})
        {
            EXPECT_EQ(cast(text), nullptr);
            EXPECT_EQ(cast(nullptr), nullptr);
        }
        text->release();
    }

    TEST(OSXConversions, TheMainScreenIsTheFirst)
    {
        namespace Testing = AppKit::Testing;
        Testing::Reset();
        EXPECT_NE(OSXGUIUtils::GetMainScreen(), nullptr);
        EXPECT_EQ(OSXGUIUtils::GetMainScreenRect(), Pellam::Core::C2DRectangle(0, 0, 1440, 900));
        Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 799.6f, 600.4f), 2}, {AppKit::NSMakeRect(800, 0, 10, 10), 1}});
        EXPECT_EQ(OSXGUIUtils::GetMainScreenRect(), Pellam::Core::C2DRectangle(0, 0, 800, 600));
        Testing::SetScreens({});
        EXPECT_EQ(OSXGUIUtils::GetMainScreen(), nullptr);
        EXPECT_EQ(OSXGUIUtils::GetMainScreenRect(), Pellam::Core::C2DRectangle());
        Testing::Reset();
    }

    TEST(OSXConversions, AnAlertShowsTheTextsAndStyleModally)
    {
        namespace Testing = AppKit::Testing;
        Testing::Reset();
        for (const int style : {0, 1, 2})
        {
            SCOPED_TRACE(style);
            Testing::QueueModalAnswer("button 1");
            OSXGUIUtils::ShowAlert(nullptr, style == 0 ? nullptr : "details", "Title", style);
            const Testing::CAlertRecord record = Testing::GetAlerts().back();
            EXPECT_EQ(record.m_Style, static_cast<unsigned long>(style));
            EXPECT_EQ(record.m_MessageText, "Title");
            EXPECT_EQ(record.m_InformativeText, style == 0 ? "" : "details");
            EXPECT_EQ(record.m_Buttons, std::vector<std::string>{"OK"});
        }
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        Testing::Reset();
    }
} // namespace OSXConversionsTest
