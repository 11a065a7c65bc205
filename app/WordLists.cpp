/*
 * Fills the global word lists when the program starts, from literals, a shared constant list and a
 * generated alphabet. Each list is a separate, changeable vector, so altering one leaves the
 * others as they were. Static initialisers in other source files may run before these lists are
 * filled.
 */
#include "app/WordLists.h"

namespace {

std::vector<std::string> alphabet() {
    std::vector<std::string> out;
    // Gives 26 one-letter strings, "a" at index 0 to "z" at 25.
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    return out;
}

// Must stay above the lists copied from it, since initialisation within a file follows the order
// of definition.
const std::vector<std::string> kObjectWords = {
    "Apple", "Ball",  "Cat",   "Dog",    "Elephant", "Fish",   "Guitar", "Horse", "Ice-Cream",
    "Jellyfish", "Kite", "Lion", "Mango",  "Nest",     "Orange", "Parrot", "Queen", "Rose",
    "Sheep", "Tiger", "Umbrella", "Van", "Watermelon", "Xylophone", "Yacht", "Zebra"};

}  // namespace

std::vector<std::string> V12Alphabets = alphabet();
std::vector<std::string> ObjnameV1 = kObjectWords;
// Not simply the lower case of kObjectWords: entry 8 is "icecream" here but "Ice-Cream" there.
std::vector<std::string> ObjnameV2 = {
    "apple", "ball", "cat",   "dog",   "elephant", "fish",  "guitar", "horse",      "icecream",
    "jellyfish", "kite", "lion", "mango", "nest",     "orange", "parrot", "queen",     "rose",
    "sheep", "tiger", "umbrella", "van", "watermelon", "xylophone", "yacht", "zebra"};
std::vector<std::string> V2Alphabets = alphabet();
std::vector<std::string> Objname1 = kObjectWords;
// Entry i names the number i + 1, so index 0 is "One" and index 19 "Twenty".
std::vector<std::string> ObjnameV4 = {"One",     "Two",      "Three",    "Four",      "Five",
                                      "Six",     "Seven",    "Eight",    "Nine",      "Ten",
                                      "Eleven",  "Twelve",   "Thirteen", "Fourteen",  "Fifteen",
                                      "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
std::vector<std::string> ObjnameV5 = {"one",     "two",      "three",    "four",      "five",
                                      "six",     "seven",    "eight",    "nine",      "ten",
                                      "eleven",  "twelve",   "thirteen", "fourteen",  "fifteen",
                                      "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
std::vector<std::string> V5Alphabets = alphabet();
// Not in alphabetical order: "circle" is at 0 and "kite" at 5.
std::vector<std::string> ObjnameV8 = {"circle",   "triangle", "square",   "ellipse", "rectangle",
                                      "kite",     "heart",    "hexagon", "cylinder", "pentagon",
                                      "crescent", "star",     "semicircle", "ring",  "cross"};
std::vector<std::string> V8Alphabets = alphabet();
