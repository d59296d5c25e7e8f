/*
 * The constructor saves the client's credentials, makes the private folder and redirects the
 * config folder into it; the destructor undoes these steps in reverse order.
 */
#include "selftest/private_credential_store.hpp"

#include <stdlib.h>

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cstring>

#include "foundation/encryption_temp_files.hpp"
#include "s3client/aws_client.hpp"

PrivateCredentialStore::PrivateCredentialStore(AWS& aws) : aws_(aws) {
  // Saved before anything can fail, so the destructor restores them even when the constructor
  // returns early.
  aws_.GetAuth(start_key_id_, start_secret_, start_name_);
  const std::string temp = GetTempFolder();
  if (temp.empty()) {
    problem_ = "no private temporary folder (see TMPDIR)";
    return;
  }
  std::string pattern = temp + "auth-XXXXXX";
  // mkdtemp fills in the trailing XXXXXX in place; on failure folder_ stays empty and the
  // destructor removes nothing.
  if (mkdtemp(pattern.data()) == nullptr) {
    problem_ = std::string("cannot make a folder in ") + temp + ": " + std::strerror(errno);
    return;
  }
  folder_ = pattern;
  redirect_.emplace(folder_);
}

PrivateCredentialStore::~PrivateCredentialStore() {
  // The config folder comes back before its replacement is deleted.
  redirect_.reset();
  if (!folder_.empty()) {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(folder_, ignored);
  }
  aws_.SetAuth(start_key_id_, start_secret_, start_name_);
}
