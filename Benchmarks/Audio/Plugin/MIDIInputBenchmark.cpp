// The plug-in's handling of one incoming control change that none of its 128 input assignments takes (each one
// enabled, a controller assignment on any channel, but for another controller number), beside a bare loop over a
// plain struct array making the same four tests in the same order (the number first, which rejects them all).
// "per_event" is the time per event.

#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/Plugin/CPluginMIDIControl.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace MIDIInputBenchmark
{
    using Pellam::Audio::MIDI::CMIDIEvent;
    using Pellam::Audio::Plugin::CPluginMIDIControl;
    using Pellam::Audio::Plugin::SMIDICCMessageData;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;

    constexpr int kInputs = 128;
    // Controller 127 on channel 1; the assignments use controllers 0 to 126.
    constexpr unsigned char kEvent[3] = {0xB0, 127, 64};

    // Barriers with a single operand alternative, as in the other benchmarks of the tree.
    template <class T> inline void Use(const T& value)
    {
        asm volatile("" : : "g"(value) : "memory");
    }

    template <class T> inline void Opaque(T& value)
    {
        asm volatile("" : "+m"(value));
    }

    void Report(benchmark::State& state)
    {
        state.SetItemsProcessed(state.iterations());
        state.counters["per_event"] =
            benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    class CInfos : public Pellam::Containers::IConstVector<IConstParamInfo>
    {
    public:
        explicit CInfos(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Items.push_back(std::make_unique<CParamInfo>(2, 0.0, 1.0, 0.0, "Param"));
        }
        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const IConstParamInfo& GetItem(int index) const override { return *m_Items[index]; }

    private:
        std::vector<std::unique_ptr<CParamInfo>> m_Items;
    };

    class CCaptures : public Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>
    {
    public:
        explicit CCaptures(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                m_Items.push_back(std::make_unique<CCaptureParam>());
                m_Items.back()->GetWritableInfo().SetMax(1.0);
            }
        }
        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const Pellam::DataModel::ICaptureParam& GetItem(int index) const override { return *m_Items[index]; }
        Pellam::DataModel::ICaptureParam& GetItem(int index) override { return *m_Items[index]; }

    private:
        std::vector<std::unique_ptr<CCaptureParam>> m_Items;
    };

    class CNoOutputs : public Pellam::Containers::IConstValueVector<double>
    {
    public:
        int GetCount() const override { return 0; }
        double GetValue(int) const override { return 0.0; }
    };

    void BM_MIDIInput_ProcessMIDIInput(benchmark::State& state)
    {
        const CInfos inputs(kInputs);
        const CInfos outputs(0);
        const CNoOutputs values;
        CCaptures captures(kInputs);
        CPluginMIDIControl control(inputs, outputs, values);
        control.ConnectInputParams(&captures);
        for (int i = 0; i < kInputs; ++i)
        {
            auto& setting = control.GetController().GetInputCCSettings().GetItem(i);
            setting.SetMidiEnabled(true);
            setting.SetChannel(0);
            setting.SetNumber(i % 127);
            setting.SetMax(1.0);
        }
        CMIDIEvent event;
        for (int i = 0; i < 3; ++i)
            event.m_Data[i] = kEvent[i];
        SMIDICCMessageData message{};
        for (auto _ : state)
        {
            Opaque(event);
            Use(control.ProcessMIDIInput(event, message));
        }
        Report(state);
    }

    struct SAssignment
    {
        bool enabled;
        int type;
        int channel;
        int number;
    };

    void BM_MIDIInput_BareLoop(benchmark::State& state)
    {
        std::vector<SAssignment> assignments;
        for (int i = 0; i < kInputs; ++i)
            assignments.push_back({true, 0, 0, i % 127});
        unsigned char bytes[3] = {kEvent[0], kEvent[1], kEvent[2]};
        int matched = 0;
        for (auto _ : state)
        {
            Opaque(bytes);
            const int channel = (bytes[0] & 0x0F) + 1;
            const int number = bytes[1];
            for (const SAssignment& a : assignments)
            {
                if (a.number == number && a.enabled && a.type == 0 && (a.channel == 0 || a.channel == channel))
                    ++matched;
            }
            Use(matched);
        }
        Report(state);
    }

    BENCHMARK(BM_MIDIInput_ProcessMIDIInput);
    BENCHMARK(BM_MIDIInput_BareLoop);
} // namespace MIDIInputBenchmark
