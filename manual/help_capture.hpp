#pragma once
#include <functional>
#include <string>

// What a printer writes on standard output, through the program's one
// console writer and std::cout alike, taken instead of shown. Standard
// output is not a terminal meanwhile, so no colour sequence is written.
std::string CaptureStandardOutput(const std::function<void()>& print);
