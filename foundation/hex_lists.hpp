#pragma once
#include <string>
#include <vector>

// The comma-separated hexadecimal lists of the stored form of protected
// strings: numbers in lower case without leading zeros ("41,e9,0").

// The first 50,000 UTF-16 code units of the text, one number each.
std::string TextToHexList(const std::wstring& text);

// The text whose UTF-16 code units the list holds, up to a zero unit.
std::wstring HexListToText(const std::wstring& list);

// One number per byte.
std::wstring BlobToHexList(const std::vector<unsigned char>& bytes);

// The bytes of a list (at most 32,768; each number keeps its low 8 bits).
std::vector<unsigned char> HexListToBlob(const std::wstring& list);

// UTF-16 code units of a wide text and back (unpaired surrogates become U+FFFD).
std::u16string WideToUTF16(const std::wstring& text);
std::wstring UTF16ToWide(const std::u16string& units);
