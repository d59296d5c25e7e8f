#pragma once
#include <atomic>
#include <string>

#include "s3client/xml_replies.hpp"

// The S3 client object: one per run, owned by main and handed by reference to
// every command handler.
class AWS : public AWSReplyReaders {
 public:
  AWS(std::string access_key_id, std::string secret_access_key, std::string auth_name);
  AWS(const AWS&) = delete;
  AWS& operator=(const AWS&) = delete;

  // The abort flag is set by the Esc watcher and read by every transfer and
  // listing loop on other threads; the command loop clears it after a command.
  std::atomic<bool>* GetAbortFlag() { return &abort_flag_; }
  bool IsAborted() const { return abort_flag_.load(); }
  void SetAbortFlag(bool value) { abort_flag_.store(value); }

 private:
  std::string access_key_id_;
  std::string secret_access_key_;
  std::string auth_name_;
  std::atomic<bool> abort_flag_{false};
};
