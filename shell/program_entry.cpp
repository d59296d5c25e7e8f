#include <string>
#include <vector>

#include "shell/program_main.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  return ProgramMain(arguments);
}
