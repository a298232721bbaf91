// Hands one measurement to the host through files in the user's temporary
// folder: the host measurement file under a named mapping, the locator file
// and, with a raw signal, one signal file per axis.
#pragma once

#include "convert/HostFileConversion.h"
#include "framework/AfxString.h"

class CORB600Client;
class CORB600Json;

// What became of one measurement.
enum class ORB600ImportResult {
    Imported,      // handed over, every command answered with success
    HostError,     // handed over, the host answered with an error
    NotHandedOver, // nothing sent: the host file could not be created or mapped,
                   // or a spectrum lies beyond every row
    RunEnded,      // the rows cannot be converted, or a file not written whole
                   // (the host was told to drop what it had): no further
                   // measurement is converted
};

// Converts one measurement and hands it to the attached host; at most one
// message is shown, through the client, unless the result is Imported.
// Nothing stays in the temporary folder.
ORB600ImportResult ConvertMeasurement(CORB600Client& client, const CORB600Json& record,
                                      IConvertProgress* progress, const CString& strRawPath);
