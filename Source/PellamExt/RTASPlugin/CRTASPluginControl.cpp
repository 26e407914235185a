#include "PellamExt/RTASPlugin/CRTASPluginControl.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/ShortenText.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/ParamValueFromText.h"
#include "Pellam/System/IMessageLog.h"
#include "PellamExt/RTASPlugin/CRTASParamAdapter.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace PellamExt::RTASPlugin
{
    namespace PluginControlDetail
    {
        constexpr int kOutputPrefixAbove = 12;
        constexpr long kRealSteps = 1024;

        // Shortened to fit the room (bytes, NUL included), then copied with its NUL.
        void CopyShortened(char* destination, int length, const Pellam::Core::CCharString& text)
        {
            if (destination == nullptr || length <= 0)
                return;
            const Pellam::Core::CCharString shortened =
                length > 1 ? Pellam::Core::ShortenText(text, length - 1, nullptr, false)
                           : Pellam::Core::CCharString("");
            Pellam::Platform::RTAS::CopyText(destination, length, shortened.GetCString());
        }

        // A control value kept as it was given: the sign, all exponent bits and a mantissa bit that the quiet
        // not-a-number leaves clear, the value's 32 bits below.
        constexpr std::uint64_t kPackedControlTag = 0xFFF4000000000000ull;
        constexpr std::uint64_t kPackedControlMask = 0xFFFF000000000000ull;

        constexpr int kWarningMessage = 1;
        // What a message quotes of a typed text.
        constexpr std::size_t kQuotedTextLength = 64;

        void LogRefusedText(Pellam::Core::IMessageLog& log, const Pellam::DataModel::Objects::IConstParamInfo& info,
                            const char* text)
        {
            const std::string typed = text != nullptr ? text : "";
            std::string quoted = typed.substr(0, kQuotedTextLength);
            if (typed.size() > kQuotedTextLength)
                quoted += "...";
            const std::string message = "The text \"" + quoted + "\" given for \"" +
                                        (info.GetName() != nullptr ? info.GetName() : "") +
                                        "\" is not a value of it: the parameter keeps its value.";
            log.LogMessage(kWarningMessage, message.c_str(), 0);
        }
    } // namespace PluginControlDetail

    CRTASPluginControl::CRTASPluginControl(CRTASParamAdapter& adapter, bool isOutput, Pellam::Core::IMessageLog* log)
        : m_Adapter(adapter), m_IsOutput(isOutput), m_Log(log), m_State(PackValue(adapter.GetInfo().GetDefault()))
    {
        SetDefaultValue(m_Adapter.ToControlValue(GetParamValue()));
    }

    std::uint64_t CRTASPluginControl::PackValue(double value)
    {
        return std::bit_cast<std::uint64_t>(std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value);
    }

    bool CRTASPluginControl::IsPackedControlValue(std::uint64_t state)
    {
        return (state & PluginControlDetail::kPackedControlMask) == PluginControlDetail::kPackedControlTag;
    }

    double CRTASPluginControl::ValueOf(std::uint64_t state) const
    {
        if (!IsPackedControlValue(state))
            return std::bit_cast<double>(state);
        const auto controlValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(state));
        return m_Adapter.FromControlValue(controlValue);
    }

    double CRTASPluginControl::GetParamValue() const
    {
        return ValueOf(m_State.load(std::memory_order_relaxed));
    }

    Pellam::Platform::RTAS::TypeCode CRTASPluginControl::GetID() const
    {
        return static_cast<Pellam::Platform::RTAS::TypeCode>(m_Adapter.GetID());
    }

    long CRTASPluginControl::GetValue() const
    {
        return m_Adapter.ToControlValue(GetParamValue());
    }

    void CRTASPluginControl::SetValue(long value)
    {
        const bool fits = value >= INT32_MIN && value <= INT32_MAX;
        const std::uint64_t state =
            fits ? PluginControlDetail::kPackedControlTag | static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
                 : PackValue(m_Adapter.FromControlValue(value));
        m_State.store(state, std::memory_order_relaxed);
    }

    void CRTASPluginControl::SetFromParamValue(double value)
    {
        m_State.store(PackValue(value), std::memory_order_relaxed);
    }

    long CRTASPluginControl::GetNumSteps() const
    {
        const Pellam::DataModel::Objects::IConstParamInfo& info = m_Adapter.GetInfo();
        switch (info.GetType())
        {
        case 0:
        case 3:
            return 2;
        case 1: {
            const double steps = std::fabs(info.GetMax() - info.GetMin()) + 1.0;
            // A range too wide for a step count is stepped as finely as the host can count.
            return steps < static_cast<double>(INT_MAX) ? static_cast<long>(steps) : INT_MAX;
        }
        default:
            return PluginControlDetail::kRealSteps;
        }
    }

    bool CRTASPluginControl::TextToControlValue(const char* text, long& value) const
    {
        double read = 0.0;
        if (!Pellam::DataModel::Objects::ReadParamValueFromText(m_Adapter.GetInfo(), text, read))
        {
            if (m_Log != nullptr)
                PluginControlDetail::LogRefusedText(*m_Log, m_Adapter.GetInfo(), text);
            return false;
        }
        value = m_Adapter.ToControlValue(read);
        return true;
    }

    void CRTASPluginControl::GetName(char* destination, int length) const
    {
        if (destination == nullptr)
            return;
        Pellam::Core::CCharString name;
        if (length > PluginControlDetail::kOutputPrefixAbove && m_IsOutput)
            name = "OUT:";
        name.Append(m_Adapter.GetInfo().GetName(), false);
        PluginControlDetail::CopyShortened(destination, length, name);
    }

    int CRTASPluginControl::IsContinuous() const
    {
        const int type = m_Adapter.GetInfo().GetType();
        return type == 0 || type == 1 || type == 3 ? 0 : 1;
    }

    void CRTASPluginControl::GetValueString(char* destination, int length, long value) const
    {
        if (destination == nullptr)
            return;
        const Pellam::DataModel::Objects::IConstParamInfo& info = m_Adapter.GetInfo();
        Pellam::Core::CCharString text;
        if (const Pellam::DataModel::Objects::IParamValueToText* converter = info.GetValueToText())
        {
            char* converted = nullptr;
            converter->ToText(m_Adapter.FromControlValue(value), converted);
            text.Adopt(converted);
        }
        const char* unit = info.GetUnit();
        if (unit != nullptr && unit[0] != '\0')
        {
            text.Append(" ", false);
            text.Append(unit, false);
        }
        PluginControlDetail::CopyShortened(destination, length, text);
    }
} // namespace PellamExt::RTASPlugin
