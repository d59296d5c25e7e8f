#include <gtest/gtest.h>

#include "commands/common/command_target.hpp"
#include "commands/rmupl.hpp"
#include "shell/shell_state.hpp"
#include "unit/commands/command_on_loopback.hpp"

namespace {

using loopback::Fixed;

struct RmuplForms : CommandOnLoopback {};

loopback::Reply Uploads(const std::string& key) {
  std::string body = "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>";
  if (!key.empty()) {
    body += "<Upload><Key>" + key +
            "</Key><UploadId>U1</UploadId><Initiated>2026-01-02T03:04:05.000Z</Initiated>"
            "</Upload>";
  }
  return Fixed("200 OK", body + "</ListMultipartUploadsResult>");
}

// One upload found, aborted, none left.
std::vector<loopback::Reply> OneAborted(const std::string& key) {
  return {Uploads(key), Fixed("204 No Content"), Uploads("")};
}

std::string AbortedIn(const std::string& where) {
  return "Found 1 in-progress multipart upload(s) in " + where +
         "\nRemoving and aborting in-progress multipart upload 1 of 1 ... Done.\n"
         "Found 0 in-progress multipart upload(s) in " +
         where + "\n";
}

struct FormCase {
  const char* location;
  CommandArgs args;
  std::vector<loopback::Reply> replies;
  int status;
  std::vector<std::string> sent;
  std::string printed;
};

// The target names a folder as lsupl's does, from the top: the bucket with or
// without its "/", a folder below it, or (without a target) the current
// location; the uploads listed and aborted are that folder's.
TEST_F(RmuplForms, TheTargetNamesAFolder) {
  const std::string top = "GET /b/?uploads&delimiter=%2F";
  const std::string folder = "GET /b/?uploads&prefix=d%2f&delimiter=%2F";
  const FormCase cases[] = {
      {"/",
       {"rmupl", "b"},
       OneAborted("t.bin"),
       0,
       {top, "DELETE /b/t%2ebin?uploadId=U1", top},
       AbortedIn("b")},
      {"/",
       {"rmupl", "b/"},
       OneAborted("t.bin"),
       0,
       {top, "DELETE /b/t%2ebin?uploadId=U1", top},
       AbortedIn("b")},
      {"/",
       {"rmupl", "b/d/"},
       OneAborted("d/x.bin"),
       0,
       {folder, "DELETE /b/d%2fx%2ebin?uploadId=U1", folder},
       AbortedIn("b/d")},
      {"/",
       {"rmupl", "b/d"},
       OneAborted("d/x.bin"),
       0,
       {folder, "DELETE /b/d%2fx%2ebin?uploadId=U1", folder},
       AbortedIn("b/d")},
      // A typed target starts at the top wherever the prompt stands.
      {"/c/e/",
       {"rmupl", "b/d/"},
       OneAborted("d/x.bin"),
       0,
       {folder, "DELETE /b/d%2fx%2ebin?uploadId=U1", folder},
       AbortedIn("b/d")},
      {"/c/",
       {"rmupl", "b"},
       OneAborted("t.bin"),
       0,
       {top, "DELETE /b/t%2ebin?uploadId=U1", top},
       AbortedIn("b")},
      {"/b/d/",
       {"rmupl"},
       OneAborted("d/x.bin"),
       0,
       {folder, "DELETE /b/d%2fx%2ebin?uploadId=U1", folder},
       AbortedIn("b/d")},
      {"/",
       {"rmupl", "b/d/", "-file:d/x.bin"},
       OneAborted("d/x.bin"),
       0,
       {"GET /b/?uploads&prefix=d%2f", "DELETE /b/d%2fx%2ebin?uploadId=U1",
        "GET /b/?uploads&prefix=d%2f"},
       AbortedIn("b/d")},
      {"/",
       {"rmupl", "b/d/", "-id:U9"},
       {Uploads("d/x.bin"), Uploads("d/x.bin")},
       0,
       {"GET /b/?uploads&prefix=d%2f", "GET /b/?uploads&prefix=d%2f"},
       "Found 1 in-progress multipart upload(s) in b/d\nNo upload removed. Upload ID not found: "
       "U9\nFound 1 in-progress multipart upload(s) in b/d\n"},
      // A typed name shows its control characters: "ab" is another key.
      {"/",
       {"rmupl", "b",
        "-file:a\x01"
        "b"},
       {Uploads("ab"), Uploads("ab")},
       0,
       {"GET /b/?uploads", "GET /b/?uploads"},
       "No upload removed. File not found: a\\x01b\n"},
      {"/",
       {"rmupl", "b", "-id:U1\x1b[2J"},
       {Uploads("ab"), Uploads("ab")},
       0,
       {"GET /b/?uploads", "GET /b/?uploads"},
       "No upload removed. Upload ID not found: U1\\x1b[2J\n"},
      {"/",
       {"rmupl", "b/d\x01/"},
       {Uploads(""), Uploads("")},
       0,
       {"GET /b/?uploads&prefix=d%01%2f&delimiter=%2F"},
       "Found 0 in-progress multipart upload(s) in b/d\\x01\n"},
      // An empty piece after the bucket is part of the prefix.
      {"/",
       {"rmupl", "b//"},
       {Uploads(""), Uploads("")},
       0,
       {"GET /b/?uploads&prefix=%2f&delimiter=%2F"},
       "Found 0 in-progress multipart upload(s) in b//\n"},
      {"/",
       {"rmupl", "/"},
       {},
       1,
       {},
       "Specify bucket name.\n:: rmupl  (remove/abort in-progress multipart uploads from a "
       "bucket)\n::\n::         rmupl [BUCKET_NAME]/[FOLDER]/ [-id:UPLOADID] [-file:FILE] [-s]\n"},
      {"/",
       {"rmupl", "b*/"},
       {},
       1,
       {},
       "b*: file_err:123 - Invalid bucket name 'b*': nothing was sent."},
  };
  for (const FormCase& c : cases) {
    SetCurrentS3Location(c.location);
    const std::string what = std::string(c.location) + " " + JoinTokens(c.args);
    Check({what.c_str(), Command_rmupl, c.args, c.replies, c.status, c.sent, c.printed});
  }
}

// An abort answered 404 NoSuchUpload found the upload gone, as the retry of
// an abort whose reply was lost does: it was removed. Any other 404 (another
// error code, or none) is a failed abort.
TEST_F(RmuplForms, AnUploadFoundGoneWasRemoved) {
  const std::string top = "GET /b/?uploads&delimiter=%2F";
  const std::string abort = "DELETE /b/t%2ebin?uploadId=U1";
  const loopback::Reply gone =
      Fixed("404 Not Found", "<Error><Code>NoSuchUpload</Code><Message></Message></Error>");
  const loopback::Reply lost = loopback::Cut(Fixed("204 No Content"), 0);
  const struct {
    LoopbackCommandCase c;
    uint32_t retries;
  } cases[] = {
      {{"gone",
        Command_rmupl,
        {"rmupl", "b"},
        {Uploads("t.bin"), gone, Uploads("")},
        0,
        {top, abort, top},
        AbortedIn("b")},
       0},
      {{"the reply lost, the retry answered gone",
        Command_rmupl,
        {"rmupl", "b"},
        {Uploads("t.bin"), lost, gone, Uploads("")},
        0,
        {top, abort, abort, top},
        AbortedIn("b")},
       1},
      {{"404 NoSuchBucket",
        Command_rmupl,
        {"rmupl", "b"},
        {Uploads("t.bin"),
         Fixed("404 Not Found", "<Error><Code>NoSuchBucket</Code><Message></Message></Error>"),
         Uploads("t.bin")},
        1,
        {top, abort, top},
        "upload 1 of 1 ... Error.\nU1: 404 - NoSuchBucket -  - No bucket has this name: ls at the "
        "top (the prompt /) lists the buckets\nFound 1 in-progress multipart upload(s) in b\n"},
       0},
      {{"404 without a body",
        Command_rmupl,
        {"rmupl", "b"},
        {Uploads("t.bin"), Fixed("404 Not Found"), Uploads("t.bin")},
        1,
        {top, abort, top},
        "upload 1 of 1 ... Error.\nU1: 404 - 404 Not Found\nFound 1 in-progress multipart "
        "upload(s) in b\n"},
       0},
  };
  for (const auto& row : cases) {
    SetCurrentS3Location("/");
    Check(row.c, row.retries);
  }
}

}  // namespace
