#pragma once
#include <span>

// The stages of the saved-credential checks, each with the source line it
// is written on.

struct CredentialValues {
  const char* key_id;
  const char* secret;
};

// One load of a stage: the name loaded, and whether the key ID and secret
// read back must equal those the stage set (else both must differ).
struct CredentialLoad {
  const char* name;
  bool same_as_set;
};

struct CredentialStage {
  const CredentialValues* values;
  const char* name;  // set on the client and saved under
  CredentialLoad first_load;
  CredentialLoad second_load;  // name nullptr: none
  int line;
};

// The six stages in order (20 checks, the removal of "test_harness" after
// them making 21).
std::span<const CredentialStage> CredentialStages();
// The line of the removal check.
int CredentialRemovalLine();

// The name saved and removed at the end.
inline constexpr const char* kTestHarnessName = "test_harness";
