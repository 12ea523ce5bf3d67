/// @file
/// Everything Melvox exports, for hosts: include this one header.
///
/// @defgroup melvox Melvox.dll
/// The audio DLL a host loads: the module frame and its error reporting, the
/// audio file, the capture thread and the voice-recording functions, the
/// voice test dialog and the partner's media library. Every export runs on
/// the host's user-interface thread unless its comment says otherwise.
#pragma once
#include "MelvoxModule.h"
#include "CuAudioFile.h"
#include "CuVoiceTestDlg.h"
#include "CuAdvanceAudioDlg.h"
#include "CuMCIAudioRecorder.h"
#include "VoiceRecording.h"
#include "MelvoxPartner.h"
