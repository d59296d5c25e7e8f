#pragma once

// The metadata that put -le writes on every object it encrypts on this side.
// The manual names them from here, so that it says what an upload stores.
inline constexpr const char* kEncryptedByMetadata = "x-amz-meta-corvants-encrypted";
inline constexpr const char* kEncryptedPwdHintMetadata = "x-amz-meta-corvants-encrypted-pwd-hint";
inline constexpr const char* kEncryptedOrigMd5Metadata = "x-amz-meta-corvants-encrypted-orig-md5";
