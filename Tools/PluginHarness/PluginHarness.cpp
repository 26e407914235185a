// The host harness: loads plug-in bundles as a host does and lists, renders or validates them.
#include "HarnessAudio.h"
#include "HarnessBundle.h"
#include "HarnessHost.h"
#include "HarnessValidate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace PluginHarnessMain
{
    using namespace PluginHarness;

    constexpr const char* kUsage =
        "usage:\n"
        "  PluginHarness --list BUNDLE...\n"
        "      the bundle's maker, names and effect types, and the controls and chunks of an instance\n"
        "  PluginHarness --render BUNDLE [options]\n"
        "      renders a WAV file through the plug-in (the built-in test signal without -i)\n"
        "      -i FILE            input audio (any format libsndfile reads)\n"
        "      -o FILE            output WAV, 32-bit float (default render.wav)\n"
        "      --type N           effect type (default 0)\n"
        "      --rate HZ          rate of the test signal (default 48000; an input file brings its own)\n"
        "      --seconds S        length of the test signal (default 3)\n"
        "      --block N          block size (default 512)\n"
        "      --max-block N      block size announced to the plug-in (default the block size; 0: none)\n"
        "      --events FILE      automation and MIDI: lines '<sample> ctrl <n> <0..1>', '<sample> midi <hex>'\n"
        "      --sidechain FILE   side-chain audio, for effect types with a side chain\n"
        "      --state-in FILE    a state chunk record to load before rendering\n"
        "      --state-out FILE   the state chunk record after rendering\n"
        "      --tempo BPM --meter N/D --play --loop START:END (quarter notes) --old-host\n"
        "  PluginHarness --validate [--cycles N] BUNDLE...\n"
        "      N load and unload cycles of each (default 50), then all loaded at once, each checked at every rate\n"
        "      and block size, in real time, and with damaged state chunks\n";

    int Usage(const char* problem)
    {
        if (problem != nullptr)
            std::fprintf(stderr, "PluginHarness: %s\n", problem);
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Four printable characters in quotes, else the number.
    std::string CodeText(RTASCode code)
    {
        std::string text = "'";
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            const auto c = static_cast<unsigned char>((code >> shift) & 0xff);
            if (c < 0x20 || c > 0x7e)
                return std::to_string(code);
            text.push_back(static_cast<char>(c));
        }
        return text + "'";
    }

    std::string OneLine(std::string names)
    {
        for (char& c : names)
            if (c == '\n')
                c = '|';
        return names;
    }

    bool ReadBytes(const std::string& path, std::vector<unsigned char>& bytes)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return true;
    }

    bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(file);
    }

    int List(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
        {
            CBundle bundle;
            bundle.KeepLoaded();
            std::string error;
            if (!bundle.Load(path, error))
            {
                std::fprintf(stderr, "PluginHarness: %s\n", error.c_str());
                return 1;
            }
            const RTASPlugInInterface& table = bundle.Table();
            char text[1024];
            RTASCode code = 0;
            table.GetManufacturer(text, sizeof text, &code);
            std::printf("bundle: %s\nmanufacturer: %s %s\n", path.c_str(), text, CodeText(code).c_str());
            table.GetProductNames(text, sizeof text);
            std::printf("names: %s\n", OneLine(text).c_str());
            const int types = table.GetEffectTypeCount();
            std::printf("effect types: %d\n", types);
            for (int type = 0; type < types; ++type)
            {
                RTASEffectTypeInfo info{};
                table.GetEffectTypeInfo(type, &info);
                std::string capabilities;
                for (int32_t query = 0; query < 128; ++query)
                {
                    int32_t answer = 0;
                    if (query != 21 && query != 32 && table.QueryEffectType(type, query, &answer) == RTAS_OK &&
                        answer == 1)
                        capabilities += " " + std::to_string(query);
                }
                int32_t query32 = 0;
                table.QueryEffectType(type, 32, &query32);
                std::printf("type %d: %s product %s category %d stems %d/%d query32 %d capabilities%s\n", type,
                            CodeText(info.typeID).c_str(), CodeText(info.productTypeID).c_str(), info.category,
                            info.inputStemFormat, info.outputStemFormat, query32, capabilities.c_str());
                table.GetEffectTypeNames(type, text, sizeof text);
                std::printf("  names: %s\n", OneLine(text).c_str());
            }
            if (types == 0)
                continue;

            CHost host(table);
            if (!host.Open(SHostOptions(), error))
            {
                std::fprintf(stderr, "PluginHarness: %s\n", error.c_str());
                return 1;
            }
            const int controls = table.GetControlCount(host.Instance());
            std::printf("controls of type 0: %d\n", controls);
            for (int control = 1; control <= controls; ++control)
            {
                RTASControlInfo info{};
                char name[64];
                char shortName[8];
                char value[64];
                table.GetControlInfo(host.Instance(), control, &info);
                table.GetControlName(host.Instance(), control, name, sizeof name);
                table.GetControlName(host.Instance(), control, shortName, sizeof shortName);
                int32_t current = 0;
                table.GetControlValue(host.Instance(), control, &current);
                table.GetControlValueString(host.Instance(), control, current, value, sizeof value);
                std::printf("  %d %s \"%s\" \"%s\" steps %d%s = %s\n", control, CodeText(info.id).c_str(), name,
                            shortName, info.steps, info.inControlsChunk != 0 ? "" : " (output)", value);
            }
            for (int i = 0; i < table.GetChunkCount(host.Instance()); ++i)
            {
                RTASCode id = 0;
                table.GetChunkInfo(host.Instance(), i, &id, text, sizeof text);
                std::printf("chunk %s \"%s\"\n", CodeText(id).c_str(), text);
            }
        }
        return 0;
    }

    struct SRenderOptions
    {
        std::string bundle;
        std::string input;
        std::string output = "render.wav";
        std::string events;
        std::string sideChain;
        std::string stateIn;
        std::string stateOut;
        int type = 0;
        int rate = 48000;
        double seconds = 3.0;
        int block = 512;
        int maxBlock = -1;
        bool oldHost = false;
        STransportOptions transport;
    };

    int Render(const SRenderOptions& options)
    {
        CBundle bundle;
        bundle.KeepLoaded();
        std::string error;
        if (!bundle.Load(options.bundle, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;

        CAudio input;
        if (!options.input.empty())
        {
            if (!ReadAudioFile(options.input, input, error))
                return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;
        }
        else
        {
            input = MakeTestSignal(8, options.rate, static_cast<int>(options.seconds * options.rate));
        }
        CAudio sideChain;
        if (!options.sideChain.empty() && !ReadAudioFile(options.sideChain, sideChain, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;
        std::vector<SEvent> events;
        if (!options.events.empty() && !ReadEventsFile(options.events, events, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;

        SHostOptions host;
        host.type = options.type;
        host.rate = input.rate;
        host.maxBlock = options.maxBlock >= 0 ? options.maxBlock : options.block;
        host.oldHost = options.oldHost;
        host.sideChainConnected = !options.sideChain.empty();
        CHost instance(bundle.Table());
        if (!instance.Open(host, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;
        if (!options.stateIn.empty())
        {
            std::vector<unsigned char> record;
            if (!ReadBytes(options.stateIn, record))
                return std::fprintf(stderr, "PluginHarness: cannot read %s\n", options.stateIn.c_str()), 1;
            const int loaded = instance.LoadState(record);
            if (loaded != RTAS_OK)
                return std::fprintf(stderr, "PluginHarness: the plug-in refused %s: %d\n", options.stateIn.c_str(),
                                    loaded),
                       1;
        }

        CAudio output;
        SRenderStats stats;
        if (!instance.Render(input, sideChain.channels.empty() ? nullptr : &sideChain, events, options.transport,
                             {options.block}, false, 0, output, stats, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;
        if (!WriteAudioFile(options.output, output, error))
            return std::fprintf(stderr, "PluginHarness: %s\n", error.c_str()), 1;
        if (!options.stateOut.empty())
        {
            std::vector<unsigned char> record;
            if (!instance.SaveState(record, error) || !WriteBytes(options.stateOut, record))
                return std::fprintf(stderr, "PluginHarness: cannot save the state: %s\n", error.c_str()), 1;
        }
        std::printf("rendered %d samples at %d Hz in %d blocks: %d channels into %s%s\n", input.Length(), input.rate,
                    stats.blocks, instance.Outputs(), options.output.c_str(),
                    stats.finite ? "" : " (output NOT finite)");
        return stats.finite ? 0 : 1;
    }

    bool ParseInt(const char* text, int& value)
    {
        char* end = nullptr;
        const long parsed = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || parsed < 0 || parsed > 100000000)
            return false;
        value = static_cast<int>(parsed);
        return true;
    }

    bool ParseDouble(const char* text, double& value)
    {
        char* end = nullptr;
        value = std::strtod(text, &end);
        return end != text && *end == '\0' && std::isfinite(value);
    }

    int RenderCommand(int count, char** arguments)
    {
        SRenderOptions options;
        options.bundle = arguments[0];
        for (int i = 1; i < count; ++i)
        {
            const std::string option = arguments[i];
            const bool hasValue = i + 1 < count;
            const char* value = hasValue ? arguments[i + 1] : "";
            bool ok = true;
            if (option == "--play")
                options.transport.playing = true;
            else if (option == "--old-host")
                options.oldHost = true;
            else if (!hasValue)
                return Usage(("missing value after " + option).c_str());
            else if (option == "-i")
                options.input = value;
            else if (option == "-o")
                options.output = value;
            else if (option == "--events")
                options.events = value;
            else if (option == "--sidechain")
                options.sideChain = value;
            else if (option == "--state-in")
                options.stateIn = value;
            else if (option == "--state-out")
                options.stateOut = value;
            else if (option == "--type")
                ok = ParseInt(value, options.type);
            else if (option == "--rate")
                ok = ParseInt(value, options.rate) && options.rate > 0;
            else if (option == "--seconds")
                ok = ParseDouble(value, options.seconds) && options.seconds > 0.0 && options.seconds < 3600.0;
            else if (option == "--block")
                ok = ParseInt(value, options.block) && options.block > 0;
            else if (option == "--max-block")
                ok = ParseInt(value, options.maxBlock);
            else if (option == "--tempo")
                ok = ParseDouble(value, options.transport.tempo) && options.transport.tempo > 0.0;
            else if (option == "--meter")
                ok = std::sscanf(value, "%d/%d", &options.transport.numerator, &options.transport.denominator) == 2 &&
                     options.transport.numerator > 0 && options.transport.denominator > 0;
            else if (option == "--loop")
                ok = (options.transport.loop =
                          std::sscanf(value, "%lf:%lf", &options.transport.loopStart, &options.transport.loopEnd) == 2);
            else
                return Usage(("unknown option " + option).c_str());
            if (!ok)
                return Usage(("bad value for " + option + ": " + value).c_str());
            if (option != "--play" && option != "--old-host")
                ++i;
        }
        return Render(options);
    }
} // namespace PluginHarnessMain

int main(int argc, char** argv)
{
    namespace Main = PluginHarnessMain;
    if (argc < 3)
        return Main::Usage(nullptr);
    const std::string command = argv[1];
    const std::vector<std::string> bundles(argv + 2, argv + argc);
    if (command == "--list")
        return Main::List(bundles);
    if (command == "--render")
        return Main::RenderCommand(argc - 2, argv + 2);
    if (command == "--validate")
    {
        int cycles = 50;
        std::vector<std::string> paths = bundles;
        if (paths.size() >= 2 && paths[0] == "--cycles")
        {
            if (!Main::ParseInt(paths[1].c_str(), cycles))
                return Main::Usage(("bad value for --cycles: " + paths[1]).c_str());
            paths.erase(paths.begin(), paths.begin() + 2);
        }
        if (paths.empty())
            return Main::Usage("no bundle to validate");
        return PluginHarness::Validate(paths, cycles) == 0 ? 0 : 1;
    }
    return Main::Usage(("unknown command " + command).c_str());
}
