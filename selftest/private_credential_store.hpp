#pragma once
#include <optional>
#include <string>

#include "platform/user_folders.hpp"

class AWS;

// A throwaway credential store for the saved-credential checks: a fresh
// 0700 folder inside the private temporary folder becomes the config folder
// of this process (store files and protection key alike) while the object
// lives. The user's own store is never opened. On the way out, also when an
// exception passes, the config folder comes back, the folder is removed and
// the client gets back the key ID, secret and name it had at the start.
class PrivateCredentialStore {
 public:
  explicit PrivateCredentialStore(AWS& aws);
  ~PrivateCredentialStore();
  PrivateCredentialStore(const PrivateCredentialStore&) = delete;
  PrivateCredentialStore& operator=(const PrivateCredentialStore&) = delete;

  // False when no private folder could be made; Problem() says why.
  bool IsReady() const { return redirect_.has_value(); }
  const std::string& Problem() const { return problem_; }
  const std::string& Folder() const { return folder_; }

 private:
  AWS& aws_;
  std::string start_key_id_;
  std::string start_secret_;
  std::string start_name_;
  std::string folder_;
  std::string problem_;
  std::optional<platform::ScopedConfigFolder> redirect_;
};
