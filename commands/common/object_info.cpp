/*
 * Prints an object's details in sections chosen by bit flags: basic facts, owner, metadata
 * headers, ACL grants and the raw ACL document. Every value passes through DisplayText.
 */
#include "commands/common/object_info.hpp"

#include <string>

#include "foundation/display_text.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/size_format.hpp"
#include "foundation/time_texts.hpp"
#include "s3client/s3_object.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

void PrintLine(const std::string& label, const std::string& value) {
  PrintText(label + DisplayText(value) + "\n");
}

void PrintBasic(const AWS_S3_Object& object, uint32_t sections, uint32_t without) {
  PrintLine("Name       : ", S3KeyText(object.Bucket, object.Key));
  // Name-only asks for this line alone; the rest needs kInfoBasic.
  if ((sections & kInfoBasic) == 0) return;
  // An object with an empty key gets no size or date lines, only ETag and storage class when
  // present.
  if (!object.Key.empty()) {
    if ((without & kInfoWithoutSize) == 0) {
      std::string size = FormatSize(static_cast<int64_t>(object.Size));
      // A zero size shows the formatted size alone; a size of 2048 shows the formatted size
      // followed by " (2048)".
      if (object.Size != 0) size += " (" + std::to_string(object.Size) + ")";
      PrintLine("Size       : ", size);
    }
    PrintLine("Last Modif.: ", PTimeUTC_2_LocalString(object.LastModified));
  }
  if (!object.ETag.empty()) PrintLine("eTag       : ", object.ETag);
  if (!object.StorageClass.empty()) PrintLine("Storage Cl.: ", object.StorageClass);
}

}  // namespace

void PrintObjectInfo(const AWS_S3_Object& object, uint32_t sections, uint32_t without) {
  // Either kInfoBasic or kInfoNameOnly prints the name line. The sections always print in this
  // fixed order, whatever order the bits were given in.
  if ((sections & (kInfoBasic | kInfoNameOnly)) != 0) PrintBasic(object, sections, without);
  if ((sections & kInfoOwner) != 0) {
    if (!object.OwnerDisplayName.empty()) PrintLine("Owner Name : ", object.OwnerDisplayName);
    if (!object.OwnerID.empty()) PrintLine("Owner ID   : ", object.OwnerID);
  }
  if ((sections & kInfoMetadata) != 0) {
    // Section headings pass an empty value, so only the label is printed.
    PrintLine("### METADATA ###", "");
    for (const auto& [name, value] : object.headers) PrintLine(DisplayText(name) + ":", value);
  }
  if ((sections & kInfoAcl) != 0) {
    PrintLine("### ACL ###", "");
    for (const auto& [grantee, permissions] : object.ACL.grants) {
      PrintLine(DisplayText(grantee) + ":", permissions);
    }
  }
  if ((sections & kInfoAclXml) != 0) {
    PrintLine("### ACL XML ###", "");
    PrintText(DisplayDocument(object.ACL.ACL) + "\n");
  }
}
