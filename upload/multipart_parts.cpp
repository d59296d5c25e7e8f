/*
 * Turns a file size and part size into a numbered part table, merges in the parts an unfinished
 * upload already holds on the server, and hands the parts out one at a time. BuildPartTable must
 * run before TakeNextPart, because it sets each part's state and the NextListedPart cursor that
 * TakeNextPart's helpers read and move. MultipartETagOfParts derives the completed object's
 * expected ETag from the table's part ETags.
 */
#include "upload/multipart_parts.hpp"

#include <algorithm>
#include <optional>

#include "foundation/hashes.hpp"

uint64_t EffectivePartSize(uint64_t requested) {
  return requested < kMinPartSize ? kMinPartSize : requested;
}

// Rounds up: a 12582912-byte file in 5242880-byte parts gives 2 whole parts plus 1 for the
// 2097152-byte rest, so 3. A size of zero or below, or a part size of 0, gives 1.
uint64_t CountParts(int64_t file_size, uint64_t part_size) {
  if (file_size <= 0 || part_size == 0) return 1;
  const uint64_t size = static_cast<uint64_t>(file_size);
  return size / part_size + (size % part_size != 0 ? 1 : 0);
}

void BuildPartTable(MULTIPART_UPLOAD_INFO& info, const std::vector<UPLOAD_PART>& listed) {
  const uint64_t count = CountParts(info.FileSize, info.PartSize);
  info.Parts.assign(count, UPLOAD_PART());
  for (uint64_t i = 0; i < count; ++i) {
    UPLOAD_PART& part = info.Parts[i];
    part.PartNumber = static_cast<int32_t>(i + 1);
    part.State = kPartToDo;
    const uint64_t start = i * info.PartSize;
    const uint64_t size = info.FileSize > 0 ? static_cast<uint64_t>(info.FileSize) : 0;
    // Clamps at the file's end: part 3 of the example above starts at 10485760 and gets 2097152
    // bytes, and an empty file's one part gets 0.
    part.Size = static_cast<int64_t>(std::min(info.PartSize, size - std::min(size, start)));
  }
  // The cursor moves only on a match. A listed entry whose number or size differs from its table
  // part therefore stops every later listed entry from matching. A gap in the listing (part 2
  // missing) still lets part 3 match.
  auto cursor = listed.begin();
  for (UPLOAD_PART& part : info.Parts) {
    if (cursor == listed.end()) break;
    if (cursor->PartNumber == part.PartNumber && cursor->Size == part.Size) {
      part.ETag = cursor->ETag;
      part.LastModified = cursor->LastModified;
      part.State = kPartFoundOnS3;
      ++cursor;
    }
  }
  info.NextListedPart = 0;
  for (size_t i = 0; i < info.Parts.size(); ++i) {
    if (info.Parts[i].State == kPartFoundOnS3) {
      info.NextListedPart = static_cast<uint32_t>(i + 1);
      break;
    }
  }
}

namespace {

// Index of the next part found on S3 from the cursor on, moving the cursor.
std::optional<size_t> NextListed(MULTIPART_UPLOAD_INFO& info) {
  if (info.NextListedPart == 0) return std::nullopt;
  // Resumes the scan at the cursor. Storing i + 2 points one past the part returned, which
  // TakeNextPart then marks in progress.
  for (size_t i = info.NextListedPart - 1; i < info.Parts.size(); ++i) {
    if (info.Parts[i].State == kPartFoundOnS3) {
      info.NextListedPart = static_cast<uint32_t>(i + 2);
      return i;
    }
  }
  info.NextListedPart = 0;
  return std::nullopt;
}

// Scans from the start each time, so a part that UndoPart put back to do is handed out again.
std::optional<size_t> NextToDo(const MULTIPART_UPLOAD_INFO& info) {
  for (size_t i = 0; i < info.Parts.size(); ++i) {
    if (info.Parts[i].State == kPartToDo) return i;
  }
  return std::nullopt;
}

}  // namespace

bool TakeNextPart(MULTIPART_UPLOAD_INFO& info, UPLOAD_PART_REQUEST& request) {
  if (info.PartError) return false;
  std::optional<size_t> index = NextListed(info);
  if (!index) index = NextToDo(info);
  if (!index) return false;
  UPLOAD_PART& part = info.Parts[*index];
  request.PartNumber = static_cast<uint32_t>(part.PartNumber);
  request.PartCount = static_cast<uint32_t>(info.Parts.size());
  // Part 3 of 12582912 bytes in 5242880-byte parts gives Start 10485760 and End min(15728640,
  // 12582912) = 12582912.
  request.Start = (static_cast<uint64_t>(part.PartNumber) - 1) * info.PartSize;
  const uint64_t size = info.FileSize > 0 ? static_cast<uint64_t>(info.FileSize) : 0;
  request.End = static_cast<int64_t>(std::min(request.Start + info.PartSize, size));
  request.ETag = part.State == kPartFoundOnS3 ? part.ETag : std::string();
  request.AlreadyUploaded = false;
  part.State = kPartInProgress;
  return true;
}

std::string MultipartETagOfParts(const std::vector<UPLOAD_PART>& parts) {
  std::string binary;
  for (const UPLOAD_PART& part : parts) {
    // Any ETag that is not exactly 2 * kMD5Length hexadecimal digits, a quoted one included, makes
    // the whole result empty.
    if (part.ETag.size() != 2 * kMD5Length) return "";
    for (size_t i = 0; i < part.ETag.size(); i += 2) {
      const std::string pair = part.ETag.substr(i, 2);
      if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "";
      binary.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
  }
  unsigned char digest[kMD5Length];
  const size_t length = CalculateMD5(digest, binary.data(), binary.size());
  if (length == 0) return "";
  return Hash2String(digest, length) + "-" + std::to_string(parts.size());
}

const AWS_S3_Upload* FindResumeCandidate(const AWS_S3_Uploads& uploads, const std::string& key) {
  const AWS_S3_Upload* candidate = nullptr;
  for (const AWS_S3_Upload& upload : uploads) {
    if (upload.Key != key) continue;
    if (candidate == nullptr || upload.Initiated > candidate->Initiated) candidate = &upload;
  }
  return candidate;
}
