#pragma once

#include <string>
#include <vector>

// What the engine benchmarks share: the machine's load average ("1.00 0.80 0.50") and
// one in-process engine run with the given arguments (the program name is added).
std::string loadAverage();
int runEngine(const std::vector<std::string> &arguments);
