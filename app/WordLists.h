#pragma once
// The words the activities show. A child learns to spell from these (they become the letter
// tiles), so every one is a real word spelt right; each list keeps its order and length, and
// entry i of the object lists starts with the letter 97 + i.

#include <string>
#include <vector>

extern std::vector<std::string> V12Alphabets;
extern std::vector<std::string> ObjnameV1;
extern std::vector<std::string> ObjnameV2;
extern std::vector<std::string> V2Alphabets;
extern std::vector<std::string> Objname1;
extern std::vector<std::string> ObjnameV4;
extern std::vector<std::string> ObjnameV5;
extern std::vector<std::string> V5Alphabets;
extern std::vector<std::string> ObjnameV8;
extern std::vector<std::string> V8Alphabets;
