/* English texts for QAXORB600.rc (the built-in resources of the exe). */
#ifndef QAXORB600_TEXTS_H
#define QAXORB600_TEXTS_H

/* Both language headers define the same TXT_ names under the same include guard, so only the first
   one included counts, and a text added here needs its twin in texts_ger.h. */
#define TXT_CAPTION             "ORB600 Import"
#define TXT_FOLDER              "Folder:"
#define TXT_BROWSE              "&Browse..."
#define TXT_IMPORT              "&Import selected..."
#define TXT_IMPORT_RAW          "Import &Raw"
#define TXT_CLOSE               "Close"
#define TXT_EMPTY_NOTICE        "No valid measurements in selected folder!"
/* Takes the place of TXT_EMPTY_NOTICE when the folder could not be listed at all, so a drive that
   is gone is not taken for a folder without measurements. */
#define TXT_FOLDER_UNREADABLE   "The folder %1 does not exist or cannot be read."

#define TXT_CANNOT_OPEN_EXCHANGE "WARNING! Cannot open exchange file with the main application."
#define TXT_CANNOT_MAP_EXCHANGE  "WARNING! Cannot open exchange file with the main application."
#define TXT_NO_CONNECTION       "WARNING! Connection with the main application is not possible."
#define TXT_COL_NAME            "Name"
#define TXT_COL_START           "Start time"
#define TXT_COL_SN              "S/N"
#define TXT_COL_SIZE            "Size"
#define TXT_COL_MODE            "Mode"
#define TXT_COL_RAW             "Raw"
#define TXT_BROWSE_TITLE        "Select ORB600 source folder"

/* %1 file name, %2 "1/1-octave" or "1/3-octave", %3 start cell, %4 band count,
   %5 megabytes the host file would take; the last two: %2 temporary folder,
   %3 megabytes needed, %4 megabytes free. */
#define TXT_INVALID_BAND_COUNT  "%1: Invalid %2 band count %4. The import was stopped."
#define TXT_SPECTRUM_BEYOND_ROWS "%1: The %2 spectrum (start %3, %4 bands) lies beyond every row of the time history. This measurement was not imported."
#define TXT_CANNOT_WRITE_EXCHANGE "%1: Cannot write the exchange file with the main application. The import was stopped."
#define TXT_CANNOT_WRITE_SIGNAL "%1: Cannot write the raw signal files for the main application. The import was stopped."
#define TXT_CANNOT_READ_SIGNAL "%1: Cannot read the raw signal file. The import was stopped."
/* The factor four is spelled out, not filled in, so it has to change here and in the German text
   together with the limit. By this wording a 10 MB measurement fails above 40 MB. */
#define TXT_HOST_FILE_TOO_LARGE "%1: The file for the main application would take %5 MB, more than four times the measurement's own size: its time history is damaged. The import was stopped."
#define TXT_NO_MEMORY           "%1: Not enough memory to convert the measurement. The import was stopped."
/* A number names a value, not its place in the sentence, so %4 may come before %3: with 500 needed
   and 120 free it reads "has 120 MB free; the hand-over needs 500 MB". */
#define TXT_TEMP_FOLDER_FULL    "%1: The temporary folder %2 has %4 MB free; the hand-over needs %3 MB. The import was stopped."
#define TXT_OTHER_TOOL_HANDING_OVER "%1: Another import tool has been handing over a measurement for %2 s. This measurement was not imported; try again when the other tool has finished."

#define TXT_RECORD_UNREADABLE   "The list of measurements imported before (%1) cannot be read. Measurements imported before are not marked."
#define TXT_RECORD_DAMAGED      "The list of measurements imported before (%1) is damaged; it is started anew. Measurements imported before are not marked."
#define TXT_RECORD_UNWRITABLE   "The list of measurements imported before (%1) cannot be written. The import goes on, but what it hands over will not be marked as imported."
#define TXT_HANDED_OVER_TIP     "Imported: handed over on %1"
/* %1 and %4 add up to %2: with 5 ticked and 2 of them imported before, Yes imports 5 and No the 3
   new ones. The wording needs a box that offers all three answers. */
#define TXT_IMPORT_AGAIN        "%1 of the %2 ticked measurements were imported before (the last on %3).\n\nYes: import all %2 again.\nNo: import only the %4 new ones.\nCancel: import nothing."
/* Without %1 and %4, which would be the same as %2 and zero here; with no new ones left, the
   choice shrinks to yes or no. */
#define TXT_IMPORT_ALL_AGAIN    "All %2 ticked measurements were imported before (the last on %3).\n\nImport them again?"

#define TXT_METER_FOUND         "A meter was plugged in: %1. Press F6 or click here to list it."
#define TXT_METER_REMOVED       "The drive %1 of the listed folder was removed: its measurements can no longer be read."
#define TXT_RAW_GONE            "The raw signals of %1 of the %2 measurements to import are no longer there (the meter may have been removed).\n\nImport them without their raw signals?"

#define TXT_STOP                "&Stop"
/* The result line is made of whole sentences, so those that do not apply can be left out. Ten to
   import, six handed over, one failed and three not reached give "6 of 10", "Failed: 1." and "Left
   out: 3". %3 counts part of the six, not of the ten. */
#define TXT_RESULT_HANDED_OVER  "Handed over: %1 of %2 measurements, %3 of them with raw signals."
#define TXT_RESULT_FAILED       "Failed: %1."
#define TXT_RESULT_STOPPED      "Left out: %1, the import was stopped."
#define TXT_RESULT_ENDED        "Left out: %1, the import ended at an error."
#define TXT_RESULT_NOT_CONNECTED "Nothing handed over: no connection with the main application."
/* The names in %2 come one a line, so blank lines set them off. YES* quotes what the rows show and
   has to change with it. */
#define TXT_RAW_LOST            "%1 of the measurements were handed over without their raw signals: the raw signal files went during the import (the meter may have been removed).\n\n%2\n\nTheir rows now say YES*. List the folder again (F5) once the meter is back."

#define TXT_CHANGED_SINCE_LISTED "%1 has changed since the folder was listed: it was not imported. List the folder again (F5) to import it as it is now."
#define TXT_GONE_SINCE_LISTED   "%1 is no longer there or cannot be read (the meter may have been removed): it was not imported. List the folder again (F5)."
#define TXT_RAW_CHANGED_SINCE_LISTED "The raw signal file of %1 is not the one listed (another meter may be in the drive): the measurement was not imported. List the folder again (F5)."
/* %1 and %3 add up to %2: if 2 of 7 no longer match, the question is about the other 5. */
#define TXT_SOME_NO_LONGER_LISTED "%1 of the %2 measurements to import are no longer as listed: changed since, gone, or another meter is in the drive. They will not be imported; list the folder again (F5) to see what is there now.\n\nImport the other %3?"
/* Asks nothing, since no measurement is left to import. */
#define TXT_NONE_STILL_LISTED   "None of the %2 measurements to import is still as listed: changed since, gone, or another meter is in the drive. Nothing was imported; list the folder again (F5) to see what is there now."
#define TXT_RESULT_NOT_LISTED   "Left out: %1, no longer as listed."

/* %1 is one of the texts below. They end without a full stop because this one adds it: "WARNING!
   Main application error: Unknown channel ID." */
#define TXT_HOST_ERROR          "WARNING! Main application error: %1."
#define TXT_HOST_ERROR_OPEN     "Cannot open exchange file"
#define TXT_HOST_ERROR_MAP      "Cannot map exchange file"
#define TXT_HOST_ERROR_VERSION  "Invalid exchange file version"
#define TXT_HOST_ERROR_EMPTY_CHAN "Empty channel string"
#define TXT_HOST_ERROR_UNKNOWN_CHAN "Unknown channel ID"
#define TXT_HOST_ERROR_CHAN_DATA "Bad channel data"
#define TXT_HOST_ERROR_NO_TIME  "No time data"
#define TXT_HOST_ERROR_MEAS_LOST "Measurement lost"
#define TXT_HOST_ERROR_WPARAM   "WParam error"
#define TXT_HOST_ERROR_STREAM   "Measurement stream error"
#define TXT_HOST_ERROR_STORAGE  "Measurement storage error"
#define TXT_HOST_ERROR_UNKNOWN  "Unknown error"
#define TXT_HOST_ERROR_NO_SPECTRA "No spectra error"

#endif
