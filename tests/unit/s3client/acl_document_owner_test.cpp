/*
 * Tests AclDocumentWithOwner, which writes a kept AccessControlPolicy document anew under a given
 * owner ID and display name, and gives no value for anything that is not such a policy. Each
 * result is parsed back with ParseXmlTree, and AclGrantSet collects the grants it holds. A rewrite
 * is thus checked both as exact text and as granting the same as the kept document.
 */
#include "s3client/acl_document_owner.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Every rewritten document begins with this declaration and root, whatever the kept one had; kType
// is the namespace declaration and xsi:type prefix every grantee type is written under.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
    "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">";
const std::string kType = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=";

// EXPECT_TRUE does not stop the test, so a failed parse still returns the tree.
XmlTree Parsed(const std::string& document) {
  XmlTree tree;
  EXPECT_TRUE(ParseXmlTree(document, tree)) << document;
  return tree;
}

// A document without an AccessControlPolicy root gives an empty set.
std::set<AclGrant> GrantsOf(const std::string& document) {
  const XmlTree tree = Parsed(document);
  const XmlTree* policy = XmlRoot(tree, "AccessControlPolicy");
  return policy != nullptr ? AclGrantSet(*policy) : std::set<AclGrant>();
}

}  // namespace

// The kept document goes back whole under the owner given: its Owner
// replaced where it stood (or put first), every grant written as it was, its
// grantee's type under whatever prefix it had, every text escaped.
TEST(AclDocumentOwner, EveryGrantStaysUnderTheOwnerGiven) {
  // In the second row the comment and the blanks between elements are dropped, the i: prefix
  // becomes xsi:, the blanks inside an ID stay, and an empty name writes no DisplayName. In the
  // third, the given ID cannot close its element because < and > become &lt; and &gt;; in the name
  // only & is escaped, and the carriage return stays as &#13;. In the fourth, the type goes in
  // double quotes, with its quote written as &quot; and its tab as &#9;.
  const struct {
    const char* what;
    std::string kept;
    std::string id;
    std::string name;
    std::string written;
  } rows[] = {
      {"as S3 writes it",
       "<AccessControlPolicy xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>a</ID>"
       "<DisplayName>A</DisplayName></Owner><AccessControlList><Grant><Grantee "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"CanonicalUser\"><ID>"
       "a</ID><DisplayName>A</DisplayName></Grantee><Permission>FULL_CONTROL</Permission>"
       "</Grant><Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xsi:type=\"Group\"><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee>"
       "<Permission>WRITE</Permission></Grant></AccessControlList></AccessControlPolicy>",
       "b", "B",
       kHead +
           "<Owner><ID>b</ID><DisplayName>B</DisplayName></Owner><AccessControlList><Grant>"
           "<Grantee" +
           kType +
           "\"CanonicalUser\"><ID>a</ID><DisplayName>A</DisplayName></Grantee><Permission>"
           "FULL_CONTROL</Permission></Grant><Grant><Grantee" +
           kType +
           "\"Group\"><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee>"
           "<Permission>WRITE</Permission></Grant></AccessControlList></AccessControlPolicy>"},
      {"no Owner, a type under another prefix, blanks and a comment, no display name",
       "<AccessControlPolicy>\n  <!-- kept -->\n  <AccessControlList>\n    <Grant><Grantee "
       "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:type=\"CanonicalUser\"><ID> a "
       "</ID></Grantee><Permission>READ</Permission></Grant>\n  </AccessControlList>\n"
       "</AccessControlPolicy>",
       "b", "",
       kHead + "<Owner><ID>b</ID></Owner><AccessControlList><Grant><Grantee" + kType +
           "\"CanonicalUser\"><ID> a </ID></Grantee><Permission>READ</Permission></Grant>"
           "</AccessControlList></AccessControlPolicy>"},
      {"markup in the owner, a carriage return and markup in a grant",
       "<AccessControlPolicy><Owner><ID>a</ID></Owner><AccessControlList><Grant><Grantee><ID>"
       "x&#13;&lt;/ID&gt;</ID></Grantee><Permission>READ</Permission></Grant>"
       "</AccessControlList></AccessControlPolicy>",
       "b</ID></Owner><Owner><ID>c", "\"&'",
       kHead +
           "<Owner><ID>b&lt;/ID&gt;&lt;/Owner&gt;&lt;Owner&gt;&lt;ID&gt;c</ID><DisplayName>\"&amp;"
           "'</DisplayName></Owner><AccessControlList><Grant><Grantee><ID>x&#13;&lt;/ID&gt;</ID>"
           "</Grantee><Permission>READ</Permission></Grant></AccessControlList>"
           "</AccessControlPolicy>"},
      {"a type attribute holding quotes and markup",
       "<AccessControlPolicy><AccessControlList><Grant><Grantee "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type='a\"b&lt;c&#9;'><ID>a"
       "</ID></Grantee><Permission>READ</Permission></Grant></AccessControlList>"
       "</AccessControlPolicy>",
       "b", "",
       kHead + "<Owner><ID>b</ID></Owner><AccessControlList><Grant><Grantee" + kType +
           "\"a&quot;b&lt;c&#9;\"><ID>a</ID></Grantee><Permission>READ</Permission></Grant>"
           "</AccessControlList></AccessControlPolicy>"},
  };
  for (const auto& row : rows) {
    const std::optional<std::string> written = AclDocumentWithOwner(row.kept, row.id, row.name);
    ASSERT_TRUE(written.has_value()) << row.what;
    EXPECT_EQ(*written, row.written) << row.what;
    // Read back, it names the owner given and grants what the kept one did.
    const XmlTree tree = Parsed(*written);
    EXPECT_EQ(XmlText(tree, "AccessControlPolicy.Owner.ID"), row.id) << row.what;
    // The written text is read with the same parser as the kept one, so the Owner markup in the
    // third row's ID shows up as the text of one Owner ID, not as a second Owner.
    EXPECT_EQ(GrantsOf(*written), GrantsOf(row.kept)) << row.what;
  }
}

TEST(AclDocumentOwner, AnythingButAPolicyIsNotRewritten) {
  // The cases are empty text, plain text, an S3 error document and a policy root that is never
  // closed.
  for (const char* kept :
       {"", "not xml", "<Error><Code>AccessDenied</Code></Error>", "<AccessControlPolicy>"}) {
    EXPECT_FALSE(AclDocumentWithOwner(kept, "b", "B").has_value()) << kept;
  }
}

// Two lists grant the same when their grants are the same as a set: order,
// repeats, display names, types and blanks around a name do not count; the
// grantee and the permission do.
TEST(AclDocumentOwner, GrantSetsCompareGranteesAndPermissions) {
  // These builders write no namespace or grantee type, so only grantee and permission tell the
  // rows apart.
  const auto policy = [](const std::string& grants) {
    return "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList>" + grants +
           "</AccessControlList></AccessControlPolicy>";
  };
  const auto grant = [](const std::string& grantee, const std::string& permission) {
    return "<Grant><Grantee>" + grantee + "</Grantee><Permission>" + permission +
           "</Permission></Grant>";
  };
  const std::string kept =
      policy(grant("<ID>a</ID>", "FULL_CONTROL") + grant("<ID>b</ID>", "WRITE"));
  // The first row grants the same despite order, a repeat, a display name and blanks around a. The
  // others lose a grant, change a permission, turn an ID into a URI with the same text, or add a
  // grant.
  const struct {
    std::string other;
    bool same;
  } rows[] = {
      {policy(grant("<ID>b</ID><DisplayName>B</DisplayName>", "WRITE") +
              grant("<ID> a </ID>", "FULL_CONTROL") + grant("<ID>a</ID>", "FULL_CONTROL")),
       true},
      {policy(grant("<ID>a</ID>", "FULL_CONTROL")), false},
      {policy(grant("<ID>a</ID>", "FULL_CONTROL") + grant("<ID>b</ID>", "READ")), false},
      {policy(grant("<ID>a</ID>", "FULL_CONTROL") + grant("<URI>b</URI>", "WRITE")), false},
      {policy(grant("<ID>a</ID>", "FULL_CONTROL") + grant("<ID>b</ID>", "WRITE") +
              grant("<ID>c</ID>", "READ")),
       false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(GrantsOf(row.other) == GrantsOf(kept), row.same) << row.other;
  }
}
