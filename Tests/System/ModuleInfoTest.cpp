/*
 * Checks module descriptions and library loading against what Linux itself reports: the program's
 * path from /proc/self/exe and load addresses from /proc/self/maps. A test library is opened, a
 * function in it is looked up, and that function's address is then used to find the module again.
 * Further tests cover addresses in the program, addresses in no module, copies, and error
 * messages, which the caller has to free with delete[].
 */
#include "Pellam/System/CModuleInfo.h"
#include "Pellam/System/ModuleLoading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ModuleInfoTest
{
    namespace System = Pellam::System;
    using System::CModuleInfo;

    // Set by the build. It is compared letter by letter with the reported path, so it has to be
    // spelled the way the loader reports it.
    const char* const s_ModulePath = PELLAM_TEST_MODULE_PATH;

    std::string ExecutablePath()
    {
        return std::filesystem::read_symlink("/proc/self/exe").string();
    }

    // Where the system mapped the start (offset 0) of a file into the process: its load address.
    std::uintptr_t MappedStart(const std::string& path)
    {
        // The maps file lists resolved paths, so links are resolved before comparing. A path that
        // does not exist throws here.
        const std::string canonical = std::filesystem::canonical(path).string();
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
        {
            std::istringstream fields(line);
            std::string range, permissions, offset, device, inode, file;
            fields >> range >> permissions >> offset >> device >> inode;
            // The rest of the line is taken whole because a path may contain spaces. A mapping
            // without a file leaves the string empty and so does not match.
            std::getline(fields >> std::ws, file);
            // A file is mapped in several pieces, and the one at offset 0 holds its start. From a
            // range 7f0000400000-7f0000401000 the part before the dash is read as hexadecimal,
            // giving 0x7f0000400000.
            if (file == canonical && std::stoull(offset, nullptr, 16) == 0)
                return static_cast<std::uintptr_t>(std::stoull(range.substr(0, range.find('-')), nullptr, 16));
        }
        return 0;
    }

    std::string FileNameOf(const std::string& path)
    {
        // For /a/b.so this gives b.so. Without a slash rfind returns npos, which wraps to 0 when 1
        // is added, so the whole string is returned.
        return path.substr(path.rfind('/') + 1);
    }

    // Closes the module when a test ends, also when a failed ASSERT leaves it early.
    class CModuleHandle
    {
    public:
        explicit CModuleHandle(const char* path) : m_Module(System::OpenModule(path)) {}
        ~CModuleHandle()
        {
            if (m_Module != nullptr)
                System::CloseModule(m_Module);
        }
        // Two copies would close the same module twice.
        CModuleHandle(const CModuleHandle&) = delete;
        CModuleHandle& operator=(const CModuleHandle&) = delete;
        void* Get() const { return m_Module; }

    private:
        void* m_Module;
    };

    TEST(ModuleInfo, DescribesALoadedLibrary)
    {
        const CModuleHandle module(s_ModulePath);
        ASSERT_NE(module.Get(), nullptr);
        // Serves twice: it is called to show that the library works, and its address then
        // identifies the module.
        void* function = System::GetModuleSymbol(module.Get(), "PellamTestModuleAnswer");
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(reinterpret_cast<int (*)()>(function)(), 42);

        const CModuleInfo info(function);
        EXPECT_STREQ(info.GetPath(), s_ModulePath);
        EXPECT_EQ(info.GetFileName(), FileNameOf(s_ModulePath));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.GetBaseAddress()), MappedStart(s_ModulePath));
        EXPECT_NE(info.GetBaseAddress(), nullptr);

        const CModuleInfo found = CModuleInfo::GetModuleOf(function);
        EXPECT_STREQ(found.GetPath(), s_ModulePath);
        EXPECT_EQ(found.GetBaseAddress(), info.GetBaseAddress());
    }

    void FunctionOfTheTestProgram() {}

    TEST(ModuleInfo, DescribesTheProgram)
    {
        const std::string executable = ExecutablePath();

        // The framework is linked into this program, so its own module is the program.
        const CModuleInfo own = CModuleInfo::GetModuleOf(nullptr);
        EXPECT_EQ(own.GetPath(), executable);
        EXPECT_EQ(own.GetFileName(), FileNameOf(executable));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(own.GetBaseAddress()), MappedStart(executable));

        // The program's own path, not the command that started it.
        const CModuleInfo function(reinterpret_cast<const void*>(&FunctionOfTheTestProgram));
        EXPECT_EQ(function.GetPath(), executable);
        EXPECT_EQ(function.GetBaseAddress(), own.GetBaseAddress());

        // Without an address the path is still the program's but the base is null, unlike
        // GetModuleOf(nullptr) above, which finds the program's load address.
        const CModuleInfo process;
        EXPECT_EQ(process.GetPath(), executable);
        EXPECT_EQ(process.GetBaseAddress(), nullptr);
        const CModuleInfo processModule = CModuleInfo::GetProcessModule();
        EXPECT_EQ(processModule.GetPath(), executable);
        EXPECT_EQ(processModule.GetBaseAddress(), nullptr);

        // An address in no module keeps itself as base address.
        int onTheStack = 0;
        const CModuleInfo nowhere(&onTheStack);
        EXPECT_EQ(nowhere.GetBaseAddress(), &onTheStack);
        EXPECT_EQ(nowhere.GetPath(), executable);
    }

    TEST(ModuleInfo, CopiesOwnTheirPath)
    {
        // Held on the heap so that it can be destroyed before its copies are read.
        auto original = std::make_unique<CModuleInfo>(CModuleInfo::GetModuleOf(nullptr));
        const std::string path = original->GetPath();
        const CModuleInfo copy(*original);
        CModuleInfo assigned;
        assigned = *original;
        // Self-assignment has to keep the path; freeing the old buffer before copying would lose
        // it.
        assigned = assigned;
        // Compares the two pointers, not the text: equal addresses would mean a shared buffer that
        // dies with original.
        EXPECT_NE(copy.GetPath(), original->GetPath());
        original.reset();
        EXPECT_EQ(copy.GetPath(), path);
        EXPECT_EQ(assigned.GetPath(), path);
        EXPECT_EQ(copy.GetBaseAddress(), assigned.GetBaseAddress());
    }

    TEST(ModuleLoading, OpensLooksUpAndReportsErrors)
    {
        char* message = nullptr;
        // Clears an error that earlier code may have left pending. The message may be null, which
        // delete[] accepts.
        System::GetModuleError(message);
        delete[] message;

        EXPECT_EQ(System::OpenModule("/no/such/library.so"), nullptr);
        System::GetModuleError(message);
        ASSERT_NE(message, nullptr);
        EXPECT_NE(std::string(message).find("/no/such/library.so"), std::string::npos) << message;
        delete[] message;
        // The linker forgets an error once it was read.
        System::GetModuleError(message);
        // The old pointer was freed above, so the call has to overwrite it with null even when
        // there is nothing to report.
        EXPECT_EQ(message, nullptr);

        // Neither opens the program itself nor searches every module.
        EXPECT_EQ(System::OpenModule(nullptr), nullptr);
        EXPECT_EQ(System::OpenModule(""), nullptr);
        EXPECT_EQ(System::GetModuleSymbol(nullptr, "malloc"), nullptr);
        EXPECT_EQ(System::CloseModule(nullptr), -1);

        void* module = System::OpenModule(s_ModulePath);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(System::GetModuleSymbol(module, "NoSuchFunction"), nullptr);
        System::GetModuleError(message);
        EXPECT_NE(message, nullptr);
        delete[] message;
        EXPECT_EQ(System::GetModuleSymbol(module, nullptr), nullptr);
        EXPECT_NE(System::GetModuleSymbol(module, "PellamTestModuleAnswer"), nullptr);
        // Closed by hand and not through CModuleHandle, because the result is checked: 0 on
        // success, against -1 for null above.
        EXPECT_EQ(System::CloseModule(module), 0);
    }
} // namespace ModuleInfoTest
