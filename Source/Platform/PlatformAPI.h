#pragma once

// The platform services are one shared library per process, as the system's own frameworks are: one main run
// loop, one pasteboard and one bundle registry whatever number of modules the host loads. The library hides
// everything but what its headers mark with this.
#define PELLAM_PLATFORM_API __attribute__((visibility("default")))
