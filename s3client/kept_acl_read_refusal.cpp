/*
 * Adds a sentence to a refused ACL read's error line, naming the object, what keeps its ACL, and
 * what went undone.
 */
#include "s3client/kept_acl_read_refusal.hpp"

void NoteKeptAclReadRefusal(AWS_RESULT_DATA& result, const std::string& object,
                            const std::string& keeper, const std::string& outcome) {
  // The sentence is added only for a 403 on an ACL read that carries no remark yet.
  if (result.status_code != 403 || !result.acl_read || !result.extra_info.empty()) return;
  result.AppendExtraInfo("Reading the ACL of " + object + ", which " + keeper +
                         " keeps, was refused: " + outcome + ".");
}
