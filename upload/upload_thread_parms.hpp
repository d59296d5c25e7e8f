#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/s3_object.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/job_acl.hpp"
#include "upload/local_file_stamp.hpp"

class AWS;
class CRWSpinLock;
struct MD5_INDEX;

// The job of one transfer slot of a put command: the main thread fills it,
// the slot's thread reads it and writes the outputs, and the main thread
// reads those only after the thread has ended. The record owns the job's
// transport object; the client, the connection, the console lock and the MD5
// index belong to the command.
struct UPLOAD_THREAD_PARMS {
  std::string Bucket;
  std::string Key;
  std::string CannedACL;
  std::string LocalPath;  // the file whose bytes are sent
  std::string PlainPath;  // the user's file when LocalPath is its encrypted copy
  int64_t LocalSize = 0;  // -1: unknown
  int64_t PlainSize = 0;  // -1: unknown
  std::string Encryption;
  std::string StorageClass;
  MetadataList Metadata;
  bool EmptyBody = false;  // a folder marker: no file, no bytes
  JobAcl Acl;
  std::unique_ptr<AWS_IO> IO;
  AWS* Client = nullptr;
  HttpHandle* Connection = nullptr;
  CRWSpinLock* ConsoleLock = nullptr;
  UPLOAD_PART_REQUEST Part;
  MD5_INDEX* MD5Index = nullptr;
  std::string DuplicatedFrom;  // output: the key copied instead of uploading
  bool NoTransfer = false;     // a pseudo upload: the thread sends nothing
  std::string Condition;       // evaluated at upload time (-nobucketlisting)
  bool Skipped = false;        // output: the upload-time condition was false
  // The user's file as it was before its first byte was read: -move deletes
  // it only while it is still so.
  LocalFileStamp SourceStamp;
};

// The local path, and " (Part n of m)" for a part.
std::string GetInProgressDescription(const UPLOAD_THREAD_PARMS& job);
// The same for an error line: the user's file, never its temporary
// encrypted copy (gone by the time the user reads the line).
std::string GetFailureDescription(const UPLOAD_THREAD_PARMS& job);
