// Everything Melvox exports, for hosts.
#pragma once
#include "MelvoxModule.h"
#if __has_include("CuAudioFile.h")
#include "CuAudioFile.h"
#endif
