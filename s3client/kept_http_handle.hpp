#pragma once
#include <cstdint>
#include <thread>

#include "s3client/http_handle.hpp"

// The HTTP handle the client keeps for the thread that made it (the command
// loop's thread), so that the requests it sends without a holder of their own
// reuse one connection from command to command. The handle belongs to that
// thread alone; other threads bring their own holder or get none. It is made
// again when the connection settings changed since it was made.
class KeptHttpHandle {
 public:
  KeptHttpHandle() : owner_(std::this_thread::get_id()) {}
  KeptHttpHandle(const KeptHttpHandle&) = delete;
  KeptHttpHandle& operator=(const KeptHttpHandle&) = delete;

  // The slot for a request on the owner thread under the given settings
  // generation (emptied when the generation moved on); null on other threads.
  HttpHandle* SlotFor(std::uint64_t settings_generation);
  // Closes the handle and its connections (owner thread only).
  void Drop() { handle_.reset(); }

 private:
  std::thread::id owner_;
  HttpHandle handle_;
  std::uint64_t generation_ = 0;
};
