#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>
#include <string>

// One multipart upload in progress, as the service lists it.
struct AWS_S3_Upload {
  std::string UploadId;
  std::string Key;
  boost::posix_time::ptime Initiated{boost::posix_time::not_a_date_time};
  std::string InitiatorId{};  // the ID of the listing's Initiator, "" when it names none
};

// The uploads of a listing: in the order the service listed them, each
// UploadId once; the index `ByUploadId` finds and orders them by id.
struct ByUploadId {};
using AWS_S3_Uploads = boost::multi_index_container<
    AWS_S3_Upload,
    boost::multi_index::indexed_by<
        boost::multi_index::sequenced<>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<ByUploadId>,
            boost::multi_index::member<AWS_S3_Upload, std::string, &AWS_S3_Upload::UploadId>>>>;
