// The seeded input storm against a dialog of every control family: fixed
// seeds every run, one seed of the environment's choice on demand.
//
//   VESK_STORM_SEED=1234 storm_tests.exe           replays seed 1234
//   VESK_STORM_MESSAGES=200000                       with more messages
//   VESK_STORM_STACK=1                               a crash also lists the stack
#include "Storm.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const uint32_t kDefaultSeeds[] = { 20240611u, 7u };
const unsigned kDefaultMessages = 25000;  // per seed

unsigned EnvNumber(const char* pszName, unsigned fallback)
{
    const char* psz = getenv(pszName);
    if (!psz || !*psz)
        return fallback;
    char* end = nullptr;
    const unsigned long v = strtoul(psz, &end, 0);
    return end && *end == 0 ? (unsigned)v : fallback;
}

void PrintLine(const std::string& line)
{
    printf("%s\n", line.c_str());
    fflush(stdout);
}

VeskStorm::Result RunSeed(uint32_t seed, unsigned messages, bool bLog)
{
    VeskStorm::Options options;
    options.seed = seed;
    options.messages = messages;
    if (bLog)
        options.log = PrintLine;
    return VeskStorm::Run(options);
}

} // namespace

// Every report names a live control and carries a code its class may send,
// nothing the paint manager or a panel points at has gone, no crash, no hang.
TEST(Storm, SeededStormKeepsEveryRule)
{
    std::vector<uint32_t> seeds(std::begin(kDefaultSeeds), std::end(kDefaultSeeds));
    if (const char* psz = getenv("VESK_STORM_SEED"); psz && *psz) {
        char* end = nullptr;
        const unsigned long seed = strtoul(psz, &end, 0);
        ASSERT_TRUE(end && *end == 0) << "VESK_STORM_SEED is not a number: " << psz;
        seeds.assign(1, (uint32_t)seed);
    }
    const unsigned messages = EnvNumber("VESK_STORM_MESSAGES", kDefaultMessages);
    for (uint32_t seed : seeds) {
        printf("storm seed %lu (replay: VESK_STORM_SEED=%lu)\n", (unsigned long)seed, (unsigned long)seed);
        fflush(stdout);
        const VeskStorm::Result r = RunSeed(seed, messages, true);
        EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure;
        if (!r.ok)
            continue;
        EXPECT_EQ(messages, r.messages) << "seed " << seed;
        // The storm reached the controls and the host's deletions ran.
        EXPECT_GT(r.clicks, 0u) << "seed " << seed;
        EXPECT_GT(r.scrolls, 0u) << "seed " << seed;
        EXPECT_GT(r.recreated, 0u) << "seed " << seed;
        EXPECT_GT(r.repeats, 0u) << "seed " << seed << ": no long press repeated";
        EXPECT_GT(r.transient, 0u) << "seed " << seed << ": nothing reached the transient windows";
        EXPECT_GT(r.typed, 0u) << "seed " << seed << ": nothing was typed into an edit";
        EXPECT_GT(r.spins, 0u) << "seed " << seed << ": no spin box stepped";
        EXPECT_GT(r.choices, 0u) << "seed " << seed << ": no row chosen in a drop-down or menu";
        EXPECT_GT(r.menus, 0u) << "seed " << seed << ": no menu opened";
        EXPECT_GT(r.tabs, 0u) << "seed " << seed << ": no tab selected";
        EXPECT_EQ(1u, r.closedFromReport) << "seed " << seed << ": no report closed the window";
        // The host closed and deleted its dialog from inside reports, and the
        // storm went on with new ones.
        EXPECT_GT(r.replaced, 0u) << "seed " << seed;
        EXPECT_EQ(r.replaced + 1, r.deletedDialogs) << "seed " << seed;
    }
}

// A seed names one message sequence, and the same run of the controls and
// the host (no timer or pointer tracking of the desktop's timing gets in);
// another seed another sequence.
TEST(Storm, SameSeedSameRun)
{
    const VeskStorm::Result a = RunSeed(99u, 3000, false);
    const VeskStorm::Result b = RunSeed(99u, 3000, false);
    const VeskStorm::Result c = RunSeed(100u, 400, false);
    ASSERT_TRUE(a.ok) << a.failure;
    ASSERT_TRUE(b.ok) << b.failure;
    ASSERT_TRUE(c.ok) << c.failure;
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.posted, b.posted);
    EXPECT_EQ(a.messages, b.messages);
    ASSERT_GT(a.reports, 0u);
    EXPECT_EQ(a.reports, b.reports);
    EXPECT_EQ(a.clicks, b.clicks);
    EXPECT_EQ(a.repeats, b.repeats);
    EXPECT_EQ(a.recreated, b.recreated);
    EXPECT_EQ(a.deletedSenders, b.deletedSenders);
    EXPECT_EQ(1u, a.replaced) << "a dialog deleted from a report and replaced";
    EXPECT_EQ(a.replaced, b.replaced);
    EXPECT_NE(a.sequence, c.sequence);
}
