#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "s3client/aws_client.hpp"

// The S3 client against the test server (Ceph RGW) that CTest starts; its
// address and keys come from the CORVANTIS_TEST_S3_* variables. Data is set
// up and checked with s3cmd, a reference client, in a temporary folder.
namespace rgw {

struct Server {
  std::string endpoint;
  std::string key;
  std::string secret;
  std::string other_key;
  std::string other_secret;
};

// The server's settings; fails the test (and returns false) when missing.
bool Settings(Server& server);

// A client on plain HTTP, path style; V4 when a region is given, else V2.
std::unique_ptr<AWS> MakeClient(const Server& server, bool v4, bool other_user = false);

// A bucket name of this run: "corv-" + stem + "-" + the process id.
std::string BucketName(const std::string& stem);

// A temporary folder of the run for files and s3cmd's configuration, made
// before the first test and removed after the last.
const std::string& WorkFolder();

// Runs s3cmd as the owner (or the other user) with the given arguments
// (already quoted for the shell); returns its standard output. A failure
// fails the test.
std::string S3cmd(const std::string& arguments, bool other_user = false);
// As S3cmd, but the exit status is returned and the output is ignored.
int S3cmdStatus(const std::string& arguments);

// Starts a slowed-down s3cmd upload of the file to s3://bucket/key and
// stops s3cmd once s3cmd lists the upload: an upload that never ends. False
// when s3cmd ended first or the upload was not listed within two minutes
// (times the time factor).
bool LeaveS3cmdUploadUnfinished(const std::string& file, const std::string& bucket,
                                const std::string& key);

// Makes count small files named <stem><number> (from 0) under folder/ in
// the work folder and uploads them to s3://bucket/<prefix>, with several
// s3cmd processes at once.
void UploadNumberedObjects(const std::string& bucket, const std::string& prefix, int count);

// The keys s3cmd lists recursively under s3://bucket/prefix, in its order.
std::vector<std::string> S3cmdKeys(const std::string& bucket, const std::string& prefix = "");

// Single-quoted for the shell.
std::string Quoted(const std::string& text);

// Turns versioning on (s3cmd has no command for it).
void EnableVersioning(AWS& client, const std::string& bucket);

}  // namespace rgw
