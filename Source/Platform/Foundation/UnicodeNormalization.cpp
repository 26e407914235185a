#include "Platform/Foundation/UnicodeNormalization.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace Pellam::Platform::Foundation
{
    bool PrecomposeUTF8(const char* utf8, std::size_t length, std::string& out)
    {
        out.clear();
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status) || nfc == nullptr)
            return false;

        const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8, static_cast<int32_t>(length)));
        // fromUTF8 replaces malformed sequences with U+FFFD; a lossy conversion is a failure here.
        if (source.indexOf(static_cast<UChar>(0xFFFD)) >= 0)
        {
            std::string check;
            source.toUTF8String(check);
            if (check.size() != length || check.compare(0, length, utf8, length) != 0)
                return false;
        }

        icu::UnicodeString composed = nfc->normalize(source, status);
        if (U_FAILURE(status))
            return false;
        composed.toUTF8String(out);
        return true;
    }
}
