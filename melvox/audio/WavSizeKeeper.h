// Keeps the RIFF and data sizes of WAV files being written current on disk,
// so that a file whose writer dies before closing it still tells every reader
// how much it holds. The header's first page is mapped once per file: each
// update is two stores into the page cache, no system call.
#pragma once
#include <windows.h>
#include <mmsystem.h>

namespace WavSizeKeeper {

// Maps the header of the file open as `hmmio` (written through the standard
// DOS I/O procedure); riff and data are its two chunks as created. Without a
// mapping the sizes are left to the close, as before.
void attach(HMMIO hmmio, const MMCKINFO& riff, const MMCKINFO& data);
// The file now ends at `end`, every byte before it written.
void update(HMMIO hmmio, LONG end);
// Before the close: the chunk ascents write the final sizes.
void detach(HMMIO hmmio);

} // namespace WavSizeKeeper
