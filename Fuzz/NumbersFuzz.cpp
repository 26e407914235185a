// Number parsing of the "C" locale over any text: the framework's parsers, the string class's conversions and
// the parameter-value parser of every type. Parsing never reads past the text, and a finite number written with
// the framework's formatter parses back to itself.

#include "FuzzSupport.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/FormatDouble.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Core = Pellam::Core;
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const char* text = input.text.c_str();
    const int length = static_cast<int>(std::strlen(text));

    int integer = 0;
    const int base = static_cast<int>(input.options % 37);
    if (Core::StringUtils::ParseInt(text, &integer, base) > length)
        FuzzSupport::Fail("ParseInt consumed more than the text");
    double number = 0.0;
    const int consumed = Core::StringUtils::ParseDouble(text, &number);
    if (consumed > length || consumed < 0)
        FuzzSupport::Fail("ParseDouble consumed more than the text");

    const Core::CCharString string(text);
    int converted = 0;
    string.ToInt(&converted, base);
    double value = 0.0;
    if (string.ToDouble(&value) && std::isfinite(value))
    {
        Core::CCharString written;
        Core::FormatDouble(value, written, (input.options & 1) != 0, false);
        double again = 0.0;
        if (!written.ToDouble(&again) || again != value)
            FuzzSupport::Fail("a formatted number does not parse back to itself");
    }

    for (int type = 0; type < 8; ++type)
    {
        double parameter = 0.0;
        Pellam::DataModel::Objects::ParseParamValue(text, parameter, type);
        char* formatted = nullptr;
        Pellam::DataModel::Objects::FormatParamValue(parameter, formatted, type);
        delete[] formatted;
    }
    return 0;
}
