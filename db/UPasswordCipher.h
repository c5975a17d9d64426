#pragma once
// The cipher of every stored password (logon and SSH, in the settings store and in session and
// batch files). It hides a password from a casual reader of the file, no more: the key is fixed
// in the program. The key is the first eight characters of the upper-case hexadecimal MD5 digest
// of the pass phrase; the text is padded with zero bytes to whole 8-byte blocks, each block
// enciphered with DES in ECB mode and written as lower-case hexadecimal digits.
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// Hex text of Plain; "" for "". Raises EQuillError "Error: the last char is NULL char." when
// Plain ends with a zero byte (it could not be told from the padding).
std::string EncryptPassword(const std::string& Plain);
// Plain text of a hex text made by EncryptPassword; a trailing part shorter than a block is
// ignored. Raises EQuillError "Error: not a Hex String" for a character that is no hex digit.
std::string DecryptPassword(const std::string& Hex);

// DES (FIPS 46-3) of one 64-bit block, most significant byte first; the key's parity bits are
// ignored. Exposed for the known-answer tests.
uint64_t DesEncryptBlock(uint64_t Key, uint64_t Block);
uint64_t DesDecryptBlock(uint64_t Key, uint64_t Block);

// MD5 (RFC 1321) of Data as 32 upper-case hexadecimal digits.
std::string Md5HexUpper(std::string_view Data);

} // namespace quill
