// Every selection loads the partner's module and frees it again, so a host
// that picks files all day loads it thousands of times: each load and free
// must give back what the module took from the host's heap.
#include "PartnerFixture.h"
#include "ProcessCounts.h"
#include <gtest/gtest.h>
#include <string>

using namespace partnertest;

namespace {

struct UnloadCase {
    const char* name;
    std::string (*folder)();
};

const UnloadCase kModules[] = {
    {"ZYN Craftory", realPartnerFolder},
    {"the misbehaving partner", fakePartnerFolder},
};

TEST(PartnerModuleUnload, LoadAndFreeLeaveTheHeapAsItWas) {
    for (const UnloadCase& c : kModules) {
        const std::string path = c.folder() + "CYCommon.DLL";
        auto loadAndFree = [&] {
            HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
            ASSERT_NE(module, nullptr) << c.name;
            EXPECT_TRUE(FreeLibrary(module)) << c.name;
        };
        loadAndFree(); // what the loader keeps after the first time
        const long long before = testsupport::countHeapBytes();
        for (int i = 0; i < 50; ++i)
            loadAndFree();
        // Each load used to keep 19 KB (the C++ runtime's exception arena).
        EXPECT_LT(testsupport::countHeapBytes() - before, 50 * 1024) << c.name;
    }
}

} // namespace
