#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "commands/common/command_target.hpp"
#include "foundation/unicode.hpp"
#include "shell/shell_state.hpp"
#include "shell/tokenizer.hpp"
#include "upload/metadata_removal_line.hpp"

// The line names the one object, from where the prompt stands, as setmeta
// reads what is typed: a key with a blank in quotes, one with a character the
// command would take as a pattern (or one that cannot be typed) by an exact
// expression, and none where no typed path resolves to the key.

namespace {

struct LocationGuard {
  explicit LocationGuard(const std::string& location) { SetCurrentS3Location(location); }
  ~LocationGuard() { SetCurrentS3Location("/"); }
};

const std::string kFlag = " -meta:x-amz-meta-color";

}  // namespace

TEST(MetadataRemovalLine, NamesTheObjectAsTypedFromTheLocation) {
  const struct {
    std::string location;
    std::string key;
    std::string line;  // "" for none
  } cases[] = {
      {"/", "d/a.txt", "setmeta b/d/a.txt" + kFlag},
      {"/", "a//b.txt", "setmeta b/a//b.txt" + kFlag},
      {"/", "d/a  b.txt", "setmeta \"b/d/a  b.txt\"" + kFlag},
      {"/", "d/\xC3\xA9t\xC3\xA9.txt", "setmeta b/d/\xC3\xA9t\xC3\xA9.txt" + kFlag},
      {"/b/d/", "d/a.txt", "setmeta a.txt" + kFlag},
      {"/b/", "-a.txt", "setmeta ./-a.txt" + kFlag},
      {"/c/x/", "d/a.txt", "setmeta ../../b/d/a.txt" + kFlag},
      {"/", "d/we*ird b.txt", "setmeta b/d/we\\x{2A}ird\\x{20}b\\x{2E}txt -r" + kFlag},
      {"/", "d/a\"q?", "setmeta b/d/a\\x{22}q\\x{3F} -r" + kFlag},
      {"/", "d/a\x01.txt", "setmeta b/d/a\\x{1}\\x{2E}txt -r" + kFlag},
      {"/b/d/", "d/a*", "setmeta a\\x{2A} -r" + kFlag},
      {"/", "d\"/a*", ""},
      {"/", "d/../a.txt", ""},
      {"/", "d/./a*", ""},
  };
  for (const auto& c : cases) {
    LocationGuard location(c.location);
    const std::string line = MetadataRemovalLine("b", c.key, "x-amz-meta-color");
    EXPECT_EQ(line, c.line) << c.location << " " << c.key;
    if (line.empty()) continue;
    // As the command line is read: the target, then the flags.
    CommandArgs args = TokenizeCommandLine(line);
    const bool regex = args[2] == "-r";
    const S3Target target = ResolveS3Target(args[1], regex);
    EXPECT_EQ(target.bucket, "b") << c.key;
    if (!regex) {
      EXPECT_EQ(target.Key(), c.key) << c.key;
      continue;
    }
    // The expression matches the key's name, and no other name of its length.
    const std::string name = c.key.substr(c.key.rfind('/') + 1);
    EXPECT_EQ(target.folder, c.key.substr(0, c.key.size() - name.size())) << c.key;
    const boost::wregex expression(UTF8ToWide(target.name), boost::regex::perl);
    EXPECT_TRUE(boost::regex_match(UTF8ToWide(name), expression)) << c.key;
    std::string other = name;
    other.back() = other.back() == 'x' ? 'y' : 'x';
    EXPECT_FALSE(boost::regex_match(UTF8ToWide(other), expression)) << c.key;
  }
}
