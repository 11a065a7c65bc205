#pragma once
// A PNG's chunk structure, walked before any decoder sees the file. A decoder reading through
// SDL's streams is not told when a read comes up short: handed a chunk that claims more bytes
// than the file holds, or a file that stops before its last chunk, libpng goes on reading what
// is left in its buffer for ever. So every PNG the game decodes is first walked here, chunk
// header by chunk header (no pixel is read and no checksum summed: the decoder checks those),
// and one that does not hold together is refused with the reason.
//
// What holds together: the signature, a 13-byte IHDR first, every chunk's length within the
// file (and within PNG's 2^31 - 1), a type of four letters, image data, and an IEND last.

#include <cstddef>
#include <string>

namespace plat {

// Whether the bytes start with PNG's signature.
bool isPng(const unsigned char* data, size_t size);

// Empty when the chunks hold together, else why not ("chunk tEXt at byte 33 claims 1000 bytes,
// the file has 3 after its header").
std::string pngChunkProblem(const unsigned char* data, size_t size);
// The same for a file, read a chunk header at a time; a file that cannot be read says so.
std::string pngFileChunkProblem(const std::string& path);

}  // namespace plat
