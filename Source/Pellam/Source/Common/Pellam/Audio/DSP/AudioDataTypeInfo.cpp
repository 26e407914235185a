#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Audio/DSP/ISampleRate.h"

// Identifiers keep their case as first published: callers compare them as plain text.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::IAudioData, "IAudioData", "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::ISampleRate, "ISampleRate", "{574C8AD2-6323-4f69-8F26-2E156B5F914C}");
