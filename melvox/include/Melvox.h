// Everything Melvox exports, for hosts.
#pragma once
#include "MelvoxModule.h"
#include "CuAudioFile.h"
#include "CuVoiceTestDlg.h"
#include "CuAdvanceAudioDlg.h"
#include "CuMCIAudioRecorder.h"
#include "VoiceRecording.h"
#include "MelvoxPartner.h"
