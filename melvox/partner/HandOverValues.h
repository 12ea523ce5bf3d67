// What Melvox makes of the texts the partner leaves behind (the hand-over
// file's values, a music-info file's path), once the ini reader has read
// them. No Windows calls, so these build natively too.
#pragma once

namespace partner {

// "LastData" as a count of keys: atoi's reading (leading digits, anything
// else 0), held inside int so that adding one cannot wrap.
long long fnLastData(const char* text);
// "C:\..." or "\\server\share\...".
bool fnIsAbsolute(const char* path);
// The file name's extension from its last dot (dot included), or "".
const char* fnExtension(const char* path);

} // namespace partner
