/*
 * Points file descriptor 1 at a temporary file while print runs, then restores it and returns the
 * file's contents. Flushing std::cout and stdout before and after keeps earlier output out and
 * puts all of print's output into the file.
 */
#include "manual/help_capture.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

std::string CaptureStandardOutput(const std::function<void()>& print) {
  std::cout.flush();
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  if (file == nullptr) throw std::runtime_error("no temporary file for the help texts");
  const int saved = dup(STDOUT_FILENO);
  if (saved < 0 || dup2(fileno(file), STDOUT_FILENO) < 0) {
    std::fclose(file);
    throw std::runtime_error("standard output cannot be taken for the help texts");
  }
  print();
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}
