// Writes the manual: make_manual README.md OUTPUT.html. Run by the build, so
// that the manual beside the program always holds the help texts and the
// condition language of that program.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "commands/command_words.hpp"
#include "manual/manual_document.hpp"
#include "shell/command_table.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s README.md OUTPUT.html\n", argv[0]);
    return 2;
  }
  std::ifstream readme(argv[1], std::ios::binary);
  if (!readme) {
    std::fprintf(stderr, "%s cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream markdown;
  markdown << readme.rdbuf();
  try {
    RegisterCommands();
    const std::string html = ManualHtml(markdown.str());
    const std::string temporary = std::string(argv[2]) + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << html;
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
      std::fprintf(stderr, "%s cannot be written\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the manual cannot be made: %s\n", error.what());
    return 1;
  }
  return 0;
}
