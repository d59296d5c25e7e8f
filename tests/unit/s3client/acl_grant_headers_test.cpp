/*
 * Tests GrantsOfAcl, which reads an ACL document into an AclGrants holding grants and a refusal
 * text, with Sendable telling whether the grants can go as headers, and GrantEntries, which lists
 * the grant headers. The helpers build documents in the form S3 returns them. One table checks,
 * for each document, how it is carried, the refusal, and the header lines.
 */
#include "s3client/acl_grant_headers.hpp"

#include <gtest/gtest.h>

#include <string>

// What an object's ACL, read with GET ?acl, becomes on a request that makes
// the object: nothing for its owner's FULL_CONTROL alone, grant-header values
// for what headers can carry, or the reason it must be put whole instead.

namespace {

const std::string kAllUsers = "http://acs.amazonaws.com/groups/global/AllUsers";

// A grant: the grantee element's content and the permission.
std::string Grant(const std::string& grantee, const std::string& permission) {
  // Every grantee is typed CanonicalUser even when it holds a URI or an e-mail address; the rows
  // show that the element inside, not the type, chooses id=, uri= or emailAddress=.
  return "<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:type=\"CanonicalUser\">" +
         grantee + "</Grantee><Permission>" + permission + "</Permission></Grant>";
}
// A grant that names no permission.
std::string BareGrant(const std::string& grantee) {
  // Rows show that a grant without a Permission is dropped, not refused.
  return "<Grant><Grantee>" + grantee + "</Grantee></Grant>";
}
std::string Id(const std::string& id) {
  return "<ID>" + id + "</ID>";
}

// A document as S3 writes one, owned by `owner` (none when empty).
std::string Policy(const std::string& owner, const std::string& grants) {
  // With no owner given there is no Owner element, so no grant can count as the owner's
  // FULL_CONTROL.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
         "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">" +
         (owner.empty() ? "" : "<Owner>" + Id(owner) + "<DisplayName>O</DisplayName></Owner>") +
         "<AccessControlList>" + grants + "</AccessControlList></AccessControlPolicy>";
}

// The grant headers, in the order of their names.
std::string Headers(const AWS_S3_Grants& grants) {
  // Each entry is a "name:value" string; ending each with a newline lets the whole list be
  // compared as one string.
  std::string text;
  for (const std::string& entry : GrantEntries(grants)) text += entry + "\n";
  return text;
}

// How a request that makes the object carries the ACL.
enum class Carried { kNothing, kHeaders, kPutBack };

// A refusal wins even over grants that could be written; otherwise an empty entry list means
// nothing beyond the owner's FULL_CONTROL is left to send.
Carried CarriedAs(const AclGrants& grants) {
  if (!grants.Sendable()) return Carried::kPutBack;
  return GrantEntries(grants.grants).empty() ? Carried::kNothing : Carried::kHeaders;
}

}  // namespace

TEST(AclGrantHeaders, AnAclBecomesNothingGrantHeadersOrTheReasonToPutItWhole) {
  // An owner whose ID holds a blank still yields nothing, because the owner's grant is never
  // written into a header.
  const std::string owner_full = Grant(Id("o"), "FULL_CONTROL");
  // The owner's FULL_CONTROL becomes nothing only when it is all the list grants, repeats
  // included. Beside any other grant it is sent as well. Grantees of one permission share one
  // header, joined by commas without repeats, and headers come in the order of their names. A list
  // of only grants without a Permission sends nothing, whereas an empty list is refused.
  const struct {
    const char* what;
    std::string document;
    Carried carried;
    std::string headers;  // "name:value" lines
    std::string refusal;
  } rows[] = {
      {"the owner's FULL_CONTROL alone", Policy("o", owner_full), Carried::kNothing, "", ""},
      {"the same, listed twice", Policy("o", owner_full + owner_full), Carried::kNothing, "", ""},
      {"the same, the owner's ID with a blank", Policy("o p", Grant(Id("o p"), "FULL_CONTROL")),
       Carried::kNothing, "", ""},
      {"FULL_CONTROL to another account alone", Policy("o", Grant(Id("x"), "FULL_CONTROL")),
       Carried::kHeaders, "x-amz-grant-full-control:id=x\n", ""},
      {"no Owner to compare with", Policy("", owner_full), Carried::kHeaders,
       "x-amz-grant-full-control:id=o\n", ""},
      {"the owner's READ beside its FULL_CONTROL", Policy("o", owner_full + Grant(Id("o"), "READ")),
       Carried::kHeaders, "x-amz-grant-full-control:id=o\nx-amz-grant-read:id=o\n", ""},
      {"a group", Policy("o", owner_full + Grant("<URI>" + kAllUsers + "</URI>", "READ")),
       Carried::kHeaders, "x-amz-grant-full-control:id=o\nx-amz-grant-read:uri=" + kAllUsers + "\n",
       ""},
      {"an e-mail address",
       Policy("o", owner_full + Grant("<EmailAddress>a@b.example</EmailAddress>", "READ_ACP")),
       Carried::kHeaders,
       "x-amz-grant-full-control:id=o\nx-amz-grant-read-acp:emailAddress=a@b.example\n", ""},
      {"duplicates and several grantees of one permission",
       Policy("o", owner_full + Grant(Id("r"), "READ") + Grant(Id("s"), "READ") +
                       Grant(Id("r"), "READ") + Grant(Id("r"), "WRITE_ACP")),
       Carried::kHeaders,
       "x-amz-grant-full-control:id=o\nx-amz-grant-read:id=r,id=s\nx-amz-grant-write-acp:id=r\n",
       ""},
      {"a blank in a name", Policy("o", owner_full + Grant(Id("r s"), "READ")), Carried::kPutBack,
       "", "the grantee 'r s' cannot be written in a grant header"},
      {"a quote in a name", Policy("o", owner_full + Grant(Id("r\"s"), "READ")), Carried::kPutBack,
       "", "the grantee 'r\"s' cannot be written in a grant header"},
      {"a comma in a name", Policy("o", owner_full + Grant(Id("r,s"), "READ")), Carried::kPutBack,
       "", "the grantee 'r,s' cannot be written in a grant header"},
      {"a name outside ASCII", Policy("o", owner_full + Grant(Id("r\xC3\xA9"), "READ")),
       Carried::kPutBack, "", "the grantee 'r\xC3\xA9' cannot be written in a grant header"},
      {"a grantee named twice",
       Policy("o", owner_full + Grant(Id("r") + "<URI>" + kAllUsers + "</URI>", "READ")),
       Carried::kPutBack, "", "a grantee is not named by exactly one ID, URI or e-mail address"},
      {"WRITE", Policy("o", owner_full + Grant(Id("r"), "WRITE")), Carried::kPutBack, "",
       "S3 defines no grant header for the permission WRITE on an object"},
      {"a permission S3 does not define", Policy("o", owner_full + Grant(Id("r"), "OWN")),
       Carried::kPutBack, "", "the permission 'OWN' is not one S3 defines"},
      {"a grant naming no permission, a Permission beside it (s3rver's stub)",
       Policy("o", BareGrant(Id("x")) + "<Permission>FULL_CONTROL</Permission>"), Carried::kNothing,
       "", ""},
      {"a grant naming no permission beside the owner's FULL_CONTROL",
       Policy("o", BareGrant(Id("x")) + owner_full), Carried::kNothing, "", ""},
      {"a grant naming no permission beside another's READ",
       Policy("o", owner_full + BareGrant("<URI>" + kAllUsers + "</URI>") + Grant(Id("r"), "READ")),
       Carried::kHeaders, "x-amz-grant-full-control:id=o\nx-amz-grant-read:id=r\n", ""},
      {"a grant naming no permission, its grantee unnamed", Policy("o", "<Grant></Grant>"),
       Carried::kNothing, "", ""},
      {"no grant", Policy("o", ""), Carried::kPutBack, "", "it grants nothing"},
      {"no AccessControlList",
       "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>", Carried::kPutBack,
       "", "it is not an AccessControlPolicy document with an AccessControlList"},
      {"not XML", "FULL_CONTROL", Carried::kPutBack, "",
       "it is not an AccessControlPolicy document with an AccessControlList"},
  };
  for (const auto& row : rows) {
    // Refused rows expect no header lines, so a refused ACL is never half sent as headers.
    const AclGrants grants = GrantsOfAcl(row.document);
    EXPECT_EQ(CarriedAs(grants), row.carried) << row.what;
    EXPECT_EQ(grants.refusal, row.refusal) << row.what;
    EXPECT_EQ(Headers(grants.grants), row.headers) << row.what;
  }
}
