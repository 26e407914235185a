#pragma once

#include "Audio/VSTHost/Fixtures/TestPluginProtocol.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/System/ModuleLoading.h"
#include "Support/ForeignLeaks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Shared by the hosting tests: the test plug-in bundles and their control blocks, streams of blocks, and the real
// plug-ins of the Debian packages.
namespace VSTHostTestSupport
{
    namespace VST2 = Pellam::Platform::VST2;
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::VSTHost::CVSTPluginAdapter;

    inline const char* const kPluginPath = VST_TEST_PLUGIN_PATH;
    inline const char* const kLegacyPluginPath = VST_TEST_PLUGIN_LEGACY_PATH;
    inline const char* const kNoEntryPluginPath = VST_TEST_PLUGIN_NONE_PATH;

    // The control block of the test bundle at path (it stays loaded, as every bundle does).
    inline TestPluginProtocol::CControl& ControlOf(const char* path)
    {
        Pellam::System::CFBundleRef bundle = Pellam::System::LoadBundle(path, nullptr);
        auto get = reinterpret_cast<TestPluginProtocol::GetControlProc>(
            Pellam::System::GetBundleFunction(bundle, TestPluginProtocol::kControlName));
        Pellam::System::SafeCFRelease(bundle);
        return *get();
    }

    inline TestPluginProtocol::CSettings& NextSettings(const char* path = kPluginPath)
    {
        return ControlOf(path).next;
    }

    // What the host did to the test plug-in behind the adapter.
    inline TestPluginProtocol::CRecord& RecordOf(CVSTPluginAdapter& adapter)
    {
        return *static_cast<TestPluginProtocol::CRecord*>(adapter.GetEffect()->object);
    }

    // Each test starts from the default settings of every test bundle.
    class CTestPluginFixture : public ::testing::Test
    {
    protected:
        void SetUp() override { ResetControls(); }
        // Not SetUp(): a fixture's own SetUp (one making a temporary folder) would run again after its TearDown.
        void TearDown() override { ResetControls(); }

        static void ResetControls()
        {
            for (const char* path : {kPluginPath, kLegacyPluginPath, kNoEntryPluginPath})
            {
                ControlOf(path).next = TestPluginProtocol::CSettings();
                ControlOf(path).released = false;
            }
        }

        static std::unique_ptr<CVSTPluginAdapter> Load(const char* path = kPluginPath, int id = 0)
        {
            return std::unique_ptr<CVSTPluginAdapter>(CVSTPluginAdapter::CreateFromFile(path, id));
        }
    };

    // Channels of one block over vectors of samples.
    class CBlock
    {
    public:
        CBlock(int channelsCount, int samplesCount)
            : m_samples(static_cast<std::size_t>(channelsCount),
                        std::vector<float>(static_cast<std::size_t>(samplesCount))),
              m_pointers(static_cast<std::size_t>(channelsCount)), m_streams(m_pointers.data(), channelsCount)
        {
            for (std::size_t c = 0; c < m_samples.size(); ++c)
                m_pointers[c] = m_samples[c].data();
            m_streams.SetBuffers(m_pointers.data(), samplesCount);
        }
        std::vector<float>& operator[](int channel) { return m_samples[static_cast<std::size_t>(channel)]; }
        DSP::CAudioStreams& Streams() { return m_streams; }

    private:
        std::vector<std::vector<float>> m_samples;
        std::vector<float*> m_pointers;
        DSP::CAudioStreams m_streams;
    };

    inline DSP::CProcessingSettings Settings(int maxBlockSize, int inputs = -1, int outputs = -1)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        return settings;
    }

    inline bool FileExists(const std::string& path)
    {
        struct stat info
        {};
        return ::stat(path.c_str(), &info) == 0;
    }

    using ForeignLeaks::CForeignLeaksIgnored;

    // The real plug-ins of the Debian packages; a test skips, naming the file, when one is missing.
    inline const std::string kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
    inline const std::string kKars = "/usr/lib/vst/Kars-vst.so";
    inline const std::string kFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";
    inline const std::string kCompDelay = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
    inline const std::string kLimiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";
    // Counts how often it runs.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_count; }
        std::atomic<int> m_count{0};
    };
} // namespace VSTHostTestSupport
