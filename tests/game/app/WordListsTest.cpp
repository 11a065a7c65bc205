/*
 * Pins the word tables by size and by spot values at fixed indices, then walks both spellings of
 * the 26 object words together. In the second test everything expected comes from the loop index
 * and the partner list, so a word that is moved or misspelt in one list shows up against the
 * other.
 */
#include <gtest/gtest.h>

#include "app/WordLists.h"

#include <cctype>

TEST(WordLists, SpellingsSizesAndLetterLookUp) {
    EXPECT_EQ(ObjnameV1[8], "Ice-Cream");
    EXPECT_EQ(ObjnameV2[8], "icecream");
    EXPECT_EQ(ObjnameV1[9], "Jellyfish");
    EXPECT_EQ(ObjnameV1[23], "Xylophone");
    EXPECT_EQ(ObjnameV2[24], "yacht");
    EXPECT_EQ(Objname1, ObjnameV1);
    EXPECT_EQ(ObjnameV8.size(), 15u);
    EXPECT_EQ(ObjnameV8[1], "triangle");
    EXPECT_EQ(ObjnameV8[7], "hexagon");
    EXPECT_EQ(ObjnameV8[14], "cross");
    EXPECT_EQ(ObjnameV4.size(), 20u);
    EXPECT_EQ(ObjnameV5[19], "twenty");
    for (const auto* list : {&V2Alphabets, &V5Alphabets, &V8Alphabets, &V12Alphabets}) {
        ASSERT_EQ(list->size(), 26u);
        // In ASCII 'z' - 97 is 25 and 'a' - 97 is 0, the two ends of a 26-entry list.
        EXPECT_EQ((*list)['z' - 97], "z");
        EXPECT_EQ((*list)['a' - 97], "a");
    }
}

// Activity 2 blanks any two letters of a word for the keyboard to fill, so the lower-case
// words hold letters only, each the same word as its capitalised partner.
TEST(WordLists, ObjectWordsStartWithTheirLetterAndTypeOnTheKeyboard) {
    // Fatal on purpose: the loop below indexes both lists up to 25.
    ASSERT_EQ(ObjnameV1.size(), 26u);
    ASSERT_EQ(ObjnameV2.size(), 26u);
    for (size_t i = 0; i < 26; ++i) {
        const std::string& lower = ObjnameV2[i];
        EXPECT_EQ(lower[0], 'a' + static_cast<int>(i)) << lower;
        EXPECT_EQ(std::tolower(static_cast<unsigned char>(ObjnameV1[i][0])), lower[0]) << ObjnameV1[i];
        for (char c : lower) EXPECT_TRUE(c >= 'a' && c <= 'z') << lower;
        std::string plain;
        // "Ice-Cream" drops its hyphen and its capitals here and becomes "icecream".
        for (char c : ObjnameV1[i])
            if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(plain, lower);
    }
    for (const auto& shape : ObjnameV8)
        for (char c : shape) EXPECT_TRUE(c >= 'a' && c <= 'z') << shape;
}
