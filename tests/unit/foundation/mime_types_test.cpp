#include "foundation/mime_types.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

class MimeTypes : public ::testing::Test {
 protected:
  void SetUp() override { FillMimeTypeMap(); }
};

TEST_F(MimeTypes, TableIsComplete) {
  EXPECT_EQ(MimeTypeRowCount(), 291u);
  FillMimeTypeMap();  // a second fill changes nothing
  EXPECT_EQ(g_MimeTypeMap.size(), 291u);
  std::set<std::string> types;
  for (const auto& [extension, type] : g_MimeTypeMap) {
    EXPECT_EQ(extension[0], '.');
    types.insert(type);
  }
  EXPECT_EQ(types.size(), 169u);
}

TEST_F(MimeTypes, LookUps) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"photo.jpg", "image/jpeg"},
      {"PHOTO.JPG", "image/jpeg"},
      {"IMG_0002.Jpg", "image/jpeg"},
      {"Report.PDF", "application/pdf"},
      {"clip.3GP", "video/3gpp"},
      {"LIB.LIBRARY-MS", "application/windows-library+xml"},
      {"ARCHIVE.TAR.GZ", ""},
      {"DATA.OLD/README", ""},
      {"photo.J\xC3\x8FPG", ""},  // a UTF-8 capital is left as it is
      {"\xD0\xA4\xD0\x9E\xD0\xA2\xD0\x9E.JPG", "image/jpeg"},
      {"archive.tar.gz", ""},
      {"README", ""},
      {"data.old/README", ""},
      {"name.", ""},
      {"", ""},
      {"main.cpp", "text/plain"},
      {"main.c", "text/plain"},
      {"main.h", "text/plain"},
      {"style.xslt", "application/xml"},
      {"style.xsl", "text/xml"},
      {"letter.rtf", "application/msword"},
      {"table.csv", "application/vnd.ms-excel"},
      {"/home/user/docs/report.pdf", "application/pdf"},
      {"shell.psc1", "application/PowerShell"},
      {"lib.library-ms", "application/windows-library+xml"},
      {"pack.vbox-extpack", "application/x-virtualbox-vbox-extpack"},
      {"clip.3gp", "video/3gpp"},
      {"movie.wvx", "video/x-ms-wvx"},
      {"skin.wal", "interface/x-winamp3-skin"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetMimeType(c.name), c.type) << c.name;
}

// The built-in table is all lower case; an entry written in capitals (added
// here for the test) is taken before the lower-case one.
TEST_F(MimeTypes, ExactEntryWinsOverLowerCase) {
  g_MimeTypeMap[".JPG"] = "image/x-exact";
  EXPECT_EQ(GetMimeType("a.JPG"), "image/x-exact");
  EXPECT_EQ(GetMimeType("a.Jpg"), "image/jpeg");
  EXPECT_EQ(GetMimeType("a.jpg"), "image/jpeg");
  g_MimeTypeMap.erase(".JPG");
  EXPECT_EQ(GetMimeType("a.JPG"), "image/jpeg");
}

}  // namespace
