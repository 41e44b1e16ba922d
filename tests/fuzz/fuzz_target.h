// What every fuzz target gives besides LLVMFuzzerTestOneInput: its seed inputs, made in code so that
// the build can write them out. ScratchFile is the one file a target that reads paths writes its input
// to; it is removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Small valid inputs of the target's format.
std::vector<std::string> FuzzSeeds();

namespace fuzz {

// The input as a file of the given extension; the same path on every run of one process.
const std::string& ScratchFile(const std::uint8_t* data, std::size_t size, const char* extension = "");

// A temporary folder of this process, removed with everything in it at exit.
const std::string& ScratchFolder();

}  // namespace fuzz
