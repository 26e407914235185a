#pragma once

// Unique names in the temporary folder: prefix followed by sixteen characters chosen so that the path names
// nothing yet. On success path is set to a new[] text that the caller frees with delete[]; on failure it is left
// untouched.
namespace Pellam::System
{
    // Only a name: the file is not created, so another process may take it first.
    bool MakeTemporaryFilePath(const char* prefix, char*& path);
    // Creates the folder, for the owner only.
    bool MakeTemporaryFolder(const char* prefix, char*& path);
} // namespace Pellam::System
