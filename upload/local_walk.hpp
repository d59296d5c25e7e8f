#pragma once
#include <atomic>
#include <functional>
#include <string>

// One entry a walk found: a regular file, or a link to one (links are
// followed to files only: a linked folder is never entered, so a link loop
// cannot trap the walk). FIFOs, devices and sockets are passed over without
// being opened.
struct LocalWalkEntry {
  std::string path;  // folder + name
  std::string name;
};

struct LocalWalkError {
  std::string path;
  std::string text;
};

// Visits the regular files of the folder (ending with '/'), with
// `recursive` those of every real subfolder as well, in the order the file
// system returns them. Stops early when the cancel flag is raised. False
// with the error when a folder cannot be read.
bool WalkLocalFolder(const std::string& folder, bool recursive, const std::atomic<bool>* cancel,
                     const std::function<void(const LocalWalkEntry&)>& visit,
                     LocalWalkError& error);

// The name with every byte that is not part of valid UTF-8 written as \xNN
// and control characters escaped as DisplayText shows them, for messages.
std::string PrintableLocalName(const std::string& name);
