#pragma once
#include <string>

#include "commands/common/command_target.hpp"
#include "s3client/s3_upload.hpp"

class AWS;
struct AWS_RESULT_DATA;

// The in-progress multipart uploads of a folder, for lsupl and rmupl.

// The folder whose uploads lsupl and rmupl list: the typed target always
// names a folder ("B", "B/" and "B/F" are "B/" and "B/F/"), resolved against
// the current location as every target is; an empty one is that location.
S3Target ResolveUploadFolder(std::string typed);

// rmupl's typed target: the same forms, read from the top, so that its first
// piece is always the bucket ("rmupl B" inside another bucket still aborts
// B's uploads, never those of a folder B/ where the prompt stands).
S3Target ResolveUploadFolderFromTop(std::string typed);

// "<upload id> :: <key> :: <local initiation time>" and a line end.
void PrintMultipartUpload(const AWS_S3_Upload& upload);

// Every upload under the folder (with recursive, of its sub-folders too),
// all pages. A service that does not list unfinished uploads is named so in
// the result's extra information.
void ListFolderUploads(AWS& aws, const std::string& bucket, const std::string& folder,
                       bool recursive, AWS_S3_Uploads& uploads, AWS_RESULT_DATA& result);

// "Found N in-progress multipart upload(s) in <where>" and a line end.
void PrintUploadCount(size_t count, const std::string& where);

// "Specify bucket name." and a line end.
void PrintSpecifyBucket();
