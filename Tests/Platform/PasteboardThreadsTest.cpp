#include "Platform/AppKit/NSObject.h"
#include "Platform/AppKit/NSPasteboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The pasteboard is the process's, so bundles write it from whatever thread they run on.
namespace PasteboardThreadsTest
{
    namespace AppKit = Pellam::Platform::AppKit;

    TEST(PasteboardThreads, WritersOnManyThreadsKeepItsChangeCountAndItems)
    {
        AppKit::NSPasteboard* pasteboard = AppKit::NSPasteboard::pasteboardWithUniqueName();
        const long before = pasteboard->changeCount();
        constexpr int kThreads = 4;
        constexpr int kRounds = 200;
        std::atomic<int> faults{0};
        std::vector<std::thread> writers;
        for (int writer = 0; writer < kThreads; ++writer)
        {
            writers.emplace_back([&, writer] {
                AppKit::NSString* type = AppKit::NSString::Create("WriterType" + std::to_string(writer));
                AppKit::NSArray* types = AppKit::NSArray::Create({type});
                for (int round = 0; round < kRounds; ++round)
                {
                    pasteboard->declareTypes(types);
                    AppKit::NSData* data = AppKit::NSData::Create(&round, sizeof(round));
                    // Another writer may have declared anew in between: then the type is not there to set.
                    pasteboard->setData(data, type);
                    AppKit::NSRelease(data);
                    AppKit::NSData* read = pasteboard->dataForType(type);
                    if (read != nullptr && read->length() != sizeof(round))
                        ++faults;
                    AppKit::NSRelease(read);
                    // Each declaration replaces every item: one type is listed, whoever declared last.
                    AppKit::NSArray* listed = pasteboard->types();
                    if (listed->count() != 1)
                        ++faults;
                    AppKit::NSRelease(listed);
                }
                AppKit::NSRelease(types);
                AppKit::NSRelease(type);
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(faults, 0);
        EXPECT_EQ(pasteboard->changeCount(), before + kThreads * kRounds);
    }
} // namespace PasteboardThreadsTest
