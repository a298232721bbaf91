// The names under which a measurement is handed to the host. The tool, the
// stand-in host and the tests take them from here.
#pragma once

// Slot name of the tool and base of every name below.
constexpr char ORB600_CLIENT_NAME[] = "QAORB600";
// In the temporary folder, after the base name:
constexpr char ORB600_HOST_FILE_SUFFIX[] = ".$$$";  // the host measurement file
constexpr char ORB600_LOCATOR_SUFFIX[] = "FNM.$$$"; // where the host file and its rows are
constexpr char ORB600_SIGNAL_SUFFIX[] = "WAV.$$$";  // one axis of the raw signal
// The named mapping of the host measurement file.
constexpr char ORB600_MAPPING_SUFFIX[] = "MAP";
