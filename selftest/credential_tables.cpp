#include "selftest/credential_tables.hpp"

namespace {

// A: one character each. B: two short words. C: the shape of real keys (20
// upper-case letters, 40 Base64 characters). D: C's key ID three times and
// its secret four times, the secret past what the machine-bound layer takes.
const CredentialValues kSetA = {"K", "s"};
const CredentialValues kSetB = {"planet", "harbour"};
const CredentialValues kSetC = {"QXRTVPLMNBWZKHJDGFSC", "r7Gk/2mQx9LpT4vWz/8NcH3bJy6FdS1aE5uK/0oZ"};
const CredentialValues kSetD = {
    "QXRTVPLMNBWZKHJDGFSCQXRTVPLMNBWZKHJDGFSCQXRTVPLMNBWZKHJDGFSC",
    "r7Gk/2mQx9LpT4vWz/8NcH3bJy6FdS1aE5uK/0oZr7Gk/2mQx9LpT4vWz/8NcH3bJy6FdS1aE5uK/0oZ"
    "r7Gk/2mQx9LpT4vWz/8NcH3bJy6FdS1aE5uK/0oZr7Gk/2mQx9LpT4vWz/8NcH3bJy6FdS1aE5uK/0oZ"};

// One stage per line: every stage reports its own line when a check fails.
// clang-format off
const CredentialStage kStages[] = {
  {&kSetA, "test_harness", {"test_harness", true}, {nullptr, true}, __LINE__},
  {&kSetB, "", {"", true}, {nullptr, true}, __LINE__},
  {&kSetC, "test_harness", {"<lastused>", true}, {nullptr, true}, __LINE__},
  {&kSetD, "test_harness", {"<lastused>", true}, {nullptr, true}, __LINE__},
  {&kSetA, "test_harness", {"test_harness", true}, {nullptr, true}, __LINE__},
  {&kSetB, "", {"test_harness", false}, {"", true}, __LINE__},
};
// clang-format on

// RemoveAuthFromRegistry("test_harness") after the stages.
const int kRemovalLine = __LINE__;

}  // namespace

std::span<const CredentialStage> CredentialStages() {
  return kStages;
}

int CredentialRemovalLine() {
  return kRemovalLine;
}
