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
      {"PHOTO.JPG", ""},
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

}  // namespace
