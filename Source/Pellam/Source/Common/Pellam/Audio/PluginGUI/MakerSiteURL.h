#pragma once

namespace Pellam::Audio::Plugin
{
    // The maker's web site address that the plug-in's menus open and its about box names: the build's product
    // setting (CMake ZARVELO_SITE_URL, empty by default) unless SetMakerSiteURL replaced it. Empty when unset or when
    // it is not a plain http:// or https:// address (a host, an optional port and path; no query, fragment, blank,
    // quote or non-ASCII byte): the web actions then open nothing. The text stays valid until the next
    // SetMakerSiteURL. Interface thread.
    const char* GetMakerSiteURL();
    // Replaces the build's setting for this process; null goes back to it.
    void SetMakerSiteURL(const char* url);
    // Whether url is an address that GetMakerSiteURL would answer.
    bool IsMakerSiteURL(const char* url);
} // namespace Pellam::Audio::Plugin
