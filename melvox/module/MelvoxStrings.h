// Melvox's own string table (module/Melvox.rc): the texts of the errors the
// capture thread and the voice recording functions record.
#pragma once

#define IDS_MVX_NO_CAPTURE_DEVICE 40801
#define IDS_MVX_NO_AUDIO_FORMAT 40802
#define IDS_MVX_DEVICE_ALLOCATED 40803
#define IDS_MVX_BAD_DEVICE_ID 40804
#define IDS_MVX_NO_DRIVER 40805
#define IDS_MVX_NO_MEMORY 40806
#define IDS_MVX_BAD_FORMAT 40807
#define IDS_MVX_PREPARE_BUFFER 40808
#define IDS_MVX_START_RECORDING 40809
#define IDS_MVX_STOP_RECORDING 40810
#define IDS_MVX_RECORDING_RUNNING 40811
#define IDS_MVX_BAD_RECORDER 40812
#define IDS_MVX_DEVICE_STALLED 40813

// Ids of this size and above name strings of Melvox's own table; lower ones
// are the common services library's shared strings.
#define MVX_OWN_STRING_BASE 20000
// The error code that marks a text from Melvox's own table.
#define MVX_ERR_OWN_TEXT 5000
