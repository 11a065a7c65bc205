// Activity 6: one to ten copies of an object to count, laid out by their number.

#include <map>
#include <set>

#include "activities/View6_SelectNumber.h"
#include "frame/ActivityFrame.h"
#include "frame/RoundFixture.h"

namespace test {
namespace {

// The answer is not read from a tag here: the number of object pictures in the round is the count
// to be tapped. Tests take it from pictures(), which lists them in child order, the order in which
// they fade in and flash.
class View6Test : public RoundTest {
protected:
    void start() {
        h.loader->width = 76;
        h.loader->height = 52;
        h.show(View6_SelectNumber::scene());
    }
    std::vector<eng::Sprite*> pictures() {
        std::vector<eng::Sprite*> found;
        for (const auto& c : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->getFileName().starts_with("V1_Object_"))
                found.push_back(s);
        return found;
    }
    void tapNumber(int number) {
        // Button files count from 0, so the number 7 is on V4_Button_6.png.
        tapLayer(must(spriteNamed(numbered("V4_Button_%d.png", number - 1))).getPosition());
    }
};

TEST_F(View6Test, CountsRunFromOneToTenAndObjectsThroughTheWholeSet) {
    std::set<int> counts;
    std::set<int> objects;
    for (int r = 0; r < 400; ++r) {
        h.show(View6_SelectNumber::scene());
        const auto shown = pictures();
        ASSERT_FALSE(shown.empty());
        counts.insert(static_cast<int>(shown.size()));
        // The pictures of one round must be copies of a single object, which lets the first one
        // stand for all when objects are collected.
        for (eng::Sprite* s : shown) EXPECT_EQ(s->getFileName(), shown[0]->getFileName());
        objects.insert(numberIn(shown[0]->getFileName()));
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(objects.size(), 26u);
    EXPECT_EQ(*objects.begin(), 0);
    EXPECT_EQ(*objects.rbegin(), 25);
}

// The grid of the bigger counts: seven and eight on two rows at 635 and 526; nine and ten
// spread them to 645 and 476 and shrink the pictures.
TEST_F(View6Test, TheBiggerCountsSpreadTheirRowsApart) {
    // Rows are kept as a set, so pictures that share a height count once: eight pictures on two
    // rows give two entries.
    struct Grid {
        float scale;
        std::set<float> rows;
    };
    const std::map<int, Grid> expected{{7, {0.6f, {526, 568, 635}}},
                                       {8, {0.6f, {526, 635}}},
                                       {9, {0.55f, {476, 553, 645}}},
                                       {10, {0.55f, {476, 553, 565, 645}}}};
    std::set<int> seen;
    // Stops as soon as the four big counts have been seen. The limit of 400 keeps the loop finite
    // if one never comes up, and the last check then fails.
    for (int r = 0; r < 400 && seen.size() < expected.size(); ++r) {
        h.show(View6_SelectNumber::scene());
        const auto shown = pictures();
        const auto grid = expected.find(static_cast<int>(shown.size()));
        // Counts of one to six are skipped because the table holds no layout for them.
        if (grid == expected.end()) continue;
        seen.insert(grid->first);
        std::set<float> rows;
        std::set<std::pair<float, float>> places;
        for (eng::Sprite* s : shown) {
            EXPECT_FLOAT_EQ(s->getScale(), grid->second.scale);
            rows.insert(s->getPositionY());
            places.insert({s->getPositionX(), s->getPositionY()});
        }
        EXPECT_EQ(rows, grid->second.rows) << shown.size();
        // Places are kept as pairs in a set, so two pictures on the same spot would make it
        // smaller than the count.
        EXPECT_EQ(places.size(), shown.size());
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(View6Test, ThePicturesAreInvisibleUntilTheyFadeInOneByOne) {
    // Set before the scene is shown, because the reveal at 1 s is measured on a round that starts
    // with this flag on.
    IsComputerCome = true;
    start();
    const auto shown = pictures();
    for (eng::Sprite* s : shown) EXPECT_EQ(s->getOpacity(), 0);
    h.advanceTo(0.98);
    for (eng::Sprite* s : shown) EXPECT_EQ(s->getOpacity(), 0);
    // Picture i is opaque 0.1 * (i + 1) + 0.3 s after the reveal at 1 s.
    h.advanceTo(1.0 + 0.1 + 0.3 + 0.02);
    // The first picture is due at 1.4 s and is checked at 1.42 s. With two pictures the last is
    // due at 1.5 s, so it must still be partly transparent.
    EXPECT_EQ(shown.front()->getOpacity(), 255);
    if (shown.size() > 1) {
        EXPECT_LT(shown.back()->getOpacity(), 255);
    }
    h.advanceTo(1.0 + 0.1 * static_cast<double>(shown.size()) + 0.3 + 0.02);
    for (eng::Sprite* s : shown) EXPECT_EQ(s->getOpacity(), 255);
}

TEST_F(View6Test, ARightCountFlashesEveryPictureGreenTwice) {
    IsComputerCome = true;
    start();
    // Even with ten pictures the last fade ends at 1 + 1 + 0.3 = 2.3 s, so at 3 s the fades are
    // over and only the flash acts on the pictures.
    h.advanceTo(3);
    const auto shown = pictures();
    tapNumber(static_cast<int>(shown.size()));
    const double t0 = h.engine.gameTime();
    // Picture 0 is green at the end of each flash's first half.
    h.advanceTo(t0 + 0.1 + 0.2);
    EXPECT_EQ(shown.front()->getColor(), (eng::Color3B{0, 255, 0}));
    // One flash of picture 0 is a wait of 0.1 s, 0.2 s to green and 0.2 s back, 0.5 s in all. At
    // 0.55 s it is in the wait of the second flash, and at 0.8 s it is green again.
    h.advanceTo(t0 + 0.1 + 0.4 + 0.05);
    EXPECT_NE(shown.front()->getColor(), (eng::Color3B{0, 255, 0}));
    h.advanceTo(t0 + 2 * (0.1 + 0.4) - 0.2);
    EXPECT_EQ(shown.front()->getColor(), (eng::Color3B{0, 255, 0}));
    // Two flashes, then white and still; the last picture's flash starts 0.1 s per picture later.
    h.advanceTo(t0 + 2 * (0.1 + 0.4) + 0.02);
    EXPECT_EQ(shown.front()->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(shown.front()->getNumberOfRunningActions(), 0);
    // With two or more pictures the last one started later and is still flashing. A lone picture
    // is both first and last, so it has already finished.
    EXPECT_EQ(shown.back()->getNumberOfRunningActions(), shown.size() > 1 ? 1 : 0);
}

TEST_F(View6Test, AWrongCountFlashesRedOnceAndTheNextTapIsJudgedAtOnce) {
    IsComputerCome = true;
    start();
    h.advanceTo(3);
    const auto shown = pictures();
    const int wrong = 20;  // the keypad goes beyond ten: the top numbers are always wrong
    tapNumber(wrong);
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(h.audio->effectFiles(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_TRUE(inputOn());
    h.advanceTo(t0 + 0.1 + 0.2);
    EXPECT_EQ(shown.front()->getColor(), (eng::Color3B{255, 0, 0}));
    tapNumber(wrong);  // a second flash on top of the first
    EXPECT_EQ(count("tap button.mp3"), 2);
    // The first flash of this picture lasts until 0.5 s, so a second tap at 0.3 s leaves two
    // actions running side by side.
    EXPECT_EQ(shown.front()->getNumberOfRunningActions(), 2);
    // Waits for the second flash on the last picture: 0.3 s until the second tap, 0.1 s per
    // picture and 0.4 s of colour. With three pictures that is 1.0 s, plus a small margin.
    h.advanceTo(t0 + 0.3 + 0.1 * static_cast<double>(shown.size()) + 0.4 + 0.02);
    for (eng::Sprite* s : shown) {
        EXPECT_EQ(s->getColor(), (eng::Color3B{255, 255, 255}));
        EXPECT_EQ(s->getNumberOfRunningActions(), 0);
    }
    // Two tap sounds and nothing else: a wrong number is answered by colour alone.
    EXPECT_EQ(h.audio->effects.size(), 2u);
    tapNumber(static_cast<int>(shown.size()));
    // The right number is spoken straight away, which shows that earlier wrong taps left no
    // waiting time behind.
    EXPECT_EQ(count(numbered("Numeric_Vocal_%d.mp3", static_cast<int>(shown.size()))), 1);
    EXPECT_EQ(rounds("View6_SelectNumber"), 1);
}

}  // namespace
}  // namespace test
