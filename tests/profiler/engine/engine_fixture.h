// Helpers of the profile engine tests: archive round trips in memory and a runner for outside tools.
#pragma once

#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/win_types.h"

class CObject;

// The bytes an object's Serialize stores.
std::vector<BYTE> StoreBytes(CObject& object);
// Loads the object from bytes; false when loading threw. Every byte must be used.
bool LoadBytes(CObject& object, const std::vector<BYTE>& bytes);

// Runs a program with an argument vector (no shell); its exit status, standard output and error in *output.
int RunProgram(const std::vector<std::string>& arguments, std::string* output);

DWORD BigEndianAt(const std::vector<BYTE>& bytes, size_t at);
void PutBigEndian(std::vector<BYTE>& bytes, size_t at, DWORD value);
