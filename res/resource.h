/* Resource ids shared by QAXORB600.rc and the C++ sources. */
#ifndef QAXORB600_RESOURCE_H
#define QAXORB600_RESOURCE_H

#define IDR_MAINFRAME               128
#define IDD_ORB600_DIALOG           129
#define IDB_SORT_DOWN               146
#define IDB_SORT_UP                 147

#define IDC_IMPORT                  1002
#define IDC_FOLDER_LABEL            1004
#define IDC_EMPTY_NOTICE            1005
#define IDC_METER_NOTICE            1006
#define IDC_PROGRESS                1095
#define IDC_MEAS_LIST               1108
#define IDC_FOLDER                  1109
#define IDC_BROWSE                  1110
#define IDC_IMPORT_RAW              1111
#define IDC_RESULT                  1112

#define IDS_CANNOT_OPEN_EXCHANGE    202
#define IDS_CANNOT_MAP_EXCHANGE     203
#define IDS_NO_CONNECTION           207
#define IDS_COL_NAME                208
#define IDS_COL_START               209
#define IDS_COL_SN                  210
#define IDS_COL_SIZE                211
#define IDS_COL_MODE                212
#define IDS_COL_RAW                 213
#define IDS_BROWSE_TITLE            220
/* Why a measurement ended the import run; %1 is its file name. */
#define IDS_INVALID_BAND_COUNT      230
#define IDS_SPECTRUM_BEYOND_ROWS    231
#define IDS_CANNOT_WRITE_EXCHANGE   232
#define IDS_CANNOT_WRITE_SIGNAL     233
#define IDS_HOST_FILE_TOO_LARGE     234
#define IDS_TEMP_FOLDER_FULL        235
#define IDS_NO_MEMORY               236
#define IDS_CANNOT_READ_SIGNAL      237
/* Another tool kept the hand-over's names: %1 the file name, %2 seconds waited. */
#define IDS_OTHER_TOOL_HANDING_OVER 238

/* The record of measurements handed over; %1 is its file. */
#define IDS_RECORD_UNREADABLE       240
#define IDS_RECORD_DAMAGED          241
#define IDS_RECORD_UNWRITABLE       242
/* A marked row's tip: %1 when it was handed over. */
#define IDS_HANDED_OVER_TIP         243
/* Before a run with marked measurements ticked: %1 of them, %2 ticked,
   %3 when the latest was handed over, %4 new ones. */
#define IDS_IMPORT_AGAIN            244
#define IDS_IMPORT_ALL_AGAIN        245
/* A meter plugged in or pulled out: %1 its folder, or the drive. */
#define IDS_METER_FOUND             246
#define IDS_METER_REMOVED           247
/* Before a run whose raw signals went: %1 of them, %2 to import. */
#define IDS_RAW_GONE                248
/* Over an empty list: the folder has no measurements, or %1 cannot be listed. */
#define IDS_NO_MEASUREMENTS         249
#define IDS_FOLDER_UNREADABLE       250

/* The press button's text while a run lasts, and again after it. */
#define IDS_STOP                    260
#define IDS_IMPORT                  267

/* A measurement whose files no longer match the listing; %1 its file. */
#define IDS_CHANGED_SINCE_LISTED    270
#define IDS_GONE_SINCE_LISTED       271
#define IDS_RAW_CHANGED_SINCE_LISTED 272
/* Before a run: %1 of the %2 to import no longer match, %3 still do. */
#define IDS_SOME_NO_LONGER_LISTED   273
#define IDS_NONE_STILL_LISTED       274
/* The result line: %1 left out before the run for that. */
#define IDS_RESULT_NOT_LISTED       275
/* The result line after a run: %1 handed over of %2, %3 of them with raw
   signals; then what failed and what the run never reached. */
#define IDS_RESULT_HANDED_OVER      261
#define IDS_RESULT_FAILED           262
#define IDS_RESULT_STOPPED          263
#define IDS_RESULT_ENDED            264
#define IDS_RESULT_NOT_CONNECTED    265
/* After a run: %1 measurements handed over without the raw signals whose
   files went during it, %2 their names, one a line. */
#define IDS_RAW_LOST                266

/* 550 wraps one of the host error texts 551..563 into %1. */
#define IDS_HOST_ERROR              550
/* An alias for the first host error text, so it has the same number as IDS_HOST_ERROR_OPEN. */
#define IDS_HOST_ERROR_FIRST        551
#define IDS_HOST_ERROR_OPEN         551
#define IDS_HOST_ERROR_MAP          552
#define IDS_HOST_ERROR_VERSION      553
#define IDS_HOST_ERROR_EMPTY_CHAN   554
#define IDS_HOST_ERROR_UNKNOWN_CHAN 555
#define IDS_HOST_ERROR_CHAN_DATA    556
#define IDS_HOST_ERROR_NO_TIME      557
#define IDS_HOST_ERROR_MEAS_LOST    558
#define IDS_HOST_ERROR_WPARAM       559
#define IDS_HOST_ERROR_STREAM       560
#define IDS_HOST_ERROR_STORAGE      561
#define IDS_HOST_ERROR_UNKNOWN      562
#define IDS_HOST_ERROR_NO_SPECTRA   563
/* Equals IDS_HOST_ERROR_NO_SPECTRA. From first to last there are 13 consecutive ids; a text added
   as 564 needs this bound moved along, or it lies outside the range. */
#define IDS_HOST_ERROR_LAST         563

#endif
