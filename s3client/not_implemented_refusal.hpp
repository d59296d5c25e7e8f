#pragma once

#include "s3client/result_data.hpp"

// Whether the service refused the request as not implemented (501) with a
// reply of its own: it does not carry out such a request (RGW releases
// before the one that copies encrypted objects refuse every copy of one), so
// the request was not carried out. A failure of the transport or of the
// program's own after that reply leaves it open.
bool RefusedAsNotImplemented(const AWS_RESULT_DATA& result);
