#pragma once

#include "Platform/RTAS/CPluginControl.h"

#include <atomic>
#include <cstdint>

namespace Pellam::Core
{
    class IMessageLog;
} // namespace Pellam::Core

namespace PellamExt::RTASPlugin
{
    class CRTASParamAdapter;

    // The host control of one parameter: shows the value the library stored last, in the parameter's units, and
    // names and formats it with the parameter's description. Output parameters are named "OUT:" first where
    // there is room.
    class CRTASPluginControl : public Pellam::Platform::RTAS::CPluginControl
    {
    public:
        // The control starts at the parameter's default. The log, when given, hears of every typed text the
        // control refuses.
        CRTASPluginControl(CRTASParamAdapter& adapter, bool isOutput, Pellam::Core::IMessageLog* log = nullptr);

        Pellam::Platform::RTAS::TypeCode GetID() const override;
        long GetValue() const override;
        void SetValue(long value) override;
        // 2 for switches, the count of integers in the range for integers, 1024 for real values.
        long GetNumSteps() const override;
        // Read as the control shows its values (ReadParamValueFromText); false for a text it does not read, which
        // the log is told of as a warning naming the parameter and the text.
        bool TextToControlValue(const char* text, long& value) const override;
        void GetName(char* destination, int length) const override;
        int IsContinuous() const override;
        void GetValueString(char* destination, int length, long value) const override;

        // The parameter value the control shows, as the plug-in knows it.
        void SetFromParamValue(double value);
        double GetParamValue() const;

    private:
        // The parameter value, or a control value that the library stored (SetValue) and that the readers map to
        // the parameter value themselves: the library stores output values at every refresh, on the audio thread,
        // and the mapping back costs as much as the mapping that gave the control value. One word, so that a
        // reader sees one store or the other whole. A control value that fits 32 bits is kept as a not-a-number
        // that no parameter value takes (those are stored as the one quiet not-a-number).
        static std::uint64_t PackValue(double value);
        static bool IsPackedControlValue(std::uint64_t state);
        double ValueOf(std::uint64_t state) const;

        CRTASParamAdapter& m_Adapter;
        bool m_IsOutput;
        Pellam::Core::IMessageLog* m_Log;
        std::atomic<std::uint64_t> m_State;
    };
} // namespace PellamExt::RTASPlugin
