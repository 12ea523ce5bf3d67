// `MelvoxHost` without a verb: the window mode (--auto runs its jobs in turn).
#pragma once

// The process's exit code: 0 when the window was closed, or with automatic
// when every job worked.
int fnRunWindowMode(bool automatic);
