// Hands one measurement to the host through files in the user's temporary
// folder: the host measurement file under a named mapping, the locator file
// and, with a raw signal, one signal file per axis.
#pragma once

#include "HandOverTurn.h"
#include "convert/HostFileConversion.h"
#include "framework/AfxString.h"

class CORB600Client;
class CORB600Json;

// What became of one measurement.
enum class ORB600ImportResult {
    Imported,      // handed over, every command answered with success
    HostError,     // handed over, the host answered with an error
    NotHandedOver, // nothing sent: the host file could not be created or mapped,
                   // a spectrum lies beyond every row, or another tool kept
                   // its turn past the wait, or the run was stopped during it
    RunEnded,      // the rows cannot be converted, or a file not written whole
                   // (the host was told to drop what it had): no further
                   // measurement is converted
};

// Converts one measurement and hands it to the attached host, in its turn
// (CHandOverTurn); at most one message is shown, through the client, unless
// the result is Imported or the run was stopped while it waited. Nothing
// stays in the temporary folder.
ORB600ImportResult ConvertMeasurement(CORB600Client& client, const CORB600Json& record,
                                      IConvertProgress* progress, const CString& strRawPath,
                                      const CHandOverWait& wait);
