// Base64 and XML escaping over any bytes: decoding never writes past the size it announces, encoded data decodes
// back to itself, and an escaped text never breaks the XML document that holds it.

#include "FuzzSupport.h"

#include "Pellam/Serialization/Base64.h"
#include "Pellam/Serialization/EscapeXMLText.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Base64 = Pellam::Core::Base64;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* zeroTerminated = text.c_str();
    const unsigned length = static_cast<unsigned>(std::strlen(zeroTerminated));

    // Decoding what is not Base64 at all.
    int decodedSize = -1;
    const std::unique_ptr<char[]> decoded(Base64::Decode(zeroTerminated, &decodedSize));
    const unsigned announced = Base64::GetDecodedSize(zeroTerminated, length);
    if (decoded != nullptr && static_cast<unsigned>(decodedSize) != announced)
        FuzzSupport::Fail("Decode and GetDecodedSize disagree");
    int sizedSize = -1;
    delete[] Base64::DecodeSized(zeroTerminated, &sizedSize);
    std::vector<char> buffer(announced);
    if (announced > 0 && Base64::DecodeTo(buffer.data(), zeroTerminated) > static_cast<int>(announced))
        FuzzSupport::Fail("DecodeTo wrote more than GetDecodedSize announced");

    // Any bytes encode and decode back to themselves.
    const std::unique_ptr<char[]> encoded(
        Pellam::Core::EncodeBase64(data, static_cast<unsigned>(size)));
    if (encoded == nullptr)
        FuzzSupport::Fail("encoding failed");
    int backSize = -1;
    const std::unique_ptr<char[]> back(Base64::Decode(encoded.get(), &backSize));
    if (back == nullptr || static_cast<std::size_t>(backSize) != size ||
        (size > 0 && std::memcmp(back.get(), data, size) != 0))
        FuzzSupport::Fail("encoded bytes do not decode back");
    delete[] Pellam::Core::EncodeBase64Name(data, static_cast<unsigned>(size));

    // An escaped text is held by a document as the text itself, whatever bytes it had.
    const std::unique_ptr<char[]> escaped(Pellam::Serialization::EscapeXMLText(zeroTerminated));
    if (escaped != nullptr)
    {
        const std::string document = "<R v=\"" + std::string(escaped.get()) + "\">" + escaped.get() + "</R>";
        FuzzSupport::CDocument parsed(0);
        if (!parsed.Parse(document))
            FuzzSupport::Fail("an escaped text breaks the document");
    }
    return 0;
}
