// Resources of the audio clip dialog in MelvoxRC.dll.
#pragma once

#define IDD_CLIPDIALOG 29000
#define IDA_CLIPDIALOG 2000 // the dialog's keyboard shortcuts

// Controls of template 29000.
#define IDC_CLIP_PATH 29001          // the clip's path, kept hidden
#define IDC_CLIP_POSITION_LABEL 29002
#define IDC_CLIP_SELLENGTH 29003     // selection and clip length
#define IDC_CLIP_PLAY 29005
#define IDC_CLIP_MARKIN 29006
#define IDC_CLIP_MARKOUT 29007
#define IDC_CLIP_FADEIN 29008
#define IDC_CLIP_FADEOUT 29009
#define IDC_CLIP_FADE_LABEL 29010
#define IDC_CLIP_SLIDER_FRAME 29011  // its rectangle becomes the position slider
#define IDC_CLIP_LIST_LABEL 29012
#define IDC_CLIP_SLIDER 29013
#define IDC_CLIP_OK 29016
#define IDC_CLIP_CANCEL 29017
#define IDC_CLIP_RULE 29019          // the line above OK and Cancel
#define IDC_CLIP_BACKTOIN 29020
#define IDC_CLIP_PREVMARK 29021
#define IDC_CLIP_NEXTMARK 29022
#define IDC_CLIP_TIMECODE 29023      // placeholder: the time code takes its place
#define IDC_CLIP_LIST 29024

// Strings.
#define IDS_CLIP_LIST_LABEL 6001
#define IDS_CLIP_POSITION_LABEL 6002
#define IDS_CLIP_UNAVAILABLE 6003    // length text of a clip that cannot be read; %s its path
#define IDS_CLIP_OK 6004
#define IDS_CLIP_CANCEL 6005
#define IDS_CLIP_FADE_LABEL 6006
#define IDS_CLIP_SELFORMAT 6007      // minutes, seconds of the selection; of the clip
#define IDS_CLIP_CAPTION 6008
#define IDS_CLIP_TIP_PLAY 6009
#define IDS_CLIP_TIP_MARKIN 6010
#define IDS_CLIP_TIP_MARKOUT 6011
#define IDS_CLIP_TIP_FADEIN 6012
#define IDS_CLIP_TIP_FADEOUT 6013
#define IDS_CLIP_TIP_PAUSE 6014
#define IDS_CLIP_TIP_BACKTOIN 6015
#define IDS_CLIP_TIP_PREVMARK 6024
#define IDS_CLIP_TIP_NEXTMARK 6025
#define IDS_CLIP_TIP_LIST 6026
