#include "AppEngine/SkinModelFactoryTestSupport.h"

#include "Pellam/DataModel/CCaptureParamAnimation.h"
#include "Pellam/DataModel/CMultipleCaptureParamLink.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace SkinModelReadersTest
{
    using SkinModelFactoryTestSupport::CModelBench;
    using SkinModelFactoryTestSupport::Model;
    namespace AE = Pellam::AppEngine;
    namespace DM = Pellam::DataModel;

    TEST(SkinModelReaders, LinkAndConnectionEndsNameTheMissingAttribute)
    {
        struct Case
        {
            const char* element;
            const char* message;
        };
        const Case cases[] = {
            {"<PARAM_LINK/>", "PARAM_LINK: invalid link, missing to attribute."},
            {"<PARAM_LINK from='a'/>", "PARAM_LINK: invalid link, missing to attribute."},
            {"<CURVE_LINK to='a'/>", "CURVE_LINK: invalid link, missing from attribute."},
            {"<PARAM_MULTI_LINK to='a;b'/>", "PARAM_MULTI_LINK: invalid link, missing from attribute."},
            {"<PARAM_CONNECTION id1='a'/>", "PARAM_CONNECTION: invalid connection, missing id2 attribute."},
            {"<PARAM_CONNECTION id2='a'/>", "PARAM_CONNECTION: invalid connection, missing id1 attribute."},
        };
        for (const Case& c : cases)
        {
            CModelBench bench;
            // A link without an end marks nothing, and the pre-parse goes on.
            EXPECT_TRUE(bench.m_Factory->PreParseModelString(Model(c.element).c_str())) << c.element;
            EXPECT_EQ(bench.Texts(0), std::vector<std::string>{c.message}) << c.element;
            EXPECT_FALSE(bench.m_Model.GetExposure().IsExposed("a"));
        }
    }

    // Creates nothing; counts the requests routed to it.
    class CCountingLoaderFactory : public Pellam::Runtime::IObjectFactory
    {
    public:
        void* CreateObject(const char*, const char*) override
        {
            ++m_Requests;
            return nullptr;
        }
        int m_Requests = 0;
    };

    TEST(SkinModelReaders, FileTypesNeedALoaderAttributeEach)
    {
        struct Case
        {
            const char* attributes;
            std::vector<std::string> errors;
        };
        const Case cases[] = {
            {"load_file_types='*.wav;*.*'", {"missing wav_file_loader attribute", "missing ANY_file_loader attribute"}},
            {"load_file_types='wav'", {"missing wav_file_loader attribute"}},
            {"load_file_types='a;;b'",
             {"missing a_file_loader attribute", "missing _file_loader attribute", "missing b_file_loader attribute"}},
            {"load_file_types='*.wav' wav_file_loader='{no-such-class}'",
             {"{no-such-class}: invalid file loader type"}},
        };
        for (const Case& c : cases)
        {
            CModelBench bench;
            EXPECT_FALSE(bench.Parse(Model(std::string("<PARAM id='p' name='Named' ") + c.attributes + "/>")));
            std::vector<std::string> errors = c.errors;
            errors.emplace_back("Fatal error: model parsing failed");
            EXPECT_EQ(bench.Texts(0), errors) << c.attributes;
            // Added all the same, with what was read before the failure.
            ASSERT_NE(bench.Param("p"), nullptr);
            EXPECT_STREQ(bench.Param("p")->GetInfo().GetName(), "Named");
        }

        const char* loaderId = Pellam::Runtime::TTypeInfo<DM::Objects::IDynamicPropertyValueLoader>::s_TypeID;
        CCountingLoaderFactory registered;
        ASSERT_TRUE(
            Pellam::Runtime::RegisterObjectFactory("{5E1F7C1A-0000-4000-8000-00000000A001}", loaderId, &registered));
        CModelBench bench;
        EXPECT_TRUE(bench.Parse(Model("<PARAM id='p' load_file_types='*.wav' "
                                      "wav_file_loader='{5E1F7C1A-0000-4000-8000-00000000A001}'/>")));
        const auto* metadata = bench.Param("p")->GetInfo().GetMetadata();
        ASSERT_NE(metadata, nullptr);
        EXPECT_EQ(metadata->CreateObject("wav_file_loader", loaderId, nullptr), nullptr);
        EXPECT_EQ(registered.m_Requests, 1);
        Pellam::Runtime::UnregisterObjectFactory("{5E1F7C1A-0000-4000-8000-00000000A001}", loaderId);
    }

    TEST(SkinModelReaders, LockedAttribute)
    {
        struct Case
        {
            const char* attribute;
            bool present;
            bool writable;
            double value;
        };
        const Case cases[] = {
            {"", false, false, 0},         {"locked='never'", false, false, 0}, {"locked='always'", true, false, 1},
            {"locked='1'", true, true, 1}, {"locked='no'", true, true, 0},
        };
        for (const Case& c : cases)
        {
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(Model(std::string("<PARAM id='p' ") + c.attribute + "/>")));
            const auto* metadata = bench.Param("p")->GetInfo().GetMetadata();
            std::unique_ptr<DM::IConstCaptureParam> locked(DM::GetConstLockedMetadata(metadata));
            std::unique_ptr<DM::ICaptureParam> writable(DM::GetLockedMetadata(metadata));
            EXPECT_EQ(locked != nullptr, c.present) << c.attribute;
            EXPECT_EQ(writable != nullptr, c.writable) << c.attribute;
            if (locked != nullptr && c.writable)
            {
                EXPECT_EQ(locked->GetValue(), c.value) << c.attribute;
            }
        }
    }

    class CountingInfoListener : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    TEST(SkinModelReaders, ValueFormatIsCheckedWhole)
    {
        struct Case
        {
            const char* format;
            bool warned;
            const char* text;
        };
        const Case cases[] = {
            {"x2", true, "1.5"}, {"1s", true, "1.5"}, {".2%n", true, "1.5"}, {".3", false, "1.500"}, {"", false, "1.5"},
        };
        for (const Case& c : cases)
        {
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(
                Model(std::string("<PARAM id='p' max='2' default='1.5' value_format='") + c.format + "'/>")));
            const std::string warning = std::string("PARAM, '") + c.format + "' : Invalid value format. Using default.";
            EXPECT_EQ(bench.Logged(warning), c.warned) << c.format;
            EXPECT_EQ(CModelBench::Text(*bench.Param("p")), c.text) << c.format;
        }
        // The published format takes only valid texts too.
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='p' max='2' default='1.5'/>")));
        auto* format = bench.Get<DM::ICaptureString>("p.value_format");
        ASSERT_NE(format, nullptr);
        CountingInfoListener infoChanges;
        bench.Param("p")->GetInfo().GetEventProvider().AddListener(infoChanges);
        format->SetValue(".2");
        EXPECT_EQ(CModelBench::Text(*bench.Param("p")), "1.50");
        EXPECT_GT(infoChanges.m_Count, 0);
        bench.Param("p")->GetInfo().GetEventProvider().RemoveListener(infoChanges);
        format->SetValue("%s");
        EXPECT_EQ(CModelBench::Text(*bench.Param("p")), "1.50");
    }

    TEST(SkinModelReaders, EnabledIsOnUnlessFalseOrZero)
    {
        struct Case
        {
            const char* value;
            bool enabled;
        };
        for (const Case& c : {Case{"no", true}, Case{"0", false}, Case{"false", false}, Case{"", true}})
        {
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(
                Model(std::string("<PARAM id='p'/><PARAM_ANIMATOR id='a' param_id='p' enabled='") + c.value + "'/>")));
            auto* animation = dynamic_cast<DM::Objects::CCaptureParamAnimation*>(bench.Param("a"));
            ASSERT_NE(animation, nullptr);
            EXPECT_EQ(animation->IsEnabled(), c.enabled) << c.value;
            DM::ICaptureParam* enabled = bench.Param("a.enabled");
            ASSERT_NE(enabled, nullptr);
            EXPECT_EQ(enabled->GetValue(), c.enabled ? 1 : 0);
            enabled->SetValue(c.enabled ? 0 : 1);
            EXPECT_EQ(animation->IsEnabled(), !c.enabled);
        }
    }

    TEST(SkinModelReaders, RefreshTimeIsPublishedWithTheOldTimeAsDefault)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='p'/><CURVE_FROM_PARAM_OVER_TIME id='h' param_id='p' "
                                      "refresh_time_ms='100'/>")));
        DM::ICaptureParam* refresh = bench.Param("h.refresh_time_ms");
        ASSERT_NE(refresh, nullptr);
        EXPECT_EQ(refresh->GetInfo().GetMin(), 0);
        EXPECT_EQ(refresh->GetInfo().GetMax(), 1000000);
        EXPECT_STREQ(refresh->GetInfo().GetUnit(), "ms");
        EXPECT_EQ(refresh->GetInfo().GetDefault(), 50);
        EXPECT_EQ(refresh->GetInfo().GetType(), 1);
        EXPECT_EQ(refresh->GetValue(), 100);
        refresh->SetValue(20.7);
        EXPECT_EQ(refresh->GetValue(), 20);
    }

    TEST(SkinModelReaders, MultiLinkListsConnectAtTheLinkStep)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model("<PARAM id='a' max='1'/><PARAM id='b' max='1'/><PARAM id='c' max='1'/>")));
        DM::Objects::CMultipleCaptureParamLink link;
        Pellam::Containers::CNamedAttributes attributes;
        attributes.SetValue("from", "a");
        attributes.SetValue("to", "b;c");
        attributes.SetValue("capture_enabled", "0");
        EXPECT_TRUE(bench.m_Factory->ReadMultiLinkAttributes(attributes, link));
        EXPECT_FALSE(link.IsForwardCapture());
        EXPECT_FALSE(link.IsTriggerOnModify());
        EXPECT_TRUE(link.IsEnabled());
        EXPECT_EQ(bench.m_Factory->GetPendingCommandCount(), 3u);
        // An empty document runs the link step over the objects already made.
        ASSERT_TRUE(bench.Parse(Model("")));
        bench.Param("a")->SetValue(0.75);
        EXPECT_EQ(bench.Param("b")->GetValue(), 0.75);
        EXPECT_EQ(bench.Param("c")->GetValue(), 0.75);
        link.Disconnect();

        DM::Objects::CMultipleCaptureParamLink incomplete;
        Pellam::Containers::CNamedAttributes half;
        half.SetValue("to", "b");
        EXPECT_FALSE(bench.m_Factory->ReadMultiLinkAttributes(half, incomplete));
        EXPECT_EQ(bench.m_Factory->GetPendingCommandCount(), 0u);
    }

    TEST(SkinModelReaders, LoadTextFile)
    {
        PellamTests::CTestFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        const std::string missing = folder / "missing.as";
        const std::string empty = folder / "empty.as";
        const std::string script = folder / "script.as";
        const std::string huge = folder / "huge.as";
        PellamTests::WriteFile(empty, "");
        PellamTests::WriteFile(script, "void f() {}");
        {
            std::ofstream out(huge, std::ios::binary);
            out.seekp(AE::CSkinModelFactory::kMaxTextFileSize);
            out.put('x');
        }
        Pellam::CoreUtilities::CMemMessageLog log;
        char* text = reinterpret_cast<char*>(1);
        EXPECT_FALSE(AE::CSkinModelFactory::LoadTextFile(missing.c_str(), &text, &log));
        EXPECT_EQ(text, nullptr);
        EXPECT_TRUE(AE::CSkinModelFactory::LoadTextFile(empty.c_str(), &text, &log));
        EXPECT_EQ(text, nullptr);
        EXPECT_FALSE(AE::CSkinModelFactory::LoadTextFile(huge.c_str(), &text, &log));
        EXPECT_EQ(text, nullptr);
        EXPECT_FALSE(AE::CSkinModelFactory::LoadTextFile(folder.Path().c_str(), &text, &log));
        EXPECT_EQ(text, nullptr);
        ASSERT_TRUE(AE::CSkinModelFactory::LoadTextFile(script.c_str(), &text, &log));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "void f() {}");
        delete[] text;
        std::vector<std::string> texts;
        for (const auto& message : log.GetMessages())
            texts.emplace_back(message.m_Text.GetCString());
        const std::vector<std::string> expected = {"Failed to open file '" + missing + "'",
                                                   "Failed to load file '" + huge + "'",
                                                   "Failed to load file '" + folder.Path() + "'"};
        EXPECT_EQ(texts, expected);
    }
} // namespace SkinModelReadersTest
