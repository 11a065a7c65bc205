// A round asks for every sound it can play as it is made, so each is decoded on the workers
// during the fade and none decodes on the loop when it is first heard. Only the round's own:
// the activities' whole catalogues of voices would sit decoded for nothing.

#include <algorithm>
#include <string>
#include <vector>

#include "activities/PlayRound.h"
#include "app/Activities.h"
#include "app/TapSound.h"

namespace test {
namespace {

class RoundSoundsTest : public RoundTest, public ::testing::WithParamInterface<int> {};

// A wrong move, then the right moves until the next round comes: every sound the round played
// had been asked for by the time its first frame was drawn.
TEST_P(RoundSoundsTest, EverySoundARoundPlaysIsAskedAheadWhenTheRoundIsMade) {
    const int activity = GetParam();
    IsComputerCome = false;
    h.loader->width = 56;
    h.loader->height = 50;
    PreloadTapSound();  // as launch does
    h.engine.director().runWithScene(createActivityScene(activity));
    h.frame();
    const std::vector<std::string> asked = h.audio->preloaded;
    h.advance(5);  // the entrance and the reveal
    const size_t scenes = h.scenes.size();
    playWrongThenRight(h);
    ASSERT_GT(h.scenes.size(), scenes) << "the round never ended";
    ASSERT_FALSE(h.audio->effects.empty());
    for (const PlayedEffect& played : h.audio->effects)
        EXPECT_NE(std::find(asked.begin(), asked.end(), played.file), asked.end())
            << played.file << " decoded only when first played";
    // A round's handful, not a catalogue: its words, the panel's five praises and button, the tap.
    EXPECT_LE(asked.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, RoundSoundsTest, ::testing::Range(1, 15),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

}  // namespace
}  // namespace test
