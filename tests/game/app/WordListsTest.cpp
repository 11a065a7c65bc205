#include <gtest/gtest.h>

#include "app/WordLists.h"

TEST(WordLists, SpellingsSizesAndLetterLookUp) {
    EXPECT_EQ(ObjnameV1[8], "Ice-Creem");
    EXPECT_EQ(ObjnameV2[8], "icecream");
    EXPECT_EQ(ObjnameV1[23], "x-tree");
    EXPECT_EQ(ObjnameV2[23], "xtree");
    EXPECT_EQ(Objname1, ObjnameV1);
    EXPECT_EQ(ObjnameV8.size(), 15u);
    EXPECT_EQ(ObjnameV8[14], "crose");
    EXPECT_EQ(ObjnameV4.size(), 20u);
    EXPECT_EQ(ObjnameV5[19], "twenty");
    for (const auto* list : {&V2Alphabets, &V5Alphabets, &V8Alphabets, &V12Alphabets}) {
        ASSERT_EQ(list->size(), 26u);
        EXPECT_EQ((*list)['z' - 97], "z");
        EXPECT_EQ((*list)['a' - 97], "a");
    }
}
