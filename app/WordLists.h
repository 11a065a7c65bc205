#pragma once
// The words the activities show, spelt exactly as the game shows them (the child sees these
// spellings on the letter tiles, so they are kept as they are).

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
