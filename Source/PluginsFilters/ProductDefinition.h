#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"

#include <cstdint>

namespace Pellam::AppEngine
{
    class ICustomAppModel;
} // namespace Pellam::AppEngine

namespace Pellam::Audio::DSP
{
    class IConstFilterProductInfo;
    class IFilter;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class CPackageInfo;
    class IPluginGUI;
} // namespace Pellam::Audio::Plugin

// What makes a deliverable this product: the answers of its product-definition unit, which each deliverable
// compiles once with its own build identity (name, package variant, channel count, identifiers, top object). The
// host adapter builds its process group and every effect process from them.

// Set while the bundle loads to what RegisterProductTypes answered.
extern bool pluginStaticTypesRegistered;

// Registers the built-in modules and the product's own plug-in factory under (product class identifier, plug-in
// interface); true when the product's factory is registered. Runs once: later calls answer the first result.
bool RegisterProductTypes();
// The unload step RegisterProductTypes installs: removes and deletes the product's factory, only its own.
void UnregisterProductTypes();

// A new top DSP object of the build, owned by the caller.
Pellam::Audio::DSP::IFilter* CreateProductFilter();
// A new user interface owned by the caller; null while the build has none (no default skin installed).
Pellam::Audio::Plugin::IPluginGUI* CreateProductGUI();
// The process-wide records, alive until unload.
const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductFilterInfo();
const Pellam::Audio::Plugin::CPackageInfo& GetProductPackageInfo();
// Four-character codes, first character in the most significant byte.
std::uint32_t GetProductRTASTypeID();
std::uint32_t GetProductManufacturerCode();
// Output refreshes per second.
double GetProductOutputRefreshRate();
Pellam::Audio::Plugin::CPluginCoreOptions GetProductCoreSettings();
// Adds nothing to the model.
void ProductModelFactoryHook(Pellam::AppEngine::ICustomAppModel& model, const char* modelFilePath);
// Whether the process group offers a further effect type for a module whose only I/O configuration is not one
// input and one output.
bool GetRTASExtraEffectTypes();
// The maker's bundle identifier prefix, reverse-domain form.
const char* GetPluginBundleIdentifierPrefix();
// The build's 16-byte identifier.
void GetPluginUniqueID(unsigned char id[16]);
