// The names under which a measurement is handed to the host. The tool, the
// stand-in host and the tests take them from here.
#pragma once

// Slot name of the tool and base of every name below.
constexpr char kORB600ClientName[] = "QAORB600";
// In the temporary folder, after the base name:
constexpr char kORB600HostFileSuffix[] = ".$$$";   // the host measurement file
constexpr char kORB600LocatorSuffix[] = "FNM.$$$"; // where the host file and its rows are
constexpr char kORB600SignalSuffix[] = "WAV.$$$";  // one axis of the raw signal
// The named mapping of the host measurement file.
constexpr char kORB600MappingSuffix[] = "MAP";
