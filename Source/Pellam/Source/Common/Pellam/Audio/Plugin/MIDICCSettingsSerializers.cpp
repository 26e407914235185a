/*
 * Compiles the serializer and deserializer of both controller setting lists once, matching the
 * extern template declarations that suppress implicit instantiation elsewhere.
 */
#include "Pellam/Audio/Plugin/MIDICCSettingsSerializers.h"

namespace Pellam::Serialization
{
    template class TVectorSerializer<Audio::Plugin::CInputMIDICCSettings>;
    template class TVectorDeSerializer<Audio::Plugin::CInputMIDICCSettings>;
    template class TVectorSerializer<Audio::Plugin::CMIDICCSettings>;
    template class TVectorDeSerializer<Audio::Plugin::CMIDICCSettings>;
} // namespace Pellam::Serialization
