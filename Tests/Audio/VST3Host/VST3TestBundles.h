#pragma once

#include "Audio/VST3Host/Fixtures/VST3TestPluginProtocol.h"
#include "Pellam/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Pellam/System/ModuleLoading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The test plug-in bundles of the hosting tests, their control blocks and the records of their objects.
namespace VST3TestBundles
{
    namespace V3 = Pellam::Platform::VST3;
    namespace P = VST3TestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3PluginAdapter;

    inline const std::string kFolder = VST3_TEST_BUNDLE_FOLDER;
    inline const std::string kGainPath = kFolder + "/TestGain.vst3";
    inline const std::string kRefusingPath = kFolder + "/TestRefusing.vst3";
    inline const std::string kNoFactoryPath = kFolder + "/TestNoFactory.vst3";

    // The control block of the bundle at path (bundles stay loaded once loaded).
    inline P::CControl& ControlOf(const std::string& path)
    {
        Pellam::System::CFBundleRef bundle = Pellam::System::LoadBundle(path.c_str(), nullptr);
        EXPECT_NE(bundle, nullptr) << path;
        auto get = reinterpret_cast<P::GetControlProc>(Pellam::System::GetBundleFunction(bundle, P::kControlName));
        Pellam::System::SafeCFRelease(bundle);
        return *get();
    }

    inline P::CSettings& Next(const std::string& path = kGainPath)
    {
        return ControlOf(path).next;
    }

    // The calls logged since the last ClearLog.
    inline std::vector<std::string> Log(const std::string& path = kGainPath)
    {
        P::CControl& control = ControlOf(path);
        std::vector<std::string> log;
        const int count = std::min(control.logCount.load(), P::kMaxLog);
        for (int i = 0; i < count; ++i)
            log.emplace_back(control.log[i]);
        return log;
    }

    inline void ClearLog(const std::string& path = kGainPath)
    {
        ControlOf(path).logCount = 0;
    }

    // The record of a plug-in object.
    inline P::CRecord& RecordOf(V3::FUnknown* object)
    {
        auto* access = V3::QueryInterface<P::ITestAccess>(object);
        EXPECT_NE(access, nullptr);
        P::CRecord* record = access->getRecord();
        access->release();
        return *record;
    }

    // Each test starts from the default settings of the gain bundle with an empty log, and ends with every object of
    // the bundle gone and every factory reference returned.
    class CBundleFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The other bundles are left alone: their first load must be the host's, which runs their entry.
            ControlOf(kGainPath).next = P::CSettings();
            ClearLog(kGainPath);
        }

        void TearDown() override
        {
            P::CControl& control = ControlOf(kGainPath);
            EXPECT_EQ(control.liveObjects.load(), 0);
            EXPECT_EQ(control.factoryRefs.load(), 0);
            control.next = P::CSettings();
        }

        static std::unique_ptr<CVST3PluginAdapter> Load(const V3::FUID& classID = P::kAudioClass,
                                                        const std::string& path = kGainPath)
        {
            return std::unique_ptr<CVST3PluginAdapter>(CVST3PluginAdapter::Create(path.c_str(), classID));
        }
    };
} // namespace VST3TestBundles
