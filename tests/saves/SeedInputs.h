#pragma once
// Seed inputs of the save-file fuzzer: (file name, bytes), made by the current writer.

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>> SeedInputs();
