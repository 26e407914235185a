// Replays stored inputs through one fuzz target without libFuzzer, so that the ordinary builds and CI run every
// input that ever failed, and the generated seeds, in seconds. Each argument is an input file or a folder whose
// regular files (hidden ones aside) are inputs; a missing folder holds none. Inputs run in name order, each
// announced before it runs, so that a crash names it.
//
// A reader that allocates from a claim in its input instead of from what the input holds is a failure even
// where the machine could grant the memory: any single allocation above kReplayAllocationLimit aborts the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ReplayMain
{
    constexpr std::size_t kReplayAllocationLimit = std::size_t{256} << 20;

    [[noreturn]] void AbortOnClaim(std::size_t size)
    {
        std::fprintf(stderr, "replay: one allocation of %zu bytes, above the limit of %zu\n", size,
                     kReplayAllocationLimit);
        std::abort();
    }
} // namespace ReplayMain

// GCC announces a sanitizer with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELLAM_REPLAY_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PELLAM_REPLAY_SANITIZER_HOOKS 1
#endif
#endif

#if defined(PELLAM_REPLAY_SANITIZER_HOOKS)

// From the sanitizer runtime's interface, whose headers are not always installed. The hook runs before the caller
// gets the block, so nothing is touched yet.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();

namespace ReplayMain
{
    void OnReplayAllocate(const volatile void*, std::size_t size)
    {
        if (size > kReplayAllocationLimit)
        {
            __sanitizer_print_stack_trace();
            AbortOnClaim(size);
        }
    }

    void OnReplayFree(const volatile void*) {}
} // namespace ReplayMain

#else

namespace ReplayMain
{
    void* AllocateWithinLimit(std::size_t size)
    {
        if (size > kReplayAllocationLimit)
            AbortOnClaim(size);
        if (void* block = std::malloc(size == 0 ? 1 : size))
            return block;
        throw std::bad_alloc();
    }
} // namespace ReplayMain

void* operator new(std::size_t size)
{
    return ReplayMain::AllocateWithinLimit(size);
}

void* operator new[](std::size_t size)
{
    return ReplayMain::AllocateWithinLimit(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

#endif

namespace ReplayMain
{
    void AddInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
        {
            inputs.push_back(path);
            return;
        }
        if (!std::filesystem::is_directory(path, error))
            return;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
        {
            const std::string name = entry.path().filename().string();
            if (!name.empty() && name[0] != '.' && entry.is_regular_file(error))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }

    int Run(int argc, char** argv)
    {
#if defined(PELLAM_REPLAY_SANITIZER_HOOKS)
        __sanitizer_install_malloc_and_free_hooks(&OnReplayAllocate, &OnReplayFree);
#endif
        std::vector<std::filesystem::path> inputs;
        for (int i = 1; i < argc; ++i)
            AddInputs(argv[i], inputs);
        for (const auto& input : inputs)
        {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!file.good() && !file.eof())
            {
                std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
                return 1;
            }
            std::printf("replay: %s\n", input.c_str());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
        std::printf("replay: %zu inputs, no failure\n", inputs.size());
        return 0;
    }
} // namespace ReplayMain

int main(int argc, char** argv)
{
    return ReplayMain::Run(argc, argv);
}
