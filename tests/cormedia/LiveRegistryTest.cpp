// The id registry every DLL hands its objects out through.
#include <gtest/gtest.h>
#include <set>
#include "LiveRegistry.h"

using cormedia::LiveId;
using cormedia::LiveRegistry;

namespace {
// Counts its living instances, so a test can tell when the last shared_ptr is gone. The counter is
// shared by all tests, and each must leave it at 0 for the next.
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
} // namespace

TEST(LiveRegistry, RefusesStaleForeignAndMadeUpIds) {
    LiveRegistry<Counted> players(cormedia::kLivePlayer), images(cormedia::kLiveImage);
    LiveId a = players.add(std::make_shared<Counted>());
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(players.find(a));
    EXPECT_FALSE(images.find(a)) << "another registry's id";
    // Besides fixed values, two near misses of a real id: its successor, and the same id with only
    // bit 16 flipped.
    const LiveId madeUp[] = {0, 1, 0xFFFFFFFFu, a + 1, a ^ 0x10000u};
    for (LiveId id : madeUp) EXPECT_FALSE(players.find(id)) << std::hex << id;
    EXPECT_TRUE(players.remove(a));
    EXPECT_FALSE(players.find(a)) << "stale after remove";
    EXPECT_FALSE(players.remove(a)) << "removed twice";
    EXPECT_EQ(Counted::alive, 0);
}

TEST(LiveRegistry, ObjectOutlivesRemoveWhileACallerHoldsIt) {
    LiveRegistry<Counted> reg(cormedia::kLiveSlider);
    LiveId id = reg.add(std::make_shared<Counted>());
    // find returns a shared_ptr, so this caller is a second owner; remove drops only the
    // registry's share.
    std::shared_ptr<Counted> inUse = reg.find(id);
    reg.remove(id);
    EXPECT_EQ(Counted::alive, 1);
    inUse.reset();
    EXPECT_EQ(Counted::alive, 0);
}

// One object made and dropped over and over, every earlier id probed: none
// revives, nothing leaks.
TEST(LiveRegistry, TenThousandCyclesNeverReviveAnOldId) {
    LiveRegistry<Counted> reg(cormedia::kLiveRecorder);
    std::set<LiveId> seen;
    std::vector<LiveId> old;
    for (int i = 0; i < 10000; ++i) {
        LiveId id = reg.add(std::make_shared<Counted>());
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(seen.insert(id).second) << "id handed out twice at cycle " << i;
        // Probes the latest 64 old ids while a new object is live, when a reused place could
        // revive one. Probing all of them each cycle would take some 50 million lookups; the full
        // list is checked once after the loop.
        for (std::size_t k = old.size() > 64 ? old.size() - 64 : 0; k < old.size(); ++k)
            ASSERT_FALSE(reg.find(old[k]));
        reg.remove(id);
        old.push_back(id);
    }
    for (LiveId id : old) ASSERT_FALSE(reg.find(id));
    EXPECT_EQ(reg.size(), 0u);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(LiveRegistry, LiveListsWhatIsStillThere) {
    LiveRegistry<Counted> reg(cormedia::kLiveButton);
    LiveId a = reg.add(std::make_shared<Counted>()), b = reg.add(std::make_shared<Counted>());
    reg.remove(a);
    auto live = reg.live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].first, b);
    // A null object is not stored and gets 0, the id that find refuses above.
    EXPECT_EQ(reg.add(nullptr), 0u);
}
