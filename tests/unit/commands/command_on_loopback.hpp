#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_state.hpp"
#include "unit/s3client/loopback_client.hpp"

// A command run against a scripted loopback server: the replies it gets in
// order, the status it must end with, every request it must send (method and
// target, in order) and a line (part) its output must hold.
using LoopbackCommand = int (*)(CommandArgs, AWS&, int*);

struct LoopbackCommandCase {
  const char* what;
  LoopbackCommand command;
  CommandArgs args;
  std::vector<loopback::Reply> replies;
  int status;
  std::vector<std::string> sent;
  std::string printed;
};

// Replies that command cases often need: an object's HEAD (ETag "e",
// text/plain, x-amz-meta-a: 1, a Last-Modified), its ACL document (owner
// "o") and a copy's result (ETag "n", a LastModified).
loopback::Reply ObjectHeadReply();
// An object's ACL: its owner "o" has full control, the user "r" may read.
loopback::Reply AclPolicyReply();
// One that grant headers cannot carry (a grantee's ID holds a comma).
loopback::Reply UnsendableAclReply();
// The owner's FULL_CONTROL alone, as S3 writes it (namespaces, a type).
loopback::Reply OwnerOnlyAclReply();
// s3rver's stub, the same for every object, as it sends it: its one grant
// names no permission, with a Permission beside it in the list.
loopback::Reply StubAclReply();
loopback::Reply CopyResultReply();
// The HEAD of a copy's source: the ETag CopyResultReply's copy has.
loopback::Reply SourceHeadReply();

struct CommandOnLoopback : LoopbackClient {
  std::string out;                          // what the last case printed
  std::vector<loopback::Request> requests;  // what it sent

  void SetUp() override;

  // Runs the case with the given retries and one thread for fetches (so
  // that what is sent comes in a fixed order) and checks it. A command that
  // fails never claims to have done anything ("Done", "No objects found.").
  void Check(const LoopbackCommandCase& c, uint32_t retries = 0);
};
