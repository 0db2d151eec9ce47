// The screen a patch file passes before the platform's XML reader sees it:
// inputs that are no patch at all, or that the reader is known to fall over
// (a file that stops inside or right after its declaration, a huge comment),
// are refused here, so that a bad file is a clear false and never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes a patch file may hold; a written patch is about 5 KB. Parsing a file
// of this size takes a fraction of a second.
constexpr std::size_t kPatchFileLimit = std::size_t{1} << 20; // 1 MB

// Bytes of one comment, from "<!--" to its "-->" or the end of the file.
constexpr std::size_t kPatchCommentLimit = std::size_t{64} << 10; // 64 KB

// Any thread: true when bytes (size of them) may go to the XML reader: at
// most kPatchFileLimit of them; after an optional UTF-8 byte-order mark, a
// complete XML declaration (optional), whitespace and complete comments, the
// first markup is the start of an element; and no comment is longer than
// kPatchCommentLimit.
bool passesPatchScreen(const uint8_t* bytes, std::size_t size);
