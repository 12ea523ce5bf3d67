// Messages of the partner file checks, in MelvoxRC.dll. Each takes the
// file's path as its one argument (%s).
#pragma once

#define IDS_CHECK_AUDIO_UNUSABLE 6018
#define IDS_CHECK_AUDIO_AC3 6019
#define IDS_CHECK_VIDEO_UNUSABLE 6020
#define IDS_CHECK_VIDEO_REFUSED 6021
#define IDS_CHECK_VIDEO_AC3 6022
#define IDS_CHECK_VIDEO_NO_CODEC 6023
