#include "Pellam/System/TemporaryPaths.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/PathUtils.h"
#include "Pellam/System/StandardFolders.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellam::System
{
    using Pellam::Core::CCharString;

    namespace
    {
        constexpr int s_UniqueLength = 16;

        // The temporary folder joined with prefix and sixteen X.
        CCharString MakeTemplate(const char* prefix)
        {
            char* folder = nullptr;
            GetTemporaryFolder(folder);
            CCharString path(folder != nullptr ? folder : "");
            delete[] folder;
            CCharString name(prefix != nullptr ? prefix : "");
            name.Append("XXXXXXXXXXXXXXXX", false);
            AppendPathComponent(path, name.GetCString());
            return path;
        }

        void FillRandomCharacters(char* out, int count)
        {
            static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            unsigned char bytes[s_UniqueLength];
            if (getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bytes)))
            {
                // Without the kernel's generator, a mix of the clock and the process stays unique enough.
                std::uint64_t seed =
                    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<std::uint64_t>(getpid()) << 32);
                for (unsigned char& byte : bytes)
                {
                    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                    byte = static_cast<unsigned char>(seed >> 56);
                }
            }
            for (int i = 0; i < count; ++i)
                out[i] = alphabet[bytes[i] % (sizeof(alphabet) - 1)];
        }
    } // namespace

    bool MakeTemporaryFilePath(const char* prefix, char*& path)
    {
        const CCharString candidate = MakeTemplate(prefix);
        const int length = candidate.GetLength();
        char* result = candidate.Duplicate();
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            FillRandomCharacters(result + length - s_UniqueLength, s_UniqueLength);
            struct stat status = {};
            if (lstat(result, &status) != 0 && errno == ENOENT)
            {
                path = result;
                return true;
            }
        }
        delete[] result;
        return false;
    }

    bool MakeTemporaryFolder(const char* prefix, char*& path)
    {
        char* result = MakeTemplate(prefix).Duplicate();
        if (mkdtemp(result) == nullptr)
        {
            delete[] result;
            return false;
        }
        path = result;
        return true;
    }
} // namespace Pellam::System
