// Resources of the voice test dialog in MelvoxRC.dll.
#pragma once

#define IDD_VOICETEST 1000
// Meter bitmaps: the unlit meter at the top left, the lit cells in a row 20
// pixels high from y 39, each where it is drawn.
#define IDB_VOICETEST_METER_MONO 5001
#define IDB_VOICETEST_METER_STEREO 5002
#define IDB_VOICETEST_VOLUME 5005 // picture beside the volume slider (static 29026)
#define IDB_VOICETEST_MICROPHONE 5006 // picture beside the meter (static 29025)

#define IDC_VOICETEST_METER 3000 // placeholder: its rectangle becomes the meter
#define IDC_VOICETEST_SLIDER 29018 // placeholder: its rectangle becomes the volume slider
#define IDC_VOICETEST_MIC_PICTURE 29025
#define IDC_VOICETEST_VOLUME_PICTURE 29026
#define IDC_VOICETEST_PROMPT 29027
#define IDC_VOICETEST_VOLUME_LABEL 29028
