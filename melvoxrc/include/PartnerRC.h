// Resources of the partner library's waiting panel in MelvoxRC.dll.
#pragma once

#define IDD_LIBRARYSELECT 28999
#define IDB_LIBRARYSELECT_PICTURE 5101 // the library's picture beside the text (48 x 48)

#define IDC_LIBRARYSELECT_PICTURE 28990
#define IDC_LIBRARYSELECT_TITLE 28991
#define IDC_LIBRARYSELECT_TEXT 28992
