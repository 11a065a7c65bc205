#include <gtest/gtest.h>

#include <vector>

#include "plat/FramePacer.h"

namespace {

constexpr double kInterval = 1.0 / 60;

// A loop that wakes every `poll` seconds (a display with no vsync, or a mouse storm) and draws
// when the pacer says a frame is due; returns the times at which frames started.
std::vector<double> framesOver(plat::FramePacer& pacer, double from, double to, double poll) {
    std::vector<double> starts;
    for (double now = from; now < to; now += poll) {
        if (pacer.waitBefore(now) > 0) continue;
        pacer.startFrame(now);
        starts.push_back(now);
    }
    return starts;
}

TEST(FramePacer, DrawsOncePerIntervalHoweverOftenTheLoopWakes) {
    for (double poll : {0.0001, 0.001, 0.005}) {
        plat::FramePacer pacer(kInterval);
        const std::vector<double> starts = framesOver(pacer, 10.0, 12.0, poll);
        EXPECT_NEAR(static_cast<double>(starts.size()), 120, 2) << "poll " << poll;
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_GT(starts[i] - starts[i - 1], kInterval - 0.002 - poll) << "poll " << poll << " frame " << i;
    }
}

TEST(FramePacer, TheWaitEndsJustBeforeTheFrameIsDue) {
    plat::FramePacer pacer(kInterval, 0.002);
    EXPECT_EQ(pacer.waitBefore(5.0), 0);  // the first frame is due at once
    EXPECT_DOUBLE_EQ(pacer.startFrame(5.0), kInterval);
    EXPECT_NEAR(pacer.waitBefore(5.0), kInterval - 0.002, 1e-9);
    EXPECT_NEAR(pacer.waitBefore(5.01), kInterval - 0.012, 1e-9);
    EXPECT_EQ(pacer.waitBefore(5.0 + kInterval), 0);
}

TEST(FramePacer, LateWakeUpsKeepTheGridAndAStallStartsAfresh) {
    plat::FramePacer pacer(kInterval, 0);
    pacer.startFrame(1.0);
    // Woken 3 ms late: the next frame is still due on the grid, not 1/60 s after the late one.
    const double late = 1.0 + kInterval + 0.003;
    EXPECT_NEAR(pacer.startFrame(late), kInterval + 0.003, 1e-9);
    EXPECT_NEAR(pacer.waitBefore(late), kInterval - 0.003, 1e-9);
    // A stall of half a second: one frame, with the step capped, then the normal rhythm, no burst
    // of frames to catch up.
    EXPECT_DOUBLE_EQ(pacer.startFrame(1.6), 0.1);
    EXPECT_NEAR(pacer.waitBefore(1.6), kInterval, 1e-9);
}

TEST(FramePacer, AfterAHiddenSpellTheStepIsOneInterval) {
    plat::FramePacer pacer(kInterval);
    pacer.startFrame(1.0);
    pacer.restart();
    EXPECT_EQ(pacer.waitBefore(1.001), 0);
    EXPECT_DOUBLE_EQ(pacer.startFrame(1.001), kInterval);
    // A new interval counts from the next frame on.
    pacer.setInterval(1.0 / 30);
    pacer.startFrame(1.001 + kInterval);
    EXPECT_NEAR(pacer.waitBefore(1.001 + kInterval), 1.0 / 30 - 0.002, 1e-9);
}

}  // namespace
