#include "HarnessValidate.h"

#include "HarnessBundle.h"
#include "HarnessHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <random>
#include <thread>

namespace PluginHarness
{
    namespace HarnessValidateDetail
    {
        constexpr int kRates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000};
        constexpr int kAnnouncedMaxBlock = 4096;
        constexpr int kBlocks[] = {1, 7, 64, 512, 4096, 6000};
        constexpr int kReferenceBlock = 512;
        constexpr double kTolerance = 1e-5;

        class CChecks
        {
        public:
            explicit CChecks(std::string bundle) : m_Bundle(std::move(bundle)) {}

            void Check(bool passed, const std::string& what)
            {
                if (!passed)
                {
                    ++m_Failures;
                    std::printf("FAIL %s: %s\n", m_Bundle.c_str(), what.c_str());
                }
            }
            void Note(const std::string& what) { std::printf("  %s: %s\n", m_Bundle.c_str(), what.c_str()); }
            int Failures() const { return m_Failures; }

        private:
            std::string m_Bundle;
            int m_Failures = 0;
        };

        int ThreadCount()
        {
            int count = 0;
            if (DIR* tasks = opendir("/proc/self/task"))
            {
                while (const dirent* entry = readdir(tasks))
                    if (entry->d_name[0] != '.')
                        ++count;
                closedir(tasks);
            }
            return count;
        }

        double MaxDifference(const CAudio& a, const CAudio& b)
        {
            double largest = 0.0;
            if (a.channels.size() != b.channels.size())
                return INFINITY;
            for (std::size_t c = 0; c < a.channels.size(); ++c)
            {
                if (a.channels[c].size() != b.channels[c].size())
                    return INFINITY;
                for (std::size_t i = 0; i < a.channels[c].size(); ++i)
                    largest = std::max(largest, std::fabs(static_cast<double>(a.channels[c][i]) - b.channels[c][i]));
            }
            return largest;
        }

        bool RenderOnce(const RTASPlugInInterface& table, const SHostOptions& options, const CAudio& input,
                        const std::vector<SEvent>& events, const STransportOptions& transport,
                        const std::vector<int>& blocks, bool countAllocations, CAudio& output, SRenderStats& stats,
                        std::string& error)
        {
            CHost host(table);
            if (!host.Open(options, error))
                return false;
            return host.Render(input, &input, events, transport, blocks, countAllocations, 16, output, stats, error);
        }

        void CheckLoadCycles(const std::string& path, int cycles, CChecks& checks)
        {
            // A sanitizer's runtime starts a thread of its own with the first thread the process makes: counted
            // before, it is not taken for the bundle's.
            std::thread([] {}).join();
            const int threads = ThreadCount();
            bool unmapped = true;
            for (int cycle = 0; cycle < cycles; ++cycle)
            {
                CBundle bundle;
                std::string error;
                if (!bundle.Load(path, error))
                {
                    checks.Check(false, error);
                    return;
                }
                {
                    CHost host(bundle.Table());
                    SHostOptions options;
                    CAudio output;
                    SRenderStats stats;
                    const CAudio input = MakeTestSignal(8, options.rate, 1024);
                    if (!host.Open(options, error) ||
                        !host.Render(input, &input, {}, {}, {512}, false, 0, output, stats, error))
                        checks.Check(false, "load cycle " + std::to_string(cycle) + ": " + error);
                }
                checks.Check(bundle.Unload(), "the dynamic linker refused to unload it");
                unmapped = unmapped && !CBundle::IsMapped(path);
            }
            checks.Check(unmapped, "still mapped after it was unloaded");
            const int after = ThreadCount();
            checks.Check(after == threads, std::to_string(after - threads) + " threads left after " +
                                               std::to_string(cycles) + " load and unload cycles");
            checks.Note(std::to_string(cycles) + " load and unload cycles");
        }

        void CheckTypes(const RTASPlugInInterface& table, CChecks& checks)
        {
            const int types = table.GetEffectTypeCount();
            checks.Check(types > 0, "no effect type");
            for (int type = 0; type < types; ++type)
            {
                SHostOptions options;
                options.type = type;
                CAudio output;
                SRenderStats stats;
                std::string error;
                const CAudio input = MakeTestSignal(8, options.rate, 4096);
                const bool rendered = RenderOnce(table, options, input, {}, {}, {512}, false, output, stats, error);
                checks.Check(rendered && stats.finite,
                             "effect type " + std::to_string(type) + ": " + (rendered ? "output not finite" : error));
            }
            checks.Note(std::to_string(types) + " effect types render");
        }

        void CheckBlockSizes(const RTASPlugInInterface& table, CChecks& checks)
        {
            for (const int rate : kRates)
            {
                SHostOptions options;
                options.rate = rate;
                options.maxBlock = kAnnouncedMaxBlock;
                options.sideChainConnected = true;
                const CAudio input = MakeTestSignal(8, rate, std::max(rate / 4, 12000));
                CAudio reference;
                SRenderStats stats;
                std::string error;
                if (!RenderOnce(table, options, input, {}, {}, {kReferenceBlock}, false, reference, stats, error))
                {
                    checks.Check(false, "rate " + std::to_string(rate) + ": " + error);
                    continue;
                }
                checks.Check(stats.finite, "rate " + std::to_string(rate) + ", blocks of 512: output not finite");
                for (const int block : kBlocks)
                {
                    if (block == kReferenceBlock)
                        continue;
                    CAudio output;
                    if (!RenderOnce(table, options, input, {}, {}, {block}, false, output, stats, error))
                    {
                        checks.Check(false, "rate " + std::to_string(rate) + ", blocks of " + std::to_string(block) +
                                                ": " + error);
                        continue;
                    }
                    const double difference = MaxDifference(output, reference);
                    checks.Check(stats.finite && difference <= kTolerance,
                                 "rate " + std::to_string(rate) + ", blocks of " + std::to_string(block) +
                                     ": differs from blocks of 512 by " + std::to_string(difference));
                }
            }
            checks.Note("8 rates x blocks of 1, 7, 64, 512, 4096 and 6000 (announced 4096) agree within 1e-5");
        }

        void CheckRealTime(const RTASPlugInInterface& table, CChecks& checks)
        {
            SHostOptions options;
            options.maxBlock = 512;
            options.sideChainConnected = true;
            CHost host(table);
            std::string error;
            if (!host.Open(options, error))
            {
                checks.Check(false, error);
                return;
            }
            // Automation on every continuous control, MIDI notes and controllers, a playing transport with a loop.
            std::vector<int> automated;
            for (int control = 2; control <= table.GetControlCount(host.Instance()); ++control)
            {
                RTASControlInfo info{};
                if (table.GetControlInfo(host.Instance(), control, &info) == RTAS_OK && info.continuous != 0 &&
                    info.inControlsChunk != 0)
                    automated.push_back(control);
            }
            const int length = 3 * options.rate;
            std::vector<SEvent> events;
            std::mt19937 random(9);
            for (int sample = 0; sample < length; sample += 97)
            {
                SEvent event;
                event.sample = sample;
                if (sample % 3 == 0 || automated.empty())
                {
                    event.isMIDI = true;
                    event.length = 3;
                    const unsigned char statuses[] = {0x90, 0x80, 0xB0, 0xE0};
                    event.bytes[0] = statuses[random() % 4];
                    event.bytes[1] = static_cast<unsigned char>(random() % 128);
                    event.bytes[2] = static_cast<unsigned char>(random() % 128);
                }
                else
                {
                    event.control = automated[random() % automated.size()];
                    event.value = static_cast<double>(random() % 1000) / 999.0;
                }
                events.push_back(event);
            }
            STransportOptions transport;
            transport.playing = true;
            transport.loop = true;
            transport.loopEnd = 16.0;
            const CAudio input = MakeTestSignal(8, options.rate, length);
            CAudio output;
            SRenderStats stats;
            if (!host.Render(input, &input, events, transport, {512, 1, 7, 64, 333, 512, 100}, true, 16, output, stats,
                             error))
            {
                checks.Check(false, error);
                return;
            }
            checks.Check(stats.finite, "output not finite under automation and MIDI");
            if (CHost::CanCountAllocations())
            {
                checks.Check(stats.allocations == 0, std::to_string(stats.allocations) +
                                                         " allocations on the audio thread within the announced block");
                checks.Note(std::to_string(stats.blocks) + " blocks with MIDI, automation of " +
                            std::to_string(automated.size()) + " controls, transport and side chain: " +
                            std::to_string(stats.allocations) + " allocations");
            }
            else
            {
                checks.Note("this harness cannot count allocations");
            }
        }

        // The first sample from which every channel stays within tolerance of the reference.
        int BackOnFrom(const CAudio& output, const CAudio& reference, double tolerance)
        {
            int from = 0;
            for (std::size_t c = 0; c < output.channels.size() && c < reference.channels.size(); ++c)
            {
                const std::vector<float>& a = output.channels[c];
                const std::vector<float>& b = reference.channels[c];
                int channelFrom = static_cast<int>(std::min(a.size(), b.size()));
                while (channelFrom > 0 && std::fabs(static_cast<double>(a[static_cast<std::size_t>(channelFrom) - 1]) -
                                                    b[static_cast<std::size_t>(channelFrom) - 1]) <= tolerance)
                    --channelFrom;
                from = std::max(from, channelFrom);
            }
            return from;
        }

        // One NaN or infinity in the input must not silence the plug-in for good: after the bad samples the
        // output is back on the clean render within the crossover network's settling time.
        void CheckNonFiniteInput(const RTASPlugInInterface& table, CChecks& checks)
        {
            constexpr double kSettlingSeconds = 0.1;
            constexpr double kRecoveryTolerance = 1e-6;
            SHostOptions options;
            const int settling = static_cast<int>(kSettlingSeconds * options.rate);
            const int at = 40 * kReferenceBlock;
            const CAudio input = MakeTestSignal(8, options.rate, options.rate);
            CAudio clean;
            SRenderStats stats;
            std::string error;
            if (!RenderOnce(table, options, input, {}, {}, {kReferenceBlock}, false, clean, stats, error))
            {
                checks.Check(false, error);
                return;
            }
            struct SFault
            {
                const char* what;
                int count;
                float value;
                bool firstChannelOnly;
            };
            const SFault faults[] = {
                {"one NaN", 1, NAN, false},
                {"one +Inf", 1, INFINITY, false},
                {"a block of NaN", kReferenceBlock, NAN, false},
                {"NaN in the first channel only", 1, NAN, true},
            };
            std::string recoveries;
            for (const SFault& fault : faults)
            {
                CAudio faulty = input;
                for (std::size_t c = 0; c < faulty.channels.size(); ++c)
                    if (!fault.firstChannelOnly || c == 0)
                        std::fill_n(faulty.channels[c].begin() + at, fault.count, fault.value);
                CAudio output;
                if (!RenderOnce(table, options, faulty, {}, {}, {kReferenceBlock}, false, output, stats, error))
                {
                    checks.Check(false, std::string(fault.what) + ": " + error);
                    continue;
                }
                // A plug-in may pass the bad samples on as they are; none may stay.
                int nonFinite = 0;
                for (const std::vector<float>& channel : output.channels)
                    nonFinite += static_cast<int>(
                        std::count_if(channel.begin(), channel.end(), [](float x) { return !std::isfinite(x); }));
                const int recovery = std::max(BackOnFrom(output, clean, kRecoveryTolerance) - at - fault.count, 0);
                checks.Check(recovery <= settling, std::string(fault.what) +
                                                       " in the input: back on the clean render " +
                                                       std::to_string(recovery) + " samples after it, not within " +
                                                       std::to_string(settling));
                recoveries += std::string(recoveries.empty() ? "" : "; ") + fault.what + ": " +
                              std::to_string(recovery) + " samples, " + std::to_string(nonFinite) + " not finite";
            }
            checks.Note("non-finite input, back on the clean render within 1e-6 after: " + recoveries);
        }

        std::vector<unsigned char> Record(const std::vector<unsigned char>& header, const std::string& text, bool nul)
        {
            std::vector<unsigned char> record(RTAS_CHUNK_HEADER_SIZE + text.size() + (nul ? 1 : 0), 0);
            std::copy_n(header.begin(), RTAS_CHUNK_HEADER_SIZE, record.begin());
            std::copy(text.begin(), text.end(), record.begin() + RTAS_CHUNK_HEADER_SIZE);
            const auto size = static_cast<std::int32_t>(record.size());
            std::memcpy(record.data(), &size, sizeof size);
            return record;
        }

        void CheckStateChunks(const RTASPlugInInterface& table, CChecks& checks)
        {
            SHostOptions options;
            CHost host(table);
            std::string error;
            std::vector<unsigned char> good;
            if (!host.Open(options, error) || !host.SaveState(good, error))
            {
                checks.Check(false, error);
                return;
            }
            const std::string text(reinterpret_cast<const char*>(good.data()) + RTAS_CHUNK_HEADER_SIZE);
            std::vector<std::vector<unsigned char>> damaged = {
                Record(good, text, false),
                Record(good, text.substr(0, text.size() / 2), true),
                Record(good, text.substr(0, text.size() - 10), false),
                Record(good, "", true),
                Record(good, "", false),
                Record(good, "<Other/>", true),
                Record(good, "<?xml version=\"1.0\"?><Settings><inputParams/></Settings>", true),
                std::vector<unsigned char>(good.begin(), good.begin() + RTAS_CHUNK_HEADER_SIZE / 2),
            };
            std::mt19937 random(56);
            for (int i = 0; i < 30; ++i)
            {
                std::string noise(static_cast<std::size_t>(random() % 2000), '\0');
                for (char& c : noise)
                    c = static_cast<char>(random() % 256);
                if (i % 3 == 0)
                    noise = text.substr(0, random() % text.size()) + noise;
                damaged.push_back(Record(good, noise, i % 2 == 0));
            }
            int changed = 0;
            for (const std::vector<unsigned char>& record : damaged)
            {
                host.LoadState(record);
                std::vector<unsigned char> after;
                if (!host.SaveState(after, error) || after != good)
                    ++changed;
            }
            checks.Check(changed == 0, std::to_string(changed) + " damaged chunks changed the state");

            CHost other(table);
            std::vector<unsigned char> restored;
            const bool roundTrip = other.Open(options, error) && other.LoadState(good) == RTAS_OK &&
                                   other.SaveState(restored, error) && restored == good;
            checks.Check(roundTrip, "the state does not survive a round trip after damaged chunks");
            checks.Note(std::to_string(damaged.size()) + " damaged state chunks");
        }
    } // namespace HarnessValidateDetail

    int Validate(const std::vector<std::string>& paths, int loadCycles)
    {
        namespace Detail = HarnessValidateDetail;
        int failures = 0;
        for (const std::string& path : paths)
        {
            if (loadCycles <= 0)
                break;
            Detail::CChecks checks(path);
            Detail::CheckLoadCycles(path, loadCycles, checks);
            failures += checks.Failures();
        }

        std::vector<std::unique_ptr<CBundle>> bundles;
        for (const std::string& path : paths)
        {
            auto bundle = std::make_unique<CBundle>();
            std::string error;
            if (!bundle->Load(path, error))
            {
                std::printf("FAIL %s\n", error.c_str());
                ++failures;
                continue;
            }
            bundles.push_back(std::move(bundle));
        }
        for (const auto& bundle : bundles)
        {
            Detail::CChecks checks(bundle->Path());
            Detail::CheckTypes(bundle->Table(), checks);
            Detail::CheckBlockSizes(bundle->Table(), checks);
            Detail::CheckRealTime(bundle->Table(), checks);
            Detail::CheckNonFiniteInput(bundle->Table(), checks);
            Detail::CheckStateChunks(bundle->Table(), checks);
            failures += checks.Failures();
        }
        std::printf("%s: %d bundles, %d failures\n", failures == 0 ? "passed" : "FAILED",
                    static_cast<int>(paths.size()), failures);
        return failures;
    }
} // namespace PluginHarness
