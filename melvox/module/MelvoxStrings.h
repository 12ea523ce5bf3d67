/// @file
/// Melvox's own string table (module/Melvox.rc): the texts of the errors the
/// capture thread and the voice recording functions record. A pending error
/// whose code is #MVX_ERR_OWN_TEXT carries one of these texts.
#pragma once

/// @addtogroup melvox
/// @{

/// @name Texts of Melvox's errors
/// String ids of Melvox's own table, as pending errors carry them.
/// @{
#define IDS_MVX_NO_CAPTURE_DEVICE 40801 ///< no wave-input device is installed
#define IDS_MVX_NO_AUDIO_FORMAT 40802   ///< the device does not take the format
#define IDS_MVX_DEVICE_ALLOCATED 40803  ///< the device is in use by another program
#define IDS_MVX_BAD_DEVICE_ID 40804     ///< the device went away
#define IDS_MVX_NO_DRIVER 40805         ///< the device has no driver
#define IDS_MVX_NO_MEMORY 40806         ///< memory ran out
#define IDS_MVX_BAD_FORMAT 40807        ///< the format cannot be captured or written as it is
#define IDS_MVX_PREPARE_BUFFER 40808    ///< a capture buffer could not be prepared or queued
#define IDS_MVX_START_RECORDING 40809   ///< recording could not start
#define IDS_MVX_STOP_RECORDING 40810    ///< recording could not be stopped cleanly
#define IDS_MVX_RECORDING_RUNNING 40811 ///< a recording runs already
#define IDS_MVX_BAD_RECORDER 40812      ///< the recorder handle is not a live one
#define IDS_MVX_DEVICE_STALLED 40813    ///< the device stopped delivering sound
/// @}

/// Ids of this size and above name strings of Melvox's own table; lower ones
/// are the common services library's shared strings.
#define MVX_OWN_STRING_BASE 20000
/// The error code that marks a text from Melvox's own table.
#define MVX_ERR_OWN_TEXT 5000

/// @}
