/*
 * Ties five interface types to a name and a braced GUID string through PELLAM_DEFINE_TYPE_INFO,
 * two from the DSP namespace and three from Plugin. The lines stand at global scope, so each type
 * is written fully qualified, while its name string leaves the namespace out.
 */
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/IAudioInitConfig.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"

// Identifiers keep their case as first published: callers compare them as plain text.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::IAudioInit, "IAudioInit", "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::IAudioInitConfig, "IAudioInitConfig",
                        "{A0BE585B-1E48-4115-926B-735420DD2024}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::Plugin::IAudioPlugin, "IAudioPlugin",
                        "{E900AD5C-B0A3-480f-A963-328411029EE6}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::Plugin::IPreferencesConnect, "IPreferencesConnect",
                        "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::Plugin::IMetadataConnect, "IMetadataConnect",
                        "{0C7CC0AC-17AF-464C-B487-4463DAC47516}");
