/*
 * Converts the parser's 16-bit name and value to 8-bit text and stores the pair in the inherited
 * attribute set. The platform has to be ready before the first conversion, because both the
 * transcoder and its memory manager come from it. The converted texts live only until SetXMLValue
 * returns.
 */
#include "Pellam/Serialization/CXMLNamedAttributes.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

namespace Pellam::AppEngine
{
    namespace
    {
        // The conversion needs the parser's platform. It is set up once for the process and never torn down:
        // the skin parser's own set-ups and tear-downs only count up and down around this one.
        bool EnsureXercesPlatform()
        {
            // A function-local static runs its initializer once, even with several threads
            // arriving together. A failed set-up is remembered too and is not tried again.
            static const bool s_Ready = [] {
                try
                {
                    xercesc::XMLPlatformUtils::Initialize();
                    return true;
                }
                catch (const xercesc::XMLException&)
                {
                    return false;
                }
            }();
            return s_Ready;
        }

        // Owns one text converted to the local code page. It is not copyable, since two owners
        // would release the same buffer.
        class CTranscodedText
        {
        public:
            explicit CTranscodedText(const XMLCh* text)
                : m_Text(text != nullptr
                             ? xercesc::XMLString::transcode(text, xercesc::XMLPlatformUtils::fgMemoryManager)
                             : nullptr)
            {}
            ~CTranscodedText()
            {
                if (m_Text != nullptr)
                    xercesc::XMLString::release(&m_Text, xercesc::XMLPlatformUtils::fgMemoryManager);
            }
            CTranscodedText(const CTranscodedText&) = delete;
            CTranscodedText& operator=(const CTranscodedText&) = delete;

            const char* Get() const { return m_Text; }

        private:
            char* m_Text;
        };
    } // namespace

    void CXMLNamedAttributes::SetXMLValue(const XMLCh* name, const XMLCh* value)
    {
        if (name == nullptr || !EnsureXercesPlatform())
            return;
        const CTranscodedText name8(name);
        const CTranscodedText value8(value);
        // A null value8 is accepted only when the value itself was null; otherwise it means a
        // failed conversion.
        if (name8.Get() == nullptr || (value != nullptr && value8.Get() == nullptr))
            return;
        SetValue(name8.Get(), value8.Get());
    }
} // namespace Pellam::AppEngine
