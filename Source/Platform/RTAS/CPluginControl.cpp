/*
 * Implements the on/off switch that a process offers to the host, and the bounded text copy used
 * for host buffers. Whatever number comes in, SetValue stores just one of two control values, so
 * readers see a clean on or off. The value is atomic and can be read and set from different
 * threads; names and texts are written in the constructor alone.
 */
#include "Platform/RTAS/CPluginControl.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Pellam::Platform::RTAS
{
    namespace PluginControlDetail
    {
        void CopyField(char* field, std::size_t size, const char* text)
        {
            // Keeps at most size - 1 characters; strncpy adds no NUL to a longer text, hence the
            // next line.
            std::strncpy(field, text != nullptr ? text : "", size - 1);
            field[size - 1] = '\0';
        }
    } // namespace PluginControlDetail

    void CopyText(char* destination, int length, const char* text)
    {
        if (destination == nullptr || length <= 0)
            return;
        const std::size_t room = static_cast<std::size_t>(length) - 1;
        const std::size_t size = text != nullptr ? std::strlen(text) : 0;
        const std::size_t copied = size < room ? size : room;
        // A null text has size 0 and skips the memcpy. With length 4, "Bypass" becomes "Byp" and a
        // NUL.
        if (copied > 0)
            std::memcpy(destination, text, copied);
        destination[copied] = '\0';
    }

    CPluginControl_OnOff::CPluginControl_OnOff(TypeCode id, const char* names, bool defaultOn, int automatable,
                                               const char* offText, const char* onText)
        : m_ID(id), m_Names(), m_OffText(), m_OnText(), m_Automatable(automatable),
          m_Value(defaultOn ? OnValue() : OffValue())
    {
        PluginControlDetail::CopyField(m_Names, sizeof m_Names, names);
        PluginControlDetail::CopyField(m_OffText, sizeof m_OffText, offText != nullptr ? offText : "Off");
        PluginControlDetail::CopyField(m_OnText, sizeof m_OnText, onText != nullptr ? onText : "On");
        // The host's reset thus returns to the state the switch was built with.
        SetDefaultValue(m_Value.load());
    }

    long CPluginControl_OnOff::OnValue()
    {
        return DoubleToControlValue(1.0, 0.0, 1.0);
    }

    long CPluginControl_OnOff::OffValue()
    {
        return DoubleToControlValue(0.0, 0.0, 1.0);
    }

    long CPluginControl_OnOff::GetValue() const
    {
        return m_Value.load(std::memory_order_relaxed);
    }

    void CPluginControl_OnOff::SetValue(long value)
    {
        m_Value.store(value > 0 ? OnValue() : OffValue(), std::memory_order_relaxed);
    }

    bool CPluginControl_OnOff::TextToControlValue(const char* text, long& value) const
    {
        if (text == nullptr)
            return false;
        if (strcasecmp(text, m_OnText) == 0 || strcasecmp(text, m_OffText) == 0)
        {
            // On is tried first and wins if both texts are the same.
            value = strcasecmp(text, m_OnText) == 0 ? OnValue() : OffValue();
            return true;
        }
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        while (end != text && (*end == ' ' || *end == '\t'))
            ++end;
        // Blanks may follow the number: "1 " is on, "1x" is refused.
        if (end == text || *end != '\0')
            return false;
        value = number != 0 ? OnValue() : OffValue();
        return true;
    }

    void CPluginControl_OnOff::GetName(char* destination, int length) const
    {
        // The longest variant that fits whole; the last one cut when none does.
        const char* variant = m_Names;
        while (true)
        {
            const char* end = std::strchr(variant, '\n');
            const std::size_t size = end != nullptr ? static_cast<std::size_t>(end - variant) : std::strlen(variant);
            // For "Bypass\nByp", length 5 picks "Byp"; length 3 fits neither and gives "By".
            if (end == nullptr || static_cast<long>(size) < length)
            {
                char name[sizeof m_Names];
                std::memcpy(name, variant, size);
                name[size] = '\0';
                CopyText(destination, length, name);
                return;
            }
            variant = end + 1;
        }
    }

    void CPluginControl_OnOff::GetValueString(char* destination, int length, long value) const
    {
        CopyText(destination, length, value > 0 ? m_OnText : m_OffText);
    }
} // namespace Pellam::Platform::RTAS
